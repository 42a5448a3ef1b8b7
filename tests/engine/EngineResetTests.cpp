// A host resets the plug-in before a bounce: whatever played before, the same input must then give
// the same output, sample for sample, or two bounces of one session differ.
#include "AllocationCounter.h"
#include "EngineDriver.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <memory>

using namespace wender;
using namespace wender::test;

namespace
{
constexpr double rate = 48000.0;

/** A glottal source with vibrato and jitter through formants, stepping through a few notes. */
std::vector<float> phrase (int length, double baseHz, std::uint32_t seed)
{
    // The lambda advances this state on each call, so one seed gives one repeatable jitter
    // sequence. Unsigned arithmetic wraps at 2^32 by definition.
    std::uint32_t state = seed;
    return sungVowel (rate, length, [&] (int i) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits give a value from 0 up to but not including 1, so the pitch strays by at
        // most 0.2 % either way.
        const double jitter = 1.0 + 0.004 * ((double) (state >> 8) / 16777216.0 - 0.5);
        // Integer division holds each note for 19200 samples. Sample 40000 gives step 2, four
        // semitones above the base; after step 3 the phrase returns to the base.
        const double step = (i / (int) (0.4 * rate)) % 4;
        return withVibrato (baseHz * std::pow (2.0, step * 2.0 / 12.0), 0.4, 5.5, i, rate) * jitter;
    });
}

// One setting of the engine, in raw parameter units (humanize 100 is full). The name becomes part
// of the test's name, so it may hold no spaces and must be unique.
struct ResetCase
{
    const char* name;
    float mode, voicing, humanize, vibrato;
    bool gate, enhance;
};

class EngineReset : public testing::TestWithParam<ResetCase>
{
protected:
    /** The case's settings, every voice on. */
    static RawParams settings()
    {
        const auto& c = GetParam();
        auto raw = defaultRaw (c.gate, c.enhance, true);
        raw[pHarmMode] = c.mode;
        raw[pHarmVoicing] = c.voicing;
        raw[pHarmHumanize] = c.humanize;
        raw[pHarmVibrato] = c.vibrato;
        // The defaults leave voices 2 and 3 off, and state left over in them would go unnoticed.
        for (int v = 0; v < numVoices; ++v)
            raw[voiceParamIndex (v, vpOn)] = 1.0f;
        return raw;
    }
};
} // namespace

TEST_P (EngineReset, StartsOverExactlyAsAfterPrepare)
{
    const auto raw = settings();

    // The two phrases differ in pitch and seed, so leftovers of the first cannot pass for the
    // second. render takes its signal by value, which leaves take intact for both engines.
    const auto before = stereo (phrase ((int) (1.3 * rate), 196.0, 3));
    const auto take = stereo (phrase ((int) (1.5 * rate), 233.0, 9));

    auto fresh = std::make_unique<Engine>();
    fresh->prepare (rate, 2);
    const auto expected = render (*fresh, take, raw);

    auto used = std::make_unique<Engine>();
    used->prepare (rate, 2);
    render (*used, before, raw, 480); // any history, in blocks of another size
    {
        allocation_counter::Scope scope;
        used->reset();
        EXPECT_EQ (scope.allocations(), 0u) << "reset runs on the audio thread";
    }
    // Same block size as the reference run, so the history is the one difference between the two.
    const auto again = render (*used, take, raw);

    // Two silent outputs would match as well, so the reference must be audible.
    ASSERT_GT (rms (expected[0], 0, (int) expected[0].size()), 0.01);
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < expected[ch].size(); ++i)
            ASSERT_EQ (again[ch][i], expected[ch][i]) << "channel " << ch << ", sample " << i;
}

TEST_P (EngineReset, StartsOverFromTheFirstSoundHoweverMuchSilenceCameFirst)
{
    // A host starting a bounce sends silence first, more or less of it, in blocks that fall anywhere.
    const auto raw = settings();

    const auto before = stereo (phrase ((int) (0.9 * rate), 185.0, 5));
    const auto take = stereo (phrase ((int) (1.2 * rate), 247.0, 2));

    std::vector<float> expected;
    // Zero has to come first, as that run supplies the reference. With blocks of 441 the others
    // start the take inside a block: 700 puts it 259 samples into the second one.
    for (int leading : { 0, 700, 4099, 20000 })
    {
        SCOPED_TRACE ("leading silence " + std::to_string (leading));
        auto engine = std::make_unique<Engine>();
        engine->prepare (rate, 2);
        render (*engine, before, raw);
        engine->startOver();
        auto input = take;
        for (auto& ch : input)
            ch.insert (ch.begin(), (size_t) leading, 0.0f);
        const auto out = render (*engine, input, raw, 441);
        // Exactly zero: nothing of the earlier phrase may leak out of the delay lines.
        for (int i = 0; i < leading; ++i)
            ASSERT_EQ (out[0][(size_t) i], 0.0f);
        if (leading == 0)
        {
            expected.assign (out[0].begin(), out[0].end());
            ASSERT_GT (rms (expected, 0, (int) expected.size()), 0.01);
            continue;
        }
        // The whole output moves by the leading silence and must otherwise be identical, so
        // nothing may advance audibly during the silence.
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ (out[0][i + (size_t) leading], expected[i]) << "sample " << i;
    }
}

// Between them the cases cover modes 0, 1 and 2, and run once without the gate and once without
// the enhancer.
INSTANTIATE_TEST_SUITE_P (Settings, EngineReset,
                          testing::Values (ResetCase { "ScaleWithHumanize", 0.0f, 0.0f, 100.0f, 0.0f, true, true },
                                           ResetCase { "FixedWithVibrato", 1.0f, 0.0f, 25.0f, 60.0f, false, true },
                                           ResetCase { "FollowedChords", 2.0f, 2.0f, 60.0f, 30.0f, true, false }),
                          [] (const testing::TestParamInfo<ResetCase>& p) { return std::string (p.param.name); });
