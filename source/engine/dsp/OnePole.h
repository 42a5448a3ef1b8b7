#pragma once

#include <cmath>

namespace wender
{
/** What a one-pole smoother with time constant `seconds` keeps of a difference after one step of
    `stepSamples` samples. */
inline double onePoleDecay (double seconds, double sampleRate, double stepSamples = 1.0) noexcept
{
    return std::exp (-stepSamples / (seconds * sampleRate));
}

/** The share of a difference the same smoother closes in one step: y += (x - y) * coefficient. */
inline double onePoleCoefficient (double seconds, double sampleRate, double stepSamples = 1.0) noexcept
{
    return 1.0 - onePoleDecay (seconds, sampleRate, stepSamples);
}
} // namespace wender
