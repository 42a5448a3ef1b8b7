/*
 * Compares a stroker that writes straight into pixels with what JUCE paints for the same line.
 * Both start from the same filled ground; JUCE draws through a scaled graphics context, while the
 * stroker gets the pixel data, a clip in pixels, a transform and three passes of width and colour.
 * Results are judged on premultiplied channels in two ways: the total light added, which shows the
 * overall weight of a line, and the worst single channel, which shows whether it lies in the right
 * place. The remaining tests cover clipping, extreme or empty paths, and the order of the passes.
 */
#include "ImageDifference.h"

#include "ui/render/GlowStroker.h"
#include "ui/mouth/Phosphor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using wender::ui::GlowStroker;
namespace phosphor = wender::ui::phosphor;

namespace
{
constexpr int viewWidth = 67, viewHeight = 48;

// Path and thickness are in unscaled units; the scale is applied when the line is drawn.
struct Line
{
    const char* name;
    juce::Path path;
    float thickness;
};

juce::Path lineFrom (float x1, float y1, float x2, float y2)
{
    juce::Path p;
    p.startNewSubPath (x1, y1);
    p.lineTo (x2, y2);
    return p;
}

// The straight lines differ in how they meet the pixel grid. One of width 1 centred on 20.5 fills
// row 20 exactly, while one of width 1.6 centred on 20 spans 19.2 to 20.8 and covers two rows in
// part.
std::vector<Line> lines()
{
    juce::Path curve;
    curve.startNewSubPath (4.0f, 40.0f);
    curve.cubicTo (20.0f, -10.0f, 44.0f, 58.0f, 62.0f, 8.0f);

    juce::Path circle;
    circle.addEllipse (17.0f, 9.0f, 30.0f, 30.0f);

    juce::Path rounded;
    rounded.addRoundedRectangle (10.0f, 12.0f, 40.0f, 20.0f, 6.0f);

    auto crossing = lineFrom (6.0f, 6.0f, 60.0f, 42.0f);
    // A second subpath in the same path, so both lines are stroked as one shape and their crossing
    // lies within a single stroke.
    crossing.startNewSubPath (6.0f, 42.0f);
    crossing.lineTo (60.0f, 6.0f);

    return {
        { "along a row's centre", lineFrom (4.0f, 20.5f, 62.0f, 20.5f), 1.0f },
        { "between two rows", lineFrom (4.0f, 20.0f, 62.0f, 20.0f), 1.6f },
        { "down a column", lineFrom (30.0f, 3.0f, 30.0f, 45.0f), 1.2f },
        { "diagonal", lineFrom (5.0f, 5.0f, 58.0f, 40.0f), 0.8f },
        { "curve", curve, 1.4f },
        { "thin curve", curve, 0.4f },
        { "circle", circle, 1.2f },
        { "rounded rectangle", rounded, 0.9f },
        { "two open lines crossing", crossing, 1.0f },
    };
}

juce::Image ground (float scale, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (viewWidth * scale), juce::roundToInt (viewHeight * scale),
                       true);
    // The temporary context ends with this statement, so the image is fully painted when it is
    // returned.
    juce::Graphics (image).fillAll (colour);
    return image;
}

// The reference picture. The scale goes on the context, so JUCE widens the stroke along with the
// path.
juce::Image strokedByJuce (const Line& line, float level, float scale, juce::Colour background)
{
    auto image = ground (scale, background);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    phosphor::glowStroke (g, line.path, line.thickness, level);
    return image;
}

juce::Image strokedInPixels (GlowStroker& stroker, const Line& line, float level, float scale, juce::Colour background,
                             juce::Rectangle<int> clip)
{
    auto image = ground (scale, background);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    // Takes the same passes of thickness and level as the glow, but the clip is in image pixels
    // and is not scaled.
    stroker.stroke (pixels, clip, line.path, juce::AffineTransform::scale (scale),
                    phosphor::glowPasses (line.thickness, level));
    return image;
}

/** A picture's premultiplied pixels. */
std::vector<juce::uint32> pixelsOf (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    std::vector<juce::uint32> pixels;
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            pixels.push_back (*reinterpret_cast<const juce::uint32*> (data.getPixelPointer (x, y)));
    return pixels;
}

// Takes i from 0 to 3, counting bytes from the lowest. The result is a signed int, so callers can
// subtract two channels and take abs.
int channel (juce::uint32 pixel, int i) { return (int) ((pixel >> (8 * i)) & 0xff); }

/** All the light of a picture, its premultiplied channels summed. */
double light (const juce::Image& image)
{
    double sum = 0.0;
    for (auto p : pixelsOf (image))
        for (int i = 0; i < 4; ++i)
            sum += channel (p, i);
    return sum;
}

/** The largest difference of any premultiplied channel, and where. */
std::pair<int, juce::Point<int>> worstPremultiplied (const juce::Image& a, const juce::Image& b)
{
    const auto p = pixelsOf (a), q = pixelsOf (b);
    std::pair<int, juce::Point<int>> worst { 0, {} };
    for (size_t k = 0; k < p.size(); ++k)
        for (int i = 0; i < 4; ++i)
            if (const auto d = std::abs (channel (p[k], i) - channel (q[k], i)); d > worst.first)
                worst = { d, { (int) k % a.getWidth(), (int) k / a.getWidth() } };
    return worst;
}
} // namespace

TEST (GlowStroker, LaysWhatJuceStrokesInEveryWidth)
{
    // One stroker serves all the cases, so anything left over from an earlier stroke would show up
    // in a later one.
    GlowStroker stroker;
    // Far larger than any picture here, so only the picture's own edges limit the drawing.
    const auto everywhere = juce::Rectangle<int> (0, 0, 1 << 16, 1 << 16);

    for (const auto& line : lines())
        for (auto scale : { 1.0f, 2.0f })
            for (auto level : { 1.0f, 0.45f })
                for (auto background : { juce::Colour (0xff140a05), juce::Colours::transparentBlack })
                {
                    const auto expected = strokedByJuce (line, level, scale, background);
                    const auto actual = strokedInPixels (stroker, line, level, scale, background, everywhere);

                    // The local name hides the function from its own initialiser onwards, hence
                    // the leading colons.
                    const auto ground = light (::ground (scale, background));
                    const auto added = light (expected) - ground;
                    SCOPED_TRACE (juce::String (line.name) + " at scale " + juce::String (scale) + ", level "
                                  + juce::String (level) + (background.isOpaque() ? ", opaque" : ", clear"));
                    // JUCE rounds each of its three blends down, which darkens the faint
                    // halos most: a few per cent more light here is rounding alone.
                    EXPECT_NEAR (light (actual) - ground, added, 0.13 * added);
                    // The total alone would accept a line of the right weight in the wrong place;
                    // this bound on each channel would not.
                    const auto [worst, where] = worstPremultiplied (expected, actual);
                    EXPECT_LE (worst, 36) << "at " << where.toString();
                }
}

TEST (GlowStroker, StrokesEachWidthAsJuceStrokesIt)
{
    // One opaque width at a time: no rounding of faint blends, only the shape's.
    GlowStroker stroker;
    const auto everywhere = juce::Rectangle<int> (0, 0, 1 << 16, 1 << 16);
    // Transparent black fills the passes that should add nothing.
    const auto ink = juce::Colour (0xffffb347), none = juce::Colours::transparentBlack;

    for (const auto& line : lines())
        for (auto scale : { 1.0f, 2.0f })
            for (auto width : { 0.4f, 1.0f, 2.2f, 5.0f })
            {
                const auto background = juce::Colour (0xff140a05);
                auto expected = ground (scale, background);
                {
                    juce::Graphics g (expected);
                    g.addTransform (juce::AffineTransform::scale (scale));
                    g.setColour (ink);
                    g.strokePath (line.path, juce::PathStrokeType (width, juce::PathStrokeType::curved,
                                                                   juce::PathStrokeType::rounded));
                }
                auto actual = ground (scale, background);
                {
                    const juce::Image::BitmapData pixels (actual, juce::Image::BitmapData::readWrite);
                    // Only the middle pass has ink. Its width is in path units like JUCE's, so at
                    // scale 2 a width of 5 becomes 10 pixels.
                    stroker.stroke (pixels, everywhere, line.path, juce::AffineTransform::scale (scale),
                                    { { { 1.0f, none }, { width, ink }, { 0.5f, none } } });
                }

                const auto base = light (ground (scale, background));
                const auto added = light (expected) - base;
                const auto [worst, where] = worstPremultiplied (expected, actual);
                SCOPED_TRACE (juce::String (line.name) + " at scale " + juce::String (scale) + ", width "
                              + juce::String (width));
                // Less than half the tolerance of the glow test, since there are no faint halos
                // here to lose light in rounding.
                EXPECT_NEAR (light (actual) - base, added, 0.06 * added);
                EXPECT_LE (worst, 48) << "at " << where.toString();
            }
}

TEST (GlowStroker, TouchesNothingOutsideItsClipAndThePicture)
{
    // A ring hanging over the picture's top right corner, and a picture whose width
    // leaves a part group of pixels at the right.
    Line ring { "ring", {}, 1.5f };
    // The circle is centred at (62, 2) with radius 20, so parts of it lie above and to the right
    // of the 67 by 48 picture.
    ring.path.addEllipse (42.0f, -18.0f, 40.0f, 40.0f);
    const auto background = juce::Colour (0xff140a05);

    GlowStroker stroker;
    // This clip is larger than the picture, so the stroker itself has to stop at the picture's
    // edges.
    const auto whole = strokedInPixels (stroker, ring, 1.0f, 1.0f, background, { 0, 0, 1000, 1000 });
    const auto untouched = ground (1.0f, background);
    const auto wholePixels = pixelsOf (whole), groundPixels = pixelsOf (untouched);
    // Without a visible ring the comparisons below would prove nothing.
    ASSERT_NE (wholePixels, groundPixels);

    // Each clip but the empty one cuts through the ring.
    for (const auto clip : { juce::Rectangle<int> (40, 8, 13, 9), juce::Rectangle<int> (-20, -20, 85, 30),
                             juce::Rectangle<int> (61, 0, 40, 60), juce::Rectangle<int> (45, 10, 0, 5) })
    {
        // Two of the clips reach outside the picture: one starts at -20 on both axes, another runs
        // to x 101 and y 60. Their overlap with the picture is what counts.
        const auto clipped = pixelsOf (strokedInPixels (stroker, ring, 1.0f, 1.0f, background, clip));
        int lit = 0;
        for (int y = 0; y < viewHeight; ++y)
            for (int x = 0; x < viewWidth; ++x)
            {
                const auto k = (size_t) (y * viewWidth + x);
                // Inside the clip the result must match the unclipped ring, outside it the bare
                // ground. A clip must therefore not change the shape of what remains.
                const auto& expected = clip.contains (x, y) ? wholePixels : groundPixels;
                for (int i = 0; i < 4; ++i)
                    ASSERT_LE (std::abs (channel (clipped[k], i) - channel (expected[k], i)), 1)
                        << "clip " << clip.toString() << " at " << x << ", " << y;
                lit += clipped[k] != groundPixels[k] ? 1 : 0;
            }
        // Something must be drawn for every clip with an area, and nothing for the empty one.
        EXPECT_EQ (lit > 0, ! clip.isEmpty()) << clip.toString();
    }
}

TEST (GlowStroker, LinesReachingFarOutsideDrawOnlyInsideTheClip)
{
    GlowStroker stroker;
    const auto background = juce::Colour (0xff140a05);
    const juce::Rectangle<int> clip (10, 5, 30, 30);
    // With the largest float, the distance from -far to far overflows to infinity, so a length
    // computed directly from the end points would not be usable.
    for (const auto far : { 1.0e9f, std::numeric_limits<float>::max() })
    {
        // Row 20 runs through the clip, which covers rows 5 to 34, so the line is not simply
        // rejected as lying outside.
        const auto stroked = pixelsOf (strokedInPixels (stroker, { "far", lineFrom (-far, 20.0f, far, 20.0f), 1.0f },
                                                        1.0f, 1.0f, background, clip));
        const auto ground = pixelsOf (::ground (1.0f, background));
        for (int y = 0; y < viewHeight; ++y)
            for (int x = 0; x < viewWidth; ++x)
            {
                const auto k = (size_t) (y * viewWidth + x);
                if (! clip.contains (x, y))
                {
                    ASSERT_EQ (stroked[k], ground[k]) << x << ", " << y;
                }
            }
    }
}

TEST (GlowStroker, PathsWithNothingToDrawLeaveThePictureAlone)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // One path has a start but no segment, so it must not leave even a round dot; the other has no
    // finite point, as NaN stands in each of its pairs.
    juce::Path point, lost;
    point.startNewSubPath (30.0f, 20.0f);
    lost.startNewSubPath (nan, 10.0f);
    lost.lineTo (40.0f, nan);
    lost.lineTo (nan, nan);

    GlowStroker stroker;
    const auto background = juce::Colour (0xff140a05);
    for (const auto& path : { juce::Path(), point, lost })
    {
        const auto stroked =
            strokedInPixels (stroker, { "nothing", path, 1.0f }, 1.0f, 2.0f, background, { 0, 0, 1000, 1000 });
        // Compared exactly, without a tolerance: not one channel may change.
        EXPECT_EQ (pixelsOf (stroked), pixelsOf (ground (2.0f, background)));
    }
}

TEST (GlowStroker, LaysEachWidthOverTheOneBefore)
{
    // A wide red band under a narrow green one, along a row's centre.
    auto image = ground (1.0f, juce::Colours::black);
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        // The empty braces give an identity transform, so path units are pixels here.
        GlowStroker().stroke (pixels, image.getBounds(), lineFrom (4.0f, 20.5f, 62.0f, 20.5f), {},
                              { { { 6.0f, juce::Colours::red },
                                  { 2.0f, juce::Colours::lime },
                                  { 1.0f, juce::Colours::transparentBlack } } });
    }

    // The line's centre is at 20.5. Red, 6 wide, covers 17.5 to 23.5 and lime, 2 wide, covers 19.5
    // to 21.5. Row 20 is thus fully lime, row 18 fully red and row 15 untouched. The transparent
    // last pass leaves the lime below it as it was, and x 30 is far from the rounded ends.
    EXPECT_EQ (image.getPixelAt (30, 20), juce::Colours::lime);
    EXPECT_EQ (image.getPixelAt (30, 18), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (30, 15), juce::Colours::black);
}
