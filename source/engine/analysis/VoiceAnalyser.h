#pragma once

#include "analysis/Enhancer.h"
#include "analysis/FrameAnalyser.h"
#include "EngineDisplay.h"

namespace wender
{
/** Raw 0..1 values of the enhance controls for one block. */
struct EnhanceSettings
{
    float vowel = 2.0f / 3.0f;
    float consonant = 2.0f / 3.0f;
    float enunciate = 0.0f;
};

/** The vowel analyser and the enhancer it drives: listens to the lead, estimates voicing,
    formants and the sung vowel, reshapes the lead in place, and publishes what it found. */
class VoiceAnalyser
{
public:
    /** Publishes what it finds into the given block, which must outlive it. */
    explicit VoiceAnalyser (AnalyserDisplay& display) noexcept : shown (display) {}

    void prepare (double sampleRate);
    void reset() noexcept;

    /** Analyses and enhances channels 0..numChannels - 1 (at most 2) in place. */
    void process (float* const* channels, int numChannels, int numSamples, const EnhanceSettings& settings) noexcept;

    const FrameAnalyser& getFrames() const noexcept { return frames; }

private:
    void processMono (float* samples, int numSamples) noexcept;
    void processStereo (float* left, float* right, int numSamples) noexcept;
    void publish() noexcept;

    AnalyserDisplay& shown;
    FrameAnalyser frames;
    Enhancer enhancer;
};
} // namespace wender
