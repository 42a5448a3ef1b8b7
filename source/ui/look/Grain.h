#pragma once

#include <juce_graphics/juce_graphics.h>

// The paper and panel grain: one noise tile shared by every surface.

namespace wender
{
/** The process-wide 132 x 132 noise tile behind drawGrain, made once from a fixed seed. */
const juce::Image& grainTexture();

/** Tiles the grain texture over the area at the given opacity. */
void drawGrain (juce::Graphics&, juce::Rectangle<float> area, float opacity);
} // namespace wender
