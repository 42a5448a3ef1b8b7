/*
 * Delays up to two channels by a fixed latency in ring buffers and applies the lead gain in place.
 * prepare must run before process, which wraps its positions by the ring size.
 */
#include "HarmonyEngine.h"

#include <cmath>

namespace wender
{
void HarmonyEngine::prepare (double rate)
{
    sampleRate = rate;
    latency = (int) std::ceil (std::ceil (rate / 80.0) * 2.41421356474619) + 16;
    for (auto& d : delay)
        d.assign ((size_t) latency + 1, 0.0f);
    reset();
}

void HarmonyEngine::reset() noexcept
{
    for (auto& d : delay)
        std::fill (d.begin(), d.end(), 0.0f);
    writePos = 0;
}

void HarmonyEngine::process (float* const* channels, int numChannels, int numSamples, const EngineParams& params) noexcept
{
    const float leadGain = std::pow (10.0f, params.leadDb / 20.0f);
    const int size = (int) delay[0].size();
    for (int i = 0; i < numSamples; ++i)
    {
        // The slot after the write position holds the oldest sample, written size - 1 = latency
        // samples ago.
        const int readPos = (writePos + 1) % size;
        for (int ch = 0; ch < numChannels && ch < 2; ++ch)
        {
            delay[ch][(size_t) writePos] = channels[ch][i];
            channels[ch][i] = delay[ch][(size_t) readPos] * leadGain;
        }
        writePos = readPos;
    }
}
} // namespace wender
