#pragma once

#include "analysis/Enhancer.h"
#include "analysis/FrameAnalyser.h"

#include <atomic>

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
    void prepare (double sampleRate);
    void reset() noexcept;

    /** Analyses and enhances channels 0..numChannels - 1 (at most 2) in place. */
    void process (float* const* channels, int numChannels, int numSamples, const EnhanceSettings& settings) noexcept;

    const FrameAnalyser& getFrames() const noexcept { return frames; }

    // Display values.
    std::atomic<float> formantF1 { 500.0f };
    std::atomic<float> formantF2 { 1500.0f };
    std::atomic<float> formantF3 { 2500.0f };
    std::atomic<float> mouthF1 { 0.0f };
    std::atomic<float> mouthF2 { 0.0f };
    std::atomic<float> voicedness { 0.0f };
    std::atomic<float> consonance { 0.0f };
    std::atomic<float> vowelActivity { 0.0f };
    std::atomic<float> consonantActivity { 0.0f };
    std::atomic<float> vowelIndex { 0.0f };
    std::atomic<double> frameLevel { 0.0 }; // relaxed

private:
    void processMono (float* samples, int numSamples) noexcept;
    void processStereo (float* left, float* right, int numSamples) noexcept;
    void publish() noexcept;

    FrameAnalyser frames;
    Enhancer enhancer;
};
} // namespace wender
