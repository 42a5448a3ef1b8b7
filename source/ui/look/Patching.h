#pragma once

#include <juce_graphics/juce_graphics.h>

// Patch sockets and cables.
// Each routine reads its colours from palette() when called and draws in the caller's coordinates.

namespace wender
{
/** A hexagonal patch socket, with its label to the left when given. */
void drawJack (juce::Graphics&, juce::Point<float> centre, const juce::String& label);

/** A sagging patch cable with a plug at each end. */
void drawCable (juce::Graphics&, juce::Point<float> from, juce::Point<float> to, float sag, juce::Colour colour);
} // namespace wender
