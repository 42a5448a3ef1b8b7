/*
 * Gives the switch a range that only clamps, while anything read back as a plain value is already
 * 0 or 1.
 */
#include "SwitchParameter.h"

namespace wender
{
SwitchParameter::SwitchParameter (const juce::ParameterID& id, const juce::String& displayName, bool defaultValue)
    : juce::AudioParameterBool (id, displayName, defaultValue), range ([] {
          juce::NormalisableRange<float> r (
              0.0f, 1.0f, [] (float, float, float p) { return p >= 0.5f ? 1.0f : 0.0f; },
              [] (float, float, float v) { return v; },
              [] (float start, float end, float v) { return juce::jlimit (start, end, v); });
          r.interval = 1.0f;
          return r;
      }())
{}

void SwitchParameter::valueChanged (bool on)
{
    // JUCE keeps whatever value it was given; store the one the switch really has.
    auto& base = static_cast<juce::AudioProcessorParameter&> (*this);
    // The value 0.79 arrives here as on and becomes 1. Setting it calls valueChanged again, and
    // the comparison ends that second call.
    const float exact = on ? 1.0f : 0.0f;
    if (base.getValue() != exact)
        base.setValue (exact);
}
} // namespace wender
