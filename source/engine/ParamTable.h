#pragma once

#include "InputRange.h"
#include "ParamIndex.h"
#include "ParamRow.h"
#include "ScaleTable.h"

#include <array>

namespace wender
{
inline constexpr const char* modeLabels[] { "Scale", "Fixed", "Chord", "MIDI" };
inline constexpr const char* keyLabels[] { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
inline constexpr const char* voicingLabels[] { "Parallel", "Triads", "Sevenths", "Ninths" };

/** The scale names, in the scale table's order. */
inline constexpr auto scaleLabels = [] {
    std::array<const char*, numScales> names {};
    for (int i = 0; i < numScales; ++i)
        names[(std::size_t) i] = scaleTable[i].name;
    return names;
}();

/** Every parameter, one row each, in host order. The layout, the identifiers, the engine's
    ranges and the presets all read it; adding a parameter is adding its ParamIndex and a row. */
inline constexpr ParamRow paramTable[numParams] {
    // Gate and enhancer: stored 0..1, read through their ranges
    rows::mapped (pGateThresh, "gate_thresh", "Gate Threshold", { decibels, -60.0, 0.0, false }, 0.167f),
    rows::mapped (pGateRelease, "gate_release", "Gate Release", { milliseconds, 20.0, 1000.0, true }, 0.411f),
    rows::mapped (pGateRange, "gate_range", "Gate Range", { decibels, 0.0, -60.0, false }, 0.2f),
    rows::toggle (pGateOn, "gate_on", "Gate On", true),
    rows::mapped (pEnhanceVowel, "enhance_vowel", "Enhance Vowel", { decibels, -24.0, 12.0, false }, 0.667f),
    rows::mapped (pEnhanceCons, "enhance_cons", "Enhance Consonant", { decibels, -24.0, 12.0, false }, 0.667f),
    rows::mapped (pEnhanceEnunciate, "enhance_enunciate", "Enhance Enunciate", { percent, 0.0, 1.0, false }, 0.4f),
    rows::toggle (pEnhanceOn, "enhance_on", "Enhance On", true),

    // Harmony
    rows::toggle (pHarmOn, "harm_on", "Harmony On", true),
    rows::choice (pHarmMode, "harm_mode", "Harmony Mode", labelsOf (modeLabels), 0),
    rows::choice (pHarmKey, "harm_key", "Key", labelsOf (keyLabels), 0),
    rows::choice (pHarmScale, "harm_scale", "Scale", labelsOf (scaleLabels), 0),
    rows::labelled (pHarmLead, "harm_lead", "Lead Level", -60.0f, 6.0f, 0.0f, "dB"),
    rows::labelled (pHarmVoices, "harm_voices", "Harmony Level", -60.0f, 6.0f, -3.0f, "dB"),
    rows::labelled (pHarmHumanize, "harm_humanize", "Humanize", 0.0f, 100.0f, 25.0f, "%"),
    rows::labelled (pHarmVibrato, "harm_vibrato", "Vibrato", 0.0f, 100.0f, 0.0f, "%"),
    rows::labelled (pHarmVibratoRate, "harm_vibrato_rate", "Vibrato Rate", 2.0f, 9.0f, 5.5f, "Hz"),
    rows::labelled (pHarmGlide, "harm_glide", "Glide", 0.0f, 400.0f, 40.0f, "ms", 80.0f),
    rows::labelled (pHarmWidth, "harm_width", "Width", 0.0f, 100.0f, 80.0f, "%"),
    rows::labelled (pOutput, "output", "Output", -24.0f, 12.0f, 0.0f, "dB"),

    // Voice 1
    rows::toggle (voiceParamIndex (0, vpOn), "v1_on", "Voice 1 On", true),
    rows::integer (voiceParamIndex (0, vpInterval), "v1_interval", "Voice 1 Interval", -14, 14, 2),
    rows::labelled (voiceParamIndex (0, vpLevel), "v1_level", "Voice 1 Level", -60.0f, 6.0f, 0.0f, "dB"),
    rows::labelled (voiceParamIndex (0, vpPan), "v1_pan", "Voice 1 Pan", -1.0f, 1.0f, -0.45f, ""),
    rows::labelled (voiceParamIndex (0, vpThroat), "v1_throat", "Voice 1 Throat", -100.0f, 100.0f, 0.0f, "%"),
    rows::labelled (voiceParamIndex (0, vpDetune), "v1_detune", "Voice 1 Detune", -50.0f, 50.0f, -6.0f, "ct"),
    // Voice 2
    rows::toggle (voiceParamIndex (1, vpOn), "v2_on", "Voice 2 On", true),
    rows::integer (voiceParamIndex (1, vpInterval), "v2_interval", "Voice 2 Interval", -14, 14, 4),
    rows::labelled (voiceParamIndex (1, vpLevel), "v2_level", "Voice 2 Level", -60.0f, 6.0f, 0.0f, "dB"),
    rows::labelled (voiceParamIndex (1, vpPan), "v2_pan", "Voice 2 Pan", -1.0f, 1.0f, 0.45f, ""),
    rows::labelled (voiceParamIndex (1, vpThroat), "v2_throat", "Voice 2 Throat", -100.0f, 100.0f, 0.0f, "%"),
    rows::labelled (voiceParamIndex (1, vpDetune), "v2_detune", "Voice 2 Detune", -50.0f, 50.0f, 5.0f, "ct"),
    // Voice 3
    rows::toggle (voiceParamIndex (2, vpOn), "v3_on", "Voice 3 On", false),
    rows::integer (voiceParamIndex (2, vpInterval), "v3_interval", "Voice 3 Interval", -14, 14, -3),
    rows::labelled (voiceParamIndex (2, vpLevel), "v3_level", "Voice 3 Level", -60.0f, 6.0f, 0.0f, "dB"),
    rows::labelled (voiceParamIndex (2, vpPan), "v3_pan", "Voice 3 Pan", -1.0f, 1.0f, -0.8f, ""),
    rows::labelled (voiceParamIndex (2, vpThroat), "v3_throat", "Voice 3 Throat", -100.0f, 100.0f, 0.0f, "%"),
    rows::labelled (voiceParamIndex (2, vpDetune), "v3_detune", "Voice 3 Detune", -50.0f, 50.0f, -9.0f, "ct"),
    // Voice 4
    rows::toggle (voiceParamIndex (3, vpOn), "v4_on", "Voice 4 On", false),
    rows::integer (voiceParamIndex (3, vpInterval), "v4_interval", "Voice 4 Interval", -14, 14, 7),
    rows::labelled (voiceParamIndex (3, vpLevel), "v4_level", "Voice 4 Level", -60.0f, 6.0f, 0.0f, "dB"),
    rows::labelled (voiceParamIndex (3, vpPan), "v4_pan", "Voice 4 Pan", -1.0f, 1.0f, 0.8f, ""),
    rows::labelled (voiceParamIndex (3, vpThroat), "v4_throat", "Voice 4 Throat", -100.0f, 100.0f, 0.0f, "%"),
    rows::labelled (voiceParamIndex (3, vpDetune), "v4_detune", "Voice 4 Detune", -50.0f, 50.0f, 8.0f, "ct"),

    // Added after the first release: saved sessions without it load as parallel
    rows::choice (pHarmVoicing, "harm_voicing", "Harmony Voicing", labelsOf (voicingLabels), 1).since (2),

    // The singer's range sets the latency; sessions saved before it load as the low range.
    rows::choice (pInputRange, "input_range", "Input Range", labelsOf (inputRangeLabels), lowVoice)
        .since (3)
        .ofTheSetup(),
};

/** Whether presets set and reset a parameter: not one of the singer or the routing. */
constexpr bool presetsSet (int index) { return index >= 0 && index < numParams && paramTable[index].ofTheSound; }

/** A voice parameter's identifier after its "vN_", the same for every voice. */
constexpr const char* voiceSuffix (int which) { return paramTable[voiceParamIndex (0, which)].id + 3; }

/** A voice parameter's name after its "Voice N ". */
constexpr const char* voiceCaption (int which) { return paramTable[voiceParamIndex (0, which)].name + 8; }

// Compile-time checks that the table agrees with the enum and with the identifier helpers.
namespace tableChecks
{
constexpr bool rowsInEnumOrder()
{
    for (int i = 0; i < numParams; ++i)
        if (paramTable[i].index != i)
            return false;
    return true;
}

constexpr bool idsUnique()
{
    for (int i = 0; i < numParams; ++i)
        for (int j = i + 1; j < numParams; ++j)
            if (literals::same (paramTable[i].id, paramTable[j].id))
                return false;
    return true;
}

constexpr bool defaultsInRange()
{
    for (const auto& row : paramTable)
        if (row.defaultValue < row.min || row.defaultValue > row.max)
            return false;
    return true;
}

// "v" + n + "_" + suffix and "Voice " + n + " " + caption: what the shared helpers compose.
constexpr bool voiceRowsNamedAlike()
{
    for (int v = 0; v < numVoices; ++v)
        for (int which = 0; which < voiceParamCount; ++which)
        {
            const auto& row = paramTable[voiceParamIndex (v, which)];
            const char digit = (char) ('1' + v);
            if (row.id[0] != 'v' || row.id[1] != digit || row.id[2] != '_'
                || ! literals::same (row.id + 3, voiceSuffix (which)))
                return false;
            if (! literals::startsWith (row.name, "Voice ") || row.name[6] != digit || row.name[7] != ' '
                || ! literals::same (row.name + 8, voiceCaption (which)))
                return false;
        }
    return true;
}

// Only a choice can be kept from automation (the layout builds no other kind that way).
constexpr bool onlyChoicesFixed()
{
    for (const auto& row : paramTable)
        if (! row.automatable && row.kind != ParamKind::choice)
            return false;
    return true;
}

static_assert (rowsInEnumOrder(), "each row sits at its own ParamIndex");
static_assert (onlyChoicesFixed(), "only choices are kept from automation");
static_assert (idsUnique(), "parameter identifiers are unique");
static_assert (defaultsInRange(), "every default lies within its range");
static_assert (voiceRowsNamedAlike(), "voice rows differ only in their voice number");
} // namespace tableChecks
} // namespace wender
