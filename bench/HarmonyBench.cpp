#include "Engine.h"
#include "HarmonyEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

/** A sung "ah" at 196 Hz with a slow 5 Hz vibrato: glottal pulses through three formants. */
std::vector<float> sungLead (int length)
{
    std::vector<float> s ((size_t) length);
    double phase = 0.0, prev = 0.0;
    double y[3][2] {};
    const double f[3] { 700.0, 1220.0, 2600.0 }, bw[3] { 90.0, 110.0, 160.0 }, g[3] { 1.0, 0.6, 0.3 };
    for (int i = 0; i < length; ++i)
    {
        phase += 196.0 * std::pow (2.0, 0.3 / 12.0 * std::sin (2.0 * M_PI * 5.0 * i / rate)) / rate;
        phase -= std::floor (phase);
        const double flow = phase < 0.6 ? 0.5 * (1.0 - std::cos (M_PI * phase / 0.6)) : std::max (0.0, std::cos (M_PI * (phase - 0.6) / 0.8));
        const double src = flow - prev;
        prev = flow;
        double out = 0.0;
        for (int k = 0; k < 3; ++k)
        {
            const double r = std::exp (-M_PI * bw[k] / rate);
            const double v = (1.0 - r) * src + 2.0 * r * std::cos (2.0 * M_PI * f[k] / rate) * y[k][0] - r * r * y[k][1];
            y[k][1] = y[k][0];
            y[k][0] = v;
            out += g[k] * v;
        }
        s[(size_t) i] = (float) (4.0 * out);
    }
    return s;
}

/** The harmony engine alone with the first n voices on, Scale mode, parallel voicing. */
void harmonyVoices (benchmark::State& state)
{
    const int voices = (int) state.range (0);
    auto engine = std::make_unique<wender::HarmonyEngine>();
    engine->prepare (rate);
    wender::EngineParams p;
    p.voicing = (int) state.range (1);
    const int interval[wender::numVoices] { 2, 4, -3, 7 };
    for (int k = 0; k < wender::numVoices; ++k)
    {
        p.voiceOn[k] = k < voices;
        p.interval[k] = interval[k];
        p.pan[k] = 0.5f * (float) (k - 1.5);
    }

    const auto lead = sungLead (96000);
    std::vector<float> left (block), right (block);
    size_t position = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < block; ++i)
            left[(size_t) i] = right[(size_t) i] = lead[(position + (size_t) i) % lead.size()];
        position = (position + block) % lead.size();
        float* ch[2] { left.data(), right.data() };
        engine->process (ch, 2, block, p);
        benchmark::DoNotOptimize (left.data());
    }
    state.counters["realtime"] = benchmark::Counter ((double) block / rate, benchmark::Counter::kIsIterationInvariantRate);
}

/** The whole engine: gate, analyser and enhancer, and four voices. */
void fullChainFourVoices (benchmark::State& state)
{
    using namespace wender;
    auto engine = std::make_unique<Engine>();
    engine->prepare (rate, 2);
    RawParams r;
    r[pGateThresh] = 0.167f;
    r[pGateRelease] = 0.411f;
    r[pGateRange] = 0.2f;
    r[pGateOn] = 1.0f;
    r[pEnhanceVowel] = 0.667f;
    r[pEnhanceCons] = 0.667f;
    r[pEnhanceEnunciate] = 0.4f;
    r[pEnhanceOn] = 1.0f;
    r[pHarmOn] = 1.0f;
    r[pHarmVoices] = -3.0f;
    r[pHarmHumanize] = 25.0f;
    r[pHarmVibratoRate] = 5.5f;
    r[pHarmGlide] = 40.0f;
    r[pHarmWidth] = 80.0f;
    r[pHarmVoicing] = (float) state.range (0);
    const float interval[numVoices] { 2.0f, 4.0f, -3.0f, 7.0f };
    for (int v = 0; v < numVoices; ++v)
    {
        r[voiceParamIndex (v, vpOn)] = 1.0f;
        r[voiceParamIndex (v, vpInterval)] = interval[v];
    }

    const auto lead = sungLead (96000);
    std::vector<float> left (block), right (block);
    size_t position = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < block; ++i)
            left[(size_t) i] = right[(size_t) i] = lead[(position + (size_t) i) % lead.size()];
        position = (position + block) % lead.size();
        float* out[2] { left.data(), right.data() };
        AudioIO io { out, 2, out, 2, nullptr, 0, block };
        engine->process (io, r);
        benchmark::DoNotOptimize (left.data());
    }
    state.counters["realtime"] = benchmark::Counter ((double) block / rate, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

// Arguments: voices on, voicing (0 Parallel, 1 Triads).
BENCHMARK (harmonyVoices)->Args ({ 0, 0 })->Args ({ 1, 0 })->Args ({ 2, 0 })->Args ({ 3, 0 })->Args ({ 4, 0 })->Args ({ 4, 1 });
// Argument: voicing.
BENCHMARK (fullChainFourVoices)->Arg (0)->Arg (1);
