/*
 * Lays out the editor's controls in chosen states, at fixed places on one sheet. Each group is
 * built the same way: rig makes a processor holding the wanted parameter values, and add creates
 * controls attached to that processor's parameters. States that no parameter holds, such as
 * hovered, pressed or disabled, are then set on the control itself. paint supplies the backdrop,
 * panel and captions behind them. The processors have to outlive the controls, which the
 * destructor sees to.
 */
#include "ControlSheet.h"

#include "ParameterIds.h"
#include "ui/look/DrawingKit.h"
#include "ui/look/ValueTexts.h"

namespace wender::snapshot
{
namespace
{
/** The knob sizes the editor uses, each on a parameter that carries one of that size. */
struct KnobKind
{
    const char* id;
    const char* label;
    float diameter;
    bool captionAbove;
    int width, height;
};
// The position in this table picks the column in knobColumns and the size caption in paint, so the
// three lists must keep the same order and length.
const KnobKind knobKinds[] = {
    { "output", "Out", 24.0f, true, 60, 45 },
    { "harm_humanize", "Humanize", 34.0f, false, 79, 75 },
    { "gate_release", "Release", 40.0f, false, 96, 83 },
    { "enhance_vowel", "Vowel", 50.0f, false, 96, 96 },
};
// Left edges of cells 96 wide, in which the narrower knobs are centred. The first two cells
// overlap, but their knobs just meet: the 60 wide one ends at 128 + 60 = 188, where the 79 wide
// one begins.
const int knobColumns[] = { 110, 180, 268, 374 };
const int knobRows[] = { 58, 164, 270 };

/** Presses a component where it is, as a mouse would, and leaves the button down. */
void holdDown (juce::Component& c)
{
    const auto at = c.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    // The press and the current position are the same point and the same moment, so the control
    // sees a fresh single click without any drag.
    c.mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), at,
                   juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                   now, at, now, 1, false });
}

// Takes the value in the parameter's own units and converts it, because the host call expects 0 to
// 1. An unknown id is ignored.
void set (WenderProcessor& p, const char* id, float value)
{
    if (auto* parameter = p.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Returns the end of the range in the parameter's own units, ready to pass to set. The id must
// exist, as the lookup is used without a check.
float rangeEnd (WenderProcessor& p, const char* id, bool top)
{
    const auto& range = p.apvts.getParameter (id)->getNormalisableRange();
    return top ? range.end : range.start;
}
} // namespace

// Each call makes a new processor, so one parameter can appear on the sheet with several values at
// once. The processors are held by pointer, so references returned earlier stay valid as the list
// grows.
WenderProcessor& ControlSheet::rig (std::initializer_list<std::pair<const char*, float>> values)
{
    rigs.push_back (std::make_unique<WenderProcessor>());
    for (const auto& [id, value] : values)
        set (*rigs.back(), id, value);
    return *rigs.back();
}

// The sheet keeps ownership in controls; the reference is taken before the pointer is moved there,
// and lets the caller adjust the control afterwards.
template <typename C, typename... Args>
C& ControlSheet::add (juce::Rectangle<int> bounds, Args&&... args)
{
    auto control = std::make_unique<C> (std::forward<Args> (args)...);
    auto& ref = *control;
    ref.setBounds (bounds);
    addAndMakeVisible (ref);
    controls.push_back (std::move (control));
    return ref;
}

void ControlSheet::addKnobs()
{
    // Knobs: one row per value, one column per size.
    for (int row = 0; row < 3; ++row)
    {
        auto& p = rig ({});
        for (int k = 0; k < 4; ++k)
        {
            const auto& kind = knobKinds[k];
            // Row 0 goes to the bottom of the range and row 2 to the top. Row 1 is left untouched
            // and so shows the defaults.
            if (row != 1)
                set (p, kind.id, rangeEnd (p, kind.id, row == 2));
            add<StackedKnob> ({ knobColumns[k] + (96 - kind.width) / 2, knobRows[row], kind.width, kind.height },
                              p.apvts, kind.id, kind.label, kind.diameter, kind.captionAbove, 0);
        }
    }

    // A stepped knob, and knobs held by the mouse: the value replaces a caption above
    // and brightens below.
    auto& held = rig ({ { "harm_voicing", 2.0f }, { "output", -6.5f }, { "harm_glide", 120.0f } });
    add<StackedKnob> ({ 520, 58, 79, 75 }, held.apvts, "harm_voicing", "Voicing", 34.0f, false, 4);
    auto& heldAbove = add<StackedKnob> ({ 628, 58, 60, 45 }, held.apvts, "output", "Out", 24.0f, true, 0);
    auto& heldBelow = add<StackedKnob> ({ 712, 58, 79, 75 }, held.apvts, "harm_glide", "Glide", 34.0f, false, 0);
    // Comes after add has set the bounds, since the press is aimed at the centre of the knob.
    holdDown (heldAbove.getKnob());
    holdDown (heldBelow.getKnob());
}

void ControlSheet::addChips()
{
    // Chips: mode, key, and the key row disabled as the editor shows it in Fixed mode.
    auto& chips = rig ({ { "harm_mode", 2.0f }, { "harm_key", 9.0f } });
    add<wender::Chips> ({ 520, 176, 330, 28 }, chips.apvts, "harm_mode", modeNames, 9.0f, true);
    add<wender::Chips> ({ 520, 218, 422, 26 }, chips.apvts, "harm_key", keyNames, 9.0f, false);
    // Shares its processor with the row above, so both show the same key and differ just in being
    // disabled and faded.
    auto& disabledKeys = add<wender::Chips> ({ 520, 258, 422, 26 }, chips.apvts, "harm_key", keyNames, 9.0f, false);
    disabledKeys.setEnabled (false);
    disabledKeys.setAlpha (0.4f);
}

void ControlSheet::addVoiceRows()
{
    // Voice rows, one per mode: lamp, interval, level, pan, throat, detune. The fourth,
    // in MIDI mode, is disabled as a whole.
    struct Row
    {
        int mode;
        bool on;
        int interval;
        float level, pan, throat, detune;
    };
    // Pan, throat and detune each get negative, zero and positive values over the four rows, to
    // show their bars on both sides of the centre and on it.
    const Row rows[] = {
        { scaleMode, true, 2, 0.0f, -0.35f, 40.0f, 7.0f },
        { fixedMode, false, -13, -12.0f, 1.0f, -25.0f, -12.0f },
        { chordMode, false, 0, -60.0f, 0.0f, 0.0f, 0.0f },
        { midiMode, true, 3, 6.0f, -1.0f, -100.0f, 50.0f },
    };

    for (int v = 0; v < 4; ++v)
    {
        const auto& r = rows[v];
        const auto n = v + 1;
        // The mode is one parameter for all voices, so rows in different modes each need a
        // processor of their own.
        auto& p = rig ({ { "harm_mode", (float) r.mode } });
        // Voice ids count from 1, while the rows and colours count from 0.
        set (p, ids::voice (n, "on").toRawUTF8(), r.on ? 1.0f : 0.0f);
        set (p, ids::voice (n, "interval").toRawUTF8(), (float) r.interval);
        set (p, ids::voice (n, "level").toRawUTF8(), r.level);
        set (p, ids::voice (n, "pan").toRawUTF8(), r.pan);
        set (p, ids::voice (n, "throat").toRawUTF8(), r.throat);
        set (p, ids::voice (n, "detune").toRawUTF8(), r.detune);

        const auto y = 386 + 30 * v;
        const auto colour = voiceColours[(size_t) v];
        auto& lamp = add<wender::Lamp> ({ 40, y, 34, 30 }, p.apvts, ids::voice (n, "on"), colour, juce::String (n));
        if (v == 2)
            lamp.setState (juce::Button::buttonOver);

        const auto mode = r.mode;
        // The mode is captured by value because the stepper can ask for its text long after this
        // pass of the loop has ended.
        auto& stepper = add<wender::Stepper> ({ 80, y, 150, 30 }, p.apvts, ids::voice (n, "interval"),
                                              [mode] (int value) { return intervalText (value, mode); });
        stepper.setEnabled (mode != midiMode);

        const auto level = [] (double x) { return levelText (x); };
        const auto pan = [] (double x) { return panText (x); };
        const auto throat = [] (double x) { return throatText (x); };
        const auto detune = [] (double x) { return detuneText (x); };
        add<wender::Bar> ({ 240, y, 102, 30 }, p.apvts, ids::voice (n, "level"), colour, false, level);
        add<wender::Bar> ({ 350, y, 102, 30 }, p.apvts, ids::voice (n, "pan"), colour, true, pan);
        add<wender::Bar> ({ 460, y, 102, 30 }, p.apvts, ids::voice (n, "throat"), colour, true, throat);
        add<wender::Bar> ({ 570, y, 102, 30 }, p.apvts, ids::voice (n, "detune"), colour, true, detune);

        // Finds the bars of this row by type and top edge, 386 + 30 * 3 = 476, among the controls
        // that add has already stored.
        if (v == 3)
            for (auto& c : controls)
                if (dynamic_cast<wender::Bar*> (c.get()) != nullptr && c->getY() == y)
                    c->setEnabled (false);
    }

    // Steppers at the ends of the range, in each mode that names them.
    const std::pair<int, int> ends[] = { { scaleMode, 14 }, { scaleMode, -14 }, { fixedMode, 14 }, { chordMode, -14 } };
    for (int i = 0; i < 4; ++i)
    {
        // The mode parameter stays at its default here; the mode reaches the text through the
        // captured value alone.
        auto& p = rig ({ { "v1_interval", (float) ends[i].second } });
        const auto mode = ends[i].first;
        add<wender::Stepper> ({ 720, 386 + 30 * i, 150, 30 }, p.apvts, "v1_interval",
                              [mode] (int value) { return intervalText (value, mode); });
    }
}

void ControlSheet::addTabs()
{
    // Section tabs: on and off, with and without a tag, one hovered and one pressed.
    auto& tabs = rig ({ { "gate_on", 1.0f }, { "enhance_on", 0.0f }, { "harm_on", 1.0f } });
    // The tabs share one processor, so two tabs on the same parameter agree on being on or off and
    // differ in tag and button state.
    struct Tab
    {
        const char* id;
        const char* title;
        const char* tag;
        juce::Button::ButtonState state;
    };
    const Tab tabList[] = {
        { "gate_on", "Gate", "01", juce::Button::buttonNormal },
        { "enhance_on", "Enhance", "02", juce::Button::buttonNormal },
        { "harm_on", "Harmony", "", juce::Button::buttonNormal },
        { "enhance_on", "Enhance", "", juce::Button::buttonOver },
        { "harm_on", "Harmony", "03", juce::Button::buttonDown },
    };
    auto x = 40;
    for (const auto& t : tabList)
    {
        // The width depends on the title and on whether there is a tag, so positions are
        // accumulated: a tab 90 wide at x = 40 puts the next at 40 + 90 + 16 = 146.
        const auto w = wender::LampTab::idealWidth (juce::String (t.tag).isNotEmpty(), t.title);
        auto& tab = add<wender::LampTab> ({ x, 560, w, 24 }, tabs.apvts, t.id, t.title);
        tab.setTag (t.tag);
        tab.setState (t.state);
        x += w + 16;
    }
}

void ControlSheet::addLamps()
{
    // Lamps alone: on, off, hovered, in each voice colour.
    for (int state = 0; state < 3; ++state)
    {
        // One processor per state: 0 is on, 1 is off, and 2 is off as well but hovered.
        auto& p = rig ({});
        for (int v = 0; v < 4; ++v)
        {
            const auto id = ids::voice (v + 1, "on");
            set (p, id.toRawUTF8(), state == 0 ? 1.0f : 0.0f);
            // Grouped by voice, with the states 40 apart inside a group: voice 2 hovered sits at
            // 40 + 80 + 140 = 260.
            auto& lamp = add<wender::Lamp> ({ 40 + 40 * state + 140 * v, 640, 34, 30 }, p.apvts, id,
                                            voiceColours[(size_t) v], juce::String (v + 1));
            if (state == 2)
                lamp.setState (juce::Button::buttonOver);
        }
    }
}

ControlSheet::ControlSheet()
{
    addKnobs();
    addChips();
    addVoiceRows();
    addTabs();
    addLamps();
}

// Clearing the list here fixes that order whatever the order in which the members are declared.
ControlSheet::~ControlSheet()
{
    // Controls let go of their attachments before the processors go.
    controls.clear();
}

void ControlSheet::paint (juce::Graphics& g)
{
    paintBackdrop (g, getLocalBounds().toFloat());
    drawPanel (g, { 16.0f, 16.0f, (float) width - 32.0f, (float) height - 32.0f });

    // The knob captions follow knobColumns and knobRows, but the other captions repeat coordinates
    // from the add methods by hand, so moving a group means moving its caption here too.
    const auto caption = [&g] (const char* text, float x, float y, float w = 200.0f) {
        drawCaption (g, text, { x, y, w, 12.0f }, 8.0f, 0.6f, juce::Justification::centredLeft);
    };

    caption ("Knobs", 40, 32);
    const char* sizes[] = { "24", "34", "40", "50" };
    for (int k = 0; k < 4; ++k)
        drawCaption (g, sizes[k], { (float) knobColumns[k], 40.0f, 96.0f, 12.0f }, 7.0f, 0.45f,
                     juce::Justification::centred);
    const char* rowNames[] = { "Min", "Default", "Max" };
    for (int r = 0; r < 3; ++r)
        caption (rowNames[r], 40, (float) knobRows[r] + 24, 60);

    caption ("Stepped", 520, 32, 80);
    caption ("Held", 628, 32, 120);
    caption ("Chips", 520, 160);
    caption ("Below: disabled at 40 %", 760, 160, 180);
    caption ("Voice rows: scale, fixed, chord, midi (disabled)", 40, 370, 400);
    caption ("Range ends", 720, 370);
    caption ("Tabs: on, off, no tag, hovered, pressed", 40, 544, 400);
    caption ("Lamps: on, off, hovered", 40, 624, 400);
}

} // namespace wender::snapshot
