/*
 * Builds a choice parameter with its own index range, whose conversion from 0..1 rounds to an
 * entry while its snap function only clamps.
 */
#include "ChoiceParameter.h"

#include <algorithm>
#include <cmath>

namespace wender
{
ChoiceParameter::ChoiceParameter (const juce::ParameterID& id, const juce::String& displayName,
                                  const juce::StringArray& entries, int defaultIndex, bool canAutomate)
    : juce::AudioParameterChoice (id, displayName, entries, defaultIndex),
      range ([last = (float) (entries.size() - 1)] {
          // With five entries the last index is 4, so 0.6 gives 2.4 and lands on entry 2; a NaN
          // fails the p > 0 test and gives entry 0.
          juce::NormalisableRange<float> r (
              0.0f, last,
              [] (float, float end, float p) { return p > 0.0f ? std::round (std::min (p, 1.0f) * end) : 0.0f; },
              [] (float, float end, float v) { return v / end; },
              [] (float start, float end, float v) { return juce::jlimit (start, end, v); });
          r.interval = 1.0f;
          return r;
      }()),
      automatable (canAutomate)
{}
} // namespace wender
