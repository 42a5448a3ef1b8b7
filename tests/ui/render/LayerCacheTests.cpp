/*
 * Checks LayerCache by drawing into in-memory images: when it runs its painter again, how large an
 * image it keeps, where that image lands, and whether opaque layers and layers drawn in parts give
 * the same pixels as the plain route. The first three tests draw through a rig whose target and
 * cache outlive a single draw, so the render count and the kept image carry over between calls.
 * The last two draw the same layer by two routes, each with its own cache and target, and compare
 * the pictures.
 */
#include "ImageDifference.h"

#include "ui/render/LayerCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using wender::LayerCache;

namespace
{
/** Draws a cache into a target image through a graphics scaled by the given factor. */
struct CacheRig
{
    // A new Graphics on each call keeps the scales from multiplying over successive draws, while
    // the target and the cache persist from call to call.
    void draw (juce::Rectangle<int> area, int key, float scale)
    {
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setColour (juce::Colours::black.withAlpha (0.2f)); // the layer ignores the caller's opacity
        cache.draw (g, area, key, [] (juce::Graphics& lg) { lg.fillAll (juce::Colours::red); });
    }

    // Starts cleared, so pixels the layer does not touch keep alpha 0, which the placement test
    // relies on.
    juce::Image target { juce::Image::ARGB, 400, 300, true };
    LayerCache cache;
};
} // namespace

TEST (LayerCache, RendersAgainOnlyWhenKeySizeOrScaleChanges)
{
    // The renders field is the running total after the step, not the step's own count, so the
    // order of the table matters and one cache must serve all of it.
    struct Step
    {
        juce::Rectangle<int> area;
        int key;
        float scale;
        int renders;
    };
    const juce::Rectangle<int> base (10, 20, 100, 50);
    const Step steps[] = {
        { base, 0, 1.0f, 1 },
        { base, 0, 1.0f, 1 }, // nothing changed
        { base, 1, 1.0f, 2 }, // key, e.g. the finish
        { base, 1, 1.0f, 2 },
        { base.withWidth (101), 1, 1.0f, 3 },                      // size
        { base.withWidth (101).translated (1, 0), 1, 1.0f, 4 },    // place
        { base.withWidth (101).translated (1, 0), 1, 1.0005f, 4 }, // scale within tolerance
        { base.withWidth (101).translated (1, 0), 1, 1.002f, 5 },  // scale beyond it
        { base.withWidth (101).translated (1, 0), 1, 2.0f, 6 },
        { base.withWidth (101).translated (1, 0), 1, 2.0f, 6 },
    };

    CacheRig rig;
    int index = 0;

    for (const auto& step : steps)
    {
        rig.draw (step.area, step.key, step.scale);
        // A total that stays put, as 4 does when the scale goes from 1.0 to 1.0005, means the
        // painter did not run and the kept image was used.
        EXPECT_EQ (rig.cache.getRenderCount(), step.renders) << "step " << index++;
    }
}

TEST (LayerCache, ImageHasPhysicalPixelsAndZeroAreaStillMakesOne)
{
    CacheRig rig;
    rig.draw ({ 10, 20, 100, 50 }, 0, 2.0f);
    EXPECT_EQ (rig.cache.getImage().getWidth(), 200);
    EXPECT_EQ (rig.cache.getImage().getHeight(), 100);

    // The same cache now goes from 200 x 100 to an empty area, where each side is held at one
    // pixel rather than zero.
    rig.draw ({ 10, 20, 0, 0 }, 0, 1.0f);
    EXPECT_EQ (rig.cache.getImage().getWidth(), 1);
    EXPECT_EQ (rig.cache.getImage().getHeight(), 1);
}

TEST (LayerCache, DrawsTheLayerAtItsArea)
{
    for (auto scale : { 1.0f, 2.0f })
    {
        CacheRig rig;
        rig.draw ({ 30, 40, 20, 10 }, 0, scale);

        // Takes a point in the caller's units to a target pixel: at scale 2, (31, 41) reads pixel
        // (62, 82).
        const auto at = [&] (int x, int y) {
            return rig.target.getPixelAt (juce::roundToInt ((float) x * scale), juce::roundToInt ((float) y * scale));
        };
        // The area spans x 30 to 50 and y 40 to 50, so the first two points lie just inside
        // opposite corners and the last two lie two units left of it and below it.
        EXPECT_EQ (at (31, 41), juce::Colours::red) << "scale " << scale;
        EXPECT_EQ (at (48, 48), juce::Colours::red) << "scale " << scale;
        EXPECT_EQ (at (28, 41).getAlpha(), 0) << "scale " << scale;
        EXPECT_EQ (at (31, 52).getAlpha(), 0) << "scale " << scale;
    }
}

// An opaque layer keeps no alpha yet lays down the same picture as a layer with alpha,
// at whole and fractional scales, whatever the target held before.
TEST (LayerCache, OpaqueLayerLooksTheSameWithoutAlpha)
{
    const auto painter = [] (juce::Graphics& lg) {
        // This fill must cover the whole layer, because an RGB image cannot record that a pixel
        // was left clear.
        lg.fillAll (juce::Colours::darkkhaki);
        lg.setGradientFill (juce::ColourGradient (juce::Colours::navy, 0.0f, 0.0f,
                                                  juce::Colours::orange.withAlpha (0.5f), 90.0f, 45.0f, false));
        lg.fillEllipse (3.0f, 2.0f, 80.0f, 40.0f);
    };

    // At 1.37 the area's left edge falls at 7 x 1.37 = 9.59, between two pixels, so the edges are
    // blended with the green below.
    for (const auto scale : { 1.0f, 1.37f, 2.0f })
    {
        juce::Image shown[2];
        for (const auto opaque : { false, true })
        {
            LayerCache cache;
            cache.setOpaque (opaque);
            auto& target = shown[opaque ? 1 : 0];
            target = juce::Image (juce::Image::ARGB, 200, 120, true);
            juce::Graphics g (target);
            g.fillAll (juce::Colours::green);
            g.addTransform (juce::AffineTransform::scale (scale));
            cache.draw (g, { 7, 5, 90, 45 }, 0, painter);
            EXPECT_EQ (cache.getImage().getFormat(), opaque ? juce::Image::RGB : juce::Image::ARGB);
        }

        const auto worst = worstDifference (shown[0], shown[1]);
        EXPECT_LE (worst, 1) << "scale " << scale;
    }
}

// Drawing a layer's parts gives the pixels of the whole layer clipped to them: copied
// part by part at whole scales, under a window clip of several rectangles, and through
// the clipped whole layer between pixels.
TEST (LayerCache, DrawsPartsAsTheWholeLayerClippedToThem)
{
    const auto painter = [] (juce::Graphics& lg) {
        lg.setGradientFill (juce::ColourGradient (juce::Colours::navy, 0.0f, 0.0f,
                                                  juce::Colours::orange.withAlpha (0.6f), 300.0f, 150.0f, false));
        lg.fillRoundedRectangle (2.0f, 3.0f, 290.0f, 170.0f, 12.0f);
    };
    // Parts are in the caller's units, like the area, not relative to the layer. The area starts
    // at (12, 8), so the first part begins outside it and the 9 x 9 part, ending at x 9, misses it
    // altogether.
    juce::RectangleList<int> parts ({ 10, 10, 150, 40 });
    parts.add ({ 40, 60, 230, 100 });
    parts.add ({ 0, 0, 9, 9 });
    // The gap between x 120 and 180 cuts through the first two parts, so a part cannot be copied
    // as one plain rectangle.
    juce::RectangleList<int> window ({ 0, 0, 120, 200 });
    window.add ({ 180, 20, 60, 60 });

    for (const auto scale : { 1.0f, 2.0f, 1.5f })
        for (const auto opaque : { false, true })
        {
            juce::Image shown[2];
            for (const auto inParts : { false, true })
            {
                LayerCache cache;
                cache.setOpaque (opaque);
                auto& target = shown[inParts ? 1 : 0];
                target = juce::Image (juce::Image::ARGB, juce::roundToInt (320 * scale), juce::roundToInt (200 * scale),
                                      true);
                juce::Graphics g (target);
                g.fillAll (juce::Colours::green.withAlpha (0.5f));
                g.addTransform (juce::AffineTransform::scale (scale));
                g.reduceClipRegion (window);
                g.setColour (juce::Colours::black.withAlpha (0.2f)); // the layer ignores the caller's opacity
                const juce::Rectangle<int> area (12, 8, 300, 180);
                if (inParts)
                {
                    cache.drawParts (g, area, 0, painter, parts);
                }
                else
                {
                    // Clip regions intersect, so this narrows the window clip instead of replacing
                    // it.
                    g.reduceClipRegion (parts);
                    cache.draw (g, area, 0, painter);
                }
            }
            EXPECT_EQ (worstDifference (shown[0], shown[1]), 0) << "scale " << scale << (opaque ? " opaque" : "");
        }
}
