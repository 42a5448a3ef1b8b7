/*
 * Builds repeatable test input and the measures to judge output by: tones, seeded noise and
 * pulse-excited resonances as mono float buffers, RMS and decibel levels, a set of raw parameters
 * to start from, and a clipping curve for expected values. The functions keep no state between
 * calls, so equal arguments give equal results and a test can regenerate a signal instead of
 * storing it.
 */
#pragma once

#include "ParamIndex.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace wender::test
{
inline std::vector<float> sine (double frequency, double sampleRate, int length, double amplitude = 0.5,
                                double phase = 0.0)
{
    std::vector<float> s ((size_t) length);
    for (int i = 0; i < length; ++i)
        s[(size_t) i] = (float) (amplitude * std::sin (2.0 * M_PI * frequency * i / sampleRate + phase));
    return s;
}

inline std::vector<float> whiteNoise (int length, double amplitude, std::uint32_t seed = 1)
{
    // A generator local to the call makes the noise depend on the seed alone; two uncorrelated
    // noises need different seeds. The spread is uniform, so the RMS is amplitude / sqrt (3): 0.3
    // gives about 0.173.
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> s ((size_t) length);
    for (auto& v : s)
        v = (float) amplitude * dist (rng);
    return s;
}

/** A flat pulse train (period in samples) through two-pole formant resonators in cascade,
    normalised to the given peak. */
inline std::vector<float> vowel (const std::vector<double>& formants, const std::vector<double>& bandwidths, int period,
                                 double sampleRate, int length, double peak = 0.5)
{
    std::vector<double> s ((size_t) length, 0.0);
    // The first pulse falls on sample 0. The period must be positive, or the loop never advances.
    for (int i = 0; i < length; i += period)
        s[(size_t) i] = 1.0;

    for (size_t f = 0; f < formants.size(); ++f)
    {
        // The pole radius r sets the bandwidth: 80 Hz at 48 kHz gives exp (-0.00524), about
        // 0.9948. Each pass filters s in place, so the next formant takes this one's output,
        // starting from cleared y1 and y2.
        const double r = std::exp (-M_PI * bandwidths[f] / sampleRate);
        const double c = 2.0 * r * std::cos (2.0 * M_PI * formants[f] / sampleRate);
        double y1 = 0.0, y2 = 0.0;
        for (auto& v : s)
        {
            const double y = v + c * y1 - r * r * y2;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }

    double maxAbs = 0.0;
    // Only the second half is measured, which keeps the onset out of the level; earlier samples
    // may therefore exceed the peak. That half must hold a nonzero sample, since maxAbs is the
    // divisor below.
    for (int i = length / 2; i < length; ++i)
        maxAbs = std::max (maxAbs, std::abs (s[(size_t) i]));
    std::vector<float> out ((size_t) length);
    for (int i = 0; i < length; ++i)
        out[(size_t) i] = (float) (s[(size_t) i] * peak / maxAbs);
    return out;
}

inline double rms (const float* x, int length)
{
    double sum = 0.0;
    for (int i = 0; i < length; ++i)
        sum += (double) x[i] * x[i];
    // The lower limit of 1 makes an empty range give 0 rather than 0 / 0.
    return std::sqrt (sum / std::max (length, 1));
}

// For amplitude ratios, not powers: 0.5 gives about -6 dB. The floor turns zero into a finite -600
// dB.
inline double toDb (double v) { return 20.0 * std::log10 (std::max (v, 1e-30)); }

/** The parameters' default values, with the stages switched as asked. */
inline RawParams defaultRaw (bool gateOn, bool enhanceOn, bool harmOn)
{
    RawParams r;
    r[pGateThresh] = 0.167f;
    r[pGateRelease] = 0.411f;
    r[pGateRange] = 0.2f;
    r[pGateOn] = gateOn ? 1.0f : 0.0f;
    r[pEnhanceVowel] = 0.667f;
    r[pEnhanceCons] = 0.667f;
    r[pEnhanceEnunciate] = 0.4f;
    r[pEnhanceOn] = enhanceOn ? 1.0f : 0.0f;
    r[pHarmOn] = harmOn ? 1.0f : 0.0f;
    r[pHarmMode] = 0.0f;
    r[pHarmKey] = 0.0f;
    r[pHarmScale] = 0.0f;
    r[pHarmLead] = 0.0f;
    r[pHarmVoices] = -3.0f;
    r[pHarmHumanize] = 25.0f;
    r[pHarmVibrato] = 0.0f;
    r[pHarmVibratoRate] = 5.5f;
    r[pHarmGlide] = 40.0f;
    r[pHarmWidth] = 80.0f;
    r[pOutput] = 0.0f;
    // Voices 2 and 3 are off yet carry their own interval, pan and detune, so setting vpOn is
    // enough to bring them in.
    const float on[numVoices] = { 1.0f, 1.0f, 0.0f, 0.0f };
    const float interval[numVoices] = { 2.0f, 4.0f, -3.0f, 7.0f };
    const float pan[numVoices] = { -0.45f, 0.45f, -0.8f, 0.8f };
    const float detune[numVoices] = { -6.0f, 5.0f, -9.0f, 8.0f };
    for (int v = 0; v < numVoices; ++v)
    {
        r[voiceParamIndex (v, vpOn)] = on[v];
        r[voiceParamIndex (v, vpInterval)] = interval[v];
        r[voiceParamIndex (v, vpLevel)] = 0.0f;
        r[voiceParamIndex (v, vpPan)] = pan[v];
        r[voiceParamIndex (v, vpThroat)] = 0.0f;
        r[voiceParamIndex (v, vpDetune)] = detune[v];
    }
    r[pHarmVoicing] = 1.0f;
    return r;
}

/** Soft clipper of the output stage, for expected values. */
inline float softClip (float y)
{
    // The clamp meets the curve at its limit: y = 3 gives 3 * 36 / 108 = 1, so the output stays
    // within +-1 without a step. An input of 1 gives 28 / 36, about 0.78.
    y = std::min (std::max (y, -3.0f), 3.0f);
    return y * (27.0f + y * y) / (27.0f + 9.0f * y * y);
}
} // namespace wender::test
