/*
 * Draws panel lettering as two passes of the same text, an emboss and then the lettering over it.
 * drawCaption works out font and ink, then hands over to drawEmbossedText.
 */
#include "Engraving.h"
#include "Fonts.h"
#include "Palette.h"

namespace wender
{

void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float fontHeight,
                  float level, juce::Justification justification)
{
    const auto& p = palette();
    // Level 0.5 gives a strength of 0.72 and an alpha of 184; -0.22 and below give 0.
    const auto strength = level + 0.22f;
    const auto alpha = strength > 0.0f ? juce::roundToInt (255.0f * juce::jmin (strength, 1.0f)) : 0;

    // A caption faded out entirely leaves no trace, not even its emboss.
    if (alpha == 0)
        return;

    drawEmbossedText (g, text.toUpperCase(), captionFont (fontHeight), area, p.ink().withAlpha ((juce::uint8) alpha),
                      justification);
}

void drawEmbossedText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                       juce::Colour colour, juce::Justification justification)
{
    const auto& p = palette();

    g.setFont (font);
    // The emboss is dark on the dark finish and light on the light one.
    g.setColour (p.dark ? juce::Colour (0x8c000000) : juce::Colour (0xb2ffffff));
    g.drawText (text, area.translated (0.0f, 1.0f), justification, false);

    g.setColour (colour);
    g.drawText (text, area, justification, false);
}

} // namespace wender
