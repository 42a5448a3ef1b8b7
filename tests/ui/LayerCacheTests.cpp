/*
 * Checks when a cached layer renders again, how many pixels its image gets and where it lands in
 * the target. A small rig owns both a transparent target and the cache, so render counts run on
 * from draw to draw within a rig, and a new rig starts from nothing. Every draw goes through a
 * scaled graphics, which is how the display scale reaches the cache.
 */
#include "ui/look/LayerCache.h"

#include <gtest/gtest.h>

using wender::LayerCache;

namespace
{
/** Draws a cache into a target image through a graphics scaled by the given factor. */
struct CacheRig
{
    void draw (juce::Rectangle<int> area, int key, float scale)
    {
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (scale));
        // If this opacity leaked into the layer, its red would come out translucent and the exact
        // colour checks in DrawsTheLayerAtItsArea would fail.
        g.setColour (juce::Colours::black.withAlpha (0.2f)); // the layer ignores the caller's opacity
        cache.draw (g, area, key, [] (juce::Graphics& lg) { lg.fillAll (juce::Colours::red); });
    }

    juce::Image target { juce::Image::ARGB, 400, 300, true };
    LayerCache cache;
};
} // namespace

TEST (LayerCache, RendersAgainOnlyWhenKeySizeOrScaleChanges)
{
    struct Step
    {
        juce::Rectangle<int> area;
        int key;
        float scale;
        int renders;
    };
    const juce::Rectangle<int> base (10, 20, 100, 50);
    // The last number is the running total of renders, not the count for one step, so the steps
    // depend on their order and a new one shifts the totals after it.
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
        EXPECT_EQ (rig.cache.getRenderCount(), step.renders) << "step " << index++;
    }
}

TEST (LayerCache, ImageHasPhysicalPixelsAndZeroAreaStillMakesOne)
{
    CacheRig rig;
    rig.draw ({ 10, 20, 100, 50 }, 0, 2.0f);
    EXPECT_EQ (rig.cache.getImage().getWidth(), 200);
    EXPECT_EQ (rig.cache.getImage().getHeight(), 100);

    // The rig is re-used, so the 200 by 100 image must give way to the one-pixel minimum.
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

        const auto at = [&] (int x, int y) {
            return rig.target.getPixelAt (juce::roundToInt ((float) x * scale), juce::roundToInt ((float) y * scale));
        };
        // The area covers x 30 to 50 and y 40 to 50. The probes keep one to two units clear of its
        // edges, inside and outside, so blending along an edge cannot decide the result.
        EXPECT_EQ (at (31, 41), juce::Colours::red) << "scale " << scale;
        EXPECT_EQ (at (48, 48), juce::Colours::red) << "scale " << scale;
        EXPECT_EQ (at (28, 41).getAlpha(), 0) << "scale " << scale;
        EXPECT_EQ (at (31, 52).getAlpha(), 0) << "scale " << scale;
    }
}
