#pragma once

#include <atomic>

namespace wender
{
/** Noise gate with hysteresis: opens above the threshold, closes below half of it, and
    holds its state in between. Processes up to two channels in place with one shared gain. */
class NoiseGate
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** threshold, release and range are the raw 0..1 control values. */
    void process (float* const* channels, int numChannels, int numSamples, float threshold, float release,
                  float range) noexcept;

    bool isOpen() const noexcept { return open; }

    // Display values.
    std::atomic<float> gateLevel { 0.0f };
    std::atomic<float> gateGain { 0.0f };

private:
    double sampleRate = 48000.0;
    double envelope = 0.0;
    double gain = 1.0;
    bool open = false;
};
} // namespace wender
