#pragma once

#include "Engine.h"
#include "ParamIndex.h"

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

/** The parameters' default values, with the stages switched as asked. */
inline RawParams defaultRaw (bool gateOn, bool enhanceOn, bool harmOn)
{
    RawParams r;
    r[pGateThresh] = 0.167f;
    r[pGateRelease] = 0.411f;
    r[pGateRange] = 0.2f;
    r[pGateOn] = gateOn ? 1.0f : 0.0f;
    r[pEnhanceVowel] = 0.667f;
    r[pEnhanceCons] = 0.667f;
    r[pEnhanceEnunciate] = 0.4f;
    r[pEnhanceOn] = enhanceOn ? 1.0f : 0.0f;
    r[pHarmOn] = harmOn ? 1.0f : 0.0f;
    r[pHarmMode] = 0.0f;
    r[pHarmKey] = 0.0f;
    r[pHarmScale] = 0.0f;
    r[pHarmLead] = 0.0f;
    r[pHarmVoices] = -3.0f;
    r[pHarmHumanize] = 25.0f;
    r[pHarmVibrato] = 0.0f;
    r[pHarmVibratoRate] = 5.5f;
    r[pHarmGlide] = 40.0f;
    r[pHarmWidth] = 80.0f;
    r[pOutput] = 0.0f;
    const float on[numVoices] = { 1.0f, 1.0f, 0.0f, 0.0f };
    const float interval[numVoices] = { 2.0f, 4.0f, -3.0f, 7.0f };
    const float pan[numVoices] = { -0.45f, 0.45f, -0.8f, 0.8f };
    const float detune[numVoices] = { -6.0f, 5.0f, -9.0f, 8.0f };
    for (int v = 0; v < numVoices; ++v)
    {
        r[voiceParamIndex (v, vpOn)] = on[v];
        r[voiceParamIndex (v, vpInterval)] = interval[v];
        r[voiceParamIndex (v, vpLevel)] = 0.0f;
        r[voiceParamIndex (v, vpPan)] = pan[v];
        r[voiceParamIndex (v, vpThroat)] = 0.0f;
        r[voiceParamIndex (v, vpDetune)] = detune[v];
    }
    r[pHarmVoicing] = 1.0f;
    return r;
}

/** Soft clipper of the output stage, for expected values. */
inline float softClip (float y)
{
    y = std::min (std::max (y, -3.0f), 3.0f);
    return y * (27.0f + y * y) / (27.0f + 9.0f * y * y);
}
} // namespace wender::test
