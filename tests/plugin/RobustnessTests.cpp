/*
 * Drives the processor with non-finite parameter values and with sample rates from negative to 768
 * kHz, then judges the output samples. In the parameter tests runBlocks feeds a vowel with a note
 * held. The caller keeps the read offset, so the signal continues from one call to the next while
 * a value is changed in between. The rate test instead compares the output, sample by sample, with
 * the input moved by the reported latency.
 */
#include "EngineDriver.h"
#include "Signals.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace testing_helpers;

namespace
{
struct Peak
{
    bool finite = true;
    float peak = 0.0f;
};

/** Runs blocks of the signal (both channels) from the given offset, with a note held, and
    returns whether the output stayed finite and its peak. */
Peak runBlocks (WenderProcessor& p, const std::vector<float>& in, int& offset, int numBlocks, int blockSize)
{
    Peak result;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // The note-on goes into the first block of the call, and midi is cleared after that block. No
    // note-off follows, so the note is still held when the next call sends it again.
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
    for (int b = 0; b < numBlocks; ++b)
    {
        // The read position wraps at the end of the signal, so a caller may ask for more samples
        // than in holds, but in must not be empty.
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample (ch, n, in[(size_t) ((offset + n) % (int) in.size())]);
        offset += blockSize;
        p.processBlock (buffer, midi);
        midi.clear();
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < blockSize; ++n)
            {
                const float y = buffer.getSample (ch, n);
                result.finite = result.finite && std::isfinite (y);
                // An infinite sample would otherwise become the peak. The peak therefore describes
                // finite samples, and finite stays false after one bad sample.
                if (std::isfinite (y))
                    result.peak = std::max (result.peak, std::abs (y));
            }
    }
    return result;
}
} // namespace

TEST (BadParameterValues, NonFiniteValuesNeverReachTheSound)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const auto in = wender::test::steadyVowel (48000.0, 48000, 196.0, 0.5);

    for (int index = 0; index < wender::numParams; ++index)
    {
        // A new processor for each parameter keeps the bad values of one from affecting the result
        // of the next.
        WenderProcessor p;
        set (p, "harm_mode", 2.0f); // Chord: the held note counts
        set (p, "v3_on", 1.0f);
        set (p, "v4_on", 1.0f);
        p.prepareToPlay (48000.0, 256);
        auto* param = p.getParameters()[index];
        // This is the atomic behind the parameter. Storing into it below skips the parameter's own
        // conversion and its listeners, so a value that conversion might alter arrives as written.
        auto* raw = p.apvts.getRawParameterValue (dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID());
        const auto name = param->getName (100);
        int offset = 0;
        runBlocks (p, in, offset, 40, 256);

        // As a host sends it (normalised), then as anything upstream could leave it.
        param->setValueNotifyingHost (nan);
        auto r = runBlocks (p, in, offset, 20, 256);
        EXPECT_TRUE (r.finite) << name << " set to NaN";
        EXPECT_LE (r.peak, 1.0f) << name;

        // The three values follow one another on the same instance with no good value between
        // them, so each run starts from whatever state the previous one left.
        for (float bad : { nan, inf, -inf })
        {
            raw->store (bad);
            r = runBlocks (p, in, offset, 20, 256);
            EXPECT_TRUE (r.finite) << name << " raw " << bad;
            EXPECT_LE (r.peak, 1.0f) << name << " raw " << bad;
        }

        // Sound comes back once the value is good again.
        param->setValueNotifyingHost (param->getDefaultValue());
        r = runBlocks (p, in, offset, 40, 256);
        EXPECT_TRUE (r.finite) << name;
        // A processor that stayed finite by falling silent for good would pass the checks above
        // and fail here.
        EXPECT_GT (r.peak, 0.05f) << name;
    }
}

TEST (BadParameterValues, ReplacedByTheLastFiniteValueOrTheDefault)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto in = wender::test::steadyVowel (48000.0, 4800, 196.0, 0.5);
    WenderProcessor p;
    p.prepareToPlay (48000.0, 256);
    int offset = 0;

    // Never finite since construction: the default.
    p.apvts.getRawParameterValue ("harm_voices")->store (nan);
    // One block is enough for the processor to read the parameters. getLastParams then shows what
    // reached the engine in place of the NaN.
    runBlocks (p, in, offset, 1, 256);
    EXPECT_EQ (p.engine.getLastParams().voicesDb, -3.0f);

    // Finite once: that value stays.
    set (p, "harm_lead", -20.0f);
    set (p, "v2_detune", 17.0f);
    // The processor needs this block to read -20 and 17 while they are in place. Without it the
    // bad values below would overwrite them unread.
    runBlocks (p, in, offset, 1, 256);
    p.apvts.getRawParameterValue ("harm_lead")->store (std::numeric_limits<float>::infinity());
    // The index follows the parameter order, so 31 must change if a parameter is inserted before
    // v2_detune.
    p.getParameters()[31]->setValueNotifyingHost (nan); // v2_detune
    runBlocks (p, in, offset, 1, 256);
    EXPECT_EQ (p.engine.getLastParams().leadDb, -20.0f);
    EXPECT_EQ (p.engine.getLastParams().detuneCents[1], 17.0f);
}

TEST (SampleRates, AnyRateIsSafeAndTheLatencyMatchesTheOutput)
{
    for (double rate : { -48000.0, 0.0, 1000.0, 4000.0, 6000.0, 8000.0, 22050.0, 384000.0, 768000.0 })
    {
        // Both limits count as supported and both are in the list above. Other rates must still
        // run without throwing, report zero latency and pass the input through unchanged.
        const bool supported = rate >= 22050.0 && rate <= 384000.0;
        WenderProcessor p;
        p.setCurrentProgram (17); // "Bypass": harmony off, so the output is the input moved by the latency
        EXPECT_NO_THROW (p.setRateAndBufferSizeDetails (rate, 512)) << rate;
        EXPECT_NO_THROW (p.prepareToPlay (rate, 512)) << rate;

        const int latency = p.getLatencySamples();
        EXPECT_EQ (latency, supported ? wender::test::expectedLatency (rate) : 0) << rate;

        // A decaying tone burst.
        const int length = latency + 4096;
        // The burst stops at sample 2000 and the run lasts 4096 samples beyond the latency, so the
        // whole delayed burst is compared, with silence after it.
        std::vector<float> in ((size_t) length, 0.0f);
        for (int n = 0; n < 2000; ++n)
            in[(size_t) n] = 0.05f * (float) std::sin (0.05 * n) * (float) std::exp (-n / 800.0);

        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        for (int start = 0; start < length; start += 512)
        {
            // With zero latency the 4096 samples make eight full blocks. With a latency that is no
            // multiple of 512 the last block is shorter, which also tries a size below the
            // prepared one.
            const int n = std::min (512, length - start);
            buffer.setSize (2, n, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, in.data() + start, n);
            EXPECT_NO_THROW (p.processBlock (buffer, midi)) << rate;
            midi.clear();
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        }

        double worst = 0.0;
        bool finite = true;
        for (int n = 0; n < length; ++n)
        {
            finite = finite && std::isfinite (out[(size_t) n]);
            const float expected = n < latency ? 0.0f : in[(size_t) (n - latency)];
            // In range the soft clipper bends a 0.05 peak by under 0.1 %; outside it nothing touches the input.
            const float allowed = supported ? 0.001f * std::abs (expected) + 1e-7f : 0.0f;
            // Keeps the largest excess over the allowance, so it stays 0 when the samples all
            // pass. At a supported rate an expected 0.05 may be off by 0.0000501. A NaN compares
            // false here and leaves worst unchanged, which is why finite is tracked as well.
            worst = std::max (worst, (double) (std::abs (out[(size_t) n] - expected) - allowed));
        }
        EXPECT_TRUE (finite) << rate;
        EXPECT_LE (worst, 0.0) << rate;
        EXPECT_TRUE (p.engine.display.heldNotes[60].load()) << "MIDI is read at " << rate;
    }
}
