/*
 * Checks that the engine works at the sample rates it supports, steps aside at others, and gives
 * the same output however the host cuts its blocks. The tests prepare a fresh engine, play a
 * synthetic signal through it and compare the output with a known pitch, a delayed copy of the
 * input or a second run. fifthAbove supplies the settings for the tests that sweep sample rates.
 * Buffers are processed in place, so a test that needs the input afterwards keeps its own copy.
 */
#include "EngineDriver.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace wender;
using namespace wender::test;

namespace
{
/** One voice a fifth above in Fixed mode, gate and enhancer on, lead nearly silent. */
RawParams fifthAbove()
{
    auto raw = defaultRaw (true, true, true);
    raw[pHarmMode] = 1.0f;
    // Turned down this far, the lead hardly adds to the output, so the pitch and level measured
    // there belong to the voice.
    raw[pHarmLead] = -60.0f;
    raw[pHarmVoices] = 0.0f;
    raw[pHarmHumanize] = 0.0f;
    raw[pHarmWidth] = 0.0f;
    raw[pHarmVoicing] = 0.0f;
    // Later voices are switched off explicitly, and detune is cleared so that the sung interval is
    // exactly 7 semitones.
    for (int v = 0; v < numVoices; ++v)
    {
        raw[voiceParamIndex (v, vpOn)] = v == 0 ? 1.0f : 0.0f;
        raw[voiceParamIndex (v, vpPan)] = 0.0f;
        raw[voiceParamIndex (v, vpDetune)] = 0.0f;
    }
    raw[voiceParamIndex (0, vpInterval)] = 7.0f;
    return raw;
}
} // namespace

TEST (SampleRates, EverySupportedRateSingsInTune)
{
    // A fifth above 220 Hz is about 329.6 Hz. The search below spans 253.6 to 428.5 Hz, which
    // leaves out the lead's own 220 Hz.
    const double f0 = 220.0, target = f0 * std::pow (2.0, 7.0 / 12.0);
    for (double rate : { 22050.0, 32000.0, 44100.0, 88200.0, 192000.0, 384000.0 })
    {
        auto engine = std::make_unique<Engine>();
        engine->prepare (rate, 2);
        ASSERT_TRUE (engine->isRunning()) << rate;
        EXPECT_EQ (engine->getLatencySamples(), expectedLatency (rate)) << rate;

        const int length = (int) (1.4 * rate);
        const auto out = render (*engine, stereo (test::steadyVowel (rate, length, f0)), fifthAbove(), 512);
        // A single NaN or infinity could spoil the pitch and level figures below, so finiteness is
        // settled first.
        for (const auto& channel : out)
            for (float s : channel)
                ASSERT_TRUE (std::isfinite (s)) << rate;

        // The last half second; 1.4 * rate rounds down at some rates, so it is measured from the end.
        const int from = (int) (0.9 * rate);
        const double measured =
            test::medianPitch (out[0], rate, from, length, target / 1.3, target * 1.3, (int) (0.02 * rate));
        EXPECT_NEAR (test::cents (measured, target), 0.0, 5.0) << rate;
        // The pitch check says nothing of loudness; this one fails if the voice is in tune but
        // almost silent.
        EXPECT_GT (rms (out[0].data() + from, length - from), 0.03) << rate;
    }
}

TEST (SampleRates, OutsideTheRangeTheInputPassesUnchangedWithoutLatency)
{
    // 22049 and 384001 lie just 1 Hz outside the lowest and highest rates of the test above, so
    // both limits are pinned exactly.
    const double inf = std::numeric_limits<double>::infinity();
    for (double rate : { -48000.0, 0.0, 1000.0, 4000.0, 6000.0, 8000.0, 16000.0, 22049.0, 384001.0, 768000.0, inf,
                         std::numeric_limits<double>::quiet_NaN() })
    {
        auto engine = std::make_unique<Engine>();
        engine->prepare (rate, 2);
        EXPECT_FALSE (engine->isRunning()) << rate;
        EXPECT_EQ (engine->getLatencySamples(), 0) << rate;

        // The two bad samples sit on different channels, so each channel must replace its own with
        // 0 and leave the other's good sample at that index alone.
        auto in = stereo (whiteNoise (3000, 0.9, 7));
        in[1][10] = std::numeric_limits<float>::quiet_NaN();
        in[0][20] = std::numeric_limits<float>::infinity();
        // Both passes use the same engine, and each starts from a new copy of the input because
        // processing overwrites it.
        for (bool bypassed : { false, true })
        {
            auto out = in;
            for (int start = 0; start < 3000; start += 500)
            {
                float* ch[2] = { out[0].data() + start, out[1].data() + start };
                engine->process ({ ch, 2, ch, 2, nullptr, 0, 500 }, fifthAbove(), bypassed);
            }
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 3000; ++i)
                {
                    const float expected =
                        std::isfinite (in[(size_t) ch][(size_t) i]) ? in[(size_t) ch][(size_t) i] : 0.0f;
                    ASSERT_EQ (out[(size_t) ch][(size_t) i], expected) << rate << " channel " << ch << " sample " << i;
                }
        }
    }
}

TEST (SampleRates, BackInRangeTheStagesRunAgain)
{
    auto engine = std::make_unique<Engine>();
    // The unusable rate comes first on the same engine, so the second call has to undo the
    // pass-through state it left behind.
    engine->prepare (0.0, 2);
    engine->prepare (48000.0, 2);
    EXPECT_TRUE (engine->isRunning());
    EXPECT_EQ (engine->getLatencySamples(), 1465);

    std::vector<float> impulse (4096, 0.0f);
    impulse[100] = 0.5f;
    const auto out = render (*engine, stereo (impulse), defaultRaw (false, false, false), 256);
    // Stays -1 when nothing rises above the threshold, which then fails the comparison instead of
    // passing unnoticed.
    int first = -1;
    for (int i = 0; i < 4096 && first < 0; ++i)
        if (std::abs (out[0][(size_t) i]) > 0.01f)
            first = i;
    EXPECT_EQ (first, 100 + 1465);
}

TEST (LongBlocks, MidiInABlockLongerThanAPartKeepsItsTiming)
{
    // A host block longer than the engine processes at once is split; each event must still
    // take effect at the control block that holds its sample, exactly as with short blocks.
    // (The events sit at control-block starts, which every block split reaches alike.)
    auto raw = defaultRaw (false, false, true);
    raw[pHarmMode] = 3.0f; // MIDI: each voice sings a held key
    raw[pHarmHumanize] = 0.0f;
    const auto in = test::steadyVowel (48000.0, 30000, 196.0);

    // Each run builds its own engine, so no voice or delay state carries from one block size to
    // the next.
    auto run = [&] (int blockSize, bool bypassed) {
        auto engine = std::make_unique<Engine>();
        engine->prepare (48000.0, 2);
        auto signal = stereo (in);
        for (int start = 0; start < 30000; start += blockSize)
        {
            const int n = std::min (blockSize, 30000 - start);
            // Offsets are relative to the block and queued before it is processed. With blocks of
            // 500, the key at 992 goes into the block starting at 500 with offset 492; with one
            // long block the offset stays 992.
            for (const auto& [at, note] : { std::pair { 992, 67 }, std::pair { 9024, 71 }, std::pair { 17504, 74 } })
                if (at >= start && at < start + n)
                    engine->queueMidi (at - start, NoteAction::on, note, 1);
            float* ch[2] = { signal[0].data() + start, signal[1].data() + start };
            engine->process ({ ch, 2, ch, 2, nullptr, 0, n }, raw, bypassed);
        }
        return signal;
    };

    const auto whole = run (30000, false);
    const auto small = run (500, false);
    EXPECT_EQ (whole, small);
    // Equal outputs could both be silent; by sample 20000 all three keys are down and the voices
    // must be heard.
    EXPECT_GT (rms (whole[0].data() + 20000, 10000), 0.01);

    // Bypassed, the long block is the input delayed by the latency all the same.
    const auto bypassed = run (30000, true);
    // Output sample 1465 must be input sample 0, and the samples checked before it must be exactly
    // zero.
    const int latency = 1465;
    for (int i = 960; i < 30000; ++i)
        ASSERT_EQ (bypassed[0][(size_t) i], i < latency ? 0.0f : in[(size_t) (i - latency)]) << i;
}
