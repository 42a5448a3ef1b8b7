/*
 * Derives the enhancer's gains and equaliser bands from the controls and the voice analysis.
 * beginBlock turns the controls into boosts and an enunciation amount, and update combines these
 * with smoothed voicedness, consonance and formants to set gain targets and rebuild the bands.
 * Control changes therefore take effect at the next update, not at once. prepare ends in reset,
 * and beginBlock must follow before audio is split.
 */
#include "analysis/Enhancer.h"

#include "analysis/ControlRanges.h"
#include "analysis/FrameAnalyser.h"
#include "dsp/OnePole.h"

#include <algorithm>
#include <cmath>

namespace wender
{
namespace
{
/** A raw 0..1 control in decibels, as a gain offset from unity. */
double boostFromRaw (const Range& range, float raw)
{
    // For the vowel range of -24..12 dB, raw 1 gives 3.98 - 1 = 2.98 and raw 0 gives 0.06 - 1 =
    // -0.94, so 1 + boost stays positive.
    const double db = range.at (raw < 0.0f ? 0.0 : std::min ((double) raw, 1.0));
    return std::pow (10.0, db / 20.0) - 1.0;
}
} // namespace

void Enhancer::prepare (double rate) noexcept
{
    sampleRate = rate;
    lowRise = onePoleCoefficient (0.003, rate);
    lowFall = onePoleCoefficient (0.05, rate);
    highRise = onePoleCoefficient (0.001, rate);
    highFall = onePoleCoefficient (0.04, rate);
    consonanceRise = onePoleCoefficient (0.002, rate);
    consonanceFall = onePoleCoefficient (0.05, rate);
    voicingRise = onePoleCoefficient (0.005, rate);
    voicingFall = onePoleCoefficient (0.06, rate);

    reset();
}

void Enhancer::reset() noexcept
{
    const int rampSteps = (int) std::floor (0.03 * sampleRate);
    vowelGain.reset (rampSteps);
    consonantGain.reset (rampSteps);
    // Makes the next beginBlock recompute the crossover, which is how a new sample rate reaches
    // it.
    crossoverReady = false;
    crossover.reset();
    for (auto& b : bands)
        b = {};
    for (auto& b : bandPairs)
        b = {};
    for (auto& s : bandState)
        s.reset();
    for (int ch = 0; ch < maxChannels; ++ch)
        low[ch] = high[ch] = 0.0;
    lowPair = highPair = Double2::zero();

    lowEnv = highEnv = voicedness = consonance = 0.0;
    displayF[0] = 500.0;
    displayF[1] = 1500.0;
    displayF[2] = 2500.0;
    displayB[0] = 80.0;
    displayB[1] = 100.0;
    displayB[2] = 140.0;
    mouthF[0] = displayF[0];
    mouthF[1] = displayF[1];
    // Unity until the first control update sets the real targets.
    vowelGain.setCurrentAndTargetValue (1.0f);
    consonantGain.setCurrentAndTargetValue (1.0f);
    counter = 0;
}

void Enhancer::beginBlock (float vowel, float consonant, float enunciate) noexcept
{
    enunciation = ranges::enhanceEnunciate.at (std::clamp ((double) enunciate, 0.0, 1.0));
    vowelBoost = boostFromRaw (ranges::enhanceVowel, vowel);
    consonantBoost = boostFromRaw (ranges::enhanceConsonant, consonant);

    if (! crossoverReady)
    {
        crossover.setCrossover (3500.0, sampleRate);
        crossoverReady = true;
    }
}

void Enhancer::update (const FrameAnalyser& analysis) noexcept
{
    // The high band's share moves the weight between 0.4 and 1: equal envelopes give about 0.7.
    // The small constant keeps silence from dividing by zero.
    const double noise =
        std::clamp ((highEnv / (highEnv + lowEnv + 1e-4) * 0.6 + 0.4) * analysis.consonantStrength, 0.0, 1.0);
    follow (consonance, noise, consonanceRise, consonanceFall);
    follow (voicedness, analysis.voiced ? analysis.periodicity : 0.0, voicingRise, voicingFall);

    // Unvoiced frames leave the formants where they were. Voiced ones move them 35% of the way:
    // 500 towards 700 gives 570.
    if (analysis.voiced)
    {
        const auto& tracker = analysis.getTracker();
        for (int i = 0; i < 3; ++i)
        {
            displayF[i] += 0.35 * (tracker.smoothed (i) - displayF[i]);
            displayB[i] += 0.35 * (tracker.lastBandwidth (i) - displayB[i]);
        }
    }

    // Reads the voicedness and formants just updated above, so it has to come after them.
    setBands (enunciation);

    // At least 35% of the boost always applies: a boost of 2.98 gives a gain of 2.04 when unvoiced
    // and 3.98 when fully voiced.
    vowelGain.setTargetValue ((float) (1.0 + vowelBoost * (0.35 + 0.65 * voicedness)));
    consonantGain.setTargetValue ((float) (1.0 + consonantBoost * (0.35 + 0.65 * consonance)));
}

void Enhancer::setBands (double e) noexcept
{
    const double a = 0.35 + 0.65 * voicedness;
    const double peakDb = a * 10.2 * e;
    const double cutDb = -a * 6.75 * e;
    // With e at 0 the warp and all band gains are zero, so the bands are flat.
    const double warp = 0.45 * e;
    const double qBase = 1.4 * std::pow (2.0, 0.7 + 0.9 * e);

    // Push F1 and F2 away from the neutral vowel.
    mouthF[0] = displayF[0] * std::pow (displayF[0] / 500.0, warp);
    // F1 at 700 with e = 1 moves to 700 * 1.4^0.45, about 814, while 300 drops to about 238; 500
    // stays put. The formants must be positive for this and the logarithms below.
    mouthF[1] = displayF[1] * std::pow (displayF[1] / 1500.0, warp);

    double q[3];
    for (int i = 0; i < 3; ++i)
        q[i] = std::clamp (qBase * std::sqrt (std::clamp (displayF[i] / std::max (displayB[i], 30.0) / 8.0, 0.4, 2.5)),
                           1.2, 9.0);

    // The cut at the old formant grows with the distance moved, reaching full depth at a log ratio
    // of 0.12. An unmoved formant gets no cut, which would otherwise cancel its own peak.
    const double cut1 = cutDb * std::min (1.0, std::abs (std::log (mouthF[0] / displayF[0])) / 0.12);
    const double cut2 = cutDb * std::min (1.0, std::abs (std::log (mouthF[1] / displayF[1])) / 0.12);

    bands[0] = BiquadCoefficients::peak (mouthF[0], q[0], peakDb, sampleRate);
    bands[1] = BiquadCoefficients::peak (mouthF[1], q[1], peakDb, sampleRate);
    bands[2] = BiquadCoefficients::peak (displayF[2], q[2], peakDb, sampleRate);
    bands[3] = BiquadCoefficients::peak (displayF[0], q[0], cut1, sampleRate);
    bands[4] = BiquadCoefficients::peak (displayF[1], q[1], cut2, sampleRate);
    // The last two bands dip at the geometric mean between neighbouring peaks, by half the peak
    // gain, to deepen the valleys.
    bands[5] = BiquadCoefficients::peak (std::sqrt (mouthF[0] * mouthF[1]), 1.1, -0.5 * peakDb, sampleRate);
    bands[6] = BiquadCoefficients::peak (std::sqrt (mouthF[1] * displayF[2]), 1.1, -0.5 * peakDb, sampleRate);
    // Keeps the paired coefficients in step with the bands just rebuilt.
    for (int b = 0; b < numBands; ++b)
        bandPairs[b] = bands[b];
}
} // namespace wender
