#pragma once

#include "ChordFollower.h"
#include "EngineParams.h"

#include <atomic>
#include <vector>

namespace wender
{
/** Pitch tracking, interval resolution, chord following and voice rendering.
    Processes the lead in place: on return the buffer holds lead (delayed by the latency) plus voices. */
class HarmonyEngine
{
public:
    /** Sizes every ring from the sample rate; the only place that allocates. */
    void prepare (double sampleRate);
    void reset() noexcept;

    int getLatencySamples() const noexcept { return latency; }

    void process (float* const* channels, int numChannels, int numSamples, const EngineParams& params) noexcept;

    // Display values read by the editor (relaxed).
    std::atomic<float> voiceLevel[numVoices] {};
    std::atomic<float> leadLevel { 0.0f };
    std::atomic<int> chordCode { -1 };

private:
    double sampleRate = 48000.0;
    int latency = 0;

    // Placeholder delay line until voice rendering lands.
    std::vector<float> delay[2];
    int writePos = 0;
};
} // namespace wender
