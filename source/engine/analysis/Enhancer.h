#pragma once

#include "dsp/Biquad.h"
#include "dsp/LinearSmoother.h"
#include "dsp/LinkwitzRiley.h"

namespace wender
{
class FrameAnalyser;

/** Splits the lead at 3.5 kHz, reshapes the vowel band with a seven-band equaliser that
    follows the analysed formants, and sets separate vowel-band and consonant-band gains.
    Driven sample by sample by the analyser, with a control update every 64 samples. */
class Enhancer
{
public:
    static constexpr int maxChannels = LinkwitzRiley::maxChannels;
    static constexpr int numBands = 7;
    static constexpr int updateInterval = 64;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** Raw 0..1 control values, read once per block. */
    void beginBlock (float vowel, float consonant, float enunciate) noexcept;

    /** Band-splits one sample per channel and follows the bands' levels. */
    void split (const double* input, int numChannels) noexcept
    {
        double lowSum = 0.0, highSum = 0.0;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            crossover.split (ch, input[ch], low[ch], high[ch]);
            lowSum += low[ch];
            highSum += high[ch];
        }
        followBands (lowSum / numChannels, highSum / numChannels);
    }

    /** The same for exactly two channels, both at once. */
    void splitStereo (Double2 input) noexcept
    {
        crossover.split (input, lowPair, highPair);
        double lowSum = 0.0, highSum = 0.0;
        lowSum += lowPair.low();
        lowSum += lowPair.high();
        highSum += highPair.low();
        highSum += highPair.high();
        followBands (lowSum / 2, highSum / 2);
    }

    /** True once every 64 samples, starting with the first after a reset. */
    bool updateDue() noexcept
    {
        const bool due = counter == 0;
        counter = (counter + 1) % updateInterval;
        return due;
    }

    /** The control update: smoothed voicing and consonance, display formants, equaliser and band gains. */
    void update (const FrameAnalyser& analysis) noexcept;

    /** Recombines the bands of the last split: gains, and the equaliser on the vowel band. */
    void combine (double* output, int numChannels) noexcept
    {
        const double vg = vowelGain.getNextValue();
        const double cg = consonantGain.getNextValue();
        for (int ch = 0; ch < numChannels; ++ch)
        {
            double v = low[ch];
            for (int b = 0; b < numBands; ++b)
                v = bandState[b].process (ch, bands[b], v);
            output[ch] = cg * high[ch] + vg * v;
        }
    }

    /** Recombines the bands of the last splitStereo. */
    Double2 combineStereo() noexcept
    {
        const double vg = vowelGain.getNextValue();
        const double cg = consonantGain.getNextValue();
        auto v = lowPair;
        for (int b = 0; b < numBands; ++b)
            v = bandState[b].process (bandPairs[b], v);
        return Double2::broadcast (cg) * highPair + Double2::broadcast (vg) * v;
    }

    double displayFormant (int i) const noexcept { return displayF[i]; }
    double mouthFormant (int i) const noexcept { return mouthF[i]; }
    double getVoicedness() const noexcept { return voicedness; }
    double getConsonance() const noexcept { return consonance; }
    double vowelActivity() const noexcept { return vowelGain.getCurrentValue() * lowEnv; }
    double consonantActivity() const noexcept { return consonantGain.getCurrentValue() * highEnv; }

private:
    static void follow (double& env, double v, double rise, double fall) noexcept
    {
        env += (v - env) * (v > env ? rise : fall);
    }

    void followBands (double lowMean, double highMean) noexcept
    {
        follow (lowEnv, std::abs (lowMean), lowRise, lowFall);
        follow (highEnv, std::abs (highMean), highRise, highFall);
    }

    void setBands (double enunciate) noexcept;

    double sampleRate = 48000.0;
    double lowRise = 0.0, lowFall = 0.0, highRise = 0.0, highFall = 0.0;
    double consonanceRise = 0.0, consonanceFall = 0.0, voicingRise = 0.0, voicingFall = 0.0;

    double enunciation = 0.0, vowelBoost = 0.0, consonantBoost = 0.0; // e, gv, gc
    bool crossoverReady = false;
    LinkwitzRiley crossover;
    BiquadCoefficients bands[numBands];
    BiquadCoefficientPair bandPairs[numBands];
    BiquadStatePair bandState[numBands];
    double low[maxChannels] {}, high[maxChannels] {};
    Double2 lowPair = Double2::zero(), highPair = Double2::zero();

    double lowEnv = 0.0, highEnv = 0.0;
    double voicedness = 0.0, consonance = 0.0;
    double displayF[3] {}, displayB[3] {};
    double mouthF[2] {};
    LinearSmoother vowelGain, consonantGain;
    int counter = 0;
};
} // namespace wender
