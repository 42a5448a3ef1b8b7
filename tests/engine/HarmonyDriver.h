#pragma once

// Drives the harmony engine alone, without the gate, enhancer or output stage around it.

#include "EngineParams.h"
#include "voices/HarmonyEngine.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace wender::test
{
/** Quiet, plain settings: every voice off, lead silent, no humanize, vibrato or glide. */
inline EngineParams plainParams (int mode = 1)
{
    EngineParams p;
    p.mode = mode;
    p.leadDb = -60.0f;
    p.voicesDb = 0.0f;
    p.humanize = 0.0f;
    p.vibrato = 0.0f;
    p.glideMs = 0.0f;
    p.width = 0.0f;
    p.voicing = 0;
    return p;
}

/** Runs a mono signal through the engine in blocks; returns channel 0. onBlock may change params. */
inline std::vector<float> renderMono (HarmonyEngine& engine, const std::vector<float>& in, EngineParams params,
                                      int blockSize = 512, const std::function<void (int, EngineParams&)>& onBlock = {})
{
    std::vector<float> buf (in);
    for (int start = 0; start < (int) buf.size(); start += blockSize)
    {
        const int n = std::min (blockSize, (int) buf.size() - start);
        if (onBlock)
            onBlock (start, params);
        float* ch[1] { buf.data() + start };
        engine.process (ch, 1, n, params);
    }
    return buf;
}
} // namespace wender::test
