#pragma once

#include <juce_graphics/juce_graphics.h>

// The shared hardware surfaces: backdrop, panels, plates, brass and glass.
// Each routine reads its colours from palette() when called and draws in the caller's coordinates.

namespace wender
{
/** The editor's paper ground with a soft top light and vignette. */
void paintBackdrop (juce::Graphics&, juce::Rectangle<float> area);

/** A raised, riveted panel with grain and bevel. */
void drawPanel (juce::Graphics&, juce::Rectangle<float> area);

/** A pill or chip plate: red and glowing when lit, darker while pressed. */
void drawPlate (juce::Graphics&, const juce::Path& shape, bool lit, bool pressed);

/** A polished brass frame around a display window. */
/** A section tab's or a tab-style button's dark plate over its shadow, lighter while hovered or
    pressed, with a faint edge. */
void drawTabPlate (juce::Graphics&, juce::Rectangle<float> area, bool highlighted, bool down);

void drawBrassRim (juce::Graphics&, juce::Rectangle<float> area, float cornerSize);

/** Glass with a brass rim, drawn over a display's content. */
void drawGlass (juce::Graphics&, juce::Rectangle<float> area);
} // namespace wender
