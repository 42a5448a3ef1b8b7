/*
 * Compares the project's shadow drawing with JUCE's own, pixel by pixel, and checks the cache of
 * shadow images behind it. Each picture is painted through one helper, which sets up the same
 * ground, scale and leftover colour, so two pictures differ only in the drawing passed in. The
 * cache is shared through its holders: a test that counts its entries must hold it while drawing,
 * and must start with nobody else holding it. The rule for what a full cache drops is tested on a
 * separate small instance.
 */
#include "ui/look/DrawingKit.h"
#include "ui/look/ImageStamps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
juce::Image render (float scale, const std::function<void (juce::Graphics&)>& draw)
{
    // The size follows the scale, so the same drawing fits at each one: 80 by 60 units become 120
    // by 90 pixels at 1.5.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (80 * scale), juce::roundToInt (60 * scale), true);
    juce::Graphics g (image);
    // Filled before the transform is added, so the ground covers the whole image whatever the
    // scale.
    g.fillAll (juce::Colour (0xfff2e3d2u));
    g.addTransform (juce::AffineTransform::scale (scale));
    // Whatever colour the caller left set must not dim the shadow.
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    draw (g);
    return image;
}
} // namespace

// The quick shadow must look like JUCE's, at every display scale, within rounding.
TEST (Shadow, MatchesJuceDropShadowAtEachScale)
{
    // Fractional positions make the edges fall inside pixels, where two ways of drawing a shadow
    // are most likely to round differently.
    juce::Path pill, disc;
    pill.addRoundedRectangle (10.5f, 12.5f, 50.0f, 20.0f, 8.0f);
    disc.addEllipse (30.25f, 20.0f, 26.0f, 26.0f);

    struct Case
    {
        const juce::Path* path;
        juce::DropShadow shadow;
    };
    const Case cases[] = {
        { &pill, juce::DropShadow (juce::Colour (0x738a6742u), 3, { 0, 2 }) },
        { &pill, juce::DropShadow (juce::Colour (0x59e8542eu), 6, {}) },
        { &disc, juce::DropShadow (juce::Colour (0xcc160a04u), 3, { 0, 2 }) },
        { &disc, juce::DropShadow (juce::Colour (0x99000000u), 2, { 0, 1 }) },
    };

    for (const auto scale : { 1.0f, 1.5f, 2.0f })
    {
        for (const auto& c : cases)
        {
            const auto theirs = render (scale, [&c] (juce::Graphics& g) { c.shadow.drawForPath (g, *c.path); });
            const auto ours = render (scale, [&c] (juce::Graphics& g) { wender::drawShadow (g, *c.path, c.shadow); });

            int worst = 0, shaded = 0;
            juce::Point<int> where;
            for (int y = 0; y < theirs.getHeight(); ++y)
                for (int x = 0; x < theirs.getWidth(); ++x)
                {
                    // Premultiplied, so faint pixels compare by what they add.
                    const auto a = theirs.getPixelAt (x, y).getPixelARGB(), b = ours.getPixelAt (x, y).getPixelARGB();
                    shaded += a.getAlpha() > 0 ? 1 : 0;
                    const auto diff =
                        std::max ({ std::abs (a.getAlpha() - b.getAlpha()), std::abs (a.getRed() - b.getRed()),
                                    std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
                    // Must run before worst is updated, or the position would never be recorded.
                    // The strict comparison keeps the first of several equal pixels.
                    if (diff > worst)
                        where = { x, y };
                    worst = juce::jmax (worst, diff);
                }

            EXPECT_GT (shaded, 200) << "scale " << scale;
            EXPECT_LE (worst, 3) << "scale " << scale << ", radius " << c.shadow.radius << " at " << where.toString()
                                 << ": " << theirs.getPixelAt (where.x, where.y).toDisplayString (true) << " vs "
                                 << ours.getPixelAt (where.x, where.y).toDisplayString (true);
        }
    }
}

// Shadows drawn again are copies while an editor holds the cache, and the cache goes with
// the last holder instead of living on with the thread that painted.
TEST (Shadow, StampsLiveWithTheirHolders)
{
    juce::Path pill;
    pill.addRoundedRectangle (10.5f, 12.5f, 50.0f, 20.0f, 8.0f);
    const juce::DropShadow dark (juce::Colour (0x738a6742u), 3, { 0, 2 });
    const juce::DropShadow red (juce::Colour (0x59e8542eu), 6, {});
    {
        const auto held = wender::ImageStamps::shared();
        // Later counts are absolute, so the test stops if some other holder has kept a filled
        // cache alive.
        ASSERT_EQ (held->size(), 0u);
        render (1.0f, [&] (juce::Graphics& g) { wender::drawShadow (g, pill, dark); });
        // A radius of 0 gives an unchanged copy of the path. The count staying at one shows that a
        // stamp is found by the path's shape, not by the object's address.
        render (1.0f, [&] (juce::Graphics& g) { wender::drawShadow (g, pill.createPathWithRoundedCorners (0), dark); });
        EXPECT_EQ (held->size(), 1u);
        render (1.0f, [&] (juce::Graphics& g) { wender::drawShadow (g, pill, red); });
        // Despite its name, shifted is the pill in its old place; halfOver is the one that moves,
        // its left edge going from 10.5 to 11.
        const auto shifted = pill.createPathWithRoundedCorners (0), halfOver = [&] {
            auto p = pill;
            p.applyTransform (juce::AffineTransform::translation (0.5f, 0.0f));
            return p;
        }();
        render (2.0f, [&] (juce::Graphics& g) { wender::drawShadow (g, shifted, dark); });
        render (1.0f, [&] (juce::Graphics& g) { wender::drawShadow (g, halfOver, dark); });
        // The three draws since the last count raise it from one to three, so not every one of
        // them adds a stamp.
        EXPECT_EQ (held->size(), 3u);
    }
    // The only holder went with the block above, so this call gets a new, empty cache.
    EXPECT_EQ (wender::ImageStamps::shared()->size(), 0u);
}

TEST (Shadow, FullStampCacheDropsTheLeastRecentlyUsed)
{
    // Room for two, so the third image forces one out.
    wender::ImageStamps stamps (2);
    const juce::Image a (juce::Image::ARGB, 1, 1, true), b (juce::Image::ARGB, 2, 2, true),
        c (juce::Image::ARGB, 3, 3, true);
    stamps.add (1, a);
    stamps.add (2, b);
    EXPECT_EQ (stamps.find (1), a); // 1 is now the more recent
    // The find above made 2 the oldest entry, so 2 goes although 1 was added earlier.
    stamps.add (3, c);
    EXPECT_EQ (stamps.size(), 2u);
    EXPECT_EQ (stamps.find (1), a);
    EXPECT_TRUE (stamps.find (2).isNull());
    // Images compare equal when they share the same pixel data, so this checks for the stored
    // image itself.
    EXPECT_EQ (stamps.find (3), c);
}
