#pragma once

#include <juce_graphics/juce_graphics.h>

// Engraved and embossed lettering on the panels.
// Each routine reads its colours from palette() when called and draws in the caller's coordinates.

namespace wender
{
/** An engraved, upper-cased caption; level 0.78 and above is fully opaque. */
void drawCaption (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area, float fontHeight, float level,
                  juce::Justification justification);

/** Text with a one-pixel emboss below it. */
void drawEmbossedText (juce::Graphics&, const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                       juce::Colour colour, juce::Justification justification);
} // namespace wender
