/*
 * Sets up six independent pairs of processor and voice stage in a two-column grid, each brought to
 * a different situation before anything is painted. The constructor does that work: it sizes the
 * stages, applies voice settings, then writes made-up levels into each processor's display state
 * and ticks its stage by hand. Layout afterwards only moves the stages, and painting adds the
 * backdrop and captions.
 */
#include "StageSheet.h"

#include "ParameterIds.h"
#include "PointerEvents.h"
#include "WenderProcessor.h"
#include "ui/look/DrawingKit.h"
#include "ui/stage/VoiceStage.h"
#include "ui/editor/WenderEditor.h"

#include <cmath>

namespace wender::snapshot
{

// The processor is declared before the stage because the stage is built from it and has to be
// destroyed first.
struct StageSheet::Station
{
    explicit Station (const juce::String& c) : caption (c) { stage.getModel().seedRandom (20261214); }

    void set (const juce::String& id, float value)
    {
        // Callers pass values in the parameter's own units, and the host call expects 0 to 1.
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    /** Sings for a while: each on voice at its own level with a fresh onset now and then. */
    void sing (int ticks, float lead = 0.15f)
    {
        auto& display = processor.engine.display;
        for (int t = 0; t < ticks; ++t)
        {
            for (int v = 0; v < 4; ++v)
            {
                // The offset of five ticks staggers the voices' quiet gaps: voice 0 drops to 0.01
                // at ticks 0 and 1, voice 1 at ticks 11 and 12.
                const auto phrase = (t + 5 * v) % 16;
                display.voiceLevel[v].store (
                    phrase < 2 ? 0.01f : 0.06f + 0.025f * (float) v + 0.02f * std::sin (0.4f * (float) t));
            }
            display.leadLevel.store (lead);
            stage.tick();
        }
    }

    juce::String caption;
    WenderProcessor processor;
    ui::VoiceStage stage { WenderEditor::contextFor (processor) };
};

StageSheet::StageSheet()
{
    for (const auto* caption : { "Scale, four voices singing", "One off, one hovered, one dragged", "Fixed", "Chord",
                                 "MIDI, two held notes", "At rest" })
    {
        stations.push_back (std::make_unique<Station> (caption));
        stations.back()->stage.setSize (634, 240);
        addAndMakeVisible (stations.back()->stage);
    }

    for (auto& s : stations)
    {
        s->set (ids::voice (3, "on"), 1.0f);
        s->set (ids::voice (4, "on"), 1.0f);
        s->set (ids::voice (3, "level"), -9.0f);
        s->set (ids::voice (4, "level"), 3.0f);
    }

    stations[0]->sing (40);

    auto& handled = *stations[1];
    handled.set (ids::voice (3, "on"), 0.0f);
    handled.sing (30);
    handled.stage.mouseMove (pointerAt (handled.stage, handled.stage.getModel().voicePosition (1)));
    // No mouse up follows, so the drag is still in progress when the sheet is painted.
    handled.stage.mouseDown (pointerAt (handled.stage, handled.stage.getModel().voicePosition (0)));
    handled.stage.mouseDrag (pointerAt (handled.stage, { 200.0f, 70.0f }));
    handled.sing (6);

    auto& fixed = *stations[2];
    fixed.set (ids::harmMode, 1.0f);
    fixed.set (ids::voice (1, "interval"), -5.0f);
    fixed.set (ids::voice (4, "interval"), 12.0f);
    fixed.sing (40);

    auto& chord = *stations[3];
    chord.set (ids::harmMode, 2.0f);
    chord.set (ids::harmVoicing, 2.0f);
    chord.sing (40);

    auto& midi = *stations[4];
    midi.set (ids::harmMode, 3.0f);
    midi.set (ids::voice (1, "level"), -6.0f);
    midi.set (ids::voice (2, "level"), -15.0f);
    midi.processor.engine.display.heldNotes[60].store (true);
    midi.processor.engine.display.heldNotes[67].store (true);
    midi.sing (40);

    auto& rest = *stations[5];
    rest.sing (20);
    rest.sing (120, 0.0f);
    // Levels are cleared by hand and ticked directly, since another call to sing would write them
    // again.
    for (int v = 0; v < 4; ++v)
        rest.processor.engine.display.voiceLevel[v].store (0.0f);
    for (int t = 0; t < 120; ++t)
        rest.stage.tick();
}

// Defaulted here, where Station is complete, because the unique pointers need that to delete it.
StageSheet::~StageSheet() = default;

void StageSheet::resized()
{
    // Steps are stage size plus gap, 634 + 24 and 240 + 38, so index 3 lands at 682, 318.
    for (size_t i = 0; i < stations.size(); ++i)
        stations[i]->stage.setTopLeftPosition (24 + (int) (i % 2) * 658, 40 + (int) (i / 2) * 278);
}

void StageSheet::paint (juce::Graphics& g)
{
    paintBackdrop (g, getLocalBounds().toFloat());

    for (size_t i = 0; i < stations.size(); ++i)
        drawCaption (g, stations[i]->caption,
                     { 24.0f + (float) (i % 2) * 658.0f, 20.0f + (float) (i / 2) * 278.0f, 634.0f, 12.0f }, 8.0f, 0.6f,
                     juce::Justification::centredLeft);
}

} // namespace wender::snapshot
