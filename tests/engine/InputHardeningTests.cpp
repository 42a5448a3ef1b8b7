#include "EngineDriver.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace wender;
using namespace wender::test;

TEST (InputHardening, NonFiniteBurstsLeaveTheOutputFiniteAndItRecovers)
{
    constexpr double rate = 48000.0;
    const auto clean = sine (rate, 96000, 220.0, 0.4);
    auto dirty = clean;
    const float inf = std::numeric_limits<float>::infinity();
    for (int i = 24000; i < 24100; ++i)
        dirty[(size_t) i] = std::nanf ("");
    for (int i = 24100; i < 24150; ++i)
        dirty[(size_t) i] = (i % 2 == 0) ? inf : -inf;
    dirty[30000] = std::nanf ("");

    const auto raw = defaultRaw (true, true, true);
    auto cleanEngine = std::make_unique<Engine>();
    auto dirtyEngine = std::make_unique<Engine>();
    cleanEngine->prepare (rate, 2);
    dirtyEngine->prepare (rate, 2);
    const auto expected = render (*cleanEngine, stereo (clean), raw);
    const auto out = render (*dirtyEngine, stereo (dirty), raw);

    for (const auto& ch : out)
        for (size_t i = 0; i < ch.size(); ++i)
            ASSERT_TRUE (std::isfinite (ch[i]) && std::abs (ch[i]) <= 1.0f) << i;

    // Within a second of the last bad sample the voice sings as if nothing had happened.
    const int tail = 12000;
    const auto* got = out[0].data() + 96000 - tail;
    const auto* want = expected[0].data() + 96000 - tail;
    EXPECT_GT (rms (want, tail), 0.1);
    EXPECT_NEAR (toDb (rms (got, tail)), toDb (rms (want, tail)), 0.5);
    EXPECT_TRUE (std::isfinite (dirtyEngine->display.formantF1.load()));
    EXPECT_TRUE (std::isfinite (dirtyEngine->display.gateLevel.load()));
}

TEST (InputHardening, AbsurdlyLoudBurstsLeaveTheOutputFiniteAndItRecovers)
{
    // A broken host or plug-in upstream can hand over finite samples far beyond any audio;
    // squared in the stages they would overflow to infinity and then NaN.
    constexpr double rate = 48000.0;
    const auto clean = sine (rate, 96000, 220.0, 0.4);
    const auto raw = defaultRaw (true, true, true);
    auto cleanEngine = std::make_unique<Engine>();
    cleanEngine->prepare (rate, 2);
    const auto expected = render (*cleanEngine, stereo (clean), raw);

    for (float amplitude : { 1.0e3f, 1.0e8f, 1.0e19f, 1.0e30f, 3.0e38f })
    {
        auto dirty = clean;
        const auto burst = whiteNoise (3300, 1.0, 11);
        for (int i = 0; i < 3300; ++i)
            dirty[(size_t) (24000 + i)] = amplitude * burst[(size_t) i];
        dirty[30000] = -amplitude;

        auto engine = std::make_unique<Engine>();
        engine->prepare (rate, 2);
        const auto out = render (*engine, stereo (dirty), raw);
        for (const auto& ch : out)
            for (size_t i = 0; i < ch.size(); ++i)
                ASSERT_TRUE (std::isfinite (ch[i]) && std::abs (ch[i]) <= 1.0f) << amplitude << " at " << i;

        const int tail = 12000;
        EXPECT_NEAR (toDb (rms (out[0].data() + 96000 - tail, tail)),
                     toDb (rms (expected[0].data() + 96000 - tail, tail)), 0.5)
            << amplitude;
    }
}

TEST (InputHardening, DisabledMainInputHandsTheLeadToTheSidechain)
{
    // The host numbers channels per direction: with the main input disabled, a mono
    // sidechain sits in buffer channel 0, which is also output channel 0.
    constexpr double rate = 48000.0;
    constexpr int block = 480;
    auto engine = std::make_unique<Engine>();
    engine->prepare (rate, 2); // main output width
    EXPECT_EQ (engine->getEngineChannels(), 2);

    const auto raw = defaultRaw (false, false, false);
    const auto lead = sine (rate, block * 150, 300.0, 0.5);
    std::vector<float> left (lead.size()), right (lead.size());

    for (int b = 0; b < 150; ++b)
    {
        const size_t start = (size_t) b * block;
        std::copy (lead.begin() + (long) start, lead.begin() + (long) start + block, left.begin() + (long) start);
        std::fill (right.begin() + (long) start, right.begin() + (long) start + block, 0.3f); // stale host data
        float* out[2] = { left.data() + start, right.data() + start };
        const float* side[1] = { left.data() + start };
        AudioIO io { out, 2, nullptr, 0, side, 1, block };
        engine->process (io, raw);
    }

    // Silent while the main input has not been silent for half a second.
    EXPECT_EQ (rms (left.data(), 24000), 0.0);
    EXPECT_EQ (rms (right.data(), 24000), 0.0);
    EXPECT_TRUE (engine->display.sidechainInUse.load());

    // From then on the sidechain is the lead on both channels, delayed by the latency.
    const int from = 24480 + engine->getLatencySamples() + 100;
    const int length = (int) lead.size() - from;
    EXPECT_GT (rms (left.data() + from, length), 0.3);
    EXPECT_GT (rms (right.data() + from, length), 0.3);
    for (int i = from; i < (int) lead.size(); ++i)
        ASSERT_NEAR (right[(size_t) i], softClip (lead[(size_t) (i - engine->getLatencySamples())]), 1e-5f) << i;
}
