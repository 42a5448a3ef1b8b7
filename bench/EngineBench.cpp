#include "Engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
/** Every parameter at its default, with the stages switched as asked. */
wender::RawParams benchParams (bool gateOn, bool enhanceOn, bool harmOn)
{
    using namespace wender;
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
    r[pHarmVoices] = -3.0f;
    r[pHarmHumanize] = 25.0f;
    r[pHarmVibratoRate] = 5.5f;
    r[pHarmGlide] = 40.0f;
    r[pHarmWidth] = 80.0f;
    const float interval[numVoices] = { 2.0f, 4.0f, -3.0f, 7.0f };
    for (int v = 0; v < numVoices; ++v)
    {
        r[voiceParamIndex (v, vpOn)] = v < 2 ? 1.0f : 0.0f;
        r[voiceParamIndex (v, vpInterval)] = interval[v];
    }
    r[pHarmVoicing] = 1.0f;
    return r;
}

/** A sung-like test signal: a 196 Hz pulse train with two formants and a little breath. */
std::vector<float> leadSignal (int length)
{
    std::vector<float> s ((size_t) length);
    std::mt19937 rng (1);
    std::uniform_real_distribution<float> noise (-0.01f, 0.01f);
    double y1 = 0.0, y2 = 0.0, z1 = 0.0, z2 = 0.0;
    const double r1 = 0.995, r2 = 0.993, c1 = 2 * r1 * std::cos (2 * M_PI * 700 / 48000.0), c2 = 2 * r2 * std::cos (2 * M_PI * 1200 / 48000.0);
    for (int i = 0; i < length; ++i)
    {
        const double pulse = i % 245 == 0 ? 1.0 : 0.0;
        const double y = pulse + c1 * y1 - r1 * r1 * y2;
        y2 = y1;
        y1 = y;
        const double z = y + c2 * z1 - r2 * r2 * z2;
        z2 = z1;
        z1 = z;
        s[(size_t) i] = (float) (0.002 * z) + noise (rng);
    }
    return s;
}

void engineProcess (benchmark::State& state, bool gateOn, bool enhanceOn, bool harmOn)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    auto engine = std::make_unique<wender::Engine>();
    engine->prepare (rate, 2);
    const auto raw = benchParams (gateOn, enhanceOn, harmOn);

    const auto lead = leadSignal (48000);
    std::vector<float> left (block), right (block);
    size_t position = 0;

    for (auto _ : state)
    {
        for (int i = 0; i < block; ++i)
            left[(size_t) i] = right[(size_t) i] = lead[(position + (size_t) i) % lead.size()];
        position = (position + block) % lead.size();

        float* out[2] = { left.data(), right.data() };
        wender::AudioIO io { out, 2, out, 2, nullptr, 0, block };
        engine->process (io, raw);
        benchmark::DoNotOptimize (left.data());
    }

    // Seconds of audio per second of CPU.
    state.counters["realtime"] = benchmark::Counter ((double) block / rate, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK_CAPTURE (engineProcess, gateEnhance, true, true, false);
BENCHMARK_CAPTURE (engineProcess, gateEnhanceHarmony, true, true, true);
BENCHMARK_CAPTURE (engineProcess, allOff, false, false, false);
