#pragma once

#include <juce_core/juce_core.h>

#include "engine/ParamTable.h"

#include <array>

namespace wender
{
/** Identifiers and name lists shared by the layout, the processor, the presets and the editor. */
namespace ids
{
/** The global identifiers, read from the parameter table. Plain literals, so tables built during
    static initialisation (the factory presets) can use them too. */
inline constexpr const char* harmOn = paramTable[pHarmOn].id;
inline constexpr const char* harmMode = paramTable[pHarmMode].id;
inline constexpr const char* harmKey = paramTable[pHarmKey].id;
inline constexpr const char* harmScale = paramTable[pHarmScale].id;
inline constexpr const char* harmLead = paramTable[pHarmLead].id;
inline constexpr const char* harmVoices = paramTable[pHarmVoices].id;
inline constexpr const char* harmHumanize = paramTable[pHarmHumanize].id;
inline constexpr const char* harmVibrato = paramTable[pHarmVibrato].id;
inline constexpr const char* harmVibratoRate = paramTable[pHarmVibratoRate].id;
inline constexpr const char* harmGlide = paramTable[pHarmGlide].id;
inline constexpr const char* harmWidth = paramTable[pHarmWidth].id;
inline constexpr const char* output = paramTable[pOutput].id;
inline constexpr const char* harmVoicing = paramTable[pHarmVoicing].id;
inline constexpr const char* inputRange = paramTable[pInputRange].id;

/** Voice suffixes and captions in parameter order (VoiceParam): on, interval, level, pan, throat, detune. */
inline constexpr std::array<const char*, voiceParamCount> voiceSuffixes {
    voiceSuffix (vpOn),  voiceSuffix (vpInterval), voiceSuffix (vpLevel),
    voiceSuffix (vpPan), voiceSuffix (vpThroat),   voiceSuffix (vpDetune)
};
inline constexpr std::array<const char*, voiceParamCount> voiceCaptions {
    voiceCaption (vpOn),  voiceCaption (vpInterval), voiceCaption (vpLevel),
    voiceCaption (vpPan), voiceCaption (vpThroat),   voiceCaption (vpDetune)
};

/** A voice parameter's identifier, e.g. "v2_pan" for voice 2 (1..4); a literal from the table. */
constexpr const char* voice (int voiceNumber, VoiceParam which)
{
    return paramTable[voiceParamIndex (voiceNumber - 1, which)].id;
}

/** "v" + voice number (1..4) + "_" + suffix. */
juce::String voice (int voiceNumber, const juce::String& suffix);

/** Section id + "_" + control id, e.g. "gate_thresh"; the switch is section id + "_on". */
juce::String section (const juce::String& sectionId, const juce::String& controlId);
} // namespace ids

extern const juce::StringArray modeNames;
extern const juce::StringArray keyNames;
extern const juce::StringArray voicingNames;
extern const juce::StringArray scaleNames;
} // namespace wender
