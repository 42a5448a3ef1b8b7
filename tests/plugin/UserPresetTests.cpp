/*
 * Drives user presets end to end through real processors: settings are saved to a preset folder,
 * found again by name and loaded into another instance, then compared by parameter snapshot,
 * rendered audio, session state and the notices a host receives. A session state holding the same
 * values serves as the yardstick for what a preset load must produce. Tests that save presets
 * share one folder on disk, so each of them holds a CleanPresetFolder for its whole length.
 */
#include "ProcessorState.h"
#include "Signals.h"
#include "ui/editor/WenderEditor.h"
#include "TestHelpers.h"

#include <cstring>
#include <set>

#include <gtest/gtest.h>

using namespace testing_helpers;
using wender::UserPresets;

namespace
{
/** The processors' own preset folder, inside the tests' private data home, emptied around each test. */
struct CleanPresetFolder
{
    // Members are built before this body and destroyed after the destructor's, so store is usable
    // in both. Emptying first removes what an interrupted run left behind.
    CleanPresetFolder() { store.getFolder().deleteRecursively(); }
    ~CleanPresetFolder() { store.getFolder().deleteRecursively(); }
    UserPresets store;
};

// Serialises anew on each call and returns the block by value, so a caller that takes getData()
// must keep the block alive while the pointer is in use.
juce::MemoryBlock stateOf (WenderProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

/** Renders a sung vowel through the processor in 256-sample stereo blocks. */
std::vector<float> render (WenderProcessor& p)
{
    // 24000 / 256 is 93.75, so 93 whole blocks run and the last 192 input samples are never used.
    // The result holds 93 * 256 * 2 = 47616 floats.
    constexpr double rate = 48000.0;
    constexpr int length = 24000, block = 256;
    p.prepareToPlay (rate, block);
    const auto input = wender::test::steadyVowel (rate, length, 220.0);

    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (int start = 0; start + block <= length; start += block)
    {
        buffer.clear();
        // The processor writes its output over this buffer, so both channels need the same mono
        // input again before every block.
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input.data() + start, block);
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + block);
    }
    return out;
}

/** Counts the parameters a host hears about. */
struct HostEar : juce::AudioProcessorListener
{
    // A set keeps one entry per parameter index however often it is announced, so heard.size()
    // counts distinct parameters.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { heard.insert (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::set<int> heard;
};
} // namespace

TEST (UserPresets, SavedSettingsLoadBackExactlyAndRenderTheSame)
{
    CleanPresetFolder folder;
    WenderProcessor source;
    scramble (source, 31);
    // The snapshot comparison below covers this id too, so the source must hold the value that the
    // loading instance already has.
    set (source, "input_range", 0.0f); // the singer's setting, not the preset's: the loader's own
    set (source, "harm_on", 1.0f);
    set (source, "v1_on", 1.0f);
    juce::String error;
    ASSERT_TRUE (source.saveUserPreset (folder.store, "Scrambled", error)) << error;
    EXPECT_EQ (source.getUserPresetName(), "Scrambled");

    WenderProcessor loaded;
    // Picking a program first gives the load other values to overwrite, and a program number that
    // it must leave alone.
    loaded.setCurrentProgram (7);
    const auto preset = folder.store.find ("Scrambled");
    ASSERT_TRUE (preset.has_value());
    loaded.loadUserPreset (*preset);

    const auto expected = snapshot (source);
    const auto actual = snapshot (loaded);
    // The loop walks the source's ids, and at() throws if the loaded snapshot lacks one of them.
    for (const auto& [id, value] : expected)
        EXPECT_EQ (actual.at (id), value) << id; // bit for bit
    EXPECT_EQ (loaded.getCurrentProgram(), 7);   // the host's program list is the factory one
    EXPECT_EQ (loaded.getUserPresetName(), "Scrambled");

    // The third instance gets the source's settings as a session instead of a preset, so the audio
    // check compares both routes, each on a processor that has not played yet.
    WenderProcessor fresh;
    fresh.setStateInformation (stateOf (source).getData(), (int) stateOf (source).getSize());
    const auto a = render (fresh);
    const auto b = render (loaded);
    ASSERT_EQ (a.size(), b.size());
    // The size assertion above must come first, or memcmp could read past the shorter vector.
    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 would differ here.
    EXPECT_EQ (std::memcmp (a.data(), b.data(), a.size() * sizeof (float)), 0);
    // Two silent renders would also match byte for byte.
    EXPECT_GT (wender::test::rms (b, 0, (int) b.size()), 1.0e-3); // it did render something
}

TEST (UserPresets, UnnamedParametersTakeDefaultsAndValuesAreClampedAsInASession)
{
    // harm_glide and v1_level lie outside their ranges and must end at 400 and -60. The results
    // for 3.4 and 99 are not spelled out, only required to be the same through both routes.
    const std::vector<wender::PresetValue> values {
        { "harm_glide", 9000.0f }, { "v1_level", -80.0f },  { "harm_key", 5.0f },
        { "v2_interval", 3.4f },   { "harm_scale", 99.0f }, { "harm_voicing", 2.0f },
    };

    // This instance and the session one are scrambled with different arguments, 5 and 6, so a
    // value left over from before the load would show up as a difference between the two
    // snapshots.
    WenderProcessor p;
    scramble (p, 5);
    set (p, "input_range", 0.0f); // the singer's setting, which a preset keeps: as the session gets it
    p.loadUserPreset ({ "Clamped", {}, values });

    // The same values as a saved session, loaded into a scrambled instance.
    juce::XmlElement xml ("WenderFX");
    for (const auto& pair : values)
    {
        auto* child = xml.createNewChildElement ("PARAM");
        child->setAttribute ("id", pair.id);
        child->setAttribute ("value", pair.value);
    }
    // setStateInformation takes JUCE's binary wrapping of the XML, not its plain text, so the
    // hand-built tree goes through copyXmlToBinary.
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (xml, blob);
    WenderProcessor session;
    scramble (session, 6);
    session.setStateInformation (blob.getData(), (int) blob.getSize());

    const auto viaPreset = snapshot (p);
    const auto viaSession = snapshot (session);
    EXPECT_EQ (viaPreset, viaSession);
    EXPECT_EQ (viaPreset.at ("harm_glide"), 400.0f);
    EXPECT_EQ (viaPreset.at ("v1_level"), -60.0f);
    EXPECT_EQ (viaPreset.at ("harm_key"), 5.0f);

    WenderProcessor fresh;
    const auto defaults = snapshot (fresh);
    // Everything but the six named values must equal an untouched instance. That includes
    // input_range, which the preset load leaves at the 0 set above.
    for (const auto& [id, value] : defaults)
        if (id != "harm_glide" && id != "v1_level" && id != "harm_key" && id != "v2_interval" && id != "harm_scale"
            && id != "harm_voicing")
        {
            EXPECT_EQ (viaPreset.at (id), value) << id;
        }
}

TEST (UserPresets, TheInputRangeIsTheSingersNotThePresets)
{
    CleanPresetFolder folder;
    WenderProcessor source;
    set (source, "input_range", 2.0f);
    set (source, "harm_width", 100.0f);
    juce::String error;
    ASSERT_TRUE (source.saveUserPreset (folder.store, "High and wide", error)) << error;
    const auto saved = folder.store.find ("High and wide");
    ASSERT_TRUE (saved.has_value());
    for (const auto& pair : saved->values)
        EXPECT_NE (pair.id, "input_range");

    // Loading keeps the range, both when the file leaves it out and when a file names it.
    auto naming = *saved;
    // The copy asks for 2 while the singer has 1, so obeying the file would be visible. The saved
    // preset itself stays unchanged.
    naming.values.push_back ({ "input_range", 2.0f });
    for (const auto* preset : std::initializer_list<const wender::UserPreset*> { &*saved, &naming })
    {
        WenderProcessor singer;
        set (singer, "input_range", 1.0f);
        singer.loadUserPreset (*preset);
        EXPECT_EQ (snapshot (singer).at ("input_range"), 1.0f);
        // Shows that the load took effect; a load that did nothing would pass the range check too.
        EXPECT_EQ (snapshot (singer).at ("harm_width"), 100.0f);
    }
}

TEST (UserPresets, TheHostHearsOfEveryParameterThatChanged)
{
    WenderProcessor p;
    scramble (p, 9);
    const auto before = snapshot (p);
    HostEar ear;
    // Listening starts after the scramble, so the set holds only what the preset load announces.
    p.addListener (&ear);
    p.loadUserPreset ({ "Quiet", {}, { { "output", -12.0f } } });
    const auto after = snapshot (p);

    const auto& params = p.getParameters();
    for (int i = 0; i < params.size(); ++i)
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (params[i])->getParameterID();
        // The check runs one way: a changed parameter must be announced, but announcing an
        // unchanged one is allowed. The position i in getParameters() is the same index the
        // listener receives.
        if (before.at (id) != after.at (id))
        {
            EXPECT_TRUE (ear.heard.count (i) == 1) << id;
        }
    }
    // Only output is named, so the other announcements come from parameters returning to their
    // defaults. The lower bound keeps the loop above from passing with next to nothing changed.
    EXPECT_GT (ear.heard.size(), 20u);
    // ear is destroyed before p, so it has to be detached while both exist.
    p.removeListener (&ear);
}

TEST (UserPresets, TheSavedStateNamesTheUserPreset)
{
    WenderProcessor p;
    // The program comes first because choosing one clears the user preset's name, as the later
    // steps check.
    p.setCurrentProgram (4);
    p.loadUserPreset ({ "Late night", {}, { { "harm_width", 33.0f } } });
    const auto blob = stateOf (p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute (wender::state::userPresetAttribute), "Late night");
    EXPECT_EQ (xml->getIntAttribute ("program"), 4);

    WenderProcessor reopened;
    reopened.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (reopened.getUserPresetName(), "Late night");
    EXPECT_EQ (reopened.getCurrentProgram(), 4);
    EXPECT_EQ (get (reopened, "harm_width"), 33.0f);

    // A factory program replaces it, and the state no longer names it.
    reopened.setCurrentProgram (2);
    EXPECT_TRUE (reopened.getUserPresetName().isEmpty());
    const auto later = stateOf (reopened);
    const auto laterXml = juce::AudioProcessor::getXmlFromBinary (later.getData(), (int) later.getSize());
    EXPECT_FALSE (laterXml->hasAttribute (wender::state::userPresetAttribute));

    // An older session, without the attribute, loads as before and names no user preset.
    xml->removeAttribute (wender::state::userPresetAttribute);
    juce::MemoryBlock older;
    juce::AudioProcessor::copyXmlToBinary (*xml, older);
    // p still carries the name "Late night" here, so the empty name afterwards proves that loading
    // a state without the attribute clears it.
    p.setStateInformation (older.getData(), (int) older.getSize());
    EXPECT_TRUE (p.getUserPresetName().isEmpty());
    EXPECT_EQ (p.getCurrentProgram(), 4);
    EXPECT_EQ (get (p, "harm_width"), 33.0f);
}

namespace
{
// Counts only the notices flagged as a program change; other processor changes add nothing.
struct ProgramChanges : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        count += details.programChanged ? 1 : 0;
    }
    int count = 0;
};
} // namespace

TEST (UserPresets, HeaderStepsThroughFactoryThenUserPresetsSavedByAnotherInstance)
{
    CleanPresetFolder folder;
    WenderProcessor saver;
    juce::String error;
    // Beta is saved before alpha, so the order expected below cannot be the order of saving. It
    // also ignores case: by character code "B" (66) would come before "a" (97).
    set (saver, "harm_width", 11.0f);
    ASSERT_TRUE (saver.saveUserPreset (folder.store, "Beta", error)) << error;
    set (saver, "harm_width", 22.0f);
    ASSERT_TRUE (saver.saveUserPreset (folder.store, "alpha", error)) << error;

    WenderProcessor p;
    // Starts on the last factory program, so the first step forward reaches the user presets. It
    // runs before the listener is attached and is not counted.
    p.setCurrentProgram (23);
    // The caller owns the editor. Being declared after p, it is deleted before the processor it
    // belongs to.
    std::unique_ptr<juce::AudioProcessorEditor> created (p.createEditorIfNeeded());
    auto* editor = dynamic_cast<WenderEditor*> (created.get());
    ASSERT_NE (editor, nullptr);
    ProgramChanges changes;
    p.addListener (&changes);

    // The width identifies which settings were really loaded: 22 and 11 are the values saved above
    // for alpha and Beta.
    struct Step
    {
        int direction;
        const char* shown;
        const char* category;
        float width;
        int program; // the host's program stays the last factory one
    };
    // After the last factory preset come the user's, by name; then the list wraps.
    const Step steps[] = {
        { +1, "alpha", "User", 22.0f, 23 },
        { +1, "Beta", "User", 11.0f, 23 },
        { +1, "Thirds and fifths", "Harmony", 80.0f, 0 },
        { -1, "Beta", "User", 11.0f, 0 },
        { -1, "alpha", "User", 22.0f, 0 },
        { -1, "Stadium doubles", "Character", 100.0f, 23 },
    };
    // The program number moves only on factory steps: it stays 23 through alpha and Beta, turns 0
    // on the wrap, stays 0 on the way back through both, and returns to 23 at the end.
    int expectedChanges = 0;
    for (const auto& s : steps)
    {
        (s.direction > 0 ? editor->getNextButton() : editor->getPrevButton()).onClick();
        // Each click must give exactly one notice, even between user presets, where the program
        // number does not change.
        EXPECT_EQ (changes.count, ++expectedChanges) << s.shown;
        EXPECT_EQ (editor->getPresetField().shownName(), s.shown);
        EXPECT_EQ (editor->getPresetField().shownCategory(), s.category) << s.shown;
        EXPECT_EQ (get (p, "harm_width"), s.width) << s.shown;
        EXPECT_EQ (p.getCurrentProgram(), s.program) << s.shown;
    }
    // changes is destroyed before the editor and the processor, so it must be detached first.
    p.removeListener (&changes);
}
