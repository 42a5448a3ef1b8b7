// The full chain against other real-time pitch shifters, on the same sung melody in the same run:
// four SoundTouch shifters and four Rubber Band (R2 engine) real-time shifters, one per voice,
// at the chain's four Fixed-mode intervals, all fed 512-sample blocks.
#include "BlockLoop.h"
#include "Engine.h"
#include "SungMelody.h"
#include "Signals.h"
#include "EngineDriver.h"

#include <SoundTouch.h>
#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

namespace
{
using namespace wender::bench;

const int peerIntervals[wender::numVoices] { 4, 7, -5, -12 };
const float peerPans[wender::numVoices] { -0.45f, 0.45f, -0.8f, 0.8f };

double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

const std::vector<float>& melody()
{
    static const auto m = sungMelody (rate);
    return m;
}

/** The plug-in's engine with every stage on and four voices in Fixed mode at the peers' intervals. */
struct Chain
{
    Chain()
    {
        using namespace wender;
        engine->prepare (rate, 2);
        raw = test::defaultRaw (true, true, true);
        raw[pHarmMode] = 1.0f;
        for (int v = 0; v < numVoices; ++v)
        {
            raw[voiceParamIndex (v, vpOn)] = 1.0f;
            raw[voiceParamIndex (v, vpInterval)] = (float) peerIntervals[v];
        }
    }
    void process (float* const* channels)
    {
        wender::AudioIO io { channels, 2, channels, 2, nullptr, 0, block };
        engine->process (io, raw);
    }
    std::unique_ptr<wender::Engine> engine = std::make_unique<wender::Engine>();
    wender::RawParams raw;
};

/** Four mono shifters on the lead, mixed to stereo with the chain's pans (a shifter's own latency aside). */
template <typename Shifter>
struct Peers
{
    Peers()
    {
        for (int k = 0; k < wender::numVoices; ++k)
        {
            shifters[k] = std::make_unique<Shifter> (std::pow (2.0, peerIntervals[k] / 12.0));
            const double angle = (peerPans[k] + 1.0) * M_PI / 4.0;
            gainL[k] = (float) (std::sqrt (2.0) * std::cos (angle));
            gainR[k] = (float) (std::sqrt (2.0) * std::sin (angle));
        }
    }
    void process (float* const* channels)
    {
        float* left = channels[0];
        float* right = channels[1];
        for (int i = 0; i < block; ++i)
            mono[i] = 0.5f * (left[i] + right[i]);
        for (int k = 0; k < wender::numVoices; ++k)
        {
            std::fill (std::begin (shifted), std::end (shifted), 0.0f);
            shifters[k]->process (mono, shifted);
            for (int i = 0; i < block; ++i)
            {
                left[i] += gainL[k] * shifted[i];
                right[i] += gainR[k] * shifted[i];
            }
        }
    }
    std::unique_ptr<Shifter> shifters[wender::numVoices];
    float gainL[wender::numVoices] {}, gainR[wender::numVoices] {};
    float mono[block] {}, shifted[block] {};
};

struct SoundTouchShifter
{
    explicit SoundTouchShifter (double ratio)
    {
        st.setSampleRate ((unsigned) rate);
        st.setChannels (1);
        st.setPitch (ratio);
    }
    void process (const float* in, float* out)
    {
        st.putSamples (in, block);
        st.receiveSamples (out, block);
    }
    soundtouch::SoundTouch st;
};

struct RubberBandShifter
{
    explicit RubberBandShifter (double ratio)
        : rb ((size_t) rate, 1,
              RubberBand::RubberBandStretcher::OptionProcessRealTime
                  | RubberBand::RubberBandStretcher::OptionEngineFaster)
    {
        rb.setPitchScale (ratio);
        rb.setMaxProcessSize (block);
    }
    void process (const float* in, float* out)
    {
        rb.process (&in, block, false);
        const int n = std::min (rb.available(), block);
        if (n > 0)
            rb.retrieve (&out, (size_t) n);
    }
    RubberBand::RubberBandStretcher rb;
};

template <typename Contender>
void peerBench (benchmark::State& state)
{
    Contender c;
    runBlocks (state, melody(), [&] (float* const* channels) { c.process (channels); });
}

/** One pass over the whole melody; returns its thread CPU seconds and adds each block's to perBlock. */
template <typename Contender>
double pass (Contender& c, std::vector<double>* perBlock = nullptr)
{
    const auto& lead = melody();
    std::vector<float> left (block), right (block);
    double total = 0.0;
    for (size_t start = 0; start + block <= lead.size(); start += block)
    {
        std::copy (lead.begin() + (long) start, lead.begin() + (long) (start + block), left.begin());
        std::copy (left.begin(), left.end(), right.begin());
        float* channels[2] { left.data(), right.data() };
        const double t0 = threadSeconds();
        c.process (channels);
        const double t = threadSeconds() - t0;
        benchmark::DoNotOptimize (left.data());
        total += t;
        if (perBlock != nullptr)
            perBlock->push_back (t);
    }
    return total;
}

/** The three side by side: each iteration plays the melody once through each contender in turn;
    each one's real-time factor is taken from its fastest pass, so load from other processes
    disturbs all three alike. Also the chain's per-block thread CPU time (each block's fastest):
    median and 99.9th percentile. */
void BM_PeerComparison (benchmark::State& state)
{
    Chain chain;
    Peers<SoundTouchShifter> soundTouch;
    Peers<RubberBandShifter> rubberBand;
    pass (chain); // warm: first allocations, page faults, tracker settled
    pass (soundTouch);
    pass (rubberBand);

    double bestChain = 1e30, bestSt = 1e30, bestRb = 1e30;
    std::vector<double> blocks, fastest; // each block's time in this pass, and its fastest over the passes
    for (auto _ : state)
    {
        blocks.clear();
        bestChain = std::min (bestChain, pass (chain, &blocks));
        if (fastest.empty())
            fastest = blocks;
        for (size_t b = 0; b < blocks.size(); ++b)
            fastest[b] = std::min (fastest[b], blocks[b]);
        bestSt = std::min (bestSt, pass (soundTouch));
        bestRb = std::min (bestRb, pass (rubberBand));
    }
    const double seconds = (double) (melody().size() / block * block) / rate;
    state.counters["chainX"] = seconds / bestChain;
    state.counters["soundTouchX"] = seconds / bestSt;
    state.counters["rubberBandX"] = seconds / bestRb;
    state.counters["vsSoundTouch"] = bestSt / bestChain;
    state.counters["vsRubberBand"] = bestRb / bestChain;

    // Each block at its fastest over the passes: the melody plays the same way every pass, so what
    // stays slow there is the engine's own work, not another process's interruption.
    std::sort (fastest.begin(), fastest.end());
    const double median = fastest[fastest.size() / 2];
    const double p999 =
        fastest[std::min (fastest.size() - 1, (size_t) std::ceil (0.999 * (double) fastest.size()) - 1)];
    state.counters["blockMedianUs"] = 1e6 * median;
    state.counters["blockP999Us"] = 1e6 * p999;
    state.counters["p999OverMedian"] = p999 / median;
}
} // namespace

BENCHMARK_TEMPLATE (peerBench, Chain)->Name ("Melody/chainFourVoices");
BENCHMARK_TEMPLATE (peerBench, Peers<SoundTouchShifter>)->Name ("Melody/soundTouchFour");
BENCHMARK_TEMPLATE (peerBench, Peers<RubberBandShifter>)->Name ("Melody/rubberBandFour");
BENCHMARK (BM_PeerComparison)->Iterations (7)->Unit (benchmark::kMillisecond);
