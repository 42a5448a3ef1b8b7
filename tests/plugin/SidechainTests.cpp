/*
 * Plays a tone into the sidechain bus while the main input is silent or switched off, and checks
 * that the tone takes over the output after half a second. renderSidechainOnly sets up the bus
 * layout, renders one second and returns both output channels, and peak measures stretches of
 * them. The second test repeats this with one NaN in the sidechain.
 */
#include "Signals.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_helpers;
using Set = juce::AudioChannelSet;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 480;

/** Renders a 330 Hz tone fed only to the sidechain, in the layout given, and returns output channel 0 and 1. */
std::array<std::vector<float>, 2> renderSidechainOnly (Set mainIn, Set side, bool injectNan = false)
{
    WenderProcessor p;
    p.setCurrentProgram (17); // "Bypass": only the delayed lead remains

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (mainIn);
    layout.inputBuses.add (side);
    layout.outputBuses.add (Set::stereo());
    // The layout has to be in place before prepareToPlay, and the channel counts and indexes read
    // below depend on it.
    EXPECT_TRUE (p.setBusesLayout (layout));
    p.setRateAndBufferSizeDetails (rate, blockSize);
    p.prepareToPlay (rate, blockSize);

    // Inputs and outputs share one buffer, so it needs the larger count. Stereo main with stereo
    // sidechain gives 4 channels and sideFirst 2; main off with a mono sidechain gives 2 channels
    // and sideFirst 0.
    const int channels = juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
    const int sideFirst = p.getChannelIndexInProcessBlockBuffer (true, 1, 0);
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    std::array<std::vector<float>, 2> out;

    for (int block = 0; block < 100; ++block) // one second
    {
        // processBlock left its output in these channels. Without the clear, that output would
        // come back as main input in the next block.
        buffer.clear();
        for (int ch = 0; ch < side.size(); ++ch)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample (sideFirst + ch, n, wender::test::sineAt (rate, 330.0, block * blockSize + n, 0.1));
        // Block 70 puts the NaN at sample 70 * 480 + 5 = 33605, about 0.7 s in, when the sidechain
        // has already taken over.
        if (injectNan && block == 70)
            buffer.setSample (sideFirst, 5, std::numeric_limits<float>::quiet_NaN());
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out[(size_t) ch].insert (out[(size_t) ch].end(), buffer.getReadPointer (ch),
                                     buffer.getReadPointer (ch) + blockSize);
    }
    return out;
}

// Covers the half-open range from..to, so to may equal the size but not exceed it.
double peak (const std::vector<float>& x, size_t from, size_t to)
{
    double m = 0.0;
    for (size_t i = from; i < to; ++i)
        m = std::max (m, (double) std::abs (x[i]));
    return m;
}
} // namespace

TEST (Sidechain, StandsInForASilentMainInputInEveryLayout)
{
    struct Case
    {
        const char* name;
        Set mainIn, side;
    };
    const Case cases[] = {
        { "main stereo, stereo sidechain", Set::stereo(), Set::stereo() },
        { "main stereo, mono sidechain", Set::stereo(), Set::mono() },
        // With the main input off the sidechain shares the output's buffer channels.
        { "main off, stereo sidechain", Set::disabled(), Set::stereo() },
        { "main off, mono sidechain", Set::disabled(), Set::mono() },
    };
    const auto halfSecond = (size_t) (rate / 2);
    const auto latency = (size_t) 1465;

    for (const auto& c : cases)
    {
        const auto out = renderSidechainOnly (c.mainIn, c.side);
        for (int ch = 0; ch < 2; ++ch)
        {
            // Silent until the sidechain takes over, then the tone on both channels.
            EXPECT_LT (peak (out[(size_t) ch], 0, halfSecond), 1e-6) << c.name << " ch " << ch;
            // Measuring starts at 24000 + 1465 + 960 = 26425, which leaves two blocks of margin
            // after the delayed takeover.
            EXPECT_GT (peak (out[(size_t) ch], halfSecond + latency + 2 * blockSize, out[0].size()), 0.09)
                << c.name << " ch " << ch;
        }
    }
}

TEST (Sidechain, ABadSampleDoesNotSilenceTheSession)
{
    const auto out = renderSidechainOnly (Set::disabled(), Set::stereo(), true);
    for (const auto& ch : out)
        for (auto x : ch)
            ASSERT_TRUE (std::isfinite (x) && std::abs (x) <= 1.0f);
    // Still singing in the last tenth of a second.
    EXPECT_GT (peak (out[0], out[0].size() - 4800, out[0].size()), 0.09);
}
