#include "TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
std::vector<int> held (WenderProcessor& p)
{
    std::vector<int> notes;
    for (int n = 0; n < 128; ++n)
        if (p.engine.heldNotes[n].load())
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
    const std::vector<Step> steps = {
        { "note-ons on several channels", { M::noteOn (1, 60, (juce::uint8) 90), M::noteOn (16, 64, (juce::uint8) 1), M::noteOn (3, 67, (juce::uint8) 127) }, { 60, 64, 67 } },
        { "note-off", { M::noteOff (16, 64) }, { 60, 67 } },
        { "velocity 0 releases", { M::noteOn (1, 67, (juce::uint8) 0) }, { 60 } },
        { "other events are ignored", { M::controllerEvent (1, 64, 127), M::pitchWheel (1, 100), M::programChange (1, 3) }, { 60 } },
        { "all sound off on channel 9", { M::noteOn (1, 72, (juce::uint8) 100), M::controllerEvent (9, 120, 0) }, {} },
        { "all notes off on channel 12", { M::noteOn (1, 48, (juce::uint8) 100), M::allNotesOff (12) }, {} },
        { "a release in the same block as its press", { M::noteOn (2, 50, (juce::uint8) 100), M::noteOff (2, 50) }, {} },
    };

    WenderProcessor p;
    p.prepareToPlay (48000.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);
    for (const auto& step : steps)
    {
        juce::MidiBuffer midi;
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
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 80), 0);
    p.processBlock (empty, midi);
    EXPECT_EQ (held (p), std::vector<int> { 61 });
    EXPECT_GT (p.engine.lastMidiMillis.load(), 0);
}
