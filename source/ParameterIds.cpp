/*
 * Joins identifiers at run time and copies the parameter table's choice labels into string arrays.
 */
#include "ParameterIds.h"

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

namespace
{
juce::StringArray choicesOf (ParamIndex index)
{
    const auto& labels = paramTable[index].choices;
    return { labels.items, labels.count };
}
} // namespace

// These arrays are filled during static initialisation, so another source file's static
// initialiser can't count on them being ready; the header's literals have no such limit.
const juce::StringArray modeNames = choicesOf (pHarmMode);
const juce::StringArray keyNames = choicesOf (pHarmKey);
const juce::StringArray voicingNames = choicesOf (pHarmVoicing);
const juce::StringArray scaleNames = choicesOf (pHarmScale);
} // namespace wender
