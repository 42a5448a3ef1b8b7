#pragma once

#include "ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstddef>

namespace wender
{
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

/** The gate and enhance controls as the editor lists them, read from the parameter table. */
extern const std::array<ParamSection, 2> paramSections;

/** Text shown for a section control at stored value v. */
juce::String sectionText (const Range& range, float v);

/** Text shown for a labelled float parameter: "0.0 dB", "40 ms", "0.3 ". */
juce::String labelledText (float v, const juce::String& label);

/** The parameters in host order, one per row of the parameter table. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace wender
