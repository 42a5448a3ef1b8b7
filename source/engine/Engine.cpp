#include "Engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wender
{
Engine::Engine()
{
    for (auto& h : heldNotes)
        h.store (false);
}

int Engine::latencyFor (double rate) noexcept
{
    const auto maxPeriod = std::ceil (rate / 80.0);
    return (int) std::ceil (maxPeriod * 2.41421356474619) + 16;
}

void Engine::prepare (double rate, int numInputChannels)
{
    sampleRate = rate;
    engineChannels = std::clamp (numInputChannels, 1, 2);
    latency = latencyFor (rate);
    sidechainInUse.store (false);
}

void Engine::noteOn (int note, std::uint32_t millis) noexcept
{
    if (note >= 0 && note < 128)
        heldNotes[note].store (true);
    lastMidiMillis.store ((int) millis);
}

void Engine::noteOff (int note, std::uint32_t millis) noexcept
{
    if (note >= 0 && note < 128)
        heldNotes[note].store (false);
    lastMidiMillis.store ((int) millis);
}

void Engine::allNotesOff (std::uint32_t millis) noexcept
{
    for (auto& h : heldNotes)
        h.store (false);
    lastMidiMillis.store ((int) millis);
}

void Engine::process (const AudioIO& io, const RawParams&) noexcept
{
    // Placeholder until the frame lands: pass the main input through.
    for (int ch = 0; ch < io.numOut; ++ch)
    {
        if (ch < io.numIn && io.in[ch] != io.out[ch])
            std::memcpy (io.out[ch], io.in[ch], sizeof (float) * (size_t) io.numSamples);
        else if (ch >= io.numIn)
            std::memset (io.out[ch], 0, sizeof (float) * (size_t) io.numSamples);
    }
}
} // namespace wender
