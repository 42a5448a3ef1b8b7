#pragma once

#include "EngineDisplay.h"

namespace wender
{
/** Noise gate with hysteresis: opens above the threshold, closes below half of it, and
    holds its state in between. Processes up to two channels in place with one shared gain. */
class NoiseGate
{
public:
    /** Publishes its level and gain into the given block, which must outlive it. */
    explicit NoiseGate (GateDisplay& display) noexcept : shown (display) {}

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** threshold, release and range are the raw 0..1 control values. */
    void process (float* const* channels, int numChannels, int numSamples, float threshold, float release,
                  float range) noexcept;

    bool isOpen() const noexcept { return open; }

private:
    GateDisplay& shown;
    double sampleRate = 48000.0;
    double envelope = 0.0;
    double gain = 1.0;
    bool open = false;
};
} // namespace wender
