/*
 * Builds the table of built-in presets once, during static initialisation, and applies a list of
 * parameter values to the processor. build() writes a preset as shared settings plus a few voices,
 * and make() flattens these into one ordered list of identifier and value pairs.
 * applyPresetValues() first returns the parameters that presets may set to their defaults, then
 * walks such a list, so a later pair replaces an earlier one with the same identifier. make()
 * relies on that order: it switches all voices off before it switches some on.
 */
#include "FactoryPresets.h"

#include "ParameterIds.h"

#include <initializer_list>

namespace wender
{
namespace
{
// Settings that several presets share, filled by position: { 0, 7, 25, 80, 1 } is mode 0, scale 7,
// humanize 25, width 80 and voicing 1. Whole numbers fill the float fields too, so reordering the
// fields would still compile and would silently change the presets.
struct Globals
{
    int mode, scale;
    float humanize, width;
    int voicing;
};

// One voice of a preset, also filled by position: { 2, 4, -2, 45, 0, 5 } is voice 2 with interval
// 4, level -2, pan 45 percent, throat 0 and detune 5. The number counts from 1, as the loop in
// make() does.
struct Voice
{
    int number, interval;
    float level;
    int panPercent;
    float throat, detune;
};

// Flattens a preset in a fixed order: voices off, shared settings, voices, extras. "Third above"
// with its single voice becomes 4 + 5 + 6 = 15 pairs.
FactoryPreset make (const char* name, const char* category, const Globals* globals, std::initializer_list<Voice> voices,
                    std::initializer_list<PresetValue> extras = {})
{
    FactoryPreset p { name, category, {} };
    // A voice that the preset does not list must be silenced explicitly, otherwise it would keep
    // the on or off state of its parameter's default.
    for (int v = 1; v <= 4; ++v)
        p.values.push_back ({ ids::voice (v, vpOn), 0.0f });

    // Null means the preset has nothing to say about these five settings. They then stay at the
    // defaults that applyPresetValues() restores before it sets the pairs.
    if (globals != nullptr)
    {
        p.values.push_back ({ ids::harmMode, (float) globals->mode });
        p.values.push_back ({ ids::harmScale, (float) globals->scale });
        p.values.push_back ({ ids::harmHumanize, globals->humanize });
        p.values.push_back ({ ids::harmWidth, globals->width });
        p.values.push_back ({ ids::harmVoicing, (float) globals->voicing });
    }

    for (const auto& v : voices)
    {
        // This second pair for the same identifier overrides the 0 pushed above, because pairs are
        // applied in order.
        p.values.push_back ({ ids::voice (v.number, vpOn), 1.0f });
        p.values.push_back ({ ids::voice (v.number, vpInterval), (float) v.interval });
        p.values.push_back ({ ids::voice (v.number, vpLevel), v.level });
        // The table holds whole percents while the parameter takes a fraction: -45 becomes -0.45.
        // The cast comes before the division, so nothing is lost to integer arithmetic.
        p.values.push_back ({ ids::voice (v.number, vpPan), (float) v.panPercent / 100.0f });
        p.values.push_back ({ ids::voice (v.number, vpThroat), v.throat });
        p.values.push_back ({ ids::voice (v.number, vpDetune), v.detune });
    }

    // Extras come last so that they can override a value set above as well as add one that the
    // shared settings lack.
    for (const auto& e : extras)
        p.values.push_back (e);
    return p;
}

std::vector<FactoryPreset> build()
{
    const Globals scaleMajorTriads { 0, 0, 25, 80, 1 }, scaleMajorParallel { 0, 0, 25, 80, 0 };
    const Globals minorParallel { 0, 1, 25, 80, 0 }, bluesTriads { 0, 7, 25, 80, 1 };
    const Globals gospel { 0, 0, 45, 95, 2 }, choir { 0, 0, 75, 100, 1 }, fixed10 { 1, 0, 10, 80, 0 };
    const Globals midiKeys { 3, 0, 20, 90, 0 }, midiChord { 2, 0, 30, 85, 1 };
    const Globals doubleTrack { 1, 0, 60, 100, 0 }, deepThroat { 1, 0, 15, 80, 0 };
    const Globals smallChoir { 1, 0, 50, 80, 0 }, robot { 1, 0, 0, 80, 0 };
    const Globals close { 0, 0, 35, 70, 1 }, leadOnTop { 0, 0, 40, 85, 2 }, rnb { 0, 0, 40, 90, 3 };
    const Globals neoSoul { 0, 0, 45, 90, 3 }, sixties { 0, 0, 30, 85, 2 }, stadium { 1, 0, 70, 100, 0 };

    // Categories are picked by position, so reordering presetCategories moves presets to another
    // category unless these indices follow.
    const auto* catHarmony = presetCategories[0];
    const auto* catStacks = presetCategories[1];
    const auto* catMIDI = presetCategories[2];
    const auto* catCharacter = presetCategories[3];
    const auto* catClean = presetCategories[4];

    // The rows are not grouped by category: more stacks follow the clean presets. A row inserted
    // in the middle shifts the position of those after it, while one added at the end leaves the
    // others where they are.
    return {
        make ("Thirds and fifths", catHarmony, &scaleMajorTriads, { { 1, 2, 0, -45, 0, -6 }, { 2, 4, -2, 45, 0, 5 } }),
        make ("Third above", catHarmony, &scaleMajorParallel, { { 1, 2, -1, 30, 0, -5 } }),
        make ("Third below", catHarmony, &scaleMajorParallel, { { 1, -2, -1, -30, -10, 6 } }),
        make ("Sixth below", catHarmony, &scaleMajorParallel, { { 1, -5, -2, -40, -12, -4 } }),
        make ("Minor thirds", catHarmony, &minorParallel, { { 1, 2, 0, -45, 0, -6 }, { 2, 4, -2, 45, 0, 5 } }),
        make ("Blues", catHarmony, &bluesTriads, { { 1, 2, -1, -50, 0, -7 }, { 2, -2, -3, 50, -8, 6 } }),
        make (
            "Gospel stack", catStacks, &gospel,
            { { 1, 2, -3, -30, 0, -6 }, { 2, -2, -3, 30, 0, 6 }, { 3, -4, -6, -75, -15, -9 }, { 4, 4, -7, 75, 15, 8 } },
            { { ids::harmVibrato, 12 } }),
        make ("Choir", catStacks, &choir,
              { { 1, 2, -3, -60, 10, -12 },
                { 2, -3, -4, 60, -5, 11 },
                { 3, -5, -5, -90, -20, 14 },
                { 4, -7, -7, 90, -30, -13 } },
              { { ids::harmVibrato, 18 } }),
        make ("Power fifths", catStacks, &fixed10, { { 1, 7, -2, -40, 0, -3 }, { 2, -12, -4, 40, -20, 3 } }),
        make ("Octaves", catStacks, &fixed10, { { 1, 12, -6, -50, 0, 0 }, { 2, -12, -3, 50, 0, 0 } }),
        make ("MIDI keys", catMIDI, &midiKeys,
              { { 1, 0, 0, -60, 0, 0 }, { 2, 0, -1, 60, 0, 0 }, { 3, 0, -2, -30, 0, 0 }, { 4, 0, -3, 30, 0, 0 } }),
        make ("MIDI chord", catMIDI, &midiChord,
              { { 1, 1, -1, -50, 0, -6 }, { 2, 2, -2, 50, 0, 6 }, { 3, -1, -4, -85, -10, 9 } }),
        make ("Double track", catCharacter, &doubleTrack, { { 1, 0, -4, -100, 5, -11 }, { 2, 0, -4, 100, -5, 12 } }),
        make ("Deep throat", catCharacter, &deepThroat, { { 1, -12, 0, 0, -70, 0 } }),
        make ("Small choir", catCharacter, &smallChoir, { { 1, 12, -4, -60, 80, -8 }, { 2, 7, -6, 60, 60, 8 } }),
        make ("Robot unison", catCharacter, &robot, { { 1, 0, -2, -70, 30, -25 }, { 2, 0, -2, 70, -30, 25 } },
              { { ids::harmGlide, 0 } }),
        make ("Talkbox lead", catClean, nullptr, {},
              { { ids::harmOn, 0 }, { "gate_thresh", 0.5f }, { "gate_range", 1.0f }, { "enhance_enunciate", 0.7f } }),
        make ("Bypass", catClean, nullptr, {}, { { ids::harmOn, 0 }, { "gate_on", 0 }, { "enhance_on", 0 } }),
        make ("Close harmony", catStacks, &close, { { 1, 2, -2, -35, 10, -5 }, { 2, -2, -4, 35, -10, 6 } }),
        make ("Lead on top", catStacks, &leadOnTop,
              { { 1, -2, -3, -40, 0, -6 }, { 2, -4, -5, 40, -10, 6 }, { 3, -7, -6, 0, -30, -4 } }),
        make ("R&B stack", catStacks, &rnb,
              { { 1, -2, -3, -40, 0, -6 },
                { 2, -4, -5, 40, -8, 7 },
                { 3, -6, -7, -75, -15, -9 },
                { 4, 7, -14, 75, 30, 4 } },
              { { ids::harmGlide, 70 }, { ids::harmVibrato, 10 } }),
        make ("Neo-soul 9ths", catStacks, &neoSoul,
              { { 1, -2, -3, -35, 0, -5 },
                { 2, -4, -4, 35, -10, 6 },
                { 3, -6, -6, -70, -15, -8 },
                { 4, -7, -6, 70, -35, 4 } },
              { { ids::harmGlide, 60 } }),
        make ("Sixties stack", catStacks, &sixties,
              { { 1, 2, -3, -50, 15, -5 }, { 2, 4, -4, 50, 25, 5 }, { 3, 6, -6, -20, 30, -8 } }),
        make ("Stadium doubles", catCharacter, &stadium,
              { { 1, 0, -6, -100, 5, -9 },
                { 2, 0, -6, 100, -5, 10 },
                { 3, 12, -12, -50, 25, 0 },
                { 4, -12, -10, 50, -25, 0 } }),
    };
}
} // namespace

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to this source.
const std::vector<FactoryPreset> factoryPresets = build();

// Both passes ask presetsSet(), so a parameter it excludes is neither reset nor set, even when a
// pair names it. Parameters that are not ranged are passed over by the cast. The reset makes the
// result independent of the preset that was loaded before.
void applyPresetValues (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& state,
                        const std::vector<PresetValue>& values)
{
    // What belongs to the singer or the routing (the input range) stays as it is.
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (presetsSet (ranged->getParameterIndex()))
                ranged->setValueNotifyingHost (ranged->getDefaultValue());

    // Pairs hold real units while the host interface wants 0 to 1, hence the conversion here. The
    // defaults above are already normalised and need none.
    for (const auto& pair : values)
        if (auto* p = state.getParameter (pair.id))
            if (presetsSet (p->getParameterIndex()))
                p->setValueNotifyingHost (p->convertTo0to1 (pair.value));
}

} // namespace wender
