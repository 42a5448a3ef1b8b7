/*
 * Pins down the parameters as a host meets them: their order, ranges, defaults and texts, the
 * steps that switches and choices take, and the notices listeners receive. Expected values are
 * mostly literals in a table of cases that a loop runs through, with parameters looked up by
 * identifier. One test also processes audio blocks to follow values into the engine, and the last
 * one runs the message loop, because the notice that corrects a value to its step is sent from
 * there. Throughout, normalised values (0 to 1) and values in a parameter's own units must be kept
 * apart.
 */
#include "HostParameters.h"
#include "TestHelpers.h"
#include "WenderProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace
{
juce::RangedAudioParameter& param (WenderProcessor& p, const juce::String& id)
{
    auto* r = p.apvts.getParameter (id);
    EXPECT_NE (r, nullptr) << id;
    return *r;
}

// Gives the text for a value in the parameter's own units. getText expects a normalised value, so
// the number goes through the parameter's range on the way, and the texts tested here include that
// conversion.
juce::String textAt (WenderProcessor& p, const juce::String& id, float value)
{
    auto& r = param (p, id);
    return r.getText (r.convertTo0to1 (value), 100);
}
} // namespace

TEST (Parameters, HostOrderIdsAndNames)
{
    WenderProcessor p;
    const auto expectedIds = wender::test::hostParameterIds();
    const auto expectedNames = wender::test::hostParameterNames();

    const auto& params = p.getParameters();
    // 46 is 22 shared parameters plus 6 for each of 4 voices. As a literal it does not move along
    // when numParams changes.
    ASSERT_EQ (params.size(), 46);
    for (int i = 0; i < 46; ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), expectedIds[i]) << i;
        EXPECT_EQ (ranged->getName (100), expectedNames[i]) << i;
        EXPECT_EQ (ranged->getParameterIndex(), i);
    }
    // Near misses must not resolve: voices are numbered 1 to 4, and the underscore belongs to the
    // identifier.
    EXPECT_EQ (p.apvts.getParameter ("v0_on"), nullptr);
    EXPECT_EQ (p.apvts.getParameter ("v5_on"), nullptr);
    EXPECT_EQ (p.apvts.getParameter ("v1on"), nullptr);
}

// The host order is written twice, in ParamIndex and in the layout. Each parameter, set alone in its
// own units through the processor, must sit at its own host index and arrive in its own field of the
// engine's snapshot while every other field keeps its default.
TEST (Parameters, EachArrivesInItsOwnEngineField)
{
    using namespace wender;
    using Field = std::function<float (const EngineParams&)>;
    // One parameter's way to the engine: what to set and where it must arrive. A row without a
    // field is never set on its own, but it still counts in the check that the rows cover the host
    // indexes.
    struct Row
    {
        int index;
        juce::String id;
        float value;    // in the parameter's own units
        Field field;    // empty: the engine reads it raw, not from the snapshot
        float expected; // the field's value once it arrives
    };

    // A value that has a field must differ from its default, or its arrival could not be seen.
    // Percentages reach the engine as fractions, so 63 is expected as 0.63, while decibels, hertz
    // and milliseconds arrive unchanged.
    std::vector<Row> rows {
        { pGateThresh, "gate_thresh", 0.9f, {}, 0.0f },
        { pGateRelease, "gate_release", 0.9f, {}, 0.0f },
        { pGateRange, "gate_range", 0.9f, {}, 0.0f },
        { pGateOn, "gate_on", 0.0f, {}, 0.0f },
        { pEnhanceVowel, "enhance_vowel", 0.9f, {}, 0.0f },
        { pEnhanceCons, "enhance_cons", 0.9f, {}, 0.0f },
        { pEnhanceEnunciate, "enhance_enunciate", 0.9f, {}, 0.0f },
        { pEnhanceOn, "enhance_on", 0.0f, {}, 0.0f },
        { pHarmOn, "harm_on", 0.0f, {}, 0.0f },
        { pHarmMode, "harm_mode", 2.0f, [] (const EngineParams& e) { return (float) e.mode; }, (float) chordMode },
        { pHarmKey, "harm_key", 5.0f, [] (const EngineParams& e) { return (float) e.key; }, 5.0f },
        { pHarmScale, "harm_scale", 7.0f, [] (const EngineParams& e) { return (float) e.scale; }, 7.0f },
        { pHarmLead, "harm_lead", -7.0f, [] (const EngineParams& e) { return e.leadDb; }, -7.0f },
        { pHarmVoices, "harm_voices", -11.0f, [] (const EngineParams& e) { return e.voicesDb; }, -11.0f },
        { pHarmHumanize, "harm_humanize", 63.0f, [] (const EngineParams& e) { return e.humanize; }, 0.63f },
        { pHarmVibrato, "harm_vibrato", 41.0f, [] (const EngineParams& e) { return e.vibrato; }, 0.41f },
        { pHarmVibratoRate, "harm_vibrato_rate", 7.25f, [] (const EngineParams& e) { return e.vibratoRateHz; }, 7.25f },
        { pHarmGlide, "harm_glide", 123.0f, [] (const EngineParams& e) { return e.glideMs; }, 123.0f },
        { pHarmWidth, "harm_width", 37.0f, [] (const EngineParams& e) { return e.width; }, 0.37f },
        { pOutput, "output", -5.0f, {}, 0.0f },
        { pHarmVoicing, "harm_voicing", 3.0f, [] (const EngineParams& e) { return (float) e.voicing; }, 3.0f },
        { pInputRange, "input_range", 2.0f, {}, 0.0f }, // the engine's range, checked in InputRangeTests
    };
    // The numbers differ from voice to voice, so that mixing up two voices fails as well as mixing
    // up two fields. The interval is -9, -10, -11 and -12; the throat is -33, -32, -31 and -30,
    // arriving as -0.33 to -0.30.
    for (int v = 0; v < numVoices; ++v)
    {
        // Identifiers count voices from 1 and v counts from 0. The field lambdas below capture v
        // by value because they are called after this loop has ended.
        const auto id = [v] (const char* suffix) { return "v" + juce::String (v + 1) + "_" + suffix; };
        const auto f = (float) v;
        // Voices 1 and 2 are on by default, 3 and 4 off, so each is set to the opposite.
        rows.push_back ({ voiceParamIndex (v, vpOn), id ("on"), v < 2 ? 0.0f : 1.0f,
                          [v] (const EngineParams& e) { return e.voiceOn[v] ? 1.0f : 0.0f; }, v < 2 ? 0.0f : 1.0f });
        rows.push_back ({ voiceParamIndex (v, vpInterval), id ("interval"), -9.0f - f,
                          [v] (const EngineParams& e) { return (float) e.interval[v]; }, -9.0f - f });
        rows.push_back ({ voiceParamIndex (v, vpLevel), id ("level"), -13.0f - f,
                          [v] (const EngineParams& e) { return e.levelDb[v]; }, -13.0f - f });
        rows.push_back ({ voiceParamIndex (v, vpPan), id ("pan"), 0.17f + 0.1f * f,
                          [v] (const EngineParams& e) { return e.pan[v]; }, 0.17f + 0.1f * f });
        rows.push_back ({ voiceParamIndex (v, vpThroat), id ("throat"), -33.0f + f,
                          [v] (const EngineParams& e) { return e.throat[v]; }, (-33.0f + f) / 100.0f });
        rows.push_back ({ voiceParamIndex (v, vpDetune), id ("detune"), 21.0f + f,
                          [v] (const EngineParams& e) { return e.detuneCents[v]; }, 21.0f + f });
    }

    WenderProcessor p;
    const auto& params = p.getParameters();
    // Together with the loop below this proves full coverage: numParams rows, each index in range
    // and none used twice, leave no host index out. A new parameter therefore needs a row here.
    ASSERT_EQ ((int) rows.size(), numParams);
    std::vector<bool> covered ((size_t) numParams, false);
    for (const auto& row : rows)
    {
        ASSERT_TRUE (row.index >= 0 && row.index < numParams) << row.id;
        EXPECT_FALSE (covered[(size_t) row.index]) << row.id;
        covered[(size_t) row.index] = true;
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[row.index]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), row.id) << "host index " << row.index;
    }

    // The processor must be prepared before the first block. Short blocks of silence are enough,
    // since the test looks at the parameters the engine received and not at the sound.
    p.setRateAndBufferSizeDetails (48000.0, 64);
    p.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    // Puts every parameter back to its default, sets at most one, runs a block so that the values
    // reach the engine, and returns what the engine got. The reset makes the result independent of
    // earlier calls.
    const auto snapshotWith = [&] (const Row* set) {
        for (auto* q : params)
            q->setValueNotifyingHost (q->getDefaultValue());
        if (set != nullptr)
            testing_helpers::set (p, set->id, set->value);
        // The block is processed in place, so the previous output has to be wiped to give silence
        // again.
        buffer.clear();
        p.processBlock (buffer, midi);
        return p.engine.getLastParams();
    };

    const auto defaults = snapshotWith (nullptr);
    // A default-constructed set carries its own initial values. They are compared below with the
    // defaults the processor sends, so the two places cannot drift apart unnoticed.
    const EngineParams beforeFirstBlock;
    for (const auto& row : rows)
    {
        if (! row.field)
            continue;
        // The shared parameters lie before pVoiceFirst, apart from harm_voicing, which is
        // therefore named. Voice defaults are left out of this comparison.
        const bool global = row.index < pVoiceFirst || row.index == pHarmVoicing;
        if (global)
        {
            EXPECT_NEAR (row.field (beforeFirstBlock), row.field (defaults), 1e-6f) << row.id << "'s default";
        }
        // If the value equalled the default, the comparison below would pass even for a parameter
        // that never arrived.
        ASSERT_NE (row.field (defaults), row.expected) << row.id << ": pick a value away from the default";
        const auto arrived = snapshotWith (&row);
        for (const auto& other : rows)
        {
            if (other.field)
            {
                // Comparing addresses picks out the row that was set. A value sent to the wrong
                // field fails twice: its own field stays at the default, and another one leaves
                // it.
                EXPECT_NEAR (other.field (arrived), &other == &row ? row.expected : other.field (defaults), 1e-5f)
                    << other.id << " after setting " << row.id;
            }
        }
    }
}

TEST (Parameters, RangesStepsAndDefaults)
{
    struct Case
    {
        const char* id;
        float min, max, step, defaultValue;
    };
    // Switches and choices have ranges too. A choice runs from 0 to its number of items less one
    // in steps of 1, so the twelve keys give 0 to 11.
    const Case cases[] = {
        { "gate_thresh", 0, 1, 0.0001f, 0.167f },
        { "gate_release", 0, 1, 0.0001f, 0.411f },
        { "gate_range", 0, 1, 0.0001f, 0.2f },
        { "enhance_vowel", 0, 1, 0.0001f, 0.667f },
        { "enhance_cons", 0, 1, 0.0001f, 0.667f },
        { "enhance_enunciate", 0, 1, 0.0001f, 0.4f },
        { "harm_lead", -60, 6, 0.01f, 0 },
        { "harm_voices", -60, 6, 0.01f, -3 },
        { "harm_humanize", 0, 100, 0.01f, 25 },
        { "harm_vibrato", 0, 100, 0.01f, 0 },
        { "harm_vibrato_rate", 2, 9, 0.01f, 5.5f },
        { "harm_glide", 0, 400, 0.01f, 40 },
        { "harm_width", 0, 100, 0.01f, 80 },
        { "output", -24, 12, 0.01f, 0 },
        { "v1_interval", -14, 14, 1, 2 },
        { "v2_interval", -14, 14, 1, 4 },
        { "v3_interval", -14, 14, 1, -3 },
        { "v4_interval", -14, 14, 1, 7 },
        { "v1_level", -60, 6, 0.01f, 0 },
        { "v1_pan", -1, 1, 0.01f, -0.45f },
        { "v2_pan", -1, 1, 0.01f, 0.45f },
        { "v3_pan", -1, 1, 0.01f, -0.8f },
        { "v4_pan", -1, 1, 0.01f, 0.8f },
        { "v1_throat", -100, 100, 0.01f, 0 },
        { "v1_detune", -50, 50, 0.01f, -6 },
        { "v2_detune", -50, 50, 0.01f, 5 },
        { "v3_detune", -50, 50, 0.01f, -9 },
        { "v4_detune", -50, 50, 0.01f, 8 },
        { "harm_mode", 0, 3, 1, 0 },
        { "harm_key", 0, 11, 1, 0 },
        { "harm_scale", 0, 8, 1, 0 },
        { "harm_voicing", 0, 3, 1, 1 },
        { "input_range", 0, 2, 1, 0 },
        { "gate_on", 0, 1, 1, 1 },
        { "v1_on", 0, 1, 1, 1 },
        { "v2_on", 0, 1, 1, 1 },
        { "v3_on", 0, 1, 1, 0 },
        { "v4_on", 0, 1, 1, 0 },
    };
    WenderProcessor p;
    for (const auto& c : cases)
    {
        auto& r = param (p, c.id);
        const auto& range = r.getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, c.min) << c.id;
        EXPECT_FLOAT_EQ (range.end, c.max) << c.id;
        EXPECT_NEAR (range.interval, c.step, 1e-6) << c.id;
        // The default is stored normalised and has to be converted back to be compared. The raw
        // value below is already in the parameter's own units and must start out at the same
        // number.
        EXPECT_NEAR (r.convertFrom0to1 (r.getDefaultValue()), c.defaultValue, 1e-4) << c.id;
        EXPECT_NEAR (p.apvts.getRawParameterValue (c.id)->load(), c.defaultValue, 1e-4) << c.id;
    }

    // The glide knob's middle is 80 ms.
    EXPECT_NEAR (param (p, "harm_glide").convertFrom0to1 (0.5f), 80.0f, 0.01f);
    // JUCE sorts Audio Unit parameters by version hint first, so a parameter with hint 2 comes
    // after those with hint 1 and does not move them.
    EXPECT_EQ (param (p, "harm_voicing").getVersionHint(), 2);
    EXPECT_EQ (param (p, "harm_mode").getVersionHint(), 1);
    EXPECT_EQ (param (p, "v4_detune").getVersionHint(), 1);

    // Hosts draw and automate the intervals in whole steps: JUCE reports steps for discrete parameters only.
    for (auto id : { "v1_interval", "v4_interval", "harm_mode", "v1_on" })
        EXPECT_TRUE (param (p, id).isDiscrete()) << id;
    // From -14 to 14 in whole steps, both ends included, makes 29 values. The level has a step as
    // well, 0.01, but still has to count as continuous.
    EXPECT_EQ (param (p, "v2_interval").getNumSteps(), 29);
    EXPECT_FALSE (param (p, "v2_level").isDiscrete());
}

// Gate and enhance values are given on their 0 to 1 scale and shown in a mapped unit. gate_range
// at 0.2 is a fifth of the way from 0 to -60 dB, so it reads -12.0 dB. gate_release moves by equal
// ratios from 20 ms to 1 s: 20 times 50 to the power 0.411 is about 99.8, which reads 100 ms. The
// other parameters are given in the units they show.
TEST (Parameters, ValueTexts)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    // Outside the gate and enhance sections, a number of size 10 or more is printed whole and a
    // smaller one with one decimal. The size is judged before rounding, so 9.96 gives 10.0 ms but
    // 10 gives 10 ct. Halves round away from zero: -12.5 becomes -13. A lead of -0.04 rounds to
    // zero and must not keep its minus sign.
    const Case cases[] = {
        { "gate_thresh", 0.167f, "-50.0 dB" },
        { "gate_thresh", 1.0f, "+0.0 dB" },
        { "gate_release", 0.411f, "100 ms" },
        { "gate_release", 0.0f, "20 ms" },
        { "gate_release", 1.0f, "1.00 s" },
        { "gate_range", 0.2f, "-12.0 dB" },
        { "gate_range", 0.0f, "+0.0 dB" },
        { "gate_range", 1.0f, "-60.0 dB" },
        { "enhance_vowel", 0.667f, "+0.0 dB" },
        { "enhance_cons", 0.667f, "+0.0 dB" },
        { "enhance_vowel", 0.0f, "-24.0 dB" },
        { "enhance_enunciate", 0.4f, "40%" },
        { "enhance_enunciate", 0.7f, "70%" },
        { "harm_lead", 0.0f, "0.0 dB" },
        { "harm_lead", 0.04f, "0.0 dB" },
        { "harm_lead", -0.04f, "0.0 dB" },
        { "harm_glide", 40.0f, "40 ms" },
        { "harm_vibrato_rate", 5.5f, "5.5 Hz" },
        { "harm_voices", -3.0f, "-3.0 dB" },
        { "v1_detune", -6.0f, "-6.0 ct" },
        { "harm_humanize", 25.0f, "25 %" },
        { "v1_pan", 0.3f, "0.3 " },
        { "v1_pan", 0.0f, "0.0 " },
        { "output", -24.0f, "-24 dB" },
        { "harm_mode", 3.0f, "MIDI" },
        { "harm_key", 3.0f, "Eb" },
        { "harm_scale", 5.0f, "Major pentatonic" },
        { "harm_voicing", 1.0f, "Triads" },
        { "v3_interval", -3.0f, "-3" },
        // Whole numbers are rounded, never printed with every decimal.
        { "harm_glide", 122.164f, "122 ms" },
        { "harm_humanize", 37.25f, "37 %" },
        { "harm_width", 99.5f, "100 %" },
        { "output", -12.5f, "-13 dB" },
        { "v2_throat", -37.49f, "-37 %" },
        { "v4_detune", 10.0f, "10 ct" },
        { "harm_glide", 9.96f, "10.0 ms" },
    };
    WenderProcessor p;
    for (const auto& c : cases)
        EXPECT_EQ (textAt (p, c.id, c.value), juce::String (c.text)) << c.id << " at " << c.value;
}

TEST (Parameters, ReleaseTextsBetweenTenMsAndOneSecondAreWholeMilliseconds)
{
    // Section 0 is the gate and its spec 1 the release, the order that ParamTableTests checks.
    const auto& release = wender::paramSections[0].specs[1].range;
    for (int i = 0; i <= 1000; ++i)
    {
        const auto text = wender::sectionText (release, (float) i / 1000.0f);
        // The text itself decides whether the rule applies. Times shown in seconds fail the suffix
        // test, and getDoubleValue reads the leading number, so "122 ms" counts as 122.
        if (text.endsWith (" ms") && text.getDoubleValue() >= 10.0)
        {
            EXPECT_FALSE (text.containsChar ('.')) << text;
        }
    }
}

TEST (Parameters, SectionTextUnitsNotUsedByTheTableStillRead)
{
    using wender::Range;
    // Bipolar percent has its zero in the middle: 0.75 is (2 * 0.75 - 1) * 100, or +50%, and 0.25
    // is -50%. The last range below passes 9 in place of a named unit and gets a plain number with
    // two decimals.
    EXPECT_EQ (wender::sectionText (Range { wender::bipolarPercent, 0, 1, false }, 0.75f), "+50%");
    EXPECT_EQ (wender::sectionText (Range { wender::bipolarPercent, 0, 1, false }, 0.25f), "-50%");
    EXPECT_EQ (wender::sectionText (Range { wender::hertz, 20, 20000, true }, 1.0f), "20.0 kHz");
    EXPECT_EQ (wender::sectionText (Range { wender::hertz, 20, 20000, true }, 0.0f), "20 Hz");
    EXPECT_EQ (wender::sectionText (Range { wender::milliseconds, 1, 100, false }, 0.0f), "1.0 ms");
    EXPECT_EQ (wender::sectionText (Range { 9, 0, 1, false }, 0.5f), "0.50");
}

namespace
{
/** Records what the processor tells its host about parameter values. */
struct HostSide : juce::AudioProcessorListener
{
    // Listens for exactly as long as the object lives. The destructor still uses the processor, so
    // the processor must be declared first and outlive it.
    explicit HostSide (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostSide() override { processor.removeListener (this); }

    // Runs on whichever thread set the parameter, which in the test below is once a separate one,
    // so the list is locked. The value is normalised.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        const juce::ScopedLock lock (guard);
        told.push_back ({ index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    /** The last value told for a parameter, or -1. */
    float last (int index) const
    {
        // Searching from the back finds the newest notice. Normalised values lie between 0 and 1,
        // so -1 cannot be mistaken for one.
        const juce::ScopedLock lock (guard);
        for (auto it = told.rbegin(); it != told.rend(); ++it)
            if (it->first == index)
                return it->second;
        return -1.0f;
    }

    juce::AudioProcessor& processor;
    // Guards told. JUCE lets a const CriticalSection be locked, so last can be const without a
    // mutable member.
    juce::CriticalSection guard;
    // Host index and normalised value, in order of arrival. The size matters too: the test below
    // counts notices.
    std::vector<std::pair<int, float>> told;
};

// Runs the message loop on the calling thread for 200 ms. Timers and posted messages are delivered
// only while it runs, so without this call a delayed notice would never show up. It must be called
// on the message thread.
void pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (200); }
} // namespace

TEST (Parameters, SwitchesAndChoicesTakeAndReadBackTheirSteps)
{
    struct Case
    {
        const char* id;
        float sent;     // normalised, as a host sends it
        float readBack; // normalised
        float raw;      // what the engine reads
    };
    // A switch turns on from 0.5 upwards, so 0.49 is off. A choice takes the nearest index:
    // harm_mode has indexes 0 to 3, so 0.49 * 3 = 1.47 becomes 1 and reads back as 1/3. For
    // harm_key, 0.5 * 11 = 5.5 rounds up to 6, which reads back as 6/11.
    const Case cases[] = {
        { "gate_on", 0.79f, 1.0f, 1.0f },
        { "enhance_on", 0.3f, 0.0f, 0.0f },
        { "harm_on", 0.5f, 1.0f, 1.0f },
        { "v1_on", 0.49f, 0.0f, 0.0f },
        { "v3_on", 1.0f, 1.0f, 1.0f },
        { "v4_on", 0.0001f, 0.0f, 0.0f },
        { "harm_mode", 0.49f, 1.0f / 3.0f, 1.0f },
        { "harm_voicing", 0.9f, 1.0f, 3.0f },
        { "harm_key", 0.5f, 6.0f / 11.0f, 6.0f },
        { "harm_scale", 0.07f, 1.0f / 8.0f, 1.0f },
    };
    WenderProcessor p;
    for (const auto& c : cases)
    {
        auto& r = param (p, c.id);
        r.setValueNotifyingHost (c.sent);
        // Compared exactly: the host must read back the step itself, not the number it sent.
        EXPECT_EQ (r.getValue(), c.readBack) << c.id << " set to " << c.sent;
        EXPECT_EQ (p.apvts.getRawParameterValue (c.id)->load(), c.raw) << c.id;

        // The same through the plain call a host wrapper may use.
        r.setValueNotifyingHost (r.getDefaultValue());
        // The parameter has just returned to its default, so a step away from the default can only
        // come from this call.
        r.setValue (c.sent);
        EXPECT_EQ (r.getValue(), c.readBack) << c.id << " set to " << c.sent << " without notifying";
    }
}

TEST (Parameters, TheHostIsToldTheStepAValueTook)
{
    WenderProcessor p;
    HostSide host (p);
    // Listeners are given a host index and no identifier, hence the numbers.
    const int gateOn = 3, mode = 9, lead = 12;

    // Told on the message thread once the call that set it has returned (inside it a wrapper
    // ignores notices), whichever thread set it.
    param (p, "gate_on").setValueNotifyingHost (0.21f);
    param (p, "harm_mode").setValueNotifyingHost (0.62f);
    // The first notice goes out within the call and carries the value as sent. The step follows
    // once messages run: 0 for 0.21, and for the mode 0.62 * 3 = 1.86, so index 2 or 2/3.
    EXPECT_EQ (host.last (gateOn), 0.21f);
    pumpMessages();
    EXPECT_EQ (host.last (gateOn), 0.0f);
    EXPECT_EQ (host.last (mode), 2.0f / 3.0f);

    // The join makes sure the call has returned before the list is read. The raw value is there at
    // once, but the step still has to wait for the message thread.
    std::thread ([&p] { param (p, "gate_on").setValueNotifyingHost (0.66f); }).join();
    EXPECT_EQ (host.last (gateOn), 0.66f);
    pumpMessages();
    EXPECT_EQ (host.last (gateOn), 1.0f);

    // Values on their steps, and continuous parameters, bring no second notice.
    host.told.clear();
    param (p, "harm_mode").setValueNotifyingHost (1.0f / 3.0f);
    param (p, "harm_lead").setValueNotifyingHost (0.123456f);
    pumpMessages();
    // One notice for each of the two calls. A third would mean that a value already on its step,
    // or a continuous one, had been sent again.
    EXPECT_EQ (host.told.size(), 2u);
    EXPECT_EQ (host.last (lead), 0.123456f);

    // While an editor is open its tick tells the host instead of the processor's own timer;
    // once it closes, the processor's timer again.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    param (p, "gate_on").setValueNotifyingHost (0.21f);
    pumpMessages();
    EXPECT_EQ (host.last (gateOn), 0.0f);
    // The processor keeps a pointer to its active editor, and JUCE expects it to be told before
    // the editor is destroyed. The order of these two lines therefore matters.
    p.editorBeingDeleted (editor.get());
    editor.reset();
    param (p, "gate_on").setValueNotifyingHost (0.66f);
    pumpMessages();
    // gate_on was left at 0 while the editor was open, so the 1 shows that corrections go on after
    // it has closed.
    EXPECT_EQ (host.last (gateOn), 1.0f);
}
