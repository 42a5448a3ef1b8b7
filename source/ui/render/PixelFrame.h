#pragma once

#include "GlowStroker.h"
#include "ui/render/LayerCache.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace wender::ui
{

/** A view's picture composed in its own pixels: a still base copied in, what moves drawn
    over it with a juce::Graphics, cached layers laid straight into the pixels with the
    integer arithmetic of JUCE's own blend, and the result handed over without alpha.

    A window takes opaque pixels by copying, where laying each layer would blend every
    pixel of it again: a view that is mostly still layers saves most of its paint. */
class PixelFrame
{
public:
    /** Starts a frame from a premultiplied ARGB base, whose size sets the frame's, for a
        display of the given scale. */
    void begin (const juce::Image& base, float scale);

    /** The frame's pixels, for a juce::Graphics to draw into (scaled by the display's
        scale, so that it draws in the view's units). */
    juce::Image& getImage() noexcept { return frame; }

    /** Draws a cached layer as LayerCache::draw would on g, a Graphics on this frame:
        laid straight into the pixels where it sits on whole pixels inside g's clip, or
        drawn through g otherwise. */
    void draw (LayerCache&, juce::Graphics& g, juce::Rectangle<int> area, int key, const LayerCache::Painter&,
               float opacity = 1.0f);

    /** Strokes a line in several widths into the frame's pixels, inside g's clip, which
        must be a rectangle (g: a Graphics on this frame, scaled by its scale). */
    void stroke (juce::Graphics& g, const juce::Path&, const GlowStroker::Passes&);

    /** Fills a round dot into the frame's pixels as g.fillEllipse would, to within a
        sixteenth of a pixel's cover, inside g's clip, which must be a rectangle. */
    void dot (juce::Graphics& g, juce::Point<float> centre, float diameter, juce::Colour colour);

    /** Draws glyphs as drawing them five times through g does (in the halo colour moved a
        unit left, right, up and down, then in the face colour where they are), from one
        drawing of their shapes; inside g's clip, which must be a rectangle. */
    void haloText (juce::Graphics& g, const juce::GlyphArrangement&, juce::Colour halo, juce::Colour face);

    /** Lays a premultiplied ARGB image of the frame's size over all of it. */
    void cover (const juce::Image& over);

    /** The frame without alpha: right wherever the base was opaque. */
    const juce::Image& finish();

    /** Draws the finished frame on the view's graphics, over the view's bounds: copied
        without alpha over the solid areas, where the frame is opaque, and blended over
        what lies beneath everywhere else. */
    void drawOnto (juce::Graphics&, juce::Rectangle<int> bounds, const juce::RectangleList<int>& solid);

    /** Where this frame differs from the one before it, in the view's units, in whole
        tiles: the area a view need repaint. All of it when there was none before. */
    juce::RectangleList<int> changedArea() const;

    const juce::Image& getOpaque() const noexcept { return opaque; }
    float getScale() const noexcept { return scale; }

    /** Lays a premultiplied ARGB row over another as juce::PixelARGB::blend with an
        extra alpha (1..256, where 256 lays the row unfaded) does. */
    static void blendRow (std::uint32_t* line, const std::uint32_t* over, int width, std::uint32_t extraAlpha) noexcept;

private:
    /** The bounds of g's clip (g: a Graphics on this frame), in the frame's pixels. */
    juce::Rectangle<int> clipInPixels (const juce::Graphics& g) const;

    /** Lays an image with its top-left at a pixel, at an opacity byte (0..255). */
    void lay (const juce::Image& layer, juce::Point<int> at, std::uint32_t opacity);

    juce::Image frame, previous, opaque;
    GlowStroker stroker;
    juce::Image glyphShapes; // grown as needed, kept between texts
    float scale = 1.0f;
};

} // namespace wender::ui
