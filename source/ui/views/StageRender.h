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

/** Renders the moving light field for a stage of the given size into the image, at half
    the stage's resolution. The image is made again only when its size changes. */
void renderLightField (juce::Image& image, float width, float height, float time,
                       const std::vector<GlowSource>& sources);

/** Renders merged drop points as one glossy drop into the image, covering the area at
    resolution pixels per unit, and draws it there. Nothing when the area is empty. */
void renderDrop (juce::Graphics&, juce::Image& image, const std::vector<DropPoint>& points, juce::Rectangle<float> area,
                 juce::Colour colour, float shine, float resolution);

} // namespace wender::ui::stage
