/*
 * Exercises the preset store on real files: where its folder lies, what a save writes, which files
 * can be read and how names are checked and turned into file names. StoreFolder gives a test its
 * own folder and store and deletes the folder afterwards. Files are made either through the store
 * or as raw text with write and presetText, then read back through load, find or list. Names are
 * matched without regard to case, and the rename, remove and overwrite tests depend on that.
 */
#include "presets/UserPresets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using wender::PresetNameProblem;
using wender::PresetValue;
using wender::UserPresets;

namespace
{
/** A fresh preset folder inside the tests' private data home, removed afterwards. */
struct StoreFolder
{
    // Picks an unused name but does not create the folder. It appears with the first write or
    // successful save, which lets a test check that a refused save left nothing behind.
    StoreFolder()
        : folder (UserPresets::defaultFolder().getParentDirectory().getNonexistentChildFile ("store", "", false))
    {}
    ~StoreFolder() { folder.deleteRecursively(); }

    juce::File write (const juce::String& fileName, const juce::String& text) const
    {
        folder.createDirectory();
        auto file = folder.getChildFile (fileName);
        file.replaceWithText (text, false, false, "\n");
        return file;
    }

    // Must stay declared before store, which is constructed from it.
    juce::File folder;
    UserPresets store { folder };
};

/** Restores an environment variable when the test ends. */
struct ScopedEnv
{
    explicit ScopedEnv (const char* variableName) : name (variableName)
    {
        // Copies the text, since later setenv calls may invalidate the pointer from getenv. had
        // separates an unset variable from an empty one, so an unset variable is unset again at
        // the end.
        if (const auto* v = std::getenv (name))
            old = v, had = true;
    }
    ~ScopedEnv()
    {
        if (had)
            setenv (name, old.c_str(), 1);
        else
            unsetenv (name);
    }
    const char* name;
    std::string old;
    bool had = false;
};

// The version is passed as text so that a test can write one that is not a number.
juce::String presetText (const juce::String& body, const juce::String& root = "WenderPreset",
                         const juce::String& version = "1")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " version=\"" + version + "\" name=\"Test\">\n"
           + body + "</" + root + ">\n";
}
} // namespace

TEST (UserPresetStore, FolderFollowsTheDataHomeOnlyWhenAbsolute)
{
    const ScopedEnv xdg ("XDG_DATA_HOME"), home ("HOME");
    // A known HOME makes the fallback path predictable. Both variables were captured above and
    // return to their old state when the test ends.
    setenv ("HOME", "/tmp/wender-home-for-test", 1);
    const auto fallback = juce::File ("/tmp/wender-home-for-test/.local/share/The Wender/Presets");

    struct Case
    {
        const char* value; // nullptr: unset
        juce::File expected;
    };
    const Case cases[] = {
        { "/tmp/wender-data", juce::File ("/tmp/wender-data/The Wender/Presets") },
        { nullptr, fallback },
        { "", fallback },
        { "relative/data", fallback },
    };
    for (const auto& c : cases)
    {
        if (c.value == nullptr)
            unsetenv ("XDG_DATA_HOME");
        else
            setenv ("XDG_DATA_HOME", c.value, 1);
        EXPECT_EQ (UserPresets::defaultFolder(), c.expected) << (c.value == nullptr ? "(unset)" : c.value);
    }
}

TEST (UserPresetStore, EveryKindOfParameterComesBackExactly)
{
    StoreFolder f;
    // A continuous value in its own units, a stored 0..1 section value, a switch, a choice,
    // whole steps, and values that need all nine digits of a float.
    const std::vector<PresetValue> values {
        { "harm_glide", 123.25f },
        { "gate_thresh", 0.3337f },
        { "v3_on", 1.0f },
        { "harm_scale", 5.0f },
        { "v2_interval", -7.0f },
        { "v1_pan", -0.123456789f },
        { "harm_vibrato_rate", 2.000001f },
        { "output", -23.999998f },
    };
    juce::String error;
    ASSERT_TRUE (f.store.save ("Round trip", values, error)) << error;

    // Searches in another case than the one saved. The preset must be found and still carry the
    // name as it was typed.
    const auto loaded = f.store.find ("round TRIP");
    ASSERT_TRUE (loaded.has_value());
    EXPECT_EQ (loaded->name, "Round trip");
    ASSERT_EQ (loaded->values.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ (loaded->values[i].id, values[i].id);
        EXPECT_EQ (loaded->values[i].value, values[i].value) << values[i].id; // bit for bit
    }

    // No temporary file is left behind, and the file is the readable format.
    const auto files = f.folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    // A count of one also rules out leftovers under any other extension.
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (files[0].getFileName(), "Round trip.wenderpreset");
    const auto xml = juce::XmlDocument::parse (files[0]);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("WenderPreset"));
    EXPECT_EQ (xml->getIntAttribute ("version"), 1);
    EXPECT_EQ (xml->getStringAttribute ("name"), "Round trip");
    EXPECT_EQ (xml->getChildByName ("PARAM")->getStringAttribute ("id"), "harm_glide");
}

TEST (UserPresetStore, DamagedFilesAreSkippedAndNamed)
{
    StoreFolder f;
    const juce::String good = "<PARAM id=\"harm_glide\" value=\"90\"/>\n";
    // The comment alone adds 307200 characters to an otherwise valid preset, so size is the one
    // reason to refuse it.
    juce::String huge = presetText (good + "<!-- " + juce::String::repeatedString ("x", 300 * 1024) + " -->\n");

    struct Case
    {
        const char* file;
        juce::String text;
        int valuesKept; // -1: not readable
    };
    // Dropping 30 characters removes the closing tag and cuts into the PARAM element. A higher
    // version number is still read, with two of its three values kept. In the not finite case one
    // of five remains: nan, inf, the overflowing 1e999 and -3dB, which is not wholly a number, are
    // dropped. Loading does not check ranges, so 9000 is kept.
    const Case cases[] = {
        { "empty.wenderpreset", "", -1 },
        { "truncated.wenderpreset", presetText (good).dropLastCharacters (30), -1 },
        { "not xml.wenderpreset", "harm_glide = 90\n", -1 },
        { "foreign.wenderpreset", presetText (good, "SomethingElse"), -1 },
        { "no version.wenderpreset", presetText (good, "WenderPreset", "x"), -1 },
        { "huge.wenderpreset", huge, -1 },
        { "newer.wenderpreset",
          presetText (good + "<PARAM id=\"harm_warp\" value=\"3\"/>\n<PARAM id=\"v1_level\" value=\"-4.5\"/>\n",
                      "WenderPreset", "7"),
          2 },
        { "not finite.wenderpreset",
          presetText (good + "<PARAM id=\"v1_level\" value=\"nan\"/>\n<PARAM id=\"v2_level\" value=\"inf\"/>\n"
                      + "<PARAM id=\"v3_level\" value=\"1e999\"/>\n<PARAM id=\"v4_level\" value=\"-3dB\"/>\n"),
          1 },
        { "out of range.wenderpreset", presetText ("<PARAM id=\"harm_glide\" value=\"9000\"/>\n"), 1 },
    };

    for (const auto& c : cases)
    {
        // The files stay in the folder, because the listing further down is checked against all of
        // them.
        const auto file = f.write (c.file, c.text);
        const auto preset = UserPresets::load (file);
        EXPECT_EQ (preset.has_value(), c.valuesKept >= 0) << c.file;
        if (preset && c.valuesKept >= 0)
        {
            EXPECT_EQ ((int) preset->values.size(), c.valuesKept) << c.file;
            EXPECT_EQ (preset->values[0].id, "harm_glide") << c.file;
        }
    }
    // Bytes that are not UTF-8 inside an otherwise good file.
    auto binary = f.folder.getChildFile ("binary.wenderpreset");
    const char bad[] = "<WenderPreset version=\"1\" name=\"\xff\xfe\"></WenderPreset>";
    // The size minus one leaves out the literal's terminating zero, so the two odd bytes in the
    // name are the only thing wrong with the file.
    binary.replaceWithData (bad, sizeof (bad) - 1);
    EXPECT_FALSE (UserPresets::load (binary).has_value());

    // The listing keeps the readable ones and names the rest; other files are not presets.
    f.write ("notes.txt", "not a preset");
    const auto listing = f.store.list();
    // The three are the newer, not finite and out of range files. The other six from the table and
    // binary.wenderpreset make up the seven unreadable names, which are expected in alphabetical
    // order. notes.txt appears in neither list.
    EXPECT_EQ (listing.presets.size(), 3u);
    EXPECT_EQ (
        listing.unreadable,
        juce::StringArray ({ "binary.wenderpreset", "empty.wenderpreset", "foreign.wenderpreset", "huge.wenderpreset",
                             "no version.wenderpreset", "not xml.wenderpreset", "truncated.wenderpreset" }));
}

TEST (UserPresetStore, NamesAreCheckedTrimmedAndMadeSafe)
{
    struct NameCase
    {
        juce::String name;
        PresetNameProblem problem;
    };
    // The limit is 64 characters, counted after trimming: two spaces on either side of 64 letters
    // make 68 and still pass. Factory names are also compared trimmed and without regard to case,
    // so " octaves " is refused, while "Choir 2" is a different name.
    const NameCase names[] = {
        { "My preset", PresetNameProblem::none },
        { "   ", PresetNameProblem::empty },
        { "", PresetNameProblem::empty },
        { juce::String::repeatedString ("a", 64), PresetNameProblem::none },
        { "  " + juce::String::repeatedString ("a", 64) + "  ", PresetNameProblem::none },
        { juce::String::repeatedString ("a", 65), PresetNameProblem::tooLong },
        { "Choir", PresetNameProblem::factoryName },
        { " octaves ", PresetNameProblem::factoryName },
        { "Choir 2", PresetNameProblem::none },
    };
    for (const auto& c : names)
        EXPECT_EQ (UserPresets::checkName (c.name), c.problem) << c.name;
    // An accepted name has no reason text. The others need one that is not empty and fits on a
    // single line.
    EXPECT_TRUE (UserPresets::reasonFor (PresetNameProblem::none).isEmpty());
    for (auto p : { PresetNameProblem::empty, PresetNameProblem::tooLong, PresetNameProblem::factoryName })
        EXPECT_FALSE (UserPresets::reasonFor (p).isEmpty() || UserPresets::reasonFor (p).containsChar ('\n'));

    // Separators, colons and the tab each become an underscore, while leading and trailing dots
    // and outer spaces are dropped. A name with nothing left, such as ".", becomes "Preset".
    // Accented letters and symbols are kept.
    const std::pair<juce::String, juce::String> stems[] = {
        { "Verse stack", "Verse stack" },
        { "a/b", "a_b" },
        { "a\\b:c", "a_b_c" },
        { "..hidden", "hidden" },
        { "tab\there", "tab_here" },
        { "  spaced  ", "spaced" },
        { "ends with dot.", "ends with dot" },
        { ".", "Preset" },
        { "Ünïcode ♪", "Ünïcode ♪" },
    };
    for (const auto& [name, stem] : stems)
        EXPECT_EQ (UserPresets::safeFileStem (name), stem) << name;
}

TEST (UserPresetStore, NamesSharingAFileStemAreToldApart)
{
    StoreFolder f;
    juce::String error;
    // "a/b" and "a:b" both reduce to the stem a_b, so the second save has to find another file
    // name instead of replacing the first preset.
    ASSERT_TRUE (f.store.save ("a/b", { { "harm_glide", 10.0f } }, error)) << error;
    ASSERT_TRUE (f.store.save ("a:b", { { "harm_glide", 20.0f } }, error)) << error;
    // Saving "a/b" again overwrites its own file, not its neighbour's.
    ASSERT_TRUE (f.store.save ("A/B", { { "harm_glide", 30.0f } }, error)) << error;

    const auto listing = f.store.list();
    // Three saves leave two presets, since "A/B" counts as the same name as "a/b" and its 30
    // replaces the 10.
    ASSERT_EQ (listing.presets.size(), 2u);
    EXPECT_EQ (f.store.find ("a/b")->values[0].value, 30.0f);
    EXPECT_EQ (f.store.find ("a:b")->values[0].value, 20.0f);
    EXPECT_NE (f.store.find ("a/b")->file, f.store.find ("a:b")->file);
}

TEST (UserPresetStore, RefusedNamesAndUnwritableFoldersWriteNothing)
{
    StoreFolder f;
    juce::String error;
    EXPECT_FALSE (f.store.save ("Choir", {}, error));
    EXPECT_EQ (error, UserPresets::reasonFor (PresetNameProblem::factoryName));
    EXPECT_FALSE (f.store.save (" ", {}, error));
    // The name is checked before the folder is made, so neither refusal may create it.
    EXPECT_FALSE (f.folder.exists());

    // A folder that cannot be made (a file stands in its way) gives a message naming it.
    f.write ("blocker", "a file");
    // The parent of this store's folder is an ordinary file, so creating the folder has to fail.
    // The file must keep its content.
    const UserPresets blocked (f.folder.getChildFile ("blocker").getChildFile ("Presets"));
    EXPECT_FALSE (blocked.save ("Mine", {}, error));
    EXPECT_TRUE (error.contains ("blocker")) << error;
    EXPECT_EQ (f.folder.getChildFile ("blocker").loadFileAsString(), "a file");
}

TEST (UserPresetStore, RenameAndRemove)
{
    StoreFolder f;
    juce::String error;
    ASSERT_TRUE (f.store.save ("Verse", { { "v1_level", -4.0f } }, error));
    ASSERT_TRUE (f.store.save ("Chorus", { { "v1_level", -2.0f } }, error));

    ASSERT_TRUE (f.store.rename ("verse", "Bridge", error)) << error;
    EXPECT_FALSE (f.store.find ("Verse").has_value());
    ASSERT_TRUE (f.store.find ("Bridge").has_value());
    EXPECT_EQ (f.store.find ("Bridge")->values[0].value, -4.0f);
    // Renaming must also move the preset to a file named after the new name and leave no old one
    // behind.
    EXPECT_FALSE (f.folder.getChildFile ("Verse.wenderpreset").exists());

    // A case change keeps the one file.
    ASSERT_TRUE (f.store.rename ("Bridge", "BRIDGE", error)) << error;
    // The new name matches the preset's own name when case is ignored. That must not count as a
    // name already taken, nor produce a second file.
    EXPECT_EQ (f.store.list().presets.size(), 2u);
    EXPECT_EQ (f.store.find ("bridge")->name, "BRIDGE");

    struct Refusal
    {
        const char* from;
        const char* to;
    };
    // In order: a name another preset has, a factory name, an empty name and a source that does
    // not exist. Each must give an error text and leave both presets in place.
    for (const auto& r : { Refusal { "BRIDGE", "Chorus" }, Refusal { "BRIDGE", "Choir" }, Refusal { "BRIDGE", "" },
                           Refusal { "Nothing", "Other" } })
    {
        EXPECT_FALSE (f.store.rename (r.from, r.to, error)) << r.from << " -> " << r.to;
        EXPECT_FALSE (error.isEmpty());
    }
    EXPECT_EQ (f.store.list().presets.size(), 2u);

    EXPECT_TRUE (f.store.remove ("chorus", error)) << error;
    // The preset went with the call above, so removing it a second time reports failure.
    EXPECT_FALSE (f.store.remove ("Chorus", error));
    ASSERT_EQ (f.store.list().presets.size(), 1u);
    EXPECT_EQ (f.store.list().presets[0].name, "BRIDGE");
}
