/*
 * Tests the engine around its stages: latency, block and channel handling, the choice between main
 * input and sidechain, the parameter snapshot and the output gain with its clipper. Most tests
 * switch the stages off, which reduces the engine to a delay followed by gain and softClip, so the
 * expected samples can be computed directly. Notes and raw parameters reach the snapshot when a
 * block is processed, so a block is rendered before the snapshot is read.
 */
#include "EngineDriver.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace wender;
using namespace wender::test;

namespace
{
/** Index of the first sample whose magnitude exceeds the threshold, or -1. */
int firstAbove (const std::vector<float>& x, float threshold)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs (x[i]) > threshold)
            return (int) i;
    return -1;
}
} // namespace

TEST (Latency, FollowsTheSampleRateAndMatchesTheDelay)
{
    struct Case
    {
        double rate;
        int expected;
    };
    // At 48000 Hz the longest period is 600 samples; 600 x 2.41421 = 1448.5 rounds up to 1449, and
    // 16 more give 1465. At 44100 Hz the period 551.25 is itself rounded up first, to 552.
    for (const auto& c :
         { Case { 48000.0, 1465 }, Case { 44100.0, 1349 }, Case { 96000.0, 2914 }, Case { 22050.0, 683 } })
    {
        auto engine = std::make_unique<Engine>();
        engine->prepare (c.rate, 2);
        EXPECT_EQ (engine->getLatencySamples(), c.expected) << c.rate;

        // With every stage off, an impulse leaves exactly L samples later.
        std::vector<float> impulse (4096, 0.0f);
        // Even the longest delay, 2914 at 96 kHz, brings the impulse out at sample 3014, inside
        // the 4096 rendered.
        impulse[100] = 0.5f;
        const auto out = render (*engine, stereo (impulse), defaultRaw (false, false, false), 256);
        EXPECT_EQ (firstAbove (out[0], 0.01f), 100 + c.expected) << c.rate;
        EXPECT_EQ (firstAbove (out[1], 0.01f), 100 + c.expected) << c.rate;
    }
}

// Two engines get the same audio, one with an empty block before each real one. The outputs must
// match exactly, so an empty block may not advance any smoothing, delay or random state.
TEST (Frame, ZeroLengthBlockChangesOnlyTheNoteTable)
{
    auto plain = std::make_unique<Engine>();
    auto interrupted = std::make_unique<Engine>();
    plain->prepare (48000.0, 2);
    interrupted->prepare (48000.0, 2);

    const auto raw = defaultRaw (true, true, true);
    auto a = stereo (sine (48000.0, 512 * 20, 220.0));
    auto b = a;
    for (int block = 0; block < 20; ++block)
    {
        float* outA[2] = { a[0].data() + block * 512, a[1].data() + block * 512 };
        float* outB[2] = { b[0].data() + block * 512, b[1].data() + block * 512 };
        AudioIO io { outA, 2, outA, 2, nullptr, 0, 512 };
        plain->process (io, raw);

        // This engine knows each note one block earlier than the plain one. The outputs can still
        // agree because held notes do not affect the sound in mode 0, the default used here.
        interrupted->noteOn (60 + block, 1000u + (unsigned) block);
        AudioIO empty { outB, 2, outB, 2, nullptr, 0, 0 };
        interrupted->process (empty, raw);
        AudioIO full { outB, 2, outB, 2, nullptr, 0, 512 };
        interrupted->process (full, raw);
        plain->noteOn (60 + block, 1000u + (unsigned) block);
    }

    for (size_t i = 0; i < a[0].size(); ++i)
        ASSERT_EQ (a[0][i], b[0][i]) << i;
    // The last pass, block 19, sent note 79 at time 1019.
    EXPECT_TRUE (interrupted->display.heldNotes[79].load());
    EXPECT_EQ (interrupted->display.lastMidiMillis.load(), 1019);
}

TEST (Frame, MonoLayoutProcessesOneChannel)
{
    auto engine = std::make_unique<Engine>();
    engine->prepare (48000.0, 1);
    EXPECT_EQ (engine->getEngineChannels(), 1);

    const auto input = sine (48000.0, 8192, 440.0, 0.3);
    const auto mono = render (*engine, { input }, defaultRaw (false, false, false));
    const int latency = engine->getLatencySamples();
    // The first latency samples come from before the input and are skipped. The clipper stays in
    // the path at 0 dB, so the input has to go through softClip before comparing.
    for (int i = latency; i < 8192; ++i)
        ASSERT_NEAR (mono[0][(size_t) i], softClip (input[(size_t) (i - latency)]), 1e-6f) << i;

    // A second output channel the engine was not prepared for stays silent.
    const auto wider = render (*engine, stereo (input), defaultRaw (false, false, false));
    EXPECT_EQ (rms (wider[1].data(), 8192), 0.0);
    EXPECT_GT (rms (wider[0].data(), 8192), 0.1);
}

TEST (Frame, SidechainTakesOverAfterHalfASecondAndHandsBackAtOnce)
{
    auto engine = std::make_unique<Engine>();
    engine->prepare (48000.0, 2);
    const auto raw = defaultRaw (false, false, false);
    constexpr int block = 512;

    // Just one block long and sent again for each block, so the sidechain repeats every 512
    // samples.
    auto sideSignal = stereo (sine (48000.0, block, 330.0));
    const auto mainTone = sine (48000.0, block, 220.0);
    int takeoverBlock = -1;
    for (int b = 0; b < 60; ++b)
    {
        std::vector<float> silent (block, 0.0f);
        render (*engine, stereo (silent), raw, block, &sideSignal);
        // Keeps the first block that reports the switch; later ones must not overwrite it.
        if (engine->display.sidechainInUse.load() && takeoverBlock < 0)
            takeoverBlock = b;
    }
    // Half a second is 24000 samples: the 47th block (46 x 512 = 23552, 47 x 512 = 24064) switches.
    EXPECT_EQ (takeoverBlock, 46);

    // The sidechain is now the lead: it arrives at the output after the latency.
    Channels out;
    // Eight blocks are 4096 samples, well past the latency of 1465, so the last block holds
    // nothing from before the takeover.
    for (int b = 0; b < 8; ++b)
    {
        std::vector<float> silent (block, 0.0f);
        out = render (*engine, stereo (silent), raw, block, &sideSignal);
    }
    std::vector<float> clipped (sideSignal[0]);
    for (auto& v : clipped)
        v = softClip (v);
    // Levels are compared rather than samples, because the latency is no multiple of the block. As
    // the signal repeats every 512 samples, a window of that length has the same rms wherever it
    // starts.
    EXPECT_NEAR (rms (out[0].data(), block), rms (clipped.data(), block), 0.02);
    EXPECT_NEAR (rms (out[1].data(), block), rms (clipped.data(), block), 0.02);

    // The first block with main signal hands back.
    render (*engine, stereo (mainTone), raw, block, &sideSignal);
    EXPECT_FALSE (engine->display.sidechainInUse.load());
}

TEST (Frame, HeldNoteTableFeedsTheSnapshot)
{
    auto engine = std::make_unique<Engine>();
    engine->prepare (48000.0, 2);
    const auto raw = defaultRaw (false, false, true);
    const auto block = [&] { render (*engine, stereo (std::vector<float> (64, 0.0f)), raw, 64); };

    for (int note = 80; note >= 61; --note) // 20 notes, given top-down
        engine->noteOn (note, 5u);
    block();
    const auto& p = engine->getLastParams();
    // The snapshot has room for 16 notes and takes the lowest ones in rising order, whatever order
    // they came in: 61 to 76 of the 20 held.
    ASSERT_EQ (p.heldCount, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (p.heldNotes[i], 61 + i);

    engine->noteOff (61, 6u);
    engine->noteOff (64, 7u);
    block();
    EXPECT_EQ (engine->getLastParams().heldCount, 16);
    // Without 61 and 64 there are still 18 notes held, so 77 and 78 move up into the list: 62, 63,
    // then 65 to 78.
    EXPECT_EQ (engine->getLastParams().heldNotes[0], 62);
    EXPECT_EQ (engine->getLastParams().heldNotes[2], 65);
    EXPECT_EQ (engine->getLastParams().heldNotes[15], 78);
    EXPECT_EQ (engine->display.lastMidiMillis.load(), 7);

    engine->allNotesOff (8u);
    block();
    EXPECT_EQ (engine->getLastParams().heldCount, 0);
    EXPECT_EQ (engine->display.lastMidiMillis.load(), 8);
    for (const auto& h : engine->display.heldNotes)
        EXPECT_FALSE (h.load());
}

// Indices are cut to whole numbers (11.5 becomes 11) and then held within their range, so that no
// host value can index past a table. NaN must end as 0, since converting it to int is undefined.
TEST (Frame, SnapshotConvertsAndClampsEveryIndex)
{
    auto engine = std::make_unique<Engine>();
    engine->prepare (48000.0, 2);
    auto raw = defaultRaw (false, false, true);

    struct Case
    {
        float mode, key, scale, voicing;
        int expectMode, expectKey, expectScale, expectVoicing;
    };
    const float nan = std::nanf ("");
    for (const auto& c :
         { Case { 1.9f, 11.5f, 8.0f, 3.0f, 1, 11, 8, 3 }, Case { 7.0f, 15.0f, 99.0f, 9.0f, 3, 11, 8, 3 },
           Case { -2.0f, -3.0f, -1.0f, -1.0f, 0, 0, 0, 0 }, Case { nan, nan, nan, nan, 0, 0, 0, 0 } })
    {
        raw[pHarmMode] = c.mode;
        raw[pHarmKey] = c.key;
        raw[pHarmScale] = c.scale;
        raw[pHarmVoicing] = c.voicing;
        render (*engine, stereo (std::vector<float> (64, 0.0f)), raw, 64);
        const auto& p = engine->getLastParams();
        EXPECT_EQ (p.mode, c.expectMode) << c.mode;
        EXPECT_EQ (p.key, c.expectKey) << c.key;
        EXPECT_EQ (p.scale, c.expectScale) << c.scale;
        EXPECT_EQ (p.voicing, c.expectVoicing) << c.voicing;
    }

    // Intervals are rounded, not cut as the indices are, with halves going away from zero: 2.5
    // gives 3 and -2.5 gives -3. Percentages become fractions, and a switch at 0.4 counts as off.
    raw[voiceParamIndex (0, vpInterval)] = 2.5f;
    raw[voiceParamIndex (1, vpInterval)] = -2.5f;
    raw[voiceParamIndex (2, vpThroat)] = -50.0f;
    raw[voiceParamIndex (3, vpOn)] = 0.4f;
    raw[pHarmHumanize] = 60.0f;
    render (*engine, stereo (std::vector<float> (64, 0.0f)), raw, 64);
    const auto& p = engine->getLastParams();
    EXPECT_EQ (p.interval[0], 3);
    EXPECT_EQ (p.interval[1], -3);
    EXPECT_FLOAT_EQ (p.throat[2], -0.5f);
    EXPECT_FALSE (p.voiceOn[3]);
    EXPECT_TRUE (p.voiceOn[0]);
    EXPECT_FLOAT_EQ (p.humanize, 0.6f);
    EXPECT_FLOAT_EQ (p.width, 0.8f);
}

TEST (OutputStage, NeverBeyondUnityAtFullGain)
{
    auto engine = std::make_unique<Engine>();
    engine->prepare (48000.0, 2);
    auto raw = defaultRaw (true, true, true);
    raw[pOutput] = 12.0f;

    std::vector<float> loud (48000);
    const auto noise = whiteNoise (48000, 1.0);
    // A square wave that flips every 100 samples, with noise on top. At +12 dB, a gain of about
    // 3.98, its 0.8 alone would reach 3.2.
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = ((i / 100) % 2 == 0 ? 1.0f : -1.0f) * 0.8f + 0.2f * noise[i];
    const auto out = render (*engine, stereo (loud), raw);

    float peak = 0.0f;
    for (const auto& ch : out)
        for (float v : ch)
            peak = std::max (peak, std::abs (v));
    // softClip limits its input to 3, where 3 x 36 / 108 is exactly 1, so full scale can be
    // reached but not passed.
    EXPECT_LE (peak, 1.0f);
    EXPECT_GT (peak, 0.9f); // the signal really was driven into the clipper
}

TEST (OutputStage, GainRampsLinearlyOver30Ms)
{
    auto engine = std::make_unique<Engine>();
    engine->prepare (48000.0, 2);
    auto raw = defaultRaw (false, false, false);
    const int latency = engine->getLatencySamples();
    constexpr float level = 0.25f;

    // Fills the delay with the constant level first, so any change in the next output comes from
    // the gain and not from the signal arriving.
    render (*engine, stereo (std::vector<float> ((size_t) latency + 512, level)), raw);
    raw[pOutput] = 6.0f;
    const auto out = render (*engine, stereo (std::vector<float> (3000, level)), raw, 3000);

    const float target = std::pow (10.0f, 6.0f / 20.0f);
    const int ramp = 1440; // floor (0.03 x 48000)
    for (int i = 0; i < 3000; ++i)
    {
        // The first sample already takes one step, and sample 1439 lands on the target. Halfway,
        // at sample 719, the gain is about 1.498. The ramp starts at sample 0 of the block, not
        // one latency later, because the gain acts after the delay.
        const float gain = i < ramp ? 1.0f + (target - 1.0f) * (float) (i + 1) / (float) ramp : target;
        ASSERT_NEAR (out[0][(size_t) i], softClip (gain * level), 2e-5f) << i;
    }
}
