#include "LayerCache.h"

#include <cmath>

namespace wender
{

void LayerCache::draw (juce::Graphics& g, juce::Rectangle<int> newArea, int newKey, const Painter& painter,
                       float opacity)
{
    prepare (g.getInternalContext().getPhysicalPixelScaleFactor(), newArea, newKey, painter);

    if (g.isClipEmpty())
        return;

    const juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (opacity);
    g.drawImageTransformed (
        image, juce::AffineTransform::scale (1.0f / scale).translated ((float) area.getX(), (float) area.getY()),
        false);
}

void LayerCache::drawParts (juce::Graphics& g, juce::Rectangle<int> newArea, int newKey, const Painter& painter,
                            const juce::RectangleList<int>& parts)
{
    prepare (g.getInternalContext().getPhysicalPixelScaleFactor(), newArea, newKey, painter);

    if (g.isClipEmpty())
        return;

    auto local = parts;
    local.offsetAll (-area.getX(), -area.getY());
    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::translation ((float) area.getX(), (float) area.getY()));
    drawImageParts (g, image, scale, local);
}

bool LayerCache::isWholeScale (float scale) noexcept { return std::abs (scale - std::round (scale)) <= 0.001f; }

void LayerCache::drawImageParts (juce::Graphics& g, const juce::Image& image, float scale,
                                 const juce::RectangleList<int>& parts)
{
    // Images are drawn at the current colour's opacity: whatever the caller last set, a
    // layer goes down whole.
    const juce::Graphics::ScopedSaveState opaqueState (g);
    g.setOpacity (1.0f);

    if (! isWholeScale (scale))
    {
        // The layer may sit between pixels, where parts drawn apart would show their
        // seams: the whole image, clipped.
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (parts);
        if (! g.isClipEmpty())
            g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale), false);
        return;
    }

    // The renderer copies without resampling only when a place is less than an eighth of
    // a pixel past a whole one: the push keeps round-off from landing just short of it.
    constexpr auto push = 1.0f / 64.0f;
    // In tiles on a fixed grid, so that a part only partly inside the window's repaint
    // region costs the tiles that meet it: the renderer clips a whole image's area row by
    // row. A view that repaints in the same tiles is never clipped at all.
    const auto s = juce::roundToInt (scale);
    const auto gridStart = [] (int v) { return v - juce::negativeAwareModulo (v, repaintTile); };
    for (const auto& part : parts)
        for (int y = gridStart (part.getY()); y < part.getBottom(); y += repaintTile)
            for (int x = gridStart (part.getX()); x < part.getRight(); x += repaintTile)
            {
                const auto r = juce::Rectangle<int> (x, y, repaintTile, repaintTile).getIntersection (part);
                const auto pixels = (r * s).getIntersection (image.getBounds());
                if (pixels.isEmpty() || ! g.clipRegionIntersects (r))
                    continue;

                g.drawImageTransformed (
                    image.getClippedImage (pixels),
                    juce::AffineTransform::translation ((float) pixels.getX() + push, (float) pixels.getY() + push)
                        .scaled (1.0f / scale),
                    false);
            }
}

const juce::Image& LayerCache::prepare (float s, juce::Rectangle<int> newArea, int newKey, const Painter& painter)
{
    const auto format = opaque ? juce::Image::RGB : juce::Image::ARGB;
    if (! image.isValid() || newArea != area || newKey != key || std::abs (s - scale) > 0.001f
        || image.getFormat() != format)
    {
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
