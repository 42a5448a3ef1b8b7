/*
 * Checks the processor's bypass path: the delayed dry signal, MIDI tracking, and the transitions
 * into and out of bypass. The tests feed synthetic signals block by block through processBlock or
 * processBlockBypassed and compare the collected output with the input or with reference runs.
 * Each processor has its layout or parameters set first, is then prepared, and only then receives
 * blocks, because its state carries over from one block to the next.
 */
#include "Signals.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace testing_helpers;

namespace
{
constexpr double rate = 48000.0;

/** A sung vowel at 220 Hz with 5.5 Hz vibrato of a third of a semitone. */
std::vector<float> singer (int length, double amplitude)
{
    return wender::test::sungVowel (
        rate, length, [] (int i) { return wender::test::withVibrato (220.0, 1.0 / 3.0, 5.5, i, rate); }, amplitude);
}

/** Feeds the signal to both channels in blocks of the given sizes (repeated), bypassing the blocks
    the predicate picks, and returns output channel 0. */
std::vector<float> run (WenderProcessor& p, const std::vector<float>& in, const std::vector<int>& blockSizes,
                        const std::function<bool (int block)>& bypassed,
                        const std::function<void (int block, juce::MidiBuffer&)>& midiFor = {})
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int start = 0;
    for (int block = 0; start < (int) in.size(); ++block)
    {
        // The sizes repeat in a cycle, and the last block is cut to what remains of the input.
        // With 96000 samples in blocks of 512, 187 full blocks are followed by one of 256.
        const int n = std::min (blockSizes[(size_t) block % blockSizes.size()], (int) in.size() - start);
        // The last argument avoids reallocating when a block fits the memory already held; old
        // contents need not survive, since both channels are overwritten next.
        buffer.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, in.data() + start, n);
        // The buffer is shared by all blocks, so events from the previous one must not be
        // delivered again.
        midi.clear();
        // The default is an empty function, and calling that would throw.
        if (midiFor)
            midiFor (block, midi);
        if (bypassed (block))
            p.processBlockBypassed (buffer, midi);
        else
            p.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        start += n;
    }
    return out;
}

void prepare (WenderProcessor& p)
{
    p.setRateAndBufferSizeDetails (rate, 512);
    p.prepareToPlay (rate, 512);
}

// The largest jump between neighbouring samples in [from, to), used as a measure of clicks. Each
// sample is compared with the one before it, so the range starts at index 1 at the earliest.
float largestStep (const std::vector<float>& x, int from, int to)
{
    float step = 0.0f;
    for (int i = std::max (from, 1); i < to; ++i)
        step = std::max (step, std::abs (x[(size_t) i] - x[(size_t) i - 1]));
    return step;
}
} // namespace

TEST (Bypass, OutputIsTheInputDelayedByTheLatencyUntouched)
{
    // Peaks above 1 show that nothing clips the bypassed signal; a block longer than the
    // engine's largest part and odd sizes show that the delay holds across any split. The two
    // input channels differ, so a swap or a mix would show; a mono input feeds both outputs.
    using Set = juce::AudioChannelSet;
    const auto left = singer (60000, 1.4);
    const auto right = wender::test::sine (rate, 60000, 310.0, 0.7);
    const std::vector<int> blockSizes { 512, 100, 9000, 1, 333 };

    for (const auto& [in, out] : { std::pair { Set::stereo(), Set::stereo() }, std::pair { Set::mono(), Set::mono() },
                                   std::pair { Set::mono(), Set::stereo() } })
    {
        WenderProcessor p;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        // The processor's second input bus is switched off, so the buffer holds main channels
        // only.
        layout.inputBuses.add (Set::disabled());
        layout.outputBuses.add (out);
        // The layout has to be accepted before prepare, which sets the processor up for it.
        ASSERT_TRUE (p.setBusesLayout (layout)) << in.getDescription() << " to " << out.getDescription();
        prepare (p);
        const int latency = p.getLatencySamples();
        // Pins the reported latency at 48 kHz, as the expected output below is computed from it.
        ASSERT_EQ (latency, 1465);

        const int numOut = out.size();
        std::vector<std::vector<float>> got ((size_t) numOut);
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
        for (int block = 0, start = 0; start < 60000; ++block)
        {
            // One cycle of sizes covers 9946 samples. Six cycles reach 59676, so the last block,
            // nominally 512, is cut to 324.
            const int n = std::min (blockSizes[(size_t) block % blockSizes.size()], 60000 - start);
            buffer.setSize (numOut, n, false, false, true);
            // With mono in and stereo out, channel 1 gets no input. Clearing it keeps the previous
            // block's output from posing as input there.
            buffer.clear();
            buffer.copyFrom (0, 0, left.data() + start, n);
            if (in.size() == 2)
                buffer.copyFrom (1, 0, right.data() + start, n);
            p.processBlockBypassed (buffer, midi);
            for (int ch = 0; ch < numOut; ++ch)
                got[(size_t) ch].insert (got[(size_t) ch].end(), buffer.getReadPointer (ch),
                                         buffer.getReadPointer (ch) + n);
            start += n;
        }

        for (int ch = 0; ch < numOut; ++ch)
        {
            // Only a stereo input has a right signal of its own; in the mono cases each output
            // channel must match the left one.
            const auto& source = in.size() == 2 && ch == 1 ? right : left;
            for (int n = 0; n < 60000; ++n)
            {
                // Silence comes out until the delay has filled: samples 0 to 1464 are zero, and
                // sample 1465 is the first input sample. The comparison is exact, so even a tiny
                // gain or rounding change fails.
                const float expected = n < latency ? 0.0f : source[(size_t) (n - latency)];
                ASSERT_EQ (got[(size_t) ch][(size_t) n], expected)
                    << in.getDescription() << " to " << out.getDescription() << ", channel " << ch << ", sample " << n;
            }
        }
    }
}

TEST (Bypass, MidiIsReadWhileBypassed)
{
    using M = juce::MidiMessage;
    // One block of the scenario. The steps run in order on a single processor, so held is the full
    // set of keys down after the step, not just the change the step makes.
    struct Step
    {
        const char* name;
        bool bypassed;
        std::vector<M> events;
        std::vector<int> held;
    };
    const std::vector<Step> steps = {
        { "held while playing",
          false,
          { M::noteOn (1, 60, (juce::uint8) 100), M::noteOn (1, 64, (juce::uint8) 100) },
          { 60, 64 } },
        { "released during bypass", true, { M::noteOff (1, 60) }, { 64 } },
        { "pressed during bypass", true, { M::noteOn (1, 67, (juce::uint8) 90) }, { 64, 67 } },
        { "back in: the voices sing what is held now", false, {}, { 64, 67 } },
        { "all notes off during bypass", true, { M::allNotesOff (5) }, {} },
        { "back in with nothing held", false, {}, {} },
    };

    WenderProcessor p;
    // Set before prepare, so the first block already runs in this mode.
    set (p, "harm_mode", 3.0f); // MIDI
    prepare (p);
    juce::AudioBuffer<float> buffer (2, 256);
    for (const auto& step : steps)
    {
        juce::MidiBuffer midi;
        for (const auto& e : step.events)
            midi.addEvent (e, 10);
        buffer.clear();
        if (step.bypassed)
            p.processBlockBypassed (buffer, midi);
        else
            p.processBlock (buffer, midi);

        std::vector<int> held;
        // Scanning by note number gives an ascending list, which is why the expected lists are
        // written in ascending order. The all-notes-off step arrives on channel 5 yet must also
        // clear the notes pressed on channel 1.
        for (int n = 0; n < 128; ++n)
            if (p.engine.display.heldNotes[n].load())
                held.push_back (n);
        EXPECT_EQ (held, step.held) << step.name;

        // What the harmony engine is handed agrees, in and out of bypass.
        const auto& params = p.engine.getLastParams();
        // Only the first heldCount entries are read. The comparison is ordered, so the engine's
        // list has to be ascending too.
        EXPECT_EQ (std::vector<int> (params.heldNotes, params.heldNotes + params.heldCount), step.held) << step.name;
    }
}

TEST (Bypass, SwitchingInAndOutIsClickFreeAndReturnsToTheLiveSound)
{
    const auto in = singer (96000, 0.6);
    const std::vector<int> blocks { 512 };
    // In samples, bypass lasts from 30720 up to 61440.
    const int bypassFrom = 60, bypassTo = 120; // blocks

    // Two processors give the references, one never bypassed and one always bypassed. The third
    // gets the same input and switches between the two paths.
    WenderProcessor processed, bypassed, switched;
    for (auto* p : { &processed, &bypassed, &switched })
        prepare (*p);
    const auto a = run (processed, in, blocks, [] (int) { return false; });
    const auto b = run (bypassed, in, blocks, [] (int) { return true; });
    const auto s = run (switched, in, blocks, [&] (int block) { return block >= bypassFrom && block < bypassTo; });

    // The harmony differs clearly from the dry signal, so a hard switch would click.
    ASSERT_GT (largestStep (a, 0, (int) a.size()), 0.0f);
    float differs = 0.0f;
    // This range lies inside the bypassed stretch. It shows the two references are far enough
    // apart for the comparisons below to mean something.
    for (size_t i = 40000; i < 60000; ++i)
        differs = std::max (differs, std::abs (a[i] - b[i]));
    ASSERT_GT (differs, 0.2f);

    // 20 ms at 48 kHz is 960 samples, the time the output is given to settle after a switch.
    const int fade = (int) std::round (0.02 * rate);
    for (int edge : { bypassFrom * 512, bypassTo * 512 })
    {
        const int from = edge - 2000, to = edge + fade + 2000;
        // The switched output may step no more than the steeper reference does around the same
        // edge, plus a small margin. For the first edge the window runs from 28720 to 33680,
        // covering the whole fade with 2000 samples either side.
        const float allowed = std::max (largestStep (a, from, to), largestStep (b, from, to)) + 0.01f;
        EXPECT_LE (largestStep (s, from, to), allowed) << "switch at sample " << edge;
    }

    // Settled either way, the switched output is exactly one of the two: the engine kept running
    // in bypass, so nothing stale comes back.
    for (int i = bypassFrom * 512 + fade; i < bypassTo * 512; ++i)
        ASSERT_EQ (s[(size_t) i], b[(size_t) i]) << i;
    // From sample 62400 to the end the output must equal the never-bypassed run bit for bit, which
    // requires the engine's state to have advanced identically during bypass.
    for (int i = bypassTo * 512 + fade; i < (int) in.size(); ++i)
        ASSERT_EQ (s[(size_t) i], a[(size_t) i]) << i;
}
