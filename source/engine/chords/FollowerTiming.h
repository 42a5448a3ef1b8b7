/*
 * Converts the engine's waiting times from seconds into whole control blocks, and its smoothing
 * and decay times into per-block factors, for one sample rate. The constructor sets them all
 * together, so a new rate calls for a new object, copied to each user. The rate must be above zero
 * because it is a divisor.
 */
#pragma once

#include "EngineParams.h"
#include "dsp/OnePole.h"

#include <cmath>

namespace wender
{
/** Timers (in 32-sample control blocks) and per-block coefficients of the chord-following engine. */
struct FollowerTiming
{
    static constexpr int blockSize = controlBlockSize;

    // These defaults show the values at 48 kHz; the constructor replaces them even at that rate.
    int heldDebounce = 45;    // 0.03 s
    int reevalShort = 180;    // 0.12 s
    int reevalLong = 525;     // 0.35 s
    int minDecisionGap = 330; // 0.22 s
    int lateReeval = 600;     // 0.4 s
    int melodyRelease = 375;  // 0.25 s
    int settling = 225;       // 0.15 s
    int stableOctave = 120;   // 0.08 s
    int stableQuick = 38;     // 0.025 s
    int stableStep = 75;      // 0.05 s
    double melodySmoothing = 0.0;
    double peakDecay = 0.0;
    double histogramDecay = 0.0;
    double histogramIncrement = 0.0;
    double msPerBlock = 0.0;

    explicit FollowerTiming (double sampleRate = 48000.0) noexcept
    {
        const auto blocks = [sampleRate] (double seconds) {
            // Rounds to the nearest block: 0.03 s is 45 blocks at 48 kHz, and 41.3, so 41, at 44.1
            // kHz.
            return (int) std::lround (seconds * sampleRate / blockSize);
        };
        heldDebounce = blocks (0.03);
        reevalShort = blocks (0.12);
        reevalLong = blocks (0.35);
        minDecisionGap = blocks (0.22);
        lateReeval = blocks (0.4);
        melodyRelease = blocks (0.25);
        settling = blocks (0.15);
        stableOctave = blocks (0.08);
        stableQuick = blocks (0.025);
        stableStep = blocks (0.05);
        melodySmoothing = onePoleCoefficient (0.04, sampleRate, blockSize);
        peakDecay = onePoleDecay (2.0, sampleRate, blockSize);
        histogramDecay = onePoleDecay (1.5, sampleRate, blockSize);
        // One block's length in seconds, about 0.00067 at 48 kHz.
        histogramIncrement = blockSize / sampleRate;
        msPerBlock = 1000.0 * blockSize / sampleRate;
    }
};
} // namespace wender
