/*
 * Builds a working editor over its own processor and leaves it in mid-phrase for a still picture.
 * The constructor runs in a fixed order: preset and mode, then the editor with its timer stopped
 * and its models seeded, then the held notes or the chord. Last come sixty ticks of made-up
 * display values, with the editor's timer callback called by hand after each one.
 */
#include "EditorSheet.h"

#include "DisplayFeed.h"
#include "ParameterIds.h"
#include "WenderProcessor.h"
#include "presets/FactoryPresets.h"
#include "ui/editor/WenderEditor.h"

#include <cmath>

namespace wender::snapshot
{
namespace
{
// Falls back to the first preset when no name matches exactly.
int presetNamed (const juce::String& name)
{
    for (size_t i = 0; i < factoryPresets.size(); ++i)
        if (name == factoryPresets[i].name)
            return (int) i;
    return 0;
}
} // namespace

struct EditorSheet::Session
{
    Session()
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
    }

    void set (const juce::String& id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    /** A sung phrase as the display values show it: vowels gliding, voices breathing. */
    void sing (int ticks)
    {
        auto& display = processor.engine.display;
        for (int t = 0; t < ticks; ++t)
        {
            displayfeed::gate (display, 0.3f + 0.1f * std::sin (0.3f * (float) t), 1.0f);
            displayfeed::singVowel (display, (t / 12) % 5);
            // Each voice drops to 0.01 for two ticks in every 16, five ticks apart from the next:
            // voice 1 breathes at t = 11 and 12, where (t + 5) % 16 is 0 and 1.
            for (int v = 0; v < 4; ++v)
                display.voiceLevel[v].store (((t + 5 * v) % 16) < 2 ? 0.01f : 0.06f + 0.02f * (float) v);
            display.leadLevel.store (0.15f);
            editor->timerCallback();
        }
    }

    // Declared before the editor, which is built on it, so that the editor is destroyed first.
    WenderProcessor processor;
    std::unique_ptr<WenderEditor> editor;
};

EditorSheet::EditorSheet (bool midi) : session (std::make_unique<Session>())
{
    auto& s = *session;
    s.processor.setCurrentProgram (presetNamed (midi ? "MIDI keys" : "Gospel stack"));
    if (midi)
        s.set (ids::harmMode, 3.0f);

    s.editor = std::make_unique<WenderEditor> (s.processor);
    s.editor->stopTimer();
    s.editor->getMouthView().getModel().seedRandom (20261214);
    s.editor->getVoiceStage().getModel().seedRandom (20261214);
    addAndMakeVisible (*s.editor);

    if (midi)
    {
        for (auto note : { 55, 60, 64, 69 })
            s.processor.engine.display.heldNotes[note].store (true);
        // A note just played, by a clock of the sheet's own: the lamp shows lit on every run.
        s.editor->getCanvas().clock = [] { return (juce::uint32) 100000; };
        s.processor.engine.display.lastMidiMillis.store (100000);
    }
    else
    {
        s.processor.engine.display.chordCode.store (0x9000 + 0x489);
    }

    s.sing (60);
}

EditorSheet::~EditorSheet() = default;

void EditorSheet::resized() { session->editor->setBounds (getLocalBounds()); }

} // namespace wender::snapshot
