#include "analysis/NoiseGate.h"

#include "analysis/ControlRanges.h"
#include "dsp/OnePole.h"

#include <algorithm>
#include <cmath>

namespace wender
{
void NoiseGate::prepare (double rate) noexcept
{
    sampleRate = rate;
    reset();
}

void NoiseGate::reset() noexcept
{
    envelope = 0.0;
    gain = 1.0;
    open = false;
}

void NoiseGate::process (float* const* channels, int numChannels, int numSamples, float threshold, float release,
                         float range) noexcept
{
    const double thresholdDb = ranges::gateThreshold.at (threshold < 0.0f ? 0.0 : std::min ((double) threshold, 1.0));
    const double openLevel = thresholdDb <= -100.0 ? 0.0 : std::pow (10.0, thresholdDb / 20.0);
    const double floorDb = ranges::gateRange.at (range < 0.0f ? 0.0 : std::min ((double) range, 1.0));
    const double floorGain = floorDb <= -100.0 ? 0.0 : std::pow (10.0, floorDb / 20.0);

    const double releaseTime = ranges::gateRelease.at (std::clamp ((double) release, 0.0, 1.0)) / 1000.0;
    const double releaseCoeff = onePoleDecay (std::max (releaseTime, 1e-5), sampleRate);
    const double attackCoeff = onePoleDecay (0.0005, sampleRate);
    const double decayCoeff = onePoleDecay (0.03, sampleRate);
    const double gainAttackCoeff = onePoleDecay (0.002, sampleRate);

    // One minus each coefficient, taken once: the per-sample recursions stay short.
    const double attackStep = 1.0 - attackCoeff, decayStep = 1.0 - decayCoeff;
    const double gainAttackStep = 1.0 - gainAttackCoeff, releaseStep = 1.0 - releaseCoeff;

    for (int i = 0; i < numSamples; ++i)
    {
        double peak = 0.0;
        for (int ch = 0; ch < numChannels; ++ch)
            peak = std::max (peak, (double) std::abs (channels[ch][i]));

        envelope += (peak - envelope) * (peak > envelope ? attackStep : decayStep);

        double target;
        if (envelope > openLevel)
        {
            open = true;
            target = 1.0;
        }
        else if (envelope < 0.5 * openLevel)
        {
            open = false;
            target = floorGain;
        }
        else
        {
            target = open ? 1.0 : floorGain;
        }

        gain += (target - gain) * (target > gain ? gainAttackStep : releaseStep);
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] = (float) (channels[ch][i] * gain);
    }

    gateLevel.store ((float) envelope);
    gateGain.store ((float) gain);
}
} // namespace wender
