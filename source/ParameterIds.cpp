#include "ParameterIds.h"

#include "engine/ScaleTable.h"

namespace wender
{
namespace ids
{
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
