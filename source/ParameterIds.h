#pragma once

#include <juce_core/juce_core.h>

#include "engine/ParamIndex.h"

#include <array>

namespace wender
{
/** Identifiers and name lists shared by the layout, the processor, the presets and the editor. */
namespace ids
{
/** The global identifiers. Plain literals, so tables built during static initialisation (the
    factory presets) can use them too. */
inline constexpr const char* harmOn = "harm_on";
inline constexpr const char* harmMode = "harm_mode";
inline constexpr const char* harmKey = "harm_key";
inline constexpr const char* harmScale = "harm_scale";
inline constexpr const char* harmLead = "harm_lead";
inline constexpr const char* harmVoices = "harm_voices";
inline constexpr const char* harmHumanize = "harm_humanize";
inline constexpr const char* harmVibrato = "harm_vibrato";
inline constexpr const char* harmVibratoRate = "harm_vibrato_rate";
inline constexpr const char* harmGlide = "harm_glide";
inline constexpr const char* harmWidth = "harm_width";
inline constexpr const char* output = "output";
inline constexpr const char* harmVoicing = "harm_voicing";

/** Voice suffixes and captions in parameter order (VoiceParam): on, interval, level, pan, throat, detune. */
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
