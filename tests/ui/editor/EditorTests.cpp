/*
 * Opens a WenderEditor on the fixture's processor and checks its layout, scaling, control states,
 * texts, repaints and painted pixels. State goes in through hostSets, the engine's display atomics
 * or the controls' own callbacks. Enabling and disabling happen in the timer callback, so those
 * tests call tick() before they look, while statusText() and latencyText() are worked out when
 * asked and need no tick. Rectangles are in canvas units, 1200 by 690, which equal editor pixels
 * at the opening size.
 */
#include "ControlFixture.h"
#include "RepaintRecorder.h"

#include "ParameterIds.h"
#include "presets/FactoryPresets.h"
#include "ui/editor/WenderEditor.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"

#include <algorithm>
#include <cstdlib>

namespace
{
class EditorTest : public ControlFixture
{
protected:
    // Clears the host's record after building the editor, so whatever construction reports is not
    // counted in a test. If an editor is still open, the assignment destroys it after the new one
    // exists; a test that needs it gone first calls editor.reset(). The returned reference is
    // valid until that editor is replaced or reset.
    WenderEditor& open()
    {
        editor = std::make_unique<WenderEditor> (processor);
        host.clear();
        return *editor;
    }

    /** One timer tick, as the editor's timer would run it. */
    void tick() { editor->timerCallback(); }

    std::unique_ptr<WenderEditor> editor;
};

// Component::getBounds() is relative to the parent and leaves out the component's own transform,
// so for children of the canvas it gives canvas units at whatever size the editor is shown.
juce::Rectangle<int> bounds (const juce::Component& c) { return c.getBounds(); }
} // namespace

TEST_F (EditorTest, LayoutAtTwelveHundredUnits)
{
    // The size is asserted rather than expected, because the table below compares coordinates that
    // assume the canvas is drawn at scale 1.
    auto& e = open();
    ASSERT_EQ (e.getWidth(), 1200);
    ASSERT_EQ (e.getHeight(), 690);
    auto& c = e.getCanvas();

    using R = juce::Rectangle<int>;
    // Each row pairs the actual rectangle with the expected one under a name for the failure
    // message. Areas the canvas merely paints are stored as floats, hence toNearestInt(); the rest
    // are child components.
    const std::pair<const char*, std::pair<R, R>> table[] {
        { "canvas", { bounds (c), { 0, 0, 1200, 690 } } },
        { "finish badge", { bounds (e.getFinishBadge()), { 1144, 21, 40, 40 } } },
        { "output knob", { bounds (e.getOutputKnob()), { 1086, 19, 48, 45 } } },
        { "prev", { bounds (e.getPrevButton()), { 410, 26, 34, 30 } } },
        { "preset field", { bounds (e.getPresetField()), { 450, 26, 300, 30 } } },
        { "next", { bounds (e.getNextButton()), { 756, 26, 34, 30 } } },
        { "gate meter", { bounds (e.getGateMeter()), { 30, 121, 132, 357 } } },
        { "gate release", { bounds (e.getGateReleaseKnob()), { 30, 488, 132, 83 } } },
        { "gate range", { bounds (e.getGateRangeKnob()), { 30, 577, 132, 83 } } },
        { "mouth view", { bounds (e.getMouthView()), { 204, 121, 290, 429 } } },
        { "vowel knob", { bounds (*e.getEnhanceKnobs()[0]), { 204, 564, 96, 96 } } },
        { "consonant knob", { bounds (*e.getEnhanceKnobs()[1]), { 300, 564, 96, 96 } } },
        { "enunciate knob", { bounds (*e.getEnhanceKnobs()[2]), { 396, 564, 96, 96 } } },
        { "mode chips", { bounds (e.getModeChips()), { 840, 121, 330, 28 } } },
        { "key chips", { bounds (e.getKeyChips()), { 570, 157, 338, 26 } } },
        { "listen", { bounds (e.getListenButton()), { 916, 157, 76, 26 } } },
        { "scale box", { bounds (e.getScaleBox()), { 1002, 157, 168, 26 } } },
        { "voice stage", { bounds (e.getVoiceStage()), { 536, 193, 634, 240 } } },
        { "overlay", { bounds (e.getOverlay()), { 0, 0, 1200, 690 } } },
        { "browser", { bounds (e.getPresetBrowser()), { 0, 0, 1200, 690 } } },
        { "status area", { c.statusArea.toNearestInt(), { 536, 121, 304, 28 } } },
        { "key label", { c.keyLabelArea.toNearestInt(), { 536, 157, 34, 26 } } },
        { "voice block", { c.voiceBlock.toNearestInt(), { 536, 443, 634, 136 } } },
        { "header", { c.header.toNearestInt(), { 16, 16, 1168, 50 } } },
        { "readout", { c.readoutArea.toNearestInt(), { 796, 16, 278, 50 } } },
        { "range chips", { bounds (e.getRangeChips()), { 870, 32, 84, 18 } } },
        { "logo", { c.logoArea.toNearestInt(), { 16, 21, 150, 40 } } },
        { "gate panel", { c.gatePanel.toNearestInt(), { 16, 89, 160, 585 } } },
        { "enhance panel", { c.enhancePanel.toNearestInt(), { 190, 89, 318, 585 } } },
        { "harmony panel", { c.harmonyPanel.toNearestInt(), { 522, 89, 662, 585 } } },
    };

    for (const auto& [what, pair] : table)
        EXPECT_EQ (pair.first, pair.second) << what;

    // The eight knobs touch: each x is 536 + 79 * i, so the last starts at 536 + 553 = 1089 and
    // ends at 1168, just inside the voice stage's right edge at 1170.
    const int knobX[] { 536, 615, 694, 773, 852, 931, 1010, 1089 };
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ (bounds (*e.getHarmonyKnobs()[i]), R (knobX[i], 585, 79, 75)) << i;

    for (int v = 0; v < 4; ++v)
    {
        auto& row = e.getVoiceRow (v);
        // Rows are 30 high and start 16 below the top of the voice block. They lie at 459, 489,
        // 519 and 549, so the fourth ends at 579, which is exactly the block's bottom edge, 443 +
        // 136.
        const auto y = 459 + 30 * v;
        EXPECT_EQ (bounds (*row.lamp), R (536, y, 34, 30));
        EXPECT_EQ (bounds (*row.interval), R (576, y, 150, 30));
        EXPECT_EQ (bounds (*row.level), R (736, y, 102, 30));
        EXPECT_EQ (bounds (*row.pan), R (846, y, 102, 30));
        EXPECT_EQ (bounds (*row.throat), R (956, y, 102, 30));
        EXPECT_EQ (bounds (*row.detune), R (1066, y, 102, 30));
    }

    // Tabs straddle the top edge of their panels: 24 high from y 77, their middle is at 89, where
    // the panels begin. The width follows from the title, so it is compared with idealWidth() and
    // not with a fixed number.
    for (auto* tab : { &e.getGateTab(), &e.getEnhanceTab(), &e.getHarmonyTab() })
    {
        EXPECT_EQ (tab->getHeight(), 24);
        EXPECT_EQ (tab->getY(), 77);
        EXPECT_EQ (tab->getWidth(), wender::LampTab::idealWidth (true, tab->getTitle()));
    }
    // Each tab starts 32 to the right of its panel's left edge: 16 + 32, 190 + 32 and 522 + 32.
    EXPECT_EQ (e.getGateTab().getX(), 48);
    EXPECT_EQ (e.getEnhanceTab().getX(), 222);
    EXPECT_EQ (e.getHarmonyTab().getX(), 554);
}

TEST_F (EditorTest, AHostImposingAnotherRatioGetsTheWholeCanvasCentred)
{
    auto& e = open();
    struct Case
    {
        int width, height;
        float scale, x, y;
    };
    // The scale is the smaller of width / 1200 and height / 690, and the space left over is
    // halved. At 1200 x 800 the scale is 1 and 110 spare units give y = 55. At 2400 x 1000 the
    // height decides: the scale is about 1.449, the canvas about 1739 wide, and x is about 330.4.
    const Case cases[] = { { 1200, 800, 1.0f, 0.0f, 55.0f },
                           { 1400, 690, 1.0f, 100.0f, 0.0f },
                           { 2400, 1000, 1000.0f / 690.0f, 0.5f * (2400.0f - 1200.0f * 1000.0f / 690.0f), 0.0f } };
    for (const auto& c : cases)
    {
        e.setBounds (0, 0, c.width, c.height); // as a host that ignores the constrainer does
        ASSERT_EQ (e.getWidth(), c.width);
        ASSERT_EQ (e.getHeight(), c.height);
        // Converting through getLocalArea() includes the canvas's transform, which getBounds()
        // would leave out, so this is where the canvas really appears in the editor.
        const auto placed = e.getLocalArea (&e.getCanvas(), e.getCanvas().getLocalBounds().toFloat());
        EXPECT_NEAR (placed.getX(), c.x, 0.01f) << c.width << " x " << c.height;
        EXPECT_NEAR (placed.getY(), c.y, 0.01f) << c.width << " x " << c.height;
        EXPECT_NEAR (placed.getWidth(), 1200.0f * c.scale, 0.01f) << c.width << " x " << c.height;
        EXPECT_LE (placed.getBottom(), (float) c.height + 0.01f);
        EXPECT_LE (placed.getRight(), (float) c.width + 0.01f);
    }
}

TEST_F (EditorTest, ResizingKeepsTheRatioAndScalesTheCanvas)
{
    auto& e = open();

    // 1717 is the awkward width: 1717 * 690 / 1200 is 987.275, which no whole height can match.
    // The scale must still be exactly width / 1200 with no centring offset.
    for (const auto width : { 800, 1000, 1717, 2400 })
    {
        e.setSize (width, WenderEditor::heightFor (width));
        const auto scale = (float) width / 1200.0f;
        // One pixel of height changes the ratio by 1 / width, so the tolerance allows for rounding
        // the height to a whole pixel.
        EXPECT_NEAR ((double) e.getHeight() / e.getWidth(), 690.0 / 1200.0, 1.0 / width) << width;
        // The canvas keeps its own size at each width and the transform does the scaling. Code
        // that lays out or paints in canvas units therefore never has to know the window's size.
        EXPECT_EQ (e.getCanvas().getBounds(), juce::Rectangle<int> (0, 0, 1200, 690)) << width;
        EXPECT_TRUE (e.getCanvas().getTransform() == juce::AffineTransform::scale (scale)) << width;
        // The same layout, scaled: the voice stage lands where its canvas rectangle maps to.
        const auto stage = e.getLocalArea (&e.getCanvas(), e.getVoiceStage().getBounds().toFloat());
        EXPECT_NEAR (stage.getX(), 536.0f * scale, 0.01f);
        EXPECT_NEAR (stage.getWidth(), 634.0f * scale, 0.01f);
    }

    EXPECT_EQ (WenderEditor::heightFor (800), 460);
    EXPECT_EQ (WenderEditor::heightFor (2400), 1380);

    auto* limits = e.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 800);
    EXPECT_EQ (limits->getMaximumWidth(), 2400);
    EXPECT_EQ (limits->getMinimumHeight(), 460);
    EXPECT_EQ (limits->getMaximumHeight(), 1380);
    // The constrainer's ratio is width over height, the inverse of the 690 / 1200 compared
    // elsewhere in this test.
    EXPECT_DOUBLE_EQ (limits->getFixedAspectRatio(), 1200.0 / 690.0);
    EXPECT_TRUE (e.isResizable());

    // A drag beyond the limits is held to them at the ratio.
    juce::Rectangle<int> wanted (0, 0, 3000, 1000);
    // The four flags name the edges being dragged: top, left, bottom, right. This is a drag of the
    // bottom right corner.
    limits->checkBounds (wanted, e.getBounds(), juce::Desktop::getInstance().getDisplays().getTotalBounds (true), false,
                         false, true, true);
    EXPECT_LE (wanted.getWidth(), 2400);
    EXPECT_NEAR ((double) wanted.getHeight() / wanted.getWidth(), 690.0 / 1200.0, 0.002);
}

TEST_F (EditorTest, ReopensAtTheWidthLastGiven)
{
    // 1600 * 690 / 1200 is 920, the height expected again after reopening.
    open().setSize (1600, WenderEditor::heightFor (1600));
    // The editor is destroyed before the next is built, so the width has to be kept somewhere that
    // outlives it.
    editor.reset();

    auto& reopened = open();
    EXPECT_EQ (reopened.getWidth(), 1600);
    EXPECT_EQ (reopened.getHeight(), 920);
    editor.reset();

    // A stored width out of range opens within the limits.
    wender::Finish::shared()->setEditorWidth (99999);
    EXPECT_EQ (open().getWidth(), 2400);
}

TEST_F (EditorTest, PresetStepsWrapAndTellTheHostOnce)
{
    auto& e = open();
    const auto count = (int) wender::factoryPresets.size();

    // Starts from the last program so that the very first step has to wrap. The record is cleared
    // afterwards, which leaves the notice count to the button alone.
    processor.setCurrentProgram (count - 1);
    host.clear();
    // Calling onClick directly runs the handler at once, with no mouse event or message loop, so
    // the program can be checked on the next line.
    e.getNextButton().onClick();
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (host.programNotices, 1);

    host.clear();
    e.getPrevButton().onClick();
    EXPECT_EQ (processor.getCurrentProgram(), count - 1);
    EXPECT_EQ (host.programNotices, 1);

    host.clear();
    // From count - 1 a step back gives count - 2, the ordinary case with no wrap.
    e.stepPreset (-1);
    EXPECT_EQ (processor.getCurrentProgram(), count - 2);
    EXPECT_EQ (host.programNotices, 1);
}

TEST_F (EditorTest, ModeEnablesWhatItUses)
{
    auto& e = open();
    struct Row
    {
        int mode;
        bool keyed, steppers;
    };
    // The two flags vary separately: mode 1 has steppers without key controls, mode 2 has both and
    // mode 3 has neither. A single shared enabled state could not satisfy these rows.
    const Row rows[] { { 0, true, true }, { 1, false, true }, { 2, true, true }, { 3, false, false } };

    for (const auto& row : rows)
    {
        // From the host: the next tick applies it.
        hostSets (wender::ids::harmMode, (float) row.mode);
        tick();

        // The controls have different types, so they are cast to a common base pointer to form one
        // list.
        for (juce::Component* c : { (juce::Component*) &e.getKeyChips(), (juce::Component*) &e.getScaleBox(),
                                    (juce::Component*) &e.getListenButton(), (juce::Component*) e.getVoicingKnob() })
        {
            EXPECT_EQ (c->isEnabled(), row.keyed) << row.mode;
            // The dimming is checked along with the enabled state, since a control could be
            // disabled and still be drawn at full strength.
            EXPECT_FLOAT_EQ (c->getAlpha(), row.keyed ? 1.0f : 0.4f) << row.mode;
        }

        for (int v = 0; v < 4; ++v)
            EXPECT_EQ (e.getVoiceRow (v).interval->isEnabled(), row.steppers) << row.mode;
    }
}

TEST_F (EditorTest, AVoiceSwitchedOffDisablesItsBarsOnTheNextTick)
{
    auto& e = open();
    // Voices are numbered from 1 in parameter ids but from 0 in getVoiceRow(), so voice 2 is row 1
    // below.
    const auto id = wender::ids::voice (2, "on");
    hostSets (id, 1.0f);
    tick();
    auto& row = e.getVoiceRow (1);
    // Without this check the expectations after switching off would also pass for bars that had
    // been disabled all along.
    ASSERT_TRUE (row.level->isEnabled());

    hostSets (id, 0.0f);
    tick();

    for (auto* bar : { row.level.get(), row.pan.get(), row.throat.get(), row.detune.get() })
        EXPECT_FALSE (bar->isEnabled());
    // The interval stepper is not tied to the lamp: it stays usable while its voice is off, and
    // the mode decides whether it is enabled.
    EXPECT_TRUE (row.interval->isEnabled());
    // Voice 1 was not touched, so its bars must still agree with its own lamp. Comparing the two
    // avoids assuming whether that voice is on by default.
    EXPECT_TRUE (e.getVoiceRow (0).level->isEnabled() == e.getVoiceRow (0).lamp->getToggleState());

    hostSets (id, 1.0f);
    tick();
    EXPECT_TRUE (row.detune->isEnabled());
}

TEST_F (EditorTest, StatusLineReadsTheEngine)
{
    auto& e = open();
    auto& engine = processor.engine;
    auto& canvas = e.getCanvas();

    // The status text depends on parameters and on the engine's display together, so both are set
    // before the text is read.
    hostSets (wender::ids::harmOn, 1.0f);
    hostSets (wender::ids::harmVoicing, 3.0f);
    hostSets (wender::ids::harmMode, 2.0f);
    // Stored straight into the display atomic, standing in for the audio engine. The canvas has to
    // turn this code into the name Am7.
    engine.display.chordCode.store (0x9000 + 0x489);
    EXPECT_EQ (canvas.statusText(), "Following the key  " + juce::String::charToString (0x00b7) + "  Am7");

    // Parallel never names a chord, whatever the engine reports.
    hostSets (wender::ids::harmVoicing, 0.0f);
    // The chord code stored above is still in place, so the change of text comes from the voicing
    // parameter alone.
    EXPECT_EQ (canvas.statusText(), "no chord held: following the key");

    hostSets (wender::ids::harmMode, 3.0f);
    EXPECT_EQ (canvas.statusText(), "no notes held");
    for (auto note : { 60, 64, 67 })
        engine.display.heldNotes[note].store (true);
    // Notes are named with middle C, note 60, as C4, and listed from low to high.
    EXPECT_EQ (canvas.statusText(), "Held  C4 E4 G4");

    // A long held list with the side-chain in use is shortened to the area.
    for (int note = 40; note < 80; note += 2)
        engine.display.heldNotes[note].store (true);
    engine.display.sidechainInUse.store (true);
    // The loop adds the 20 even notes from 40 to 78. Two of them, 60 and 64, were held already, so
    // with 67 there are 21 names to fit.
    const auto fitted = canvas.statusText();
    EXPECT_TRUE (fitted.startsWith ("SC  Held  ")) << fitted;
    EXPECT_TRUE (fitted.endsWithChar (0x2026)) << fitted;
    // Measures the finished text, ellipsis and SC prefix included, so the shortening has to leave
    // room for both.
    EXPECT_LE (wender::textWidth (wender::monoFont (10.0f), fitted), 194.0f);

    // Mode 1 shows the side-chain state alone, although 21 notes are still marked as held.
    hostSets (wender::ids::harmMode, 1.0f);
    EXPECT_EQ (canvas.statusText(), "Side-chain in");

    for (auto& flag : engine.display.heldNotes)
        flag.store (false);
    engine.display.sidechainInUse.store (false);
    engine.display.chordCode.store (-1);
}

TEST_F (EditorTest, MidiLampAndLatencyReadout)
{
    auto& canvas = open().getCanvas();
    juce::uint32 now = 100000;
    // Replacing the clock lets the test choose the exact age of the last MIDI event instead of
    // waiting for it.
    canvas.clock = [&now] { return now; };

    // The lamp is lit for ages below 250 ms: 249 is the last lit value and 250 the first dark one.
    processor.engine.display.lastMidiMillis.store (100000 - 249);
    EXPECT_TRUE (canvas.midiLampLit());
    processor.engine.display.lastMidiMillis.store (100000 - 250);
    EXPECT_FALSE (canvas.midiLampLit());
    // The millisecond counter wraps; the age is taken modulo 2^32.
    now = 100;
    // The event lies 51 ms before the wrap and now is 100 ms after it, so the unsigned difference
    // is 151 ms and the lamp is lit. A signed or wider subtraction would give a wrong age.
    processor.engine.display.lastMidiMillis.store ((int) (0xffffffffu - 50));
    EXPECT_TRUE (canvas.midiLampLit());

    // No sample rate yet (a standalone without an audio device): no figure rather than "0.0 ms".
    EXPECT_EQ (canvas.latencyText(), "--");
    // The 8000 Hz case sits between two valid rates, so the readout has to drop its earlier figure
    // and then recover.
    for (const auto& [rate, text] :
         { std::pair { 48000.0, "30.5 ms" }, std::pair { 8000.0, "--" }, std::pair { 44100.0, "30.6 ms" } })
    {
        // prepareToPlay() does not itself store the rate in the base class, so
        // setRateAndBufferSizeDetails() goes first, as a plug-in wrapper would do it.
        processor.setRateAndBufferSizeDetails (rate, 512);
        processor.prepareToPlay (rate, 512);
        EXPECT_EQ (canvas.latencyText(), text) << rate << " Hz";
    }
}

TEST_F (EditorTest, RangeChipsSetTheRangeAndTheReadoutFollowsAtOnce)
{
    auto& e = open();
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    auto& chips = e.getRangeChips();
    // This is the figure for chip 0, so the loop starts with chip 2 and each click makes a real
    // change.
    EXPECT_EQ (e.getCanvas().latencyText(), "30.5 ms");

    SyntheticMouse mouse (chips);
    for (const auto& [chip, text] :
         { std::pair { 2, "14.4 ms" }, std::pair { 1, "21.5 ms" }, std::pair { 0, "30.5 ms" } })
    {
        mouse.click (chips.chipBounds (chip).getCentre());
        EXPECT_FLOAT_EQ (valueOf ("input_range"), (float) chip);
        EXPECT_EQ (chips.getSelected(), chip);
        // No tick in between: the chip itself tells the host and the readout.
        EXPECT_EQ (processor.getLatencySamples(), wender::Engine::latencyFor (48000.0, chip));
        EXPECT_EQ (e.getCanvas().latencyText(), text);
    }
    // Calling an empty std::function throws, so this has to stop the test before the tooltips are
    // asked for.
    ASSERT_TRUE (chips.tooltipFor != nullptr);
    EXPECT_EQ (chips.tooltipFor (0), "Low voice: from 70 Hz (about C#2), 30.5 ms latency");
    EXPECT_EQ (chips.tooltipFor (2), "High voice: from 150 Hz (about D3), 14.4 ms latency");
}

// With nothing playing and nothing edited, a tick repaints nothing but the mouth's blink;
// the readout and the status line repaint when what they say changes.
TEST_F (EditorTest, AnIdleEditorRepaintsOnlyWhatChanges)
{
    auto& e = open();
    // JUCE drops repaint requests for invisible components, so without this the recorder would see
    // nothing and the idle check would prove nothing.
    e.setVisible (true);
    auto* recorder = new RepaintRecorder (e);
    e.setCachedComponentImage (recorder); // the editor owns it
    juce::uint32 now = 100000;
    // The clock stands still, so passing time cannot change the readout during the ticks.
    e.getCanvas().clock = [&now] { return now; };

    for (int i = 0; i < 8; ++i) // first ticks settle the animations and readouts
        tick();
    recorder->area.clear();
    for (int i = 0; i < 60; ++i)
        tick();
    auto idle = recorder->area;
    // The mouth view's area is converted to editor coordinates, the ones the recorder collects in,
    // before it is taken out.
    idle.subtract (e.getLocalArea (&e.getMouthView(), e.getMouthView().getLocalBounds()));
    EXPECT_TRUE (idle.isEmpty()) << idle.getBounds().toString();

    // A MIDI event lights the lamp: the readout repaints within the readouts' four ticks.
    processor.engine.display.lastMidiMillis.store ((int) now);
    recorder->area.clear();
    for (int i = 0; i < 4; ++i)
        tick();
    // The readout area is in canvas units and is compared unconverted, which holds because the
    // editor is at its opening scale of 1.
    EXPECT_TRUE (recorder->area.containsRectangle (e.getCanvas().readoutArea.toNearestInt()));
    // Removing the image deletes the recorder, so the pointer must not be used after this line.
    e.setCachedComponentImage (nullptr);
}

TEST_F (EditorTest, TooltipsPaintInTheEditorsLook)
{
    auto& e = open();
    // Compares addresses: the tooltip window must use the very same look object, not another of
    // the same type.
    EXPECT_EQ (&e.getTooltipWindow().getLookAndFeel(), &e.getLookAndFeel());
    EXPECT_NE (dynamic_cast<wender::ui::LookAndFeel*> (&e.getLookAndFeel()), nullptr);
    EXPECT_EQ (e.getPrevButton().getTooltip(), "Previous preset");
    EXPECT_EQ (e.getVoiceRow (2).lamp->getTooltip(), "Voice 3 on or off");
    // The lamp's component name is its parameter id, which counts voices from 1, while the row
    // index counts from 0.
    EXPECT_EQ (e.getVoiceRow (0).lamp->getName(), "v1_on");
}

TEST_F (EditorTest, HostOpensTheEditor)
{
    std::unique_ptr<juce::AudioProcessorEditor> opened (processor.createEditorIfNeeded());
    EXPECT_NE (dynamic_cast<WenderEditor*> (opened.get()), nullptr);
    // The processor remembers its active editor, and JUCE expects it to be told while the editor
    // still exists, so this comes before the unique_ptr deletes it.
    processor.editorBeingDeleted (opened.get());
}

TEST_F (EditorTest, PaintsTheWholeEditorInBothFinishes)
{
    for (const auto dark : { false, true })
    {
        // Set before open(), so the editor is built with this finish already in force.
        systemDark = dark;
        auto& e = open();
        const auto image = e.createComponentSnapshot (e.getLocalBounds());
        const auto& p = wender::paletteFor (dark);

        // The backdrop's paper shows between the panels; a panel is lighter or darker than it.
        const auto gap = image.getPixelAt (183, 400);
        EXPECT_LT (std::abs (gap.getBrightness() - p.paper().getBrightness()), 0.15f) << dark;
        // The cable from the gate to the enhance panel passes above the gap between them.
        bool cable = false;
        // Scans down the same column and stops at the first pixel close to the cable's colour, so
        // the exact height of the curve does not matter.
        for (int y = 60; y < 115 && ! cable; ++y)
            cable = near (image.getPixelAt (183, y), juce::Colour (0xfff2d36b), 40);
        EXPECT_TRUE (cable) << dark;
        editor.reset();
    }
}

// A window repaints only what changed; each area must come out as in a whole paint, the
// jacks and cables laid over it included, at scales where the canvas is and is not scaled.
TEST_F (EditorTest, ARepaintedAreaLooksAsInTheWholePaint)
{
    auto& e = open();
    const juce::Rectangle<int> areas[] {
        { 20, 95, 20, 20 },    // the gate panel's in-jack and the cable reaching it
        { 1130, 104, 24, 12 }, // the "Out" label alone, left of its jack
        { 1175, 75, 25, 25 },  // the cable leaving to the right
        { 175, 70, 20, 20 },   // the gate-to-enhance cable's highest point
        { 300, 200, 40, 40 },  // inside the mouth view: far from every cable
        { 150, 100, 60, 16 },  // a cable's shadow beside the out-jack of the gate panel
        { 0, 0, 1200, 690 },
    };

    for (const auto width : { 1200, 1000 })
    {
        e.setSize (width, WenderEditor::heightFor (width));
        const auto scale = (float) width / (float) WenderEditor::canvasWidth;
        // Cleared to transparent, like the partial image, so that a pixel left unpainted in just
        // one of them shows up as a difference.
        juce::Image whole (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
        {
            juce::Graphics g (whole);
            e.paintEntireComponent (g, true);
        }

        for (const auto& canvasArea : areas)
        {
            // Rounds outward, so pixels partly covered count too. At width 1000 the first area,
            // 20, 95, 20, 20, becomes 16, 79, 18, 17.
            const auto area = (canvasArea.toFloat() * scale).getSmallestIntegerContainer();
            juce::Image part (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
            {
                juce::Graphics g (part);
                // The clip is what a window sets for a partial repaint. Paint code that skips work
                // by looking at the clip is put to the test here.
                g.reduceClipRegion (area);
                e.paintEntireComponent (g, true);
            }

            int worst = 0;
            // Outward rounding may reach past the image's edge, so the loops stop at the editor's
            // size.
            for (int y = area.getY(); y < juce::jmin (area.getBottom(), e.getHeight()); ++y)
                for (int x = area.getX(); x < juce::jmin (area.getRight(), e.getWidth()); ++x)
                {
                    const auto a = whole.getPixelAt (x, y), b = part.getPixelAt (x, y);
                    // Keeps the largest difference found in a single colour channel, not a sum, so
                    // one bad pixel is enough to fail the area.
                    worst =
                        std::max ({ worst, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                    std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
                }
            EXPECT_LE (worst, 2) << "width " << width << ", area " << canvasArea.toString();
        }
    }
}
