#pragma once

#include <juce_graphics/juce_graphics.h>

namespace wender
{

/** The shared hardware surfaces. Each routine reads its colours from palette() when
    called and draws in the caller's component coordinates. */

/** The process-wide 132 x 132 noise tile behind drawGrain, made once from a fixed seed. */
const juce::Image& grainTexture();

/** Tiles the grain texture over the area at the given opacity. */
void drawGrain (juce::Graphics&, juce::Rectangle<float> area, float opacity);

/** A drop shadow for a path, as juce::DropShadow::drawForPath draws it, but quick under
    a scaling transform (a display scale of 2, or a cached layer rendered at one). */
void drawShadow (juce::Graphics&, const juce::Path&, const juce::DropShadow&);

/** The editor's paper ground with a soft top light and vignette. */
void paintBackdrop (juce::Graphics&, juce::Rectangle<float> area);

/** A raised, riveted panel with grain and bevel. */
void drawPanel (juce::Graphics&, juce::Rectangle<float> area);

/** A pill or chip plate: red and glowing when lit, darker while pressed. */
void drawPlate (juce::Graphics&, const juce::Path& shape, bool lit, bool pressed);

/** A polished brass frame around a display window. */
void drawBrassRim (juce::Graphics&, juce::Rectangle<float> area, float cornerSize);

/** Glass with a brass rim, drawn over a display's content. */
void drawGlass (juce::Graphics&, juce::Rectangle<float> area);

/** An engraved, upper-cased caption; level 0.78 and above is fully opaque. */
void drawCaption (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area, float fontHeight, float level,
                  juce::Justification justification);

/** Text with a one-pixel emboss below it. */
void drawEmbossedText (juce::Graphics&, const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                       juce::Colour colour, juce::Justification justification);

/** A hexagonal patch socket, with its label to the left when given. */
void drawJack (juce::Graphics&, juce::Point<float> centre, const juce::String& label);

/** A sagging patch cable with a plug at each end. */
void drawCable (juce::Graphics&, juce::Point<float> from, juce::Point<float> to, float sag, juce::Colour colour);

} // namespace wender
