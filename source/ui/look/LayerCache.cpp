/*
 * Renders a painter's output into an image at the physical pixel scale and reuses that image until
 * the area, key, scale or format changes.
 */
#include "LayerCache.h"

namespace wender
{

void LayerCache::draw (juce::Graphics& g, juce::Rectangle<int> newArea, int newKey, const Painter& painter,
                       float opacity)
{
    // Runs before the clip test, so the image is brought up to date even when nothing of it is
    // visible.
    prepare (g.getInternalContext().getPhysicalPixelScaleFactor(), newArea, newKey, painter);

    if (g.isClipEmpty())
        return;

    const juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (opacity);
    g.drawImageTransformed (
        image, juce::AffineTransform::scale (1.0f / scale).translated ((float) area.getX(), (float) area.getY()),
        false);
}

const juce::Image& LayerCache::prepare (float s, juce::Rectangle<int> newArea, int newKey, const Painter& painter)
{
    const auto format = opaque ? juce::Image::RGB : juce::Image::ARGB;
    if (! image.isValid() || newArea != area || newKey != key || std::abs (s - scale) > 0.001f
        || image.getFormat() != format)
    {
        // A 100 x 40 area at scale 1.25 gives 125 x 50 pixels. The painter still draws in unscaled
        // units from (0, 0), and draw shrinks the image by 1 / 1.25 again.
        const auto w = juce::jmax (1, juce::roundToInt ((float) newArea.getWidth() * s));
        const auto h = juce::jmax (1, juce::roundToInt ((float) newArea.getHeight() * s));
        image = juce::Image (format, w, h, true);

        {
            juce::Graphics ig (image);
            ig.addTransform (juce::AffineTransform::scale (s));
            painter (ig);
        }

        ++renders;
        scale = s;
        key = newKey;
        area = newArea;
    }

    return image;
}

} // namespace wender
