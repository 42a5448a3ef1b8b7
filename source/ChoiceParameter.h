#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace wender
{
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
} // namespace wender
