/*
 * Builds two parallel lists, parameter ids and display names, where the same index means the same
 * parameter. Both are laid out as 20 shared entries, then four voices of six entries, then two
 * last ones: 20 + 24 + 2 = 46. A change to one list needs the same change at the same position in
 * the other.
 */
#pragma once

// The 46 parameters as a host sees them, in host order, written out by hand so the tests
// check the plug-in against the published list rather than against its own tables.

#include <juce_core/juce_core.h>

namespace wender::test
{
inline juce::StringArray hostParameterIds()
{
    juce::StringArray ids { "gate_thresh",  "gate_release",      "gate_range", "gate_on",     "enhance_vowel",
                            "enhance_cons", "enhance_enunciate", "enhance_on", "harm_on",     "harm_mode",
                            "harm_key",     "harm_scale",        "harm_lead",  "harm_voices", "harm_humanize",
                            "harm_vibrato", "harm_vibrato_rate", "harm_glide", "harm_width",  "output" };
    // The voice loop is the outer one, so a voice's six ids stay together: v1_on is at index 20,
    // v2_on at 26 and v4_detune at 43.
    for (int v = 1; v <= 4; ++v)
        for (auto suffix : { "on", "interval", "level", "pan", "throat", "detune" })
            ids.add ("v" + juce::String (v) + "_" + suffix);
    // These two follow the voices, at indices 44 and 45; placing them earlier would shift the
    // voice entries.
    ids.add ("harm_voicing");
    ids.add ("input_range");
    return ids;
}

inline juce::StringArray hostParameterNames()
{
    juce::StringArray names;
    names.addArray ({ "Gate Threshold",
                      "Gate Release",
                      "Gate Range",
                      "Gate On",
                      "Enhance Vowel",
                      "Enhance Consonant",
                      "Enhance Enunciate",
                      "Enhance On",
                      "Harmony On",
                      "Harmony Mode",
                      "Key",
                      "Scale",
                      "Lead Level",
                      "Harmony Level",
                      "Humanize",
                      "Vibrato",
                      "Vibrato Rate",
                      "Glide",
                      "Width",
                      "Output" });
    // Captions must keep the order of the id suffixes: index 27 is v2_interval there and "Voice 2
    // Interval" here.
    for (int v = 1; v <= 4; ++v)
        for (auto caption : { "On", "Interval", "Level", "Pan", "Throat", "Detune" })
            names.add ("Voice " + juce::String (v) + " " + caption);
    names.add ("Harmony Voicing");
    names.add ("Input Range");
    return names;
}
} // namespace wender::test
