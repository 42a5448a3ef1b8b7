#include "ImageDifference.h"

#include "ui/mouth/Phosphor.h"
#include "ui/render/PixelFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

using wender::ui::PixelFrame;

namespace
{
/** A premultiplied pixel: no channel above its alpha. Clear, opaque and in between all
    turn up often. */
juce::uint32 premultiplied (std::mt19937& random)
{
    const auto next = [&] (juce::uint32 below) { return (juce::uint32) (random() % below); };
    switch (next (4))
    {
        case 0:
            return 0u;
        case 1:
            return 0xff000000u | next (0x1000000u);
        default:
            break;
    }
    const auto a = next (256);
    const auto channel = [&] { return next (a + 1u); };
    return (a << 24) | (channel() << 16) | (channel() << 8) | channel();
}

juce::PixelARGB pixelOf (juce::uint32 v)
{
    return { (juce::uint8) (v >> 24), (juce::uint8) (v >> 16), (juce::uint8) (v >> 8), (juce::uint8) v };
}

/** A layer with soft edges and partial alpha everywhere. */
void paintLayer (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (juce::Colours::gold.withAlpha (0.9f), 0.0f, 0.0f,
                                             juce::Colours::purple.withAlpha (0.3f), 60.0f, 40.0f, false));
    g.fillEllipse (2.5f, 1.5f, 55.0f, 35.0f);
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.drawLine (0.0f, 30.0f, 60.0f, 3.0f, 2.5f);
}

/** A frame's base: opaque in the middle, clear at the edges, with detail. */
juce::Image base (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colours::darkslateblue, 0.0f, 0.0f, juce::Colours::sienna, (float) w,
                                             (float) h, false));
    g.fillRoundedRectangle (image.getBounds().toFloat(), 9.0f);
    return image;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

// Every extra alpha, over every kind of pixel, and a width with a tail after the wide
// steps: the row gets exactly JUCE's own blend.
TEST (PixelFrame, BlendsRowsExactlyAsJuce)
{
    std::mt19937 random (7);
    constexpr int width = 45;
    for (const auto extra : { 1u, 2u, 17u, 128u, 200u, 253u, 254u, 255u, 256u })
        for (int round = 0; round < 40; ++round)
        {
            std::array<juce::uint32, width> line {}, over {}, expected {};
            for (int x = 0; x < width; ++x)
            {
                line[(size_t) x] = premultiplied (random);
                over[(size_t) x] = premultiplied (random);
                auto d = pixelOf (line[(size_t) x]);
                const auto s = pixelOf (over[(size_t) x]);
                d.blend (s, extra);
                expected[(size_t) x] = d.getNativeARGB();
            }

            PixelFrame::blendRow (line.data(), over.data(), width, extra);
            for (int x = 0; x < width; ++x)
                ASSERT_EQ (line[(size_t) x], expected[(size_t) x]) << "extra " << extra << " at " << x;
        }
}

// A layer laid straight into the frame gives the pixels JUCE draws for it, faded or not,
// at whole scales and where the layer falls between pixels and goes through JUCE.
TEST (PixelFrame, LaysLayersAsJuceDrawsThem)
{
    for (const auto scale : { 1.0f, 2.0f, 1.5f })
        for (const auto opacity : { 1.0f, 0.995f, 0.94f, 0.5f })
        {
            const auto start = base (juce::roundToInt (120 * scale), juce::roundToInt (80 * scale));
            const juce::Rectangle<int> area (13, 21, 60, 40);

            wender::LayerCache direct;
            auto expected = start.createCopy();
            {
                juce::Graphics g (expected);
                g.addTransform (juce::AffineTransform::scale (scale));
                direct.draw (g, area, 0, paintLayer, opacity);
            }

            PixelFrame frame;
            wender::LayerCache laid;
            frame.begin (start, scale);
            {
                juce::Graphics g (frame.getImage());
                g.addTransform (juce::AffineTransform::scale (scale));
                frame.draw (laid, g, area, 0, paintLayer, opacity);
            }
            EXPECT_TRUE (samePixels (frame.getImage(), expected)) << "scale " << scale << " opacity " << opacity;
        }
}

// The finished frame drawn onto a window: its own pixels where the view is solid, blended
// over what lay beneath elsewhere, the same whether copied in parts or clipped whole.
TEST (PixelFrame, DrawsOntoTheWindowAsTheFrameBlendedThere)
{
    for (const auto scale : { 1.0f, 2.0f, 1.25f })
    {
        const juce::Rectangle<int> bounds (0, 0, 120, 80);
        const auto start = base (juce::roundToInt (120 * scale), juce::roundToInt (80 * scale));
        PixelFrame frame;
        frame.begin (start, scale);
        {
            juce::Graphics g (frame.getImage());
            g.addTransform (juce::AffineTransform::scale (scale));
            g.setColour (juce::Colours::yellow.withAlpha (0.7f));
            g.drawLine (10.0f, 70.0f, 110.0f, 12.0f, 3.0f);
        }
        wender::LayerCache overlay;
        const auto over = overlay.prepare (scale, bounds, 0, paintLayer);
        juce::Image cover (juce::Image::ARGB, start.getWidth(), start.getHeight(), true);
        {
            juce::Graphics g (cover);
            g.drawImageAt (over, 0, 0);
        }
        frame.cover (cover);
        frame.finish();

        juce::RectangleList<int> solid (bounds.reduced (9, 1));
        solid.add (bounds.reduced (1, 9));

        juce::Image shown (juce::Image::ARGB, start.getWidth(), start.getHeight(), true);
        juce::Image expected = shown.createCopy();
        for (auto* image : { &shown, &expected })
        {
            juce::Graphics g (*image);
            g.fillAll (juce::Colours::green);
        }
        {
            juce::Graphics g (shown);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.setColour (juce::Colours::black.withAlpha (0.2f)); // the frame ignores the caller's opacity
            frame.drawOnto (g, bounds, solid);
        }
        {
            juce::Graphics g (expected);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.drawImageTransformed (frame.getImage(), juce::AffineTransform::scale (1.0f / scale));
        }

        const auto worst = worstDifference (shown, expected);
        // Whole scales copy exactly; between pixels the two parts' soft clip edges meet.
        EXPECT_LE (worst, scale == std::round (scale) ? 0 : 2) << "scale " << scale;
    }
}

/** One drawing made twice over the same 60 x 40 unit base at a display scale: into a
    frame by the frame's own drawing, and on a copy of the base through JUCE; both on a
    Graphics scaled by the display's scale and clipped alike. */
struct DrawnBothWays
{
    template <typename IntoFrame, typename ThroughJuce>
    DrawnBothWays (float scale, juce::Rectangle<int> clip, IntoFrame&& intoFrame, ThroughJuce&& throughJuce)
        : ground (base (juce::roundToInt (60 * scale), juce::roundToInt (40 * scale))), expected (ground.createCopy())
    {
        frame.begin (ground, scale);
        const auto onto = [&] (juce::Image& image, auto&& draw) {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (clip);
            draw (g);
        };
        onto (frame.getImage(), [&] (juce::Graphics& g) { intoFrame (frame, g); });
        onto (expected, throughJuce);
        drawn = frame.getImage();
    }

    juce::Image ground, expected, drawn;
    PixelFrame frame;
};

TEST (PixelFrame, StrokesGlowLinesAsJuceInsideTheClip)
{
    juce::Path curve;
    curve.startNewSubPath (4.0f, 34.0f);
    curve.cubicTo (18.0f, -6.0f, 40.0f, 50.0f, 56.0f, 6.0f);
    const juce::Rectangle<int> clip (12, 9, 30, 20);

    for (auto scale : { 1.0f, 2.0f })
    {
        const DrawnBothWays both (
            scale, clip,
            [&] (PixelFrame& frame, juce::Graphics& g) {
                frame.stroke (g, curve, wender::ui::phosphor::glowPasses (1.2f, 1.0f));
            },
            [&] (juce::Graphics& g) { wender::ui::phosphor::glowStroke (g, curve, 1.2f, 1.0f); });
        const auto& ground = both.ground;

        // Untouched outside the clip, in pixels; as JUCE strokes it inside, to its rounding.
        const auto inPixels = (clip.toFloat() * scale).toNearestInt();
        int outside = 0;
        for (int y = 0; y < ground.getHeight(); ++y)
            for (int x = 0; x < ground.getWidth(); ++x)
                if (! inPixels.contains (x, y))
                    outside += both.drawn.getPixelAt (x, y) != ground.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (outside, 0) << "scale " << scale;
        EXPECT_LE (worstDifference (both.drawn, both.expected), 36) << "scale " << scale;
        EXPECT_GT (worstDifference (both.drawn, ground), 100) << "scale " << scale;
    }
}

TEST (PixelFrame, DrawsHaloTextAsJuceDrawsItFiveTimes)
{
    const auto halo = juce::Colour (0xffffb347).withAlpha (0.22f), face = juce::Colour (0xd9ffc56b);
    // The whole text, and a clip that cuts through it.
    for (const auto clip : { juce::Rectangle<int> (0, 0, 60, 40), juce::Rectangle<int> (14, 12, 23, 9) })
        for (auto scale : { 1.0f, 2.0f })
        {
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (juce::Font (11.0f), "F1 0730", 4.5f, 20.0f);

            const DrawnBothWays both (
                scale, clip, [&] (PixelFrame& frame, juce::Graphics& g) { frame.haloText (g, glyphs, halo, face); },
                [&] (juce::Graphics& g) {
                    g.setColour (halo);
                    for (const auto offset :
                         { juce::Point<float> (-1.0f, 0.0f), { 1.0f, 0.0f }, { 0.0f, -1.0f }, { 0.0f, 1.0f } })
                        glyphs.draw (g, juce::AffineTransform::translation (offset));
                    g.setColour (face);
                    glyphs.draw (g);
                });

            SCOPED_TRACE ("clip " + clip.toString() + " at scale " + juce::String (scale));
            EXPECT_LE (worstDifference (both.drawn, both.expected), 2);
            EXPECT_GT (worstDifference (both.drawn, both.ground), 100);
        }
}

TEST (PixelFrame, FillsDotsAsJuceFillsEllipses)
{
    const juce::Rectangle<int> clip (0, 0, 60, 40);
    for (auto scale : { 1.0f, 2.0f })
        for (auto diameter : { 2.5f, 7.0f, 12.0f })
            for (const auto centre : { juce::Point<float> (20.0f, 20.0f), { 31.3f, 17.8f }, { 44.5f, 25.25f } })
            {
                const auto colour = juce::Colour (0xffffe7b0).withAlpha (0.7f);
                const DrawnBothWays both (
                    scale, clip,
                    [&] (PixelFrame& frame, juce::Graphics& g) { frame.dot (g, centre, diameter, colour); },
                    [&] (juce::Graphics& g) {
                        g.setColour (colour);
                        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
                    });
                const auto &ground = both.ground, &expected = both.expected;

                // Only the rim's pixels may differ, and by little of the dot's light.
                double added = 0.0, drawn = 0.0;
                for (int y = 0; y < ground.getHeight(); ++y)
                    for (int x = 0; x < ground.getWidth(); ++x)
                    {
                        const auto b = ground.getPixelAt (x, y).getBrightness();
                        added += expected.getPixelAt (x, y).getBrightness() - b;
                        drawn += both.drawn.getPixelAt (x, y).getBrightness() - b;
                    }
                SCOPED_TRACE ("diameter " + juce::String (diameter) + " at " + centre.toString() + ", scale "
                              + juce::String (scale));
                EXPECT_LE (worstDifference (both.drawn, expected), 20);
                EXPECT_NEAR (drawn, added, 0.06 * added);
            }
}
