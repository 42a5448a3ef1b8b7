#pragma once

#include <juce_graphics/juce_graphics.h>

namespace wender::ui::gatemeter
{

/** Where the meter's parts sit for a given size, in the meter's own coordinates. */
struct Geometry
{
    static Geometry of (float width, float height) noexcept;

    /** Vertical position of a level in dB; levels outside -60..0 sit on the scale's ends. */
    float levelY (float decibels) const noexcept;

    float width = 0.0f, height = 0.0f;
    juce::Rectangle<float> plate; // the ivory face
    juce::Rectangle<float> scale; // the dB column; its height is the scale height
    float scaleHeight = 0.0f;
};

/** Threshold in dB from the raw 0..1 parameter value. */
float thresholdDecibels (float raw) noexcept;

/** The readout's text: the threshold rounded to whole dB, e.g. "-50". */
juce::String thresholdText (float decibels);

/** Everything that does not move: body, plate, scale, captions and needle slot.
    Meant for the meter's layer cache. */
void drawFace (juce::Graphics&, const Geometry&);

/** The status lamp, lit by o in 0..1; no glow at all up to 0.02. */
void drawLamp (juce::Graphics&, float o);

void drawStatusWord (juce::Graphics&, const juce::String& word);
void drawThreshold (juce::Graphics&, const Geometry&, float decibels, bool dragging);
void drawHoldMark (juce::Graphics&, const Geometry&, float holdPeak);
void drawNeedle (juce::Graphics&, const Geometry&, float needle);
void drawReflection (juce::Graphics&, const Geometry&);

/** Where the needle at a position, its shadow and pivot are drawn. */
juce::Rectangle<int> needleArea (const Geometry&, float needle);

/** Where the hold mark for a held peak is drawn; empty when none is. */
juce::Rectangle<int> holdMarkArea (const Geometry&, float holdPeak);

/** The status lamp with its glow, and the status word. */
juce::Rectangle<int> statusArea();

/** Where the reflection and the glass leave any mark: the top of the meter and its
    rim. Everywhere else they are fully transparent. */
juce::RectangleList<int> glassArea (const Geometry&);

} // namespace wender::ui::gatemeter
