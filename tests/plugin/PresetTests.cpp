/*
 * Checks the factory presets and the program calls a host uses to choose them. Applying a preset
 * writes its pairs and returns unmentioned parameters to their defaults, apart from input_range,
 * which keeps its value. The tests therefore first move parameters away from their defaults, then
 * choose a program and compare single values or whole snapshots.
 */
#include "TestHelpers.h"
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

TEST (Presets, NamesAndCategoriesInProgramOrder)
{
    const char* names[] = { "Thirds and fifths", "Third above",   "Third below",   "Sixth below",
                            "Minor thirds",      "Blues",         "Gospel stack",  "Choir",
                            "Power fifths",      "Octaves",       "MIDI keys",     "MIDI chord",
                            "Double track",      "Deep throat",   "Small choir",   "Robot unison",
                            "Talkbox lead",      "Bypass",        "Close harmony", "Lead on top",
                            "R&B stack",         "Neo-soul 9ths", "Sixties stack", "Stadium doubles" };
    const char* categories[] = { "Harmony",   "Harmony",   "Harmony",   "Harmony",   "Harmony", "Harmony",
                                 "Stacks",    "Stacks",    "Stacks",    "Stacks",    "MIDI",    "MIDI",
                                 "Character", "Character", "Character", "Character", "Clean",   "Clean",
                                 "Stacks",    "Stacks",    "Stacks",    "Stacks",    "Stacks",  "Character" };
    WenderProcessor p;
    ASSERT_EQ (p.getNumPrograms(), 24);
    for (int i = 0; i < 24; ++i)
    {
        EXPECT_EQ (p.getProgramName (i), juce::String (names[i]));
        EXPECT_STREQ (wender::factoryPresets[(size_t) i].category, categories[i]);
    }
    // 24 is the first index past the end. Both ends give an empty name.
    EXPECT_EQ (p.getProgramName (24), juce::String());
    EXPECT_EQ (p.getProgramName (-1), juce::String());
}

TEST (Presets, EveryPairNamesAParameterAndStaysInRange)
{
    WenderProcessor p;
    for (const auto& preset : wender::factoryPresets)
        for (const auto& pair : preset.values)
        {
            auto* r = p.apvts.getParameter (pair.id);
            // applyPresetValues passes over unknown identifiers, so a misspelt one in a preset
            // would go unnoticed without this check. Values are in the parameter's own units and
            // can be held directly against the range.
            ASSERT_NE (r, nullptr) << preset.name << " " << pair.id;
            const auto& range = r->getNormalisableRange();
            EXPECT_GE (pair.value, range.start) << preset.name << " " << pair.id;
            EXPECT_LE (pair.value, range.end) << preset.name << " " << pair.id;
        }
}

TEST (Presets, ApplyingReturnsUnmentionedParametersToDefaults)
{
    WenderProcessor fresh;
    const auto defaults = snapshot (fresh);

    WenderProcessor p;
    // Without moving the parameters first, those the preset leaves out would already be at their
    // defaults and the test would show nothing about them.
    scramble (p, 7);
    const float range = get (p, "input_range");
    // input_range has to be away from its default here, or keeping it could not be told from
    // resetting it.
    ASSERT_NE (range, defaults.at ("input_range"));
    p.setCurrentProgram (1); // "Third above"
    EXPECT_EQ (p.getCurrentProgram(), 1);

    // Starting from all defaults and overwriting what the preset states means that unmentioned
    // parameters are compared as well.
    std::map<juce::String, float> expected = defaults;
    expected["input_range"] = range; // the singer's, not the preset's
    expected["v1_on"] = 1;
    expected["v2_on"] = expected["v3_on"] = expected["v4_on"] = 0;
    expected["harm_mode"] = 0;
    expected["harm_scale"] = 0;
    expected["harm_humanize"] = 25;
    expected["harm_width"] = 80;
    expected["harm_voicing"] = 0;
    expected["v1_interval"] = 2;
    expected["v1_level"] = -1;
    expected["v1_pan"] = 0.3f;
    expected["v1_throat"] = 0;
    expected["v1_detune"] = -5;

    const auto actual = snapshot (p);
    for (const auto& [id, value] : expected)
        EXPECT_NEAR (actual.at (id), value, 1e-3) << id;
}

TEST (Presets, SpecialPresets)
{
    // One processor goes through all the programs in turn, so each step also shows that nothing
    // stays behind from the one before.
    WenderProcessor p;

    p.setCurrentProgram (16); // "Talkbox lead"
    EXPECT_EQ (get (p, "harm_on"), 0.0f);
    EXPECT_NEAR (get (p, "gate_thresh"), 0.5f, 1e-4);
    // The threshold runs from -60 to 0 dB, so 0.5 is -30 dB. gate_range runs the other way, from 0
    // down to -60 dB at its full value.
    EXPECT_EQ (p.apvts.getParameter ("gate_thresh")->getCurrentValueAsText(), "-30.0 dB");
    EXPECT_EQ (p.apvts.getParameter ("gate_range")->getCurrentValueAsText(), "-60.0 dB");
    EXPECT_EQ (p.apvts.getParameter ("enhance_enunciate")->getCurrentValueAsText(), "70%");
    for (int v = 1; v <= 4; ++v)
        EXPECT_EQ (get (p, "v" + juce::String (v) + "_on"), 0.0f);

    p.setCurrentProgram (17); // "Bypass"
    EXPECT_EQ (get (p, "harm_on"), 0.0f);
    EXPECT_EQ (get (p, "gate_on"), 0.0f);
    EXPECT_EQ (get (p, "enhance_on"), 0.0f);
    // Back at its default after the 0.5 of the program before.
    EXPECT_NEAR (get (p, "gate_thresh"), 0.167f, 1e-4);

    p.setCurrentProgram (15); // "Robot unison"
    EXPECT_EQ (get (p, "harm_glide"), 0.0f);
    p.setCurrentProgram (0);
    // The previous program set the glide to 0, so 40 shows the return to the default.
    EXPECT_NEAR (get (p, "harm_glide"), 40.0f, 0.01f);

    p.setCurrentProgram (13); // "Deep throat"
    EXPECT_EQ (get (p, "v1_interval"), -12.0f);
    EXPECT_NEAR (get (p, "v1_throat"), -70.0f, 0.01f);
    EXPECT_NEAR (get (p, "v1_pan"), 0.0f, 1e-4);
}

TEST (Presets, KeyReturnsToCWhenAPresetIsApplied)
{
    WenderProcessor p;
    // Both are moved off their defaults first. The key gets no exception of the kind input_range
    // has.
    set (p, "harm_key", 5);
    set (p, "harm_vibrato", 50);
    p.setCurrentProgram (9);
    EXPECT_EQ (get (p, "harm_key"), 0.0f);
    EXPECT_EQ (get (p, "harm_vibrato"), 0.0f);
}

TEST (Presets, UnknownIdentifiersAreSkippedAndLaterPairsWin)
{
    WenderProcessor p;
    // The unknown pairs stand before and between the known ones, so this also shows that skipping
    // does not end the run. harm_key becomes 4 first and then 7.
    wender::applyPresetValues (
        p, p.apvts, { { "no_such_param", 3.0f }, { "harm_key", 4.0f }, { "v9_on", 1.0f }, { "harm_key", 7.0f } });
    EXPECT_EQ (get (p, "harm_key"), 7.0f);
}

TEST (Programs, OutOfRangeIndexChangesNothing)
{
    WenderProcessor p;
    p.setCurrentProgram (3);
    // Moves the key away from what choosing a program leaves, so that applying program 3 again by
    // mistake would change the snapshot.
    set (p, "harm_key", 2);
    const auto before = snapshot (p);
    for (int index : { 24, -1, 1000 })
    {
        p.setCurrentProgram (index);
        EXPECT_EQ (p.getCurrentProgram(), 3);
        // The snapshots must be exactly equal: nothing was written, so no rounding needs to be
        // allowed for.
        EXPECT_EQ (snapshot (p), before);
    }
}

TEST (Programs, NewInstanceStartsAtProgramZeroWithLayoutDefaults)
{
    WenderProcessor p;
    // The program number is 0 from the start although that program's values have not been applied.
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // Layout defaults, not program 0: voice 1's level is 0 dB in both, but voice 2's differs.
    EXPECT_EQ (get (p, "v2_level"), 0.0f);
    EXPECT_EQ (get (p, "harm_voicing"), 1.0f);
}
