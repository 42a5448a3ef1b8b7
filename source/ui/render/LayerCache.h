#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace wender
{

/** An offscreen rendering of a static layer, made again only when its area, key or
    the display scale changes. The painter draws in logical units with the area's
    top-left at (0, 0). */
class LayerCache
{
public:
    using Painter = std::function<void (juce::Graphics&)>;

    /** Draws the layer, made again first when needed. A layer drawn at less than full
        opacity lets a view fade a static part without painting it again. */
    void draw (juce::Graphics& g, juce::Rectangle<int> area, int key, const Painter& painter, float opacity = 1.0f);

    /** Draws only the given parts of the layer (in the same units as its area). At a
        whole-number display scale each part goes as its own small image, which the
        renderer copies without clipping the whole layer to a complex region; that is
        the quick way to lay a large layer around views that cover it. */
    void drawParts (juce::Graphics& g, juce::Rectangle<int> area, int key, const Painter& painter,
                    const juce::RectangleList<int>& parts);

    /** True when a display scale puts every whole unit on a whole pixel, so that a layer
        made at it can be copied onto the display unresampled. */
    static bool isWholeScale (float scale) noexcept;

    /** The side of the tiles, in units, in which drawParts lays a layer. */
    static constexpr int repaintTile = 32;

    /** Draws the given parts of an image made at the display's scale, whose top-left
        sits at the origin, as drawParts does. */
    static void drawImageParts (juce::Graphics& g, const juce::Image& image, float scale,
                                const juce::RectangleList<int>& parts);

    /** Makes the layer again when needed, for a display of the given scale, without
        drawing it: for a view that lays the pixels into its own. */
    const juce::Image& prepare (float scale, juce::Rectangle<int> area, int key, const Painter& painter);

    /** An opaque layer is kept without alpha, which is quicker to lay down; its painter
        must cover every pixel of the image (fillAll first does). */
    void setOpaque (bool shouldBeOpaque) noexcept { opaque = shouldBeOpaque; }

    /** How many times the painter has been called; lets callers and tests see re-renders. */
    int getRenderCount() const noexcept { return renders; }

    const juce::Image& getImage() const noexcept { return image; }

private:
    juce::Image image;
    float scale = 1.0f;
    int key = 0;
    juce::Rectangle<int> area;
    int renders = 0;
    bool opaque = false;
};

} // namespace wender
