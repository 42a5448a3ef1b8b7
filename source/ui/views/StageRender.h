#pragma once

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

/** Renders the moving light field for a stage of the given size into an opaque RGB image
    of the stage at scale pixels per unit: shaded at half the stage's resolution, then
    enlarged smoothly. The overlay, a premultiplied ARGB image of the same pixel size, is
    laid over it when given, and over that a glass's light from above: white of the given
    opacity at the top, fading out over the top 36 %. The image is made again only when
    its size changes. At most eight sources light any one row. */
void renderLightField (juce::Image& image, float width, float height, float scale, float time,
                       const std::vector<GlowSource>& sources, const juce::Image* overlay = nullptr,
                       float glassLight = 0.0f);

/** Renders merged drop points as one glossy drop into the image, covering the area at
    the display's resolution, and draws it there. Nothing when the area is empty. The image
    only grows. */
void renderDrop (juce::Graphics&, juce::Image& image, const std::vector<DropPoint>& points, juce::Rectangle<float> area,
                 juce::Colour colour, float shine);

} // namespace wender::ui::stage
