// A DAW bounces a session by going offline (Ardour sets freewheel and gives no other sign) or plays
// it from a start point: the plug-in then starts over, so that bounces repeat to the sample,
// whatever the plug-in heard before (a previous bounce, idle input, another part of the song).
#include "Signals.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_helpers;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

/** A sung phrase with vibrato, jitter and a step between notes. */
std::vector<float> phrase (int length, double baseHz)
{
    juce::Random jitter (11);
    return wender::test::sungVowel (rate, length, [&] (int i) {
        const double f0 = i < length / 2 ? baseHz : baseHz * 1.2599;
        return wender::test::withVibrato (f0, 0.3, 5.5, i, rate) * (1.0 + 0.003 * (jitter.nextDouble() - 0.5));
    });
}

struct Transport : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setTimeInSamples (position);
        return info;
    }
    bool playing = false;
    juce::int64 position = 0;
};

enum class Start
{
    offline,   // a bounce
    transport, // the host's play button
    reset      // a VST3 host that stops and restarts processing
};

/** What the plug-in gives for the take after hearing `before`, started over the given way, from
    the take's first sample (after the host's leading silence). */
std::vector<float> take (Start start, const std::vector<float>& before, const std::vector<float>& input,
                         int leadingSilence = 0)
{
    WenderProcessor p;
    p.setRateAndBufferSizeDetails (rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    p.setCurrentProgram (6); // four voices, humanized
    Transport transport;
    p.setPlayHead (&transport);

    const auto play = [&p, &transport] (const std::vector<float>& signal, std::vector<float>* out) {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int at = 0; at + blockSize <= (int) signal.size(); at += blockSize)
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, signal.data() + at, blockSize);
            p.processBlock (buffer, midi);
            if (transport.playing)
                transport.position += blockSize;
            if (out != nullptr)
                out->insert (out->end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
    };

    play (before, nullptr);
    if (start == Start::offline)
        p.setNonRealtime (true);
    else if (start == Start::transport)
        transport.playing = true;
    else
        p.reset();

    std::vector<float> padded ((size_t) leadingSilence, 0.0f);
    padded.insert (padded.end(), input.begin(), input.end());
    std::vector<float> out;
    play (padded, &out);
    p.setPlayHead (nullptr);
    for (int i = 0; i < leadingSilence; ++i)
        EXPECT_EQ (out[(size_t) i], 0.0f);
    out.erase (out.begin(), out.begin() + leadingSilence);
    return out;
}
} // namespace

TEST (HostStartOver, ABounceOrAPlaybackRepeatsWhateverCameBefore)
{
    const auto input = phrase ((int) (2.0 * rate), 220.0);
    const auto otherSong = phrase ((int) (1.3 * rate), 174.6);
    const std::vector<float> silence ((size_t) (0.7 * rate), 0.0f);

    for (auto start : { Start::offline, Start::transport, Start::reset })
    {
        SCOPED_TRACE ("start " + std::to_string ((int) start));
        const auto afterSong = take (start, otherSong, input);
        const auto afterSilence = take (start, silence, input, 1500);
        const auto fresh = take (start, {}, input);
        ASSERT_GT (wender::test::rms (fresh, 0, (int) fresh.size()), 0.01);
        for (size_t i = 0; i < std::min (afterSilence.size(), fresh.size()); ++i)
        {
            ASSERT_EQ (afterSong[i], fresh[i]) << "after other singing, sample " << i;
            // 1500 samples later and off the block grid, the take starts at the same sample.
            ASSERT_EQ (afterSilence[i], fresh[i]) << "after silence, sample " << i;
        }
    }
}

TEST (HostStartOver, KeepsGoingWhileTheTransportRollsOrLoops)
{
    // Starting over in the middle of a phrase would cut the voices: only a start does it, not a
    // rolling transport nor a loop's jump back.
    const auto input = phrase ((int) (1.5 * rate), 220.0);
    const auto run = [&input] (bool withTransport) {
        WenderProcessor p;
        p.setRateAndBufferSizeDetails (rate, blockSize);
        p.prepareToPlay (rate, blockSize);
        p.setCurrentProgram (6);
        Transport transport;
        transport.playing = true;
        if (withTransport)
            p.setPlayHead (&transport);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        std::vector<float> out;
        for (int start = 0; start + blockSize <= (int) input.size(); start += blockSize)
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, input.data() + start, blockSize);
            p.processBlock (buffer, midi);
            transport.position = start == 40 * blockSize ? 0 : transport.position + blockSize;
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        p.setPlayHead (nullptr);
        return out;
    };
    const auto rolling = run (true), noTransport = run (false);
    ASSERT_GT (wender::test::rms (rolling, 0, (int) rolling.size()), 0.01);
    for (size_t i = 0; i < rolling.size(); ++i)
        ASSERT_EQ (rolling[i], noTransport[i]) << "sample " << i;
}
