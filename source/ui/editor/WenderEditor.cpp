/*
 * Builds the plug-in's editor window and keeps it in step with the processor. The constructor
 * wraps the processor in a context for the views, fills the canvas with controls bound to
 * parameters, and starts a timer. From then on the timer polls for changes made by the host, a
 * preset or the engine, compares them with what was last shown, and repaints the parts that
 * differ. User actions such as a mode change or a preset step are handled at once by callbacks,
 * which share the same update methods.
 */
#include "WenderEditor.h"

#include "ParameterIds.h"
#include "ParameterLayout.h"
#include "WenderProcessor.h"
#include "presets/FactoryPresets.h"
#include "ui/look/Palette.h"
#include "ui/look/ValueTexts.h"

namespace
{
juce::String intervalTooltip()
{
    return "How far this voice sits from the lead. With Voicing on, it sings the chord tone nearest this step, "
           "staying above or below the lead as set.";
}

/** The input ranges' short names, for the header's chips. */
juce::StringArray rangeChipLabels()
{
    // The labels keep the order of inputRanges, so a chip's index is also its range's index, as
    // rangeTooltip assumes.
    juce::StringArray labels;
    for (const auto& range : wender::inputRanges)
        labels.add (range.chip);
    return labels;
}
} // namespace

juce::String WenderEditor::rangeTooltip (int chip) const
{
    const auto& range = wender::inputRanges[juce::jlimit (0, wender::numInputRanges - 1, chip)];
    auto text = juce::String (range.label) + ": from " + juce::String (juce::roundToInt (range.lowestHz))
                + " Hz (about " + range.lowestNote + ")";
    const auto rate = processor.getSampleRate();
    // The latency is that of the chip pointed at, not of the range in use, and is left out at a
    // rate the engine does not support.
    if (wender::Engine::supportsRate (rate))
        text << ", " << juce::String (wender::Engine::latencyFor (rate, chip) * 1000.0 / rate, 1) << " ms latency";
    return text;
}

// Wraps the processor in callbacks and references. All of them refer to p, so the context must not
// be used after the processor is gone.
wender::ui::EditorContext WenderEditor::contextFor (WenderProcessor& p)
{
    wender::ui::PresetActions presets;
    presets.currentProgram = [&p] { return p.getCurrentProgram(); };
    // Setting a program does not itself notify the host here; announceProgram is the separate step
    // for that.
    presets.setProgram = [&p] (int index) { p.setCurrentProgram (index); };
    presets.saveState = [&p] (juce::MemoryBlock& block) { p.getStateInformation (block); };
    presets.restoreState = [&p] (const juce::MemoryBlock& block) {
        p.setStateInformation (block.getData(), (int) block.getSize());
    };
    presets.announceProgram = [&p] {
        p.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true));
    };

    wender::ui::LatencyFacts latency;
    latency.sampleRate = [&p] { return p.getSampleRate(); };
    latency.latencySamples = [&p] { return p.getLatencySamples(); };
    // Both conditions count, so the readout shows no figure when the rate is supported but the
    // engine is not running.
    latency.engineRunning = [&p] { return wender::Engine::supportsRate (p.getSampleRate()) && p.engine.isRunning(); };

    return { p.apvts, p.engine.display, p.engine.requests, std::move (presets), std::move (latency) };
}

// The order of the steps matters: controls are created before the mode is applied to them, and the
// size is set once the children exist. The views are handed the context member, which therefore
// has to outlive them.
WenderEditor::WenderEditor (WenderProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), context (contextFor (p)), finish (wender::Finish::shared()),
      logos (wender::Logos::shared()), stamps (wender::ImageStamps::shared()), presetField (context),
      presetBrowser (context), outputKnob (p.apvts, wender::ids::output, "Out", 24.0f, true, 0),
      gateTab (p.apvts, "gate_on", "Gate"), gateMeter (context),
      gateReleaseKnob (p.apvts, "gate_release", "Release", 40.0f, false, 0),
      gateRangeKnob (p.apvts, "gate_range", "Range", 40.0f, false, 0), enhanceTab (p.apvts, "enhance_on", "Enhance"),
      mouthView (context), harmonyTab (p.apvts, wender::ids::harmOn, "Harmony"),
      modeChips (p.apvts, wender::ids::harmMode, wender::modeNames, 9.0f, true),
      keyChips (p.apvts, wender::ids::harmKey, wender::keyNames, 9.0f, false),
      rangeChips (p.apvts, wender::ids::inputRange, rangeChipLabels(), 7.5f, true), voiceStage (context)
{
    overlay.setInterceptsMouseClicks (false, false);

    presetField.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    presetField.setTooltip ("All presets");
    presetBrowser.setVisible (false);

    finishBadge.setName ("finish");
    finishBadge.setTooltip ("Switch finish. Press and hold to follow the system.");

    gateMeter.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    gateMeter.setTooltip ("Drag the line to set the threshold. Double-click resets it.");

    rangeChips.tooltipFor = [this] (int chip) { return rangeTooltip (chip); };
    // The host is told the new latency, and the readout shows it, straight away.
    rangeChips.onChange = [this] {
        processor.sendSnappedValues();
        refreshReadouts();
    };

    voiceStage.setTooltip ("Drag a voice: left and right pans it, up and down sets its interval. "
                           "Scroll on it for level; double-click switches it on or off.");

    // The tooltip window has no parent, so it would otherwise paint in JUCE's default look.
    tooltipWindow.setLookAndFeel (&lookAndFeel);
    // The palette goes in before the look is attached, so the children meet it with its colours
    // already set.
    lookAndFeel.applyPalette();
    setLookAndFeel (&lookAndFeel);

    // The canvas holds plain pointers to things the editor owns or shares, and the null checks in
    // its paint code cover the time before they are set.
    canvas.context = &context;
    canvas.logos = logos.get();
    canvas.keyFromSinging = &keyFromSinging;
    // Its backdrop covers it: where it is not scaled, the window's own paper fill is skipped.
    canvas.setOpaque (true);
    addAndMakeVisible (canvas);

    addControls();

    finish->addChangeListener (this);
    // Has to follow addControls, which creates the voicing knob and the voice rows that this call
    // uses without checking.
    updateForMode();

    setResizable (true, true);
    setResizeLimits (minWidth, heightFor (minWidth), maxWidth, heightFor (maxWidth));
    if (auto* limits = getConstrainer())
        limits->setFixedAspectRatio ((double) canvasWidth / (double) canvasHeight);

    // Children added later are drawn on top: the overlay goes over the controls already on the
    // canvas, and the preset browser, hidden until opened, goes over the overlay's cables.
    canvas.addAndMakeVisible (overlay);
    canvas.addChildComponent (presetBrowser);

    // The width last used comes from the shared finish object, where the destructor stores it, and
    // is clamped in case it lies outside the limits.
    const auto width = juce::jlimit (minWidth, maxWidth, finish->getEditorWidth());
    setSize (width, heightFor (width));
    processor.editorOpened();
    // 33 ms is about 30 ticks a second.
    startTimer (33);
}

// The look is detached from the editor and the tooltip window before the members are destroyed,
// because a component must not be left pointing at a deleted LookAndFeel.
WenderEditor::~WenderEditor()
{
    processor.editorClosed();
    finish->setEditorWidth (getWidth());
    finish->removeChangeListener (this);
    setLookAndFeel (nullptr);
    sendLookAndFeelChange();
    tooltipWindow.setLookAndFeel (nullptr);
}

void WenderEditor::addControls()
{
    for (auto* c : std::initializer_list<juce::Component*> { &presetField, &prevButton, &nextButton, &outputKnob,
                                                             &finishBadge, &rangeChips })
        canvas.addAndMakeVisible (c);

    presetField.onClick = [this] { presetBrowser.open(); };
    prevButton.onClick = [this] { stepPreset (-1); };
    nextButton.onClick = [this] { stepPreset (1); };

    gateTab.tag = "01";
    enhanceTab.tag = "02";
    harmonyTab.tag = "03";
    modeChips.onChange = [this] { updateForMode(); };

    prevButton.setTooltip ("Previous preset");
    nextButton.setTooltip ("Next preset");

    for (auto* c : std::initializer_list<juce::Component*> { &gateTab, &gateMeter, &gateReleaseKnob, &gateRangeKnob,
                                                             &enhanceTab, &mouthView })
        canvas.addAndMakeVisible (c);

    // The enhance knobs come from the parameter table, in its order, so a parameter added to that
    // section gets a knob without a change here.
    for (const auto& section : wender::paramSections)
    {
        if (juce::String (section.id) != "enhance")
            continue;

        for (std::size_t i = 0; i < section.count; ++i)
        {
            const auto& spec = section.specs[i];
            auto knob = std::make_unique<wender::StackedKnob> (
                processor.apvts, wender::ids::section (section.id, spec.id), spec.name, 50.0f, false, 0);
            canvas.addAndMakeVisible (*knob);
            enhanceKnobs.push_back (std::move (knob));
        }
    }

    for (auto* c : std::initializer_list<juce::Component*> { &harmonyTab, &modeChips, &keyChips, &listenButton,
                                                             &scaleBox, &voiceStage })
        canvas.addAndMakeVisible (c);
    listenButton.onClick = [this] {
        keyFromSinging.press (canvas.clock());
        followListening();
    };

    // Item ids start at 1 because a ComboBox uses 0 for no selection. The items must be in before
    // the attachment is made, as it selects the current scale at once.
    scaleBox.addItemList (wender::scaleNames, 1);
    scaleAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (
        *processor.apvts.getParameter (wender::ids::harmScale), scaleBox, processor.apvts.undoManager);

    addVoiceRows();
    addHarmonyKnobs();
}

// Builds the four rows of voice controls. Parameter ids count voices from 1 while the arrays count
// from 0, hence the n - 1.
void WenderEditor::addVoiceRows()
{
    auto& state = processor.apvts;
    auto* modeValue = state.getRawParameterValue (wender::ids::harmMode);

    for (int n = 1; n <= 4; ++n)
    {
        auto& row = voiceRows[(size_t) (n - 1)];
        const auto colour = wender::voiceColours[(size_t) (n - 1)];
        const auto id = [n] (const char* suffix) { return wender::ids::voice (n, suffix); };

        row.lamp = std::make_unique<wender::Lamp> (state, id ("on"), colour, juce::String (n));
        row.lamp->setName (id ("on"));
        row.lamp->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        row.lamp->setTooltip ("Voice " + juce::String (n) + " on or off");

        // The text depends on the mode as well as the value, and the mode is read each time the
        // text is made. A mode change therefore needs a repaint of the stepper, which
        // updateForMode does.
        row.interval = std::make_unique<wender::Stepper> (state, id ("interval"), [modeValue] (int value) {
            return wender::intervalText (value, (int) modeValue->load());
        });
        row.interval->setTooltip (intervalTooltip());

        row.level = std::make_unique<wender::Bar> (state, id ("level"), colour, false,
                                                   [] (double v) { return wender::levelText (v); });
        row.pan = std::make_unique<wender::Bar> (state, id ("pan"), colour, true,
                                                 [] (double v) { return wender::panText (v); });
        row.throat = std::make_unique<wender::Bar> (state, id ("throat"), colour, true,
                                                    [] (double v) { return wender::throatText (v); });
        row.throat->setTooltip ("Moves the voice's formants: a bigger or smaller throat at the same pitch");
        row.detune = std::make_unique<wender::Bar> (state, id ("detune"), colour, true,
                                                    [] (double v) { return wender::detuneText (v); });

        for (auto* c : std::initializer_list<juce::Component*> { row.lamp.get(), row.interval.get(), row.level.get(),
                                                                 row.pan.get(), row.throat.get(), row.detune.get() })
            canvas.addAndMakeVisible (c);
    }
}

// Creates the knobs in the order of the table. Voicing is the one stepped knob, with as many steps
// as it has names; 0 marks the others as continuous.
void WenderEditor::addHarmonyKnobs()
{
    struct KnobSpec
    {
        juce::String id;
        const char* label;
        int steps;
    };

    const KnobSpec specs[] {
        { wender::ids::harmLead, "Lead", 0 },
        { wender::ids::harmVoices, "Harmony", 0 },
        { wender::ids::harmVoicing, "Voicing", wender::voicingNames.size() },
        { wender::ids::harmHumanize, "Humanize", 0 },
        { wender::ids::harmVibrato, "Vibrato", 0 },
        { wender::ids::harmVibratoRate, "Rate", 0 },
        { wender::ids::harmGlide, "Glide", 0 },
        { wender::ids::harmWidth, "Width", 0 },
    };

    for (const auto& spec : specs)
    {
        auto knob =
            std::make_unique<wender::StackedKnob> (processor.apvts, spec.id, spec.label, 34.0f, false, spec.steps);
        // A plain pointer for updateForMode; harmonyKnobs keeps the ownership, and moving the
        // unique_ptr does not move the knob.
        if (spec.id == wender::ids::harmVoicing)
            voicingKnob = knob.get();

        canvas.addAndMakeVisible (*knob);
        harmonyKnobs.push_back (std::move (knob));
    }
}

int WenderEditor::heightFor (int width) noexcept
{
    // Multiplying as a double first keeps the fraction for rounding: on a canvas of 1200 x 800, a
    // width of 901 gives 600.67 and so 601.
    return juce::roundToInt ((double) width * canvasHeight / canvasWidth);
}

void WenderEditor::paint (juce::Graphics& g) { g.fillAll (wender::palette().paper()); }

void WenderEditor::stepPreset (int direction)
{
    const auto count = (int) wender::factoryPresets.size();
    const auto current = processor.getCurrentProgram();

    // Adding count keeps the sum from going negative and the remainder wraps it: of 10 presets,
    // stepping back from 0 gives 9 and forward from 9 gives 0.
    processor.setCurrentProgram ((count + current + direction) % count);
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
    presetField.repaint();
}

// Matches the controls to the harmony mode. It is called from the mode chips and also from the
// timer, and noting lastMode keeps the timer from repeating the work for the same change.
void WenderEditor::updateForMode()
{
    const auto mode = modeChips.getSelected();
    lastMode = mode;

    // Key, scale, LISTEN and Voicing are available in the scale and chord modes, and are dimmed
    // and disabled in any other.
    const auto keyed = mode == wender::scaleMode || mode == wender::chordMode;

    for (auto* c : std::initializer_list<juce::Component*> { &keyChips, &listenButton, &scaleBox, voicingKnob })
    {
        c->setEnabled (keyed);
        const auto alpha = keyed ? 1.0f : 0.4f;
        if (c->getAlpha() != alpha)
            c->setAlpha (alpha);
    }

    for (auto& row : voiceRows)
    {
        row.interval->setEnabled (mode != wender::midiMode);
        row.interval->repaint();
    }

    canvas.repaint();
}

void WenderEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The palette is switched first, so that components reacting to the look change find the new
    // colours.
    lookAndFeel.applyPalette();
    sendLookAndFeelChange();
    canvas.repaint();
}

// Polls instead of listening to parameters, so changes from outside the editor are picked up on
// the message thread, where components may be touched.
void WenderEditor::timerCallback()
{
    processor.sendSnappedValues();
    gateMeter.stepAnimation();
    mouthView.stepAnimation();
    voiceStage.tick();
    stepKnobs();

    // Catches a program changed by the host, which does not go through stepPreset.
    if (const auto program = processor.getCurrentProgram(); program != lastProgram)
    {
        lastProgram = program;
        presetField.repaint();
        if (presetBrowser.isVisible())
            presetBrowser.repaint();
    }

    // A mode set through the chips has already been handled by their callback; this is for the
    // other ways it can change.
    if (modeChips.getSelected() != lastMode)
        updateForMode();

    if (const auto voicing = (int) processor.apvts.getRawParameterValue (wender::ids::harmVoicing)->load();
        voicing != lastVoicing)
    {
        lastVoicing = voicing;
        voiceStage.repaint();
    }

    enableVoiceBars();
    followListening();

    // Every fourth tick is about every 132 ms, shorter than the 249 ms the MIDI lamp stays lit, so
    // a single note is normally still seen.
    if (++tickCount % 4 == 0)
        refreshReadouts();
}

void WenderEditor::refreshReadouts()
{
    // Painted only when what they say changes: an idle editor repaints nothing.
    const auto bounds = canvas.getLocalBounds();
    const auto latency = canvas.latencyText();
    const auto lamp = canvas.midiLampLit();
    if (latency != shownLatency || lamp != shownMidiLamp)
    {
        shownLatency = latency;
        shownMidiLamp = lamp;
        // Grown to whole pixels so that no edge is missed, then held within the canvas.
        canvas.repaint (canvas.readoutArea.getSmallestIntegerContainer().getIntersection (bounds));
    }

    if (const auto status = canvas.statusText(); status != shownStatus)
    {
        shownStatus = status;
        canvas.repaint (canvas.statusArea.getSmallestIntegerContainer().getIntersection (bounds));
    }
}

// Advances the session and shows its result. Besides the timer, the LISTEN button calls it right
// after a press, so the button lights without waiting for a tick.
void WenderEditor::followListening()
{
    // This has to be a copy, as message returns a reference to text that tick may change.
    const auto before = keyFromSinging.message();
    keyFromSinging.tick (canvas.clock());

    // The lamp breathes about once a second while listening.
    const auto phase = (float) (canvas.clock() % 1200u) / 1200.0f;
    // The cosine runs from full at 0 ms to dark at 600 ms and back to full at 1200 ms.
    listenButton.setLit (keyFromSinging.isListening(),
                         0.5f + 0.5f * std::cos (juce::MathConstants<float>::twoPi * phase));

    if (keyFromSinging.message() != before)
        canvas.repaint (canvas.statusArea.getSmallestIntegerContainer().getIntersection (canvas.getLocalBounds()));
}

// Moves the needles one tick and repaints just the knobs that moved, so those at rest cost no
// drawing.
void WenderEditor::stepKnobs()
{
    const auto step = [] (wender::StackedKnob& knob) {
        if (knob.getKnob().stepAnimation())
            knob.getKnob().repaint();
    };

    step (outputKnob);
    step (gateReleaseKnob);
    step (gateRangeKnob);
    for (auto& knob : enhanceKnobs)
        step (*knob);
    for (auto& knob : harmonyKnobs)
        step (*knob);
}

// Follows the lamps by polling, so a voice switched by the host or on the voice stage also gets
// its bars enabled or disabled.
void WenderEditor::enableVoiceBars()
{
    for (auto& row : voiceRows)
    {
        const auto on = row.lamp->getToggleState();

        for (auto* bar : { row.level.get(), row.pan.get(), row.throat.get(), row.detune.get() })
        {
            // Acting only on a difference avoids repainting sixteen bars on each tick.
            if (bar->isEnabled() != on)
            {
                bar->setEnabled (on);
                bar->repaint();
            }
        }
    }
}
