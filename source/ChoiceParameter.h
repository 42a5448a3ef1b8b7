#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace wender
{
/** A choice whose range, like the switch's, passes off-grid values on to setValue, where they
    snap to an entry as in JUCE's own choice. One that is not automatable is offered to no
    automation lane. */
class ChoiceParameter : public juce::AudioParameterChoice
{
public:
    ChoiceParameter (const juce::ParameterID& id, const juce::String& displayName, const juce::StringArray& entries,
                     int defaultIndex, bool automatable = true);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }
    bool isAutomatable() const override { return automatable; }

private:
    const juce::NormalisableRange<float> range;
    const bool automatable;
};
} // namespace wender
