#pragma once

#include "ui/render/GlowStroker.h"
#include "ui/render/PixelFrame.h"

#include <juce_graphics/juce_graphics.h>

namespace wender::ui::phosphor
{

/** The screen's phosphor colours. */
inline const juce::Colour amber { 0xffffb347 };
inline const juce::Colour paleAmber { 0xffffc56b };
inline const juce::Colour hot { 0xffffe7b0 };

/** A line as the phosphor draws it: a wide faint halo, a narrower one and a hot core. */
void glowStroke (juce::Graphics&, const juce::Path&, float thickness, float level, juce::Colour colour = amber);

/** The widths and colours glowStroke lays, widest first. */
GlowStroker::Passes glowPasses (float thickness, float level, juce::Colour colour = amber);

/** Text with a one-pixel amber halo around a pale amber face; laid straight into a
    frame's pixels when given one (g then being a Graphics on it). */
void glowText (juce::Graphics&, const juce::String&, juce::Rectangle<float> area, juce::Justification, float level,
               PixelFrame* into = nullptr);

/** Like glowText, with a fixed halo alpha and face colour. */
void fivePassLabel (juce::Graphics&, const juce::String&, juce::Rectangle<float> area, juce::Justification,
                    int haloAlpha, juce::Colour face);

/** A segmented bar meter, 22 segments from the bottom up: every segment unlit, with the
    meter's letter below. It never moves, so it can sit in a cached layer. */
void drawSegmentMeterBase (juce::Graphics&, juce::Rectangle<float> column, const juce::String& letter);

/** The lit segments of the meter for a level, each with its glow, over the base. */
void drawSegmentMeterLevel (juce::Graphics&, juce::Rectangle<float> column, float level);

/** How many of the meter's 22 segments a level lights. */
int litSegments (float level) noexcept;
inline constexpr int numSegments = 22;

/** Horizontal scan lines over the area: every third pixel row darkened. */
void drawScanLines (juce::Graphics&, juce::Rectangle<float> area);

} // namespace wender::ui::phosphor
