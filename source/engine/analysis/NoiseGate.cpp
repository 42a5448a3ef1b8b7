/*
 * Follows the louder channel's peak level and fades a shared gain between unity and a floor. Each
 * block first turns the raw controls into linear levels and one-pole steps, then a per-sample loop
 * runs detector, open or closed decision, gain smoothing and multiplication in that order. The
 * envelope, gain and open flag are passed by reference, so they carry over between blocks and a
 * fade can span several of them.
 */
#include "analysis/NoiseGate.h"

#include "analysis/ControlRanges.h"
#include "dsp/OnePole.h"

#include "dsp/Double4.h"
#include "dsp/SimdPath.h"

#include <algorithm>
#include <cmath>

namespace wender
{
namespace
{
struct GateSteps
{
    double openLevel, floorGain, attackStep, decayStep, gainAttackStep, releaseStep;
};

WENDER_LOOP_BODY void gateLoop (float* const* channels, int numChannels, int numSamples, const GateSteps& k,
                                double& envelope, double& gain, bool& open) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        double peak = 0.0;
        for (int ch = 0; ch < numChannels; ++ch)
            peak = std::max (peak, (double) std::abs (channels[ch][i]));

        // The detector rises with a 0.5 ms time constant and falls with 30 ms, so the gaps between
        // waveform peaks don't read as silence.
        envelope += (peak - envelope) * (peak > envelope ? k.attackStep : k.decayStep);

        double target;
        if (envelope > k.openLevel)
        {
            open = true;
            target = 1.0;
        }
        else if (envelope < 0.5 * k.openLevel)
        {
            open = false;
            target = k.floorGain;
        }
        else
        {
            // With openLevel 0.01, an envelope of 0.007 lies between 0.005 and 0.01 and leaves the
            // gate as it was, which stops chatter around the threshold.
            target = open ? 1.0 : k.floorGain;
        }

        gain += (target - gain) * (target > gain ? k.gainAttackStep : k.releaseStep);
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] = (float) (channels[ch][i] * gain);
    }
}

#if WENDER_HAS_AVX2_PATH
// The same loop in AVX encoding: no fused operations, so the same results.
WENDER_AVX2_KERNEL void gateLoopAvx2 (float* const* channels, int numChannels, int numSamples, const GateSteps& k,
                                      double& envelope, double& gain, bool& open) noexcept
{
    gateLoop (channels, numChannels, numSamples, k, envelope, gain, open);
}
#endif
} // namespace

void NoiseGate::prepare (double rate) noexcept
{
    sampleRate = rate;
    reset();
}

void NoiseGate::reset() noexcept
{
    envelope = 0.0;
    // Starting from unity, a gate that stays closed fades down to its floor.
    gain = 1.0;
    open = false;
}

void NoiseGate::process (float* const* channels, int numChannels, int numSamples, float threshold, float release,
                         float range) noexcept
{
    const double thresholdDb = ranges::gateThreshold.at (threshold < 0.0f ? 0.0 : std::min ((double) threshold, 1.0));
    // At -100 dB or lower the level becomes exactly zero. Otherwise -40 dB, for example, gives
    // 0.01.
    const double openLevel = thresholdDb <= -100.0 ? 0.0 : std::pow (10.0, thresholdDb / 20.0);
    const double floorDb = ranges::gateRange.at (range < 0.0f ? 0.0 : std::min ((double) range, 1.0));
    const double floorGain = floorDb <= -100.0 ? 0.0 : std::pow (10.0, floorDb / 20.0);

    const double releaseTime = ranges::gateRelease.at (std::clamp ((double) release, 0.0, 1.0)) / 1000.0;
    // The release control is in milliseconds, hence the division above. The lower limit keeps the
    // time constant above zero.
    const double releaseCoeff = onePoleDecay (std::max (releaseTime, 1e-5), sampleRate);
    const double attackCoeff = onePoleDecay (0.0005, sampleRate);
    const double decayCoeff = onePoleDecay (0.03, sampleRate);
    const double gainAttackCoeff = onePoleDecay (0.002, sampleRate);

    // One minus each coefficient, taken once: the per-sample recursions stay short.
    const GateSteps steps { openLevel,         floorGain, 1.0 - attackCoeff, 1.0 - decayCoeff, 1.0 - gainAttackCoeff,
                            1.0 - releaseCoeff };
#if WENDER_HAS_AVX2_PATH
    if (simd::avx2Active())
        gateLoopAvx2 (channels, numChannels, numSamples, steps, envelope, gain, open);
    else
#endif
        gateLoop (channels, numChannels, numSamples, steps, envelope, gain, open);

    // The display gets the values of the block's last sample.
    shown.gateLevel.store ((float) envelope);
    shown.gateGain.store ((float) gain);
}
} // namespace wender
