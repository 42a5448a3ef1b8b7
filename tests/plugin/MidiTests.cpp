/*
 * Sends MIDI through processBlock and checks what the engine makes of it: which keys count as
 * held, and at which sample a note begins to sound. The first test walks one processor through a
 * chain of steps, reading the held notes from the engine's display data after each block. The
 * second sends a note with a block of no samples. The last renders a tone before and during the
 * note and looks for the first output that is not silent.
 */
#include "Signals.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
std::vector<int> held (WenderProcessor& p)
{
    // Collected from the lowest note up, so the expected lists have to be in ascending order.
    std::vector<int> notes;
    for (int n = 0; n < 128; ++n)
        if (p.engine.display.heldNotes[n].load())
            notes.push_back (n);
    return notes;
}
} // namespace

TEST (Midi, HostEventsUpdateTheHeldNotes)
{
    using M = juce::MidiMessage;
    struct Step
    {
        const char* name;
        std::vector<M> events;
        std::vector<int> expected;
    };
    // The steps share one processor, and each begins with the keys and pedal the one before it
    // left, so they cannot be reordered or removed singly. Channels do not keep notes apart: a
    // pedal on channel 5 holds a key released on channel 1, and all notes off on channel 12 clears
    // a key pressed on channel 1. The pedal is down from value 64 and up at 63.
    const std::vector<Step> steps = {
        { "note-ons on several channels",
          { M::noteOn (1, 60, (juce::uint8) 90), M::noteOn (16, 64, (juce::uint8) 1),
            M::noteOn (3, 67, (juce::uint8) 127) },
          { 60, 64, 67 } },
        { "note-off", { M::noteOff (16, 64) }, { 60, 67 } },
        { "velocity 0 releases", { M::noteOn (1, 67, (juce::uint8) 0) }, { 60 } },
        { "other events are ignored",
          { M::controllerEvent (1, 1, 127), M::pitchWheel (1, 100), M::programChange (1, 3) },
          { 60 } },
        { "all sound off on channel 9", { M::noteOn (1, 72, (juce::uint8) 100), M::controllerEvent (9, 120, 0) }, {} },
        { "all notes off on channel 12", { M::noteOn (1, 48, (juce::uint8) 100), M::allNotesOff (12) }, {} },
        { "a release in the same block as its press",
          { M::noteOn (2, 50, (juce::uint8) 100), M::noteOff (2, 50) },
          {} },
        { "a chord held through the pedal",
          { M::noteOn (1, 60, (juce::uint8) 90), M::noteOn (1, 64, (juce::uint8) 90), M::controllerEvent (1, 64, 127),
            M::noteOff (1, 60), M::noteOff (1, 64) },
          { 60, 64 } },
        { "a key pressed again under the pedal", { M::noteOn (1, 64, (juce::uint8) 90) }, { 60, 64 } },
        { "the pedal lifts: only the key still down stays", { M::controllerEvent (1, 64, 0) }, { 64 } },
        { "pedal on another channel, key released", { M::controllerEvent (5, 64, 64), M::noteOff (1, 64) }, { 64 } },
        { "all notes off under the pedal",
          { M::noteOn (1, 67, (juce::uint8) 90), M::controllerEvent (3, 123, 0) },
          {} },
        { "reset all controllers lifts the pedal",
          { M::noteOn (1, 48, (juce::uint8) 90), M::noteOff (1, 48), M::controllerEvent (1, 121, 0) },
          {} },
        { "pedal value 63 is up",
          { M::noteOn (1, 50, (juce::uint8) 90), M::controllerEvent (1, 64, 63), M::noteOff (1, 50) },
          {} },
    };

    WenderProcessor p;
    p.prepareToPlay (48000.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);
    for (const auto& step : steps)
    {
        juce::MidiBuffer midi;
        // Successive samples keep the events in the order listed, which decides the result when a
        // press and its release share a block.
        int position = 0;
        for (const auto& e : step.events)
            midi.addEvent (e, position++);
        buffer.clear();
        p.processBlock (buffer, midi);
        EXPECT_EQ (held (p), step.expected) << step.name;
        EXPECT_EQ (midi.getNumEvents(), (int) step.events.size()) << "MIDI is left in the buffer";
    }
}

TEST (Midi, ZeroLengthBlockStillTakesNotes)
{
    WenderProcessor p;
    p.prepareToPlay (48000.0, 128);
    // The event sits at sample 0, which is already past the end of this block, so a loop over
    // samples alone would never reach it.
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 80), 0);
    p.processBlock (empty, midi);
    EXPECT_EQ (held (p), std::vector<int> { 61 });
    EXPECT_GT (p.engine.display.lastMidiMillis.load(), 0);
}

TEST (Midi, NoteTakesEffectInTheControlBlockThatHoldsItsSample)
{
    // MIDI mode with the lead muted: voice 1 sings only while a key is held, so the first
    // output sample that is not silent marks where the note took effect.
    struct Case
    {
        int preRoll;  // samples before the block with the note
        int position; // the note-on's sample in that block
        int expected; // first sample of its control block, counted from the block's start
    };
    // A note applies from the start of the 32-sample control block it falls in. 48128 is a
    // multiple of 32, so there sample 300 goes back to 9 * 32 = 288. After 48138 samples the grid
    // is 10 ahead: 300 + 10 = 310 goes back to 288, which is 278 in this block. For 5 the start
    // would be -10, so the note applies from 0.
    const Case cases[] = {
        { 48128, 300, 288 },  { 48128, 0, 0 },     { 48128, 31, 0 },
        { 48128, 1023, 992 }, { 48138, 300, 278 }, // the block starts 10 samples into a control block
        { 48138, 5, 0 },                           // its control block began in the previous block: applies at once
    };
    for (const auto& c : cases)
    {
        // A new processor for each case starts the control grid at zero, so the pre-roll alone
        // sets its phase.
        WenderProcessor p;
        testing_helpers::set (p, "harm_mode", 3.0f);
        testing_helpers::set (p, "harm_lead", -60.0f);
        testing_helpers::set (p, "harm_humanize", 0.0f);
        testing_helpers::set (p, "gate_on", 0.0f);
        p.setRateAndBufferSizeDetails (48000.0, 1024);
        p.prepareToPlay (48000.0, 1024);

        int done = 0;
        juce::MidiBuffer midi;
        // The running count is shared by the pre-roll and the tested block, so the tone goes on
        // without a jump between them.
        const auto tone = [&done] (juce::AudioBuffer<float>& b) {
            for (int n = 0; n < b.getNumSamples(); ++n, ++done)
                for (int ch = 0; ch < 2; ++ch)
                    b.setSample (ch, n, wender::test::sineAt (48000.0, 220.0, done, 0.2));
        };
        while (done < c.preRoll)
        {
            // 48128 is 47 full blocks; 48138 adds a last block of 10 samples, which is what moves
            // the grid.
            juce::AudioBuffer<float> pre (2, std::min (1024, c.preRoll - done));
            tone (pre);
            p.processBlock (pre, midi);
        }

        juce::AudioBuffer<float> buffer (2, 1024);
        tone (buffer);
        midi.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 100), c.position);
        p.processBlock (buffer, midi);

        // Stays -1 if nothing sounds, which matches no expected value. The test is for exact zero,
        // so even a faint leak of the lead would be found as an early start.
        int first = -1;
        for (int n = 0; n < 1024 && first < 0; ++n)
            if (buffer.getSample (0, n) != 0.0f || buffer.getSample (1, n) != 0.0f)
                first = n;
        EXPECT_EQ (first, c.expected) << "note at " << c.position << " after " << c.preRoll;
    }
}
