#pragma once

#include "ui/render/PixelFrame.h"

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace wender::ui
{

/** One of the five vowels the chart marks; the row number is the vowel index. */
struct VowelTarget
{
    const char* symbol; // IPA, UTF-8
    const char* description;
    const char* name;
    double f1, f2, f3;
};

inline constexpr int numVowelTargets = 5;

inline constexpr VowelTarget vowelTargets[numVowelTargets] = {
    { "\xc9\x91", "open back", "Ah", 730.0, 1090.0, 2440.0 },
    { "\xc9\x9b", "open-mid front", "Eh", 530.0, 1840.0, 2480.0 },
    { "i", "close front", "Ee", 270.0, 2290.0, 3010.0 },
    { "o", "close-mid back, rounded", "Oh", 570.0, 840.0, 2410.0 },
    { "u", "close back, rounded", "Oo", 300.0, 870.0, 2240.0 },
};

/** The target for an index, the nearest end of the table for one outside it. */
const VowelTarget& vowelTarget (int index) noexcept;

/** Chart position of a formant pair: x grows with openness (F1), y with frontness (F2),
    both clamped to 0..1. */
juce::Point<double> chartPosition (double f1, double f2) noexcept;

/** The vowel trapezoid on screen: close vowels at the top, open at the bottom, front at
    the left, back at the right. */
struct ChartFrame
{
    juce::Point<float> pointFor (float x, float y) const noexcept;

    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

/** What the chart shows on one paint. */
struct ChartState
{
    juce::Point<float> point;                          // smoothed (x, y)
    const std::vector<std::pair<float, float>>* trail; // stored as (y, x), oldest first
    int vowel = 0;
    bool singing = false;
};

/** Where a stored trail position, kept as (y, x), is drawn. */
juce::Point<float> trailPoint (const ChartFrame&, std::pair<float, float> stored) noexcept;

/** The lit level of a target dot and symbol. */
float targetLevel (int index, const ChartState&) noexcept;

/** The trapezoid, its guides and the FRONT and BACK labels: the chart's still part. */
void drawChartFrame (juce::Graphics&, const ChartFrame&);

/** The targets with their symbols: they change only with the lit vowel. */
void drawChartTargets (juce::Graphics&, const ChartFrame&, const ChartState&);

/** Where the targets and their symbols can reach. */
juce::Rectangle<int> chartTargetsArea (const ChartFrame&);

/** The trail and the current position, over the targets; its dots laid straight into a
    frame's pixels when given one (g then being a Graphics on it). */
void drawChartTrail (juce::Graphics&, const ChartFrame&, const ChartState&, PixelFrame* into = nullptr);

/** The texts of the readout and their levels. */
struct Readout
{
    juce::String name, symbol, description, f1, f2;
    float nameLevel = 0.4f, symbolLevel = 0.4f, formantLevel = 0.35f;
};

Readout makeReadout (bool singing, int vowel, float shownF1, float shownF2);

/** The readout's glowing frame. */
void drawReadoutBox (juce::Graphics&, juce::Rectangle<float> box);

/** The readout's texts in the box's inner area. */
void drawReadout (juce::Graphics&, juce::Rectangle<float> inner, const Readout&);

/** The readout's name, symbol and description alone: they change only with the vowel. */
void drawReadoutWords (juce::Graphics&, juce::Rectangle<float> inner, const Readout&);

/** The readout's formant figures alone, which change as the voice moves. */
void drawReadoutFormants (juce::Graphics&, juce::Rectangle<float> inner, const Readout&, PixelFrame* into = nullptr);

} // namespace wender::ui
