/*
 * Holds the parameter table against what a constructed processor shows its host: identifiers,
 * names, versions, kinds, ranges, defaults and texts. The first test walks the table and the
 * host's list with one index, so a row in the wrong place fails just as a wrong value does. The
 * other two reach the same rows by composed identifiers, through the section lists and through the
 * voice helpers.
 */
#include "WenderProcessor.h"
#include "engine/ParamTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const char* kindName (wender::ParamKind kind)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // this switch when a kind is added.
    switch (kind)
    {
        case wender::ParamKind::real:
            return "real";
        case wender::ParamKind::toggle:
            return "toggle";
        case wender::ParamKind::choice:
            return "choice";
        case wender::ParamKind::integer:
            return "integer";
    }
    return "?";
}

/** The kind a created parameter shows the host, read back from its class. */
const char* kindOf (juce::RangedAudioParameter& p)
{
    // The order of the casts does not matter: the four JUCE classes are siblings, and none derives
    // from another.
    if (dynamic_cast<juce::AudioParameterBool*> (&p) != nullptr)
        return "toggle";
    if (dynamic_cast<juce::AudioParameterChoice*> (&p) != nullptr)
        return "choice";
    if (dynamic_cast<juce::AudioParameterInt*> (&p) != nullptr)
        return "integer";
    if (dynamic_cast<juce::AudioParameterFloat*> (&p) != nullptr)
        return "real";
    return "?";
}
} // namespace

// The layout is made from the table: every created parameter, in host order, must be its row.
TEST (ParamTable, LayoutIsTheTableInHostOrder)
{
    WenderProcessor p;
    const auto& params = p.getParameters();
    // Stops on a differing count, because the loop pairs host parameter i with row i and one
    // missing entry would shift the pairs after it.
    ASSERT_EQ (params.size(), wender::numParams);

    for (int i = 0; i < wender::numParams; ++i)
    {
        const auto& row = wender::paramTable[i];
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (param, nullptr) << i;
        SCOPED_TRACE (row.id);

        EXPECT_EQ (param->getParameterID(), juce::String (row.id));
        EXPECT_EQ (param->getName (100), juce::String (row.name));
        EXPECT_EQ (param->getVersionHint(), row.version);
        EXPECT_STREQ (kindOf (*param), kindName (row.kind));

        const auto& range = param->getNormalisableRange();
        EXPECT_EQ (range.start, row.min);
        EXPECT_EQ (range.end, row.max);
        EXPECT_EQ (range.interval, row.step);
        // getDefaultValue is normalised while the row keeps its default in the parameter's own
        // units, so the row's value is converted before the exact comparison.
        EXPECT_EQ (param->getDefaultValue(), param->convertTo0to1 (row.defaultValue));

        // A row with a centre is skewed so that the knob's halfway point lands on it, within
        // rounding. Zero means no centre, and a real row must then be linear, which is a skew of
        // exactly 1.
        if (row.centre != 0.0f)
        {
            EXPECT_NEAR (param->convertFrom0to1 (0.5f), row.centre, 1e-3f);
        }
        else if (row.kind == wender::ParamKind::real)
        {
            EXPECT_EQ (range.skew, 1.0f);
        }

        if (row.text == wender::ParamText::labelled)
        {
            EXPECT_EQ (param->getLabel(), juce::String (row.label));
        }

        // A mapped row shows the value its range gives, as the engine applies it.
        if (row.text == wender::ParamText::mapped)
        {
            for (float v : { 0.0f, 0.25f, 0.5f, 1.0f })
                EXPECT_EQ (param->getText (v, 100), wender::sectionText (row.mapped, v)) << v;
        }

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (param))
        {
            // Checked before the loop, which reads both lists up to the row's count.
            ASSERT_EQ (choice->choices.size(), row.choices.count);
            for (int c = 0; c < row.choices.count; ++c)
                EXPECT_EQ (choice->choices[c], juce::String (row.choices.items[c])) << c;
        }
    }
}

// The editor builds its gate and enhance knobs from these lists: each entry must name its own parameter.
TEST (ParamTable, SectionListsNameTheirParameters)
{
    WenderProcessor p;
    // The outer order is that of the sections and the inner one that of their specs, so swapping
    // entries in either list fails here.
    const juce::StringArray expected[] { { "gate_thresh", "gate_release", "gate_range" },
                                         { "enhance_vowel", "enhance_cons", "enhance_enunciate" } };
    ASSERT_EQ (wender::paramSections.size(), std::size (expected));

    for (std::size_t s = 0; s < wender::paramSections.size(); ++s)
    {
        const auto& section = wender::paramSections[s];
        ASSERT_EQ ((int) section.count, expected[s].size()) << section.id;
        for (std::size_t i = 0; i < section.count; ++i)
        {
            const auto& spec = section.specs[i];
            const auto id = wender::ids::section (section.id, spec.id);
            EXPECT_EQ (id, expected[s][(int) i]);
            auto* param = p.apvts.getParameter (id);
            ASSERT_NE (param, nullptr) << id;
            EXPECT_EQ (param->getName (100), juce::String (section.name) + " " + spec.name);
            EXPECT_EQ (param->getDefaultValue(), param->convertTo0to1 (spec.defaultValue)) << id;
            // These parameters run from 0 to 1 in their own units, so the same 0.5 serves as the
            // normalised value for getText and as the input of sectionText.
            EXPECT_EQ (param->getText (0.5f, 100), wender::sectionText (spec.range, 0.5f)) << id;
        }
    }
}

// The identifier helpers compose what the table holds, for every voice.
TEST (ParamTable, VoiceIdentifiersComposeTheTableRows)
{
    for (int v = 1; v <= wender::numVoices; ++v)
        for (int which = 0; which < wender::voiceParamCount; ++which)
        {
            // Identifiers and names count voices from 1, voiceParamIndex from 0, hence v - 1.
            const auto& row = wender::paramTable[wender::voiceParamIndex (v - 1, which)];
            const auto param = (wender::VoiceParam) which;
            EXPECT_STREQ (wender::ids::voice (v, param), row.id);
            // The suffix and caption arrays are indexed with the enumerator's number, so both must
            // keep the order of VoiceParam.
            EXPECT_EQ (wender::ids::voice (v, wender::ids::voiceSuffixes[(std::size_t) which]), juce::String (row.id));
            EXPECT_EQ ("Voice " + juce::String (v) + " " + wender::ids::voiceCaptions[(std::size_t) which],
                       juce::String (row.name));
        }
}
