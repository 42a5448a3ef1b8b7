/*
 * Plays a synthetic sung melody through every factory preset at three sample rates and checks that
 * the output is finite, stays within full scale and is not silent. The block length changes at
 * random from block to block, but its seed comes from the program and the rate, so a failing case
 * repeats with the same blocks. Each case gets a fresh processor and leaves nothing behind for the
 * next.
 */
#include "Signals.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** A sung melody (C4 E4 G4 A4 G4, 0.3 s a note) with a short breath before the last note. */
std::vector<float> melody (double rate, int numSamples)
{
    const double notes[] = { 60, 64, 67, 69, 67 };
    const int noteLength = (int) (0.3 * rate);
    return wender::test::sungVowel (rate, numSamples, [&] (int i) {
        // Five notes last 1.5 s and play asks for 1.6 s, so the index is held at the last note.
        const int k = std::min (i / noteLength, 4);
        if (k == 4 && i % noteLength < noteLength / 5)
            return 0.0;
        // Equal temperament from note 69 at 440 Hz: note 60 gives about 261.6 Hz.
        return 440.0 * std::pow (2.0, (notes[k] - 69.0) / 12.0);
    });
}

struct Result
{
    bool finite = true;
    float peak = 0.0f;
    // Sum of squares over both channels in the second half of the run.
    double tailEnergy = 0.0;
};

/** Plays the melody through a fresh processor, with the host changing the block size every block. */
Result play (int program, double rate, int seed)
{
    WenderProcessor p;
    p.setCurrentProgram (program);
    const int maxBlock = 1024;
    p.setRateAndBufferSizeDetails (rate, maxBlock);
    p.prepareToPlay (rate, maxBlock);

    const int total = (int) (1.6 * rate);
    const auto in = melody (rate, total);
    juce::AudioBuffer<float> buffer (2, maxBlock);
    juce::MidiBuffer midi;
    juce::Random random (seed);
    Result r;

    for (int start = 0; start < total;)
    {
        // The end of the range is exclusive, hence the + 1: blocks have 1 to 1024 samples, never
        // more than prepareToPlay was told.
        const int n = std::min (total - start, random.nextInt ({ 1, maxBlock + 1 }));
        // The last argument keeps the memory allocated for maxBlock. Old contents need not
        // survive, as both channels are overwritten next.
        buffer.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, in.data() + start, n);

        midi.clear();
        if (start == 0) // for the MIDI presets: a C major triad under the melody
            for (int note : { 48, 52, 55 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float y = buffer.getSample (ch, i);
                // Kept apart from the peak because std::max holds on to the old peak when the new
                // sample is NaN.
                r.finite = r.finite && std::isfinite (y);
                r.peak = std::max (r.peak, std::abs (y));
                if (start + i > total / 2)
                    r.tailEnergy += (double) y * y;
            }
        start += n;
    }
    return r;
}
} // namespace

TEST (PresetStress, EveryPresetAtSeveralRatesWithChangingBlockSizes)
{
    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    for (int program = 0; program < 24; ++program)
        for (int r = 0; r < 3; ++r)
        {
            const auto result = play (program, rates[r], program * 3 + r);
            const auto name =
                juce::String (wender::factoryPresets[(size_t) program].name) + " at " + juce::String (rates[r]);
            EXPECT_TRUE (result.finite) << name;
            EXPECT_LE (result.peak, 1.0f) << name;
            EXPECT_GT (result.tailEnergy, 1.0) << name << ": the lead should come through";
        }
}
