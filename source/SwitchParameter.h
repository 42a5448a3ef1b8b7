#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace wender
{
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
} // namespace wender
