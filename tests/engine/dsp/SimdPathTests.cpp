/*
 * Renders the same material on the baseline path and on AVX2 and demands identical bits, once
 * through the whole engine and once through the FFT alone. The chosen path is a setting shared by
 * the whole process, so the order matters: choose a path, run, then choose the other and compare.
 * Each test holds a PathGuard so that later tests find the path they would have had. Where
 * baseline is the best path available, the two comparisons are skipped.
 */
#include "EngineDriver.h"
#include "Signals.h"
#include "SingingCorpus.h"
#include "dsp/Fft.h"
#include "dsp/SimdPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

using namespace wender;

namespace
{
constexpr double rate = 48000.0;

/** Restores the path the process started with. */
struct PathGuard
{
    // Runs on every way out of a test, including the early return of a failed ASSERT.
    ~PathGuard() { setSimdPath (start); }
    // Read at construction, so a guard must exist before the first setSimdPath call of its test.
    SimdPath start = activeSimdPath();
};

/** A sung phrase that works every inner loop: a legato step with deep vibrato and breath (tracker,
    marks and voices), vowel changes and silence (analyser and enhancer). */
test::Channels phrase()
{
    std::vector<float> lead;
    const corpus::NoteSpec notes[] { { 196.0, 1.12246, corpus::ah, 0.0, 60.0, 5.5, 0.005, 0.5, -30.0, 0.4, 0.3, 3 },
                                     { 311.1, 0.8909, corpus::ee, 6.0, 30.0, 5.0, 0.0, 0.0, -200.0, 0.3, 0.3, 4 },
                                     { 98.0, 1.0, corpus::oo, 12.0, 20.0, 6.0, 0.01, 1.0, -25.0, 0.4, 0.3, 5 } };
    for (const auto& n : notes)
    {
        const auto take = corpus::synthesise (n, rate);
        // The takes are joined end to end into one signal, so a single engine passes through all
        // three notes without a reset.
        lead.insert (lead.end(), take.audio.begin(), take.audio.end());
    }
    return test::stereo (lead);
}

struct Rendered
{
    test::Channels out;
    std::vector<double> analysis; // tracker, marks and analyser values after every 64 samples
};

Rendered renderOn (SimdPath path, const test::Channels& in, const RawParams& raw)
{
    // Set before the engine exists, so that construction, prepare and processing all happen under
    // the same path.
    setSimdPath (path);
    auto engine = std::make_unique<Engine>();
    engine->prepare (rate, 2);
    // The output starts as a copy of the input and is overwritten block by block, because process
    // gets the same pointers for input and output.
    Rendered r { in, {} };
    constexpr int step = 64;
    for (size_t start = 0; start < in[0].size(); start += step)
    {
        // The last block may be shorter than 64 samples.
        const int n = (int) std::min<size_t> (step, in[0].size() - start);
        float* channels[2] { r.out[0].data() + start, r.out[1].data() + start };
        engine->process ({ channels, 2, channels, 2, nullptr, 0, n }, raw);

        // Values that follow the inner loops' sums continuously, where the output may not.
        const auto& tracker = engine->getTracker().latest();
        const auto& mark = engine->getMarks().fromNewest (0);
        const auto& a = engine->display;
        for (double v : { tracker.pitch, tracker.confidence, (double) mark.position, (double) mark.period,
                          (double) a.formantF1.load(), (double) a.formantF2.load(), (double) a.formantF3.load(),
                          (double) a.voicedness.load(), (double) a.consonance.load(), (double) a.vowelIndex.load() })
            r.analysis.push_back (v);
    }
    return r;
}
} // namespace

TEST (SimdPath, EveryPathRendersTheBaselineBitForBit)
{
    if (bestSimdPath() == SimdPath::baseline)
        GTEST_SKIP() << "this processor runs only the baseline path";
    const PathGuard guard;

    const auto in = phrase();
    struct Case
    {
        const char* name;
        int mode;
        int voices;
    };
    const Case cases[] { { "default preset", -1, 2 },
                         { "four voices, Fixed", 1, 4 },
                         { "four voices, Chord without keys", 2, 4 } };
    for (const auto& c : cases)
    {
        // Mode -1 leaves the preset's harmony mode and intervals alone and only switches the
        // voices on. The other cases set the mode and give each voice its own interval, two above
        // the lead and two below.
        auto raw = test::defaultRaw (true, true, true);
        if (c.mode >= 0)
            raw[pHarmMode] = (float) c.mode;
        const int intervals[numVoices] { 4, 7, -5, -12 };
        for (int v = 0; v < c.voices; ++v)
        {
            raw[voiceParamIndex (v, vpOn)] = 1.0f;
            if (c.mode >= 0)
                raw[voiceParamIndex (v, vpInterval)] = (float) intervals[v];
        }
        const auto baseline = renderOn (SimdPath::baseline, in, raw);
        // If the requested path were not in force, both renders could use the same code and the
        // comparison would prove nothing.
        ASSERT_EQ (activeSimdPath(), SimdPath::baseline);
        const auto wide = renderOn (SimdPath::avx2, in, raw);
        ASSERT_EQ (activeSimdPath(), SimdPath::avx2);

        // Bit for bit: the paths keep the same partial sums.
        for (size_t ch = 0; ch < in.size(); ++ch)
        {
            int differing = 0;
            // Compares bytes instead of values, so 0.0 and -0.0 count as different while identical
            // NaNs count as equal. Differences are counted and reported once per channel, not once
            // per sample.
            for (size_t i = 0; i < in[ch].size(); ++i)
                differing += std::memcmp (&baseline.out[ch][i], &wide.out[ch][i], sizeof (float)) != 0;
            EXPECT_EQ (differing, 0) << c.name << ", channel " << ch;
        }
        int differing = 0;
        for (size_t i = 0; i < baseline.analysis.size(); ++i)
            differing += std::memcmp (&baseline.analysis[i], &wide.analysis[i], sizeof (double)) != 0;
        EXPECT_EQ (differing, 0) << c.name << ", analysis values";
        // Two silent renders would match as well, so the baseline must be audible.
        EXPECT_GT (test::rms (baseline.out[0].data(), (int) baseline.out[0].size()), 0.01) << c.name;
    }
}

TEST (SimdPath, ChoosingAPathTheProcessorLacksKeepsTheBaseline)
{
    const PathGuard guard;
    EXPECT_EQ (setSimdPath (SimdPath::baseline), SimdPath::baseline);
    // The call returns the path now in force, not the one asked for: AVX2 where the processor has
    // it, otherwise baseline. The expectation therefore holds on either machine.
    EXPECT_EQ (setSimdPath (SimdPath::avx2), bestSimdPath());
    EXPECT_EQ (activeSimdPath(), bestSimdPath());
}

TEST (SimdPath, FftMagnitudesAreTheSameOnEveryPath)
{
    if (bestSimdPath() == SimdPath::baseline)
        GTEST_SKIP() << "this processor runs only the baseline path";
    const PathGuard guard;

    std::mt19937 rng (7);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    // Sizes run from 2 to 2048, so the smallest transforms are shorter than one AVX2 vector of
    // eight floats.
    for (int order = 1; order <= 11; ++order)
        for (bool padded : { false, true })
        {
            Fft fft (order);
            const int size = 1 << order;
            std::vector<float> in ((size_t) size * 2, 0.0f);
            // Padded input fills only the lower half, down to a single sample at size 2, so the
            // short cut for a zero upper half is compared as well as the full first stage.
            for (int i = 0; i < (padded ? size / 2 : size); ++i)
                in[(size_t) i] = uniform (rng);

            // The transform overwrites its buffer, so each path needs its own copy of the input.
            auto baseline = in, wide = in;
            setSimdPath (SimdPath::baseline);
            fft.performFrequencyOnlyForwardTransform (baseline.data(), false);
            setSimdPath (SimdPath::avx2);
            fft.performFrequencyOnlyForwardTransform (wide.data(), false);
            // Only the first size values are compared, though the buffer is twice that long.
            EXPECT_EQ (std::memcmp (baseline.data(), wide.data(), sizeof (float) * (size_t) size), 0)
                << "size " << size << (padded ? ", zero-padded" : "");
        }
}
