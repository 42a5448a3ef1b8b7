#pragma once

#include "Engine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace wender::test
{
/** The look-ahead hosts are told: (1 + √2, as first shipped) longest periods at 80 Hz, plus 16. */
inline int expectedLatency (double rate) { return (int) std::ceil (std::ceil (rate / 80.0) * 2.41421356474619) + 16; }

using Channels = std::vector<std::vector<float>>;

/** Runs the engine over whole signals in blocks, in place as a host does:
    input and output share channels. Sidechain channels, when given, are separate. */
inline Channels render (Engine& engine, Channels signal, const RawParams& raw, int blockSize = 512,
                        const Channels* side = nullptr)
{
    const int length = signal.empty() ? 0 : (int) signal[0].size();
    for (int start = 0; start < length; start += blockSize)
    {
        const int n = std::min (blockSize, length - start);
        float* out[Engine::maxChannels] {};
        const float* sidePtrs[Engine::maxChannels] {};
        for (size_t ch = 0; ch < signal.size(); ++ch)
            out[ch] = signal[ch].data() + start;

        AudioIO io;
        io.out = out;
        io.numOut = (int) signal.size();
        io.in = out;
        io.numIn = (int) signal.size();
        if (side != nullptr)
        {
            for (size_t ch = 0; ch < side->size(); ++ch)
                sidePtrs[ch] = (*side)[ch].data() + start;
            io.side = sidePtrs;
            io.numSide = (int) side->size();
        }
        io.numSamples = n;
        engine.process (io, raw);
    }
    return signal;
}

inline Channels stereo (const std::vector<float>& mono) { return { mono, mono }; }
} // namespace wender::test
