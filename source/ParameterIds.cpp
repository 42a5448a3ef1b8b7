#include "ParameterIds.h"

#include "engine/ScaleTable.h"

namespace wender
{
namespace ids
{
const juce::String harmOn ("harm_on"), harmMode ("harm_mode"), harmKey ("harm_key"), harmScale ("harm_scale"),
    harmLead ("harm_lead"), harmVoices ("harm_voices"), harmHumanize ("harm_humanize"), harmVibrato ("harm_vibrato"),
    harmVibratoRate ("harm_vibrato_rate"), harmGlide ("harm_glide"), harmWidth ("harm_width"), output ("output"),
    harmVoicing ("harm_voicing");

const juce::StringArray globals { harmOn,     harmMode,     harmKey,     harmScale,       harmLead,
                                  harmVoices, harmHumanize, harmVibrato, harmVibratoRate, harmGlide,
                                  harmWidth,  output,       harmVoicing };

juce::String voice (int voiceNumber, const juce::String& suffix)
{
    return "v" + juce::String (voiceNumber) + "_" + suffix;
}

juce::String section (const juce::String& sectionId, const juce::String& controlId)
{
    return sectionId + "_" + controlId;
}
} // namespace ids

const juce::StringArray modeNames { "Scale", "Fixed", "Chord", "MIDI" };
const juce::StringArray keyNames { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
const juce::StringArray voicingNames { "Parallel", "Triads", "Sevenths", "Ninths" };
const juce::StringArray scaleNames = [] {
    juce::StringArray names;
    for (const auto& row : scaleTable)
        names.add (row.name);
    return names;
}();
} // namespace wender
