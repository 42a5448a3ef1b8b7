#pragma once

#include <juce_core/juce_core.h>

#include "engine/ParamIndex.h"

#include <array>

namespace wender
{
/** Identifiers and name lists shared by the layout, the processor, the presets and the editor. */
namespace ids
{
extern const juce::String harmOn, harmMode, harmKey, harmScale, harmLead, harmVoices, harmHumanize, harmVibrato,
    harmVibratoRate, harmGlide, harmWidth, output, harmVoicing;

/** The thirteen global identifiers in processor order. */
extern const juce::StringArray globals;

/** Voice suffixes and captions in parameter order (VoiceParam): on, interval, level, pan, throat, detune.
        Plain literals, so tables built during static initialisation can use them too. */
inline constexpr std::array<const char*, voiceParamCount> voiceSuffixes { "on",  "interval", "level",
                                                                          "pan", "throat",   "detune" };
inline constexpr std::array<const char*, voiceParamCount> voiceCaptions { "On",  "Interval", "Level",
                                                                          "Pan", "Throat",   "Detune" };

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
