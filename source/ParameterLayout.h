#pragma once

#include "ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstddef>

namespace wender
{
enum RangeUnit : int
{
    percent = 0,
    bipolarPercent = 1,
    decibels = 2,
    hertz = 3,
    milliseconds = 4
};

/** How a section control's stored 0..1 value maps to the value shown. */
struct Range
{
    int unit = 0;
    double min = 0.0;
    double max = 1.0;
    bool logarithmic = false;
};

struct ParamSpec
{
    const char* id = "";
    const char* name = "";
    Range range {};
    float defaultValue = 0.0f;
};

struct ParamSection
{
    const char* id = "";
    const char* name = "";
    std::size_t count = 0;
    std::array<ParamSpec, 6> specs {};
};

/** The gate and enhance controls, described once. */
extern const std::array<ParamSection, 2> paramSections;

/** Text shown for a section control at stored value v. */
juce::String sectionText (const Range& range, float v);

/** Text shown for a labelled float parameter: "0.0 dB", "40 ms", "0.3 ". */
juce::String labelledText (float v, const juce::String& label);

/** The 45 parameters in host order. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace wender
