#pragma once

#include <memory>

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace wender::ui::stage
{

/** A soft coloured light under the stage's field, in stage coordinates. */
struct GlowSource
{
    juce::Point<float> centre;
    float strength = 0.0f;
    float radius = 1.0f;
    juce::Colour colour;
};

/** One blob of a liquid drop: a centre and a radius, in stage coordinates. */
struct DropPoint
{
    juce::Point<float> centre;
    float radius = 0.0f;
};

/** What is laid over the light field in its own pixels. Images are premultiplied ARGB of
    the field image's pixel size; a missing one is left out. */
struct FieldLayers
{
    /** Laid over the field first. */
    const juce::Image* grid = nullptr;
    /** For each of the grid's rows, the columns outside which it is clear: only those
        are laid. All of each row when missing. */
    const std::vector<juce::Range<int>>* gridRows = nullptr;
    /** A glass's light from above: white of this opacity at the top, fading out over the
        top 36 %, laid over the grid. */
    float glassLight = 0.0f;
    /** Laid over last, only within depth pixels of the image's edge (it holds nothing
        further in) and not inside the cuts, which may overlap. */
    const juce::Image* rim = nullptr;
    int rimDepth = 0;
    const std::vector<juce::Rectangle<int>>* rimCuts = nullptr;
};

/** For each row of a premultiplied ARGB image, the columns from its first to past its
    last pixel that is not fully clear. */
void findRowSpans (const juce::Image&, std::vector<juce::Range<int>>& rows);

/** The renderers' working buffers, kept between frames by the view that draws: the library
    keeps no per-thread state, which would hold it loaded while a host's thread lives. */
struct Scratch
{
    Scratch();
    ~Scratch();
    struct Field;
    struct Drop;
    std::unique_ptr<Field> field;
    std::unique_ptr<Drop> drop;
};

/** Renders the moving light field for a stage of the given size into an opaque RGB image
    of the stage at scale pixels per unit: shaded at half the stage's resolution, then
    enlarged smoothly, with the layers laid on. The image is made again only when its size
    changes. At most eight sources light any one row. */
void renderLightField (juce::Image& image, float width, float height, float scale, float time,
                       const std::vector<GlowSource>& sources, const FieldLayers& layers = {},
                       Scratch* scratch = nullptr);

/** A soft shadow under a drop of radius r centred at (x, y): the ellipse (x - 1.6r,
    y + 0.35r, 3.2r, 1.2r) filled with black from alpha 0x59 at (x, y + 0.9r) fading out
    at 1.6r from there. */
struct DropShadow
{
    juce::Point<float> centre;
    float radius = 0.0f;
};

/** Renders merged drop points as one glossy drop into the image, covering the area at
    the display's resolution, over its shadow when given (which must lie inside the area),
    and draws it there. Nothing when the area is empty. The image only grows. */
void renderDrop (juce::Graphics&, juce::Image& image, const std::vector<DropPoint>& points, juce::Rectangle<float> area,
                 juce::Colour colour, float shine, const DropShadow* shadow = nullptr, Scratch* scratch = nullptr);

} // namespace wender::ui::stage
