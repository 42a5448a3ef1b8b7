/*
 * Drives a voice stage through pointer events, parameter edits, engine display levels and
 * hand-called ticks, with no window on screen. Most tests follow one path: build a rig, attach a
 * recording host once the starting values are in place, act on the stage, then compare parameter
 * values, model geometry or the gestures the host saw. Parameters and the engine's display values
 * belong to the processor and are shared with the stage, so a test can change them behind the
 * stage's back. Time advances for the droplets, glow and repaint requests checked here when a test
 * calls tick.
 */
#include "HostView.h"
#include "PointerEvents.h"
#include "SolidPixels.h"

#include "ParameterIds.h"
#include "WenderProcessor.h"
#include "ui/look/ValueTexts.h"
#include "ui/stage/VoiceStage.h"
#include "ui/editor/WenderEditor.h"

#include <gtest/gtest.h>

using wender::ui::VoiceStage;

namespace
{
// The plot's rectangle inside a 634 x 240 stage, so it runs from x 86 to 600 and y 40 to 192.
// Centre pan is therefore 86 + 257 = 343. Expected positions are computed from these numbers and
// hold at that size only.
constexpr float plotLeft = 86.0f, plotTop = 40.0f, plotWidth = 514.0f, plotHeight = 152.0f;

/** A stage at the editor's size on its own processor, with a fixed seed. */
struct StageRig
{
    StageRig()
    {
        // The size comes first because drop positions depend on the plot area, and the plot
        // constants above match this size.
        stage.setSize (634, 240);
        stage.getModel().seedRandom (1234);
    }

    // Dereferences the lookup at once, so the id must name an existing parameter.
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.apvts.getParameter (id); }

    /** Sets a parameter to a plain value, as the host or a voice row would. */
    void set (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        // The host call takes a value normalised to 0..1, so a plain value such as -12 dB has to
        // be converted first.
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    // Reads the plain value back, in semitones, steps or decibels, so tests compare the same units
    // they set.
    float value (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

    void press (juce::Point<float> at, int clicks = 1) { stage.mouseDown (pointerAt (stage, at, clicks)); }
    void drag (juce::Point<float> at) { stage.mouseDrag (pointerAt (stage, at)); }
    void release (juce::Point<float> at) { stage.mouseUp (pointerAt (stage, at)); }

    /** What JUCE 7 sends for a double-click: down, up, down, up, then the double-click. */
    void doubleClick (juce::Point<float> at)
    {
        // The stage sees two complete presses before the double-click itself, so anything a press
        // changes has already happened by then.
        press (at);
        release (at);
        press (at, 2);
        release (at);
        stage.mouseDoubleClick (pointerAt (stage, at, 2));
    }

    void wheel (juce::Point<float> at, float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        stage.mouseWheelMove (pointerAt (stage, at), details);
    }

    // Stands in for the audio engine by writing the display level directly. The voice counts from
    // 0 here.
    void sing (int voice, float level) { processor.engine.display.voiceLevel[voice].store (level); }

    void silence()
    {
        for (int v = 0; v < 4; ++v)
            sing (v, 0.0f);
        // The lead has a level of its own, and its glow would keep the stage repainting if it
        // stayed up.
        processor.engine.display.leadLevel.store (0.0f);
    }

    /** Ticks until the stage stops asking for repaints; -1 when it never does. */
    int ticksUntilStill (int limit = 400)
    {
        // Returns the number of the first tick that asked for no repaint, counting from 1. The
        // limit turns a stage that never rests into a failed check instead of an endless loop.
        for (int tick = 1; tick <= limit; ++tick)
            if (! stage.tick())
                return tick;
        return -1;
    }

    // Declared before the stage, so it is built first and destroyed last; the stage works on this
    // processor for its whole life.
    WenderProcessor processor;
    VoiceStage stage { WenderEditor::contextFor (processor) };
};

// Parameter ids count voices from 1, while the model, the plates and the display levels count from
// 0. So id (3, "pan") belongs to voicePosition (2).
juce::String id (int voice, const char* suffix) { return wender::ids::voice (voice, suffix); }
} // namespace

TEST (VoiceStage, PlacesDropsByPanAndTheModesVerticalQuantity)
{
    struct Case
    {
        int mode;
        float pan, interval, level;
        float x, y;
    };
    // Pan -1..1 spans the width: 0.5 lands at 257 + 0.5 * 257 = 385.5. Mode 0 runs from +7 at the
    // top to -7, mode 1 from +12 to -12, so 6 semitones sit at (12 - 6) / 24 * 152 = 38. Mode 3
    // runs from +6 dB to -36 dB, which puts -15 dB halfway at 76. Values past an axis end stay on
    // its edge.
    const Case cases[] = {
        { 0, -1.0f, 7.0f, 0.0f, plotLeft, plotTop },
        { 0, 0.0f, -7.0f, 0.0f, plotLeft + 257.0f, plotTop + plotHeight },
        { 0, 1.0f, 0.0f, 0.0f, plotLeft + plotWidth, plotTop + 76.0f },
        { 0, 0.5f, 13.0f, 0.0f, plotLeft + 385.5f, plotTop }, // beyond the axis: on its edge
        { 2, 0.0f, -14.0f, 0.0f, plotLeft + 257.0f, plotTop + plotHeight },
        { 1, 0.0f, 12.0f, 0.0f, plotLeft + 257.0f, plotTop },
        { 1, 0.0f, -12.0f, 0.0f, plotLeft + 257.0f, plotTop + plotHeight },
        { 1, 0.0f, 6.0f, 0.0f, plotLeft + 257.0f, plotTop + 38.0f },
        { 3, 0.0f, 7.0f, 6.0f, plotLeft + 257.0f, plotTop }, // MIDI: level, not interval
        { 3, 0.0f, 7.0f, -36.0f, plotLeft + 257.0f, plotTop + plotHeight },
        { 3, 0.0f, 7.0f, -60.0f, plotLeft + 257.0f, plotTop + plotHeight },
        { 3, 0.0f, -7.0f, -15.0f, plotLeft + 257.0f, plotTop + 76.0f },
    };

    for (const auto& c : cases)
    {
        // A new rig for each case, so no mode or voice setting carries over from the one before.
        StageRig rig;
        rig.set (wender::ids::harmMode, (float) c.mode);
        rig.set (id (3, "pan"), c.pan);
        rig.set (id (3, "interval"), c.interval);
        rig.set (id (3, "level"), c.level);
        const auto at = rig.stage.getModel().voicePosition (2);
        EXPECT_NEAR (at.x, c.x, 1.0e-3f) << "mode " << c.mode << " pan " << c.pan;
        EXPECT_NEAR (at.y, c.y, 1.0e-3f) << "mode " << c.mode << " interval " << c.interval << " level " << c.level;
    }
}

TEST (VoiceStage, DropRadiusGrowsWithLevelFromElevenToEighteen)
{
    // The radius is linear between -36 and +6 dB and flat below: 11 + 7 * (level + 36) / 42. At
    // -15 dB that is 11 + 3.5 = 14.5, and at 0 dB 11 + 6 = 17.
    const std::pair<float, float> cases[] = { { -60.0f, 11.0f }, { -40.0f, 11.0f }, { -36.0f, 11.0f },
                                              { -15.0f, 14.5f }, { 0.0f, 17.0f },   { 6.0f, 18.0f } };
    StageRig rig;
    for (const auto& [level, radius] : cases)
    {
        rig.set (id (2, "level"), level);
        EXPECT_NEAR (rig.stage.getModel().dropRadius (1), radius, 1.0e-4f) << level << " dB";
    }
}

TEST (VoiceStage, TheHigherVoiceWinsAnOverlapAndOffVoicesAreHit)
{
    StageRig rig;
    // Stacks all four drops on one point, so only the order of the voices can decide which is hit.
    for (int v = 1; v <= 4; ++v)
    {
        rig.set (id (v, "pan"), 0.0f);
        rig.set (id (v, "interval"), 2.0f);
    }
    rig.set (id (4, "on"), 0.0f);
    const auto at = rig.stage.getModel().voicePosition (0);
    EXPECT_EQ (rig.stage.getModel().voiceAt (at), 3); // voice 4, although off

    // Moving voices 3 and 4 to the bottom edge leaves 1 and 2 stacked, and the hit falls to the
    // higher of the pair, index 1.
    rig.set (id (4, "interval"), -7.0f);
    rig.set (id (3, "interval"), -7.0f);
    EXPECT_EQ (rig.stage.getModel().voiceAt (at), 1);
    // Reach is the radius plus 6, no more.
    const auto r = rig.stage.getModel().dropRadius (1);
    // At the default 0 dB the radius is 17, so the reach is 23: a point 22.9 to the right still
    // hits and one at 23.1 misses.
    EXPECT_EQ (rig.stage.getModel().voiceAt (at + juce::Point<float> (r + 5.9f, 0.0f)), 1);
    EXPECT_EQ (rig.stage.getModel().voiceAt (at + juce::Point<float> (r + 6.1f, 0.0f)), -1);
    EXPECT_EQ (rig.stage.parameterFor (0, "detune"), &rig.parameter (id (1, "detune")));
    // A suffix that no voice parameter has gives null, so callers must check the result before
    // using it.
    EXPECT_EQ (rig.stage.parameterFor (0, "colour"), nullptr);
}

TEST (VoiceStage, ADragIsOneGesturePerParameterAndSnapsToCentre)
{
    StageRig rig;
    // Switched off before the host view is attached, so this edit is not among the gestures it can
    // count.
    rig.set (id (3, "on"), 0.0f);
    HostView host (rig.processor);

    const auto from = rig.stage.getModel().voicePosition (2);
    rig.press (from);
    EXPECT_GT (rig.value (id (3, "on")), 0.5f) << "grabbing an off voice switches it on";
    // 8 px from the middle is a pan of 8 / 257 = 0.031, which is inside the snap range and so
    // becomes exactly 0.
    rig.drag ({ plotLeft + 257.0f + 8.0f, plotTop + 20.0f }); // within 0.04 of centre
    EXPECT_EQ (rig.value (id (3, "pan")), 0.0f);
    EXPECT_EQ (rig.value (id (3, "interval")), 5.0f);               // 7 - 14 * 20 / 152 = 5.16
    // The y lies 30 px under the plot, so the interval stops at -7. The x is outside the snap
    // range and gives a pan of 0.5.
    rig.drag ({ plotLeft + 385.5f, plotTop + plotHeight + 30.0f }); // below the axis
    rig.release ({ plotLeft + 385.5f, plotTop + plotHeight + 30.0f });

    EXPECT_NEAR (rig.value (id (3, "pan")), 0.5f, 1.0e-4f);
    EXPECT_EQ (rig.value (id (3, "interval")), -7.0f);
    EXPECT_GT (rig.value (id (3, "on")), 0.5f) << "releasing leaves it on";
    // Two drags and a release must reach the host as a single begin and end per parameter, or one
    // movement would split into several automation or undo steps.
    EXPECT_TRUE (host.isOneGesture (id (3, "pan"))) << host;
    EXPECT_TRUE (host.isOneGesture (id (3, "interval"))) << host;
    EXPECT_TRUE (host.isOneGesture (id (3, "on"))) << host;
    EXPECT_TRUE (host.allOneGesture()) << host;
    // -1 means no voice is being dragged.
    EXPECT_EQ (rig.stage.getDragIndex(), -1);
}

TEST (VoiceStage, InMidiModeADragSetsLevelUnrounded)
{
    StageRig rig;
    rig.set (wender::ids::harmMode, 3.0f);
    HostView host (rig.processor);

    rig.press (rig.stage.getModel().voicePosition (0));
    rig.drag ({ plotLeft + 100.0f, plotTop + 50.0f });
    rig.release ({ plotLeft + 100.0f, plotTop + 50.0f });

    // 50 px down the 42 dB axis is 6 - 13.82 = -7.82 dB. Intervals round to whole steps, but a
    // level must keep its fraction.
    EXPECT_NEAR (rig.value (id (1, "level")), 6.0f - 42.0f * 50.0f / 152.0f, 0.01f);
    EXPECT_EQ (rig.value (id (1, "interval")), 2.0f);
    EXPECT_TRUE (host.isOneGesture (id (1, "level"))) << host;
    EXPECT_TRUE (host.isOneGesture (id (1, "pan"))) << host;
    // Voice 1 is on by default, so the press has nothing to switch. The check asks only for
    // balanced calls, not for exactly one gesture.
    EXPECT_TRUE (host.wellFormed (id (1, "on"))) << host;
    EXPECT_EQ (host.begins (id (1, "interval")), 0) << host;
}

TEST (VoiceStage, AModeChangeMidDragLeavesNothingOpen)
{
    StageRig rig;
    HostView host (rig.processor);

    // The press happens in the default mode, so this drag is about the interval from here to the
    // release.
    rig.press (rig.stage.getModel().voicePosition (1));
    rig.drag ({ plotLeft + 300.0f, plotTop + 40.0f });
    rig.set (wender::ids::harmMode, 3.0f); // the host switches to MIDI
    // Read as an interval, 140 px down is 7 - 14 * 140 / 152 = -5.89, which rounds to -6. Read as
    // a level it would be about -32.7 dB, so the two outcomes cannot be confused.
    rig.drag ({ plotLeft + 300.0f, plotTop + 140.0f });
    rig.wheel ({ plotLeft + 300.0f, plotTop + 140.0f }, 1.0f); // no nested level gesture
    rig.release ({ plotLeft + 300.0f, plotTop + 140.0f });

    for (const auto* suffix : { "on", "interval", "level", "pan" })
        EXPECT_TRUE (host.wellFormed (id (2, suffix))) << suffix << "\n" << host;
    // No level gesture at all: neither the drag after the mode change nor the wheel may touch the
    // level, which stays at its default of 0 dB.
    EXPECT_EQ (host.begins (id (2, "level")), 0) << host;
    EXPECT_TRUE (host.isOneGesture (id (2, "interval"))) << host;
    EXPECT_EQ (rig.value (id (2, "interval")), -6.0f); // the drag kept its quantity
    EXPECT_EQ (rig.value (id (2, "level")), 0.0f);
}

TEST (VoiceStage, ClosingTheEditorMidDragEndsTheHostsGestures)
{
    StageRig rig;
    rig.set (id (3, "on"), 0.0f);
    HostView host (rig.processor);
    {
        // A second stage in its own scope, so that its destructor runs while the drag is still
        // open. The processor and the host view outlive it and can show what it left behind.
        VoiceStage stage { WenderEditor::contextFor (rig.processor) };
        stage.setSize (634, 240);
        stage.mouseDown (pointerAt (stage, stage.getModel().voicePosition (2)));
        stage.mouseDrag (pointerAt (stage, { plotLeft + 300.0f, plotTop + 40.0f }));
    } // the host closes the editor before the button comes up
    for (const auto* suffix : { "on", "interval", "pan" })
    {
        EXPECT_TRUE (host.wellFormed (id (3, suffix))) << suffix << "\n" << host;
        // Balanced calls alone would also fit a gesture that never began, so exactly one end is
        // required as well.
        EXPECT_EQ (host.ends (id (3, suffix)), 1) << suffix << "\n" << host;
    }
}

TEST (VoiceStage, HoverShineGoesWhenThePointerLeaves)
{
    StageRig rig;
    const auto at = rig.stage.getModel().voicePosition (1);
    rig.stage.mouseMove (pointerAt (rig.stage, at));
    EXPECT_EQ (rig.stage.getHoverIndex(), 1);
    // The exit event carries a point outside the stage. The hover index has to fall back to -1
    // without another move event.
    rig.stage.mouseExit (pointerAt (rig.stage, { -5.0f, -5.0f }));
    EXPECT_EQ (rig.stage.getHoverIndex(), -1);
}

TEST (VoiceStage, WithNoPlotAreaADragWritesNothing)
{
    StageRig rig;
    const auto at = rig.stage.getModel().voicePosition (0);
    rig.press (at);
    // The stage shrinks between press and drag, so the drag meets a plot with no height. Mapping a
    // pointer through it would divide by nothing usable, so pan and interval must keep their
    // defaults of -0.45 and 2.
    rig.stage.setSize (634, 80); // no height left for the plot
    rig.drag ({ 300.0f, 20.0f });
    rig.release ({ 300.0f, 20.0f });
    EXPECT_NEAR (rig.value (id (1, "pan")), -0.45f, 1.0e-4f);
    EXPECT_EQ (rig.value (id (1, "interval")), 2.0f);
    EXPECT_FALSE (std::isnan (rig.value (id (1, "pan"))));
}

TEST (VoiceStage, TheWheelStepsLevelOneDecibelPerEvent)
{
    struct Case
    {
        float from, deltaY, to;
    };
    // The sign of the wheel delta picks the direction and its size does not count: 0.05 and 5.0
    // both add 1 dB. Deltas of 0.009 are ignored. Results are held within -60..6 dB, so 5.5 goes
    // to 6.0 and -59.5 to -60.
    const Case cases[] = {
        { 0.0f, 0.05f, 1.0f },     { 0.0f, 5.0f, 1.0f },     { 0.0f, -0.3f, -1.0f },    { 6.0f, 1.0f, 6.0f },
        { -59.5f, -1.0f, -60.0f }, { -3.0f, 0.009f, -3.0f }, { -3.0f, -0.009f, -3.0f }, { 5.5f, 1.0f, 6.0f },
    };

    for (const auto& c : cases)
    {
        StageRig rig;
        rig.set (id (2, "level"), c.from);
        HostView host (rig.processor);
        rig.wheel (rig.stage.getModel().voicePosition (1), c.deltaY);
        EXPECT_NEAR (rig.value (id (2, "level")), c.to, 1.0e-3f) << c.from << " dB by " << c.deltaY;
        // An accepted event makes one complete gesture, even at the 6 dB ceiling where the value
        // cannot rise. An ignored one must not reach the host at all.
        if (std::abs (c.deltaY) >= 0.01f)
            EXPECT_TRUE (host.isOneGesture (id (2, "level"))) << host;
        else
            EXPECT_TRUE (host.touched().isEmpty()) << host;
    }

    StageRig rig;
    HostView host (rig.processor);
    // This point is below and left of the plot, 66 px from its left edge, while the largest reach
    // of a drop is 18 + 6 = 24 px.
    rig.wheel ({ 20.0f, 220.0f }, 1.0f); // over no voice
    EXPECT_TRUE (host.touched().isEmpty()) << host;
}

TEST (VoiceStage, DoubleClickTogglesTheVoiceFromItsStateBeforeTheClick)
{
    // The off case is the telling one. The first press already switches the voice on, so toggling
    // the state found at the double-click would turn it off again; the expected end is on.
    for (const auto startOn : { true, false })
    {
        StageRig rig;
        rig.set (id (4, "on"), startOn ? 1.0f : 0.0f);
        HostView host (rig.processor);
        rig.doubleClick (rig.stage.getModel().voicePosition (3));
        EXPECT_EQ (rig.value (id (4, "on")) > 0.5f, ! startOn) << "started " << (startOn ? "on" : "off");
        EXPECT_TRUE (host.wellFormed (id (4, "on"))) << host;
        EXPECT_TRUE (host.wellFormed (id (4, "pan"))) << host;
    }

    // A double-click on its own, without the presses around it.
    StageRig rig;
    HostView host (rig.processor);
    // With no press before it there is no remembered state, so the voice's current one counts:
    // voice 1 starts on and ends off.
    rig.stage.mouseDoubleClick (pointerAt (rig.stage, rig.stage.getModel().voicePosition (0), 2));
    EXPECT_LT (rig.value (id (1, "on")), 0.5f);
    EXPECT_TRUE (host.isOneGesture (id (1, "on"))) << host;
}

TEST (VoiceStage, SpawnedDropletsStartOnTheDropAndLiveUnderTwoSeconds)
{
    StageRig rig;
    const auto c = rig.stage.getModel().voicePosition (1);
    const auto r = rig.stage.getModel().dropRadius (1);
    // Seven droplets from voice index 1 at speed 4.8 and size factor 0.3. With the default radius
    // of 17 they start 10.2 px from the centre, move at 2.88 to 5.76 and measure 3.57 to 6.63.
    rig.stage.getModel().spawnDroplets (1, 7, 4.8f, 0.3f);
    ASSERT_EQ (rig.stage.getModel().getDroplets().size(), 7u);
    for (const auto& d : rig.stage.getModel().getDroplets())
    {
        EXPECT_NEAR (d.position.getDistanceFrom (c), 0.6f * r, 1.0e-3f);
        // Both points start equal, so a new droplet carries no movement before its first step.
        EXPECT_EQ (d.previous, d.position);
        EXPECT_GE (d.velocity.getDistanceFromOrigin(), 0.6f * 4.8f - 1.0e-3f);
        EXPECT_LE (d.velocity.getDistanceFromOrigin(), 1.2f * 4.8f + 1.0e-3f);
        EXPECT_GE (d.life, 0.9f);
        EXPECT_LE (d.life, 1.6f);
        EXPECT_EQ (d.life, d.maxLife);
        EXPECT_GE (d.size, 0.3f * r * 0.7f - 1.0e-4f);
        EXPECT_LE (d.size, 0.3f * r * 1.3f + 1.0e-4f);
        EXPECT_EQ (d.voice, 1);
    }
}

TEST (VoiceStage, AnOnsetFlashesAndThrowsSevenDroplets)
{
    StageRig rig;
    // A faint level first, so the model has a quiet tick to compare with. It must throw nothing by
    // itself.
    rig.sing (0, 0.01f);
    rig.stage.tick();
    ASSERT_TRUE (rig.stage.getModel().getDroplets().empty());

    // The jump from 0.01 to 0.2 within one tick is what counts as an onset.
    rig.sing (0, 0.2f);
    rig.stage.tick();
    const auto thrown = rig.stage.getModel().getDroplets().size();
    EXPECT_TRUE (thrown == 7 || thrown == 8) << thrown; // plus at most one shed
    EXPECT_NEAR (rig.stage.getModel().getFlash (0), 0.94f, 1.0e-5f);
    EXPECT_GT (rig.stage.getModel().getGlow (0), 0.5f);

    // Holding the level is no onset, and an off voice never throws.
    rig.sing (2, 0.5f);
    rig.stage.tick();
    EXPECT_LE (rig.stage.getModel().getDroplets().size(), thrown + 1);
    EXPECT_EQ (rig.stage.getModel().getGlow (2), 0.0f);
}

TEST (VoiceStage, NeverHoldsMoreThan140Droplets)
{
    StageRig rig;
    size_t most = 0;
    for (int t = 0; t < 200; ++t)
    {
        // Uses the two voices that are on by default, since an off voice would throw nothing.
        for (int v = 0; v < 2; ++v)
            rig.sing (v, t % 2 == 0 ? 0.3f : 0.05f); // an onset every other tick
        rig.stage.tick();
        most = std::max (most, rig.stage.getModel().getDroplets().size());
        // Asks for 20 more directly, so the limit must hold inside spawnDroplets as well as during
        // a tick.
        rig.stage.getModel().spawnDroplets (t % 2, 20, 2.0f, 0.3f);
        ASSERT_LE (rig.stage.getModel().getDroplets().size(), 140u);
    }
    // The count must actually reach 140; otherwise the limit checks above could pass without ever
    // being put to use.
    EXPECT_EQ (most, 140u);
}

TEST (VoiceStage, WhenSilentItRepaintsOnceAfterTheLastDropletDiesThenStops)
{
    StageRig rig;
    rig.processor.engine.display.leadLevel.store (0.2f);
    for (int t = 0; t < 30; ++t)
    {
        // Jumps to 0.3 every sixth tick, so droplets of different ages are in flight when the
        // sound stops.
        rig.sing (0, t % 6 == 0 ? 0.3f : 0.1f);
        rig.sing (1, 0.15f);
        EXPECT_TRUE (rig.stage.tick());
    }
    ASSERT_FALSE (rig.stage.getModel().getDroplets().empty());
    rig.silence();

    int lastBusy = -1, firstStill = -1;
    for (int t = 0; t < 400 && firstStill < 0; ++t)
    {
        const auto settled = rig.stage.getModel().getDroplets().empty() && rig.stage.getModel().getLeadGlow() <= 0.005f
                             && rig.stage.getModel().getGlow (0) <= 0.005f
                             && rig.stage.getModel().getGlow (1) <= 0.005f;
        const auto repainted = rig.stage.tick();
        // Sampled after the tick, so it describes the state that tick produced: no droplets left
        // and each glow at or below 0.005.
        const auto settledNow =
            rig.stage.getModel().getDroplets().empty() && rig.stage.getModel().getLeadGlow() <= 0.005f
            && rig.stage.getModel().getGlow (0) <= 0.005f && rig.stage.getModel().getGlow (1) <= 0.005f;
        juce::ignoreUnused (settled);
        if (! settledNow)
        {
            EXPECT_TRUE (repainted) << "tick " << t;
            lastBusy = t;
        }
        else if (! repainted)
        {
            firstStill = t;
        }
    }
    ASSERT_GE (lastBusy, 0);
    // If tick 90 is the last busy one, tick 91 reaches rest and still repaints to clear the last
    // traces, and tick 92 is the first to ask for nothing.
    EXPECT_EQ (firstStill, lastBusy + 2) << "one repaint after coming to rest, then none";
    for (int t = 0; t < 20; ++t)
        EXPECT_FALSE (rig.stage.tick());
}

TEST (VoiceStage, AnEditFromElsewhereRepaintsItOnce)
{
    StageRig rig;
    // The stage must be at rest first, or the repaints below could come from a running animation
    // instead of the edit.
    ASSERT_GT (rig.ticksUntilStill(), 0);

    const std::pair<juce::String, float> edits[] = {
        { id (2, "interval"), -3.0f },      { id (3, "on"), 1.0f },
        { id (1, "level"), -12.0f },        { id (4, "pan"), 0.1f },
        { wender::ids::harmKey, 5.0f },     { wender::ids::harmScale, 2.0f },
        { wender::ids::harmVoicing, 0.0f },
    };
    for (const auto& [which, value] : edits)
    {
        rig.set (which, value);
        // The first tick notices the change and the second must find nothing new, so each edit
        // costs one repaint.
        EXPECT_TRUE (rig.stage.tick()) << which;
        EXPECT_FALSE (rig.stage.tick()) << which;
    }

    // A held note is engine display state and not a parameter, so the stage has to watch it
    // separately.
    rig.processor.engine.display.heldNotes[64].store (true); // a plate may name it
    EXPECT_TRUE (rig.stage.tick());
    EXPECT_FALSE (rig.stage.tick());
}

TEST (VoiceStage, CaptionNamesTheModeKeyScaleAndVoicing)
{
    struct Case
    {
        int mode, key, scale, voicing;
        const char* caption;
    };
    // The bytes c2 b7 are a middle dot in UTF-8. Voicing 0 adds no last part, while 1, 2 and 3
    // give triads, sevenths and ninths. The fixed and MIDI captions leave the voicing out even
    // when it is set.
    const Case cases[] = {
        { 0, 0, 0, 1, "C MAJOR  \xc2\xb7  SCALE STEPS  \xc2\xb7  TRIADS" },
        { 0, 9, 1, 0, "A NATURAL MINOR  \xc2\xb7  SCALE STEPS" },
        { 0, 1, 7, 3, "C# BLUES  \xc2\xb7  SCALE STEPS  \xc2\xb7  NINTHS" },
        { 1, 0, 0, 2, "FIXED  \xc2\xb7  SEMITONES FROM THE LEAD" },
        { 2, 0, 0, 2, "CHORD  \xc2\xb7  TONES OF THE HELD CHORD  \xc2\xb7  SEVENTHS" },
        { 2, 0, 0, 0, "CHORD  \xc2\xb7  TONES OF THE HELD CHORD" },
        { 3, 4, 4, 1, "MIDI  \xc2\xb7  UP AND DOWN IS LEVEL" },
    };
    for (const auto& c : cases)
    {
        StageRig rig;
        rig.set (wender::ids::harmMode, (float) c.mode);
        rig.set (wender::ids::harmKey, (float) c.key);
        rig.set (wender::ids::harmScale, (float) c.scale);
        rig.set (wender::ids::harmVoicing, (float) c.voicing);
        EXPECT_EQ (rig.stage.caption(), juce::String::fromUTF8 (c.caption));
    }
}

TEST (VoiceStage, PlatesShowIntervalsOrInMidiModeHeldNotesAndLevels)
{
    StageRig rig;
    // The expected text comes from the shared formatter, given the voice's default interval and
    // the mode, so this checks the choice of values and not their wording.
    EXPECT_EQ (rig.stage.plateText (0), wender::intervalText (2, 0));
    rig.set (wender::ids::harmMode, 1.0f);
    EXPECT_EQ (rig.stage.plateText (1), wender::intervalText (4, 1));

    rig.set (wender::ids::harmMode, 3.0f);
    for (int v = 1; v <= 4; ++v)
        rig.set (id (v, "level"), -6.0f);
    rig.set (id (4, "level"), -60.0f);
    // Stored high note first on purpose: the plates hand out held notes from the lowest up, so 60
    // (C4) goes to voice 1 and 67 (G4) to voice 2.
    rig.processor.engine.display.heldNotes[67].store (true);
    rig.processor.engine.display.heldNotes[60].store (true);

    EXPECT_EQ (rig.stage.plateText (0), "C4  -6.0 dB");
    EXPECT_EQ (rig.stage.plateText (1), "G4  -6.0 dB");
    // Two notes are held, so the third voice has none to name and shows its level alone.
    EXPECT_EQ (rig.stage.plateText (2), "-6.0 dB");
    // A level at the -60 dB floor reads as off instead of as a number.
    EXPECT_EQ (rig.stage.plateText (3), "off");
}

// The editor lays nothing beneath the area the stage calls solid: every pixel there must be
// opaque, at display scales whole and fractional and at small sizes.
TEST (VoiceStage, SolidAreaIsOpaqueEverywhere)
{
    for (const auto size : { juce::Point<int> (634, 240), { 120, 90 }, { 30, 20 } })
        for (const auto scale : { 1.0f, 0.9f, 1.25f, 2.0f })
        {
            StageRig rig;
            rig.stage.setSize (size.x, size.y);
            // Sound and a few ticks put droplets and glow into the picture, so the pixels are
            // checked with moving parts drawn and not just on an idle stage.
            rig.sing (0, 0.1f);
            rig.processor.engine.display.leadLevel.store (0.2f);
            for (int t = 0; t < 8; ++t)
                rig.stage.tick();
            const auto image = rig.stage.createComponentSnapshot (rig.stage.getLocalBounds(), true, scale);

            const SolidPixels pixels (image, rig.stage.solidArea(), scale);
            // An empty solid area would have no clear pixels either, so at least one pixel must
            // have been examined.
            EXPECT_GT (pixels.seen, 0) << size.toString() << " at " << scale;
            EXPECT_EQ (pixels.clear, 0) << size.toString() << " at " << scale;
        }
}
