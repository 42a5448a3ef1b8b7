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

/** An on/off parameter that holds exactly 0 or 1, so a host that sets 0.79 reads 1 back.
    Its range hands off-grid values to setValue unrounded (JUCE's switch range would round
    them first), so the processor can see the difference and tell the host. */
class SwitchParameter : public juce::AudioParameterBool
{
public:
    SwitchParameter (const juce::ParameterID& id, const juce::String& displayName, bool defaultValue);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

protected:
    void valueChanged (bool on) override;

private:
    const juce::NormalisableRange<float> range;
};

/** A choice whose range, like the switch's, passes off-grid values on to setValue, where they
    snap to an entry as in JUCE's own choice. */
class ChoiceParameter : public juce::AudioParameterChoice
{
public:
    ChoiceParameter (const juce::ParameterID& id, const juce::String& displayName, const juce::StringArray& entries,
                     int defaultIndex);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    const juce::NormalisableRange<float> range;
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
