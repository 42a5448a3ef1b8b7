/*
 * Tests the shared finish settings together with the file that keeps them. A new instance reads
 * the file when it is made, and everyone who asks while it is held gets the same one. The tests
 * therefore write the file first and ask for the instance after that, and they let go of it before
 * they expect a changed file to be read. Changes go the other way: setting a mode writes the file
 * and notifies the listeners, whose messages are counted when the test delivers them.
 */
#include "SettingsFixture.h"

using wender::Finish;
using wender::FinishMode;

using FinishSettings = SettingsFixture;

TEST_F (FinishSettings, LiveUnderTheXdgConfigFolder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The environment belongs to the whole process, so the value is kept here and put back at the
    // end for the tests that follow.
    const auto saved = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    struct Case
    {
        const char* value; // null: unset
        juce::File folder;
    };
    // Only an absolute path is taken. An unset, empty or relative value falls back to .config in
    // the home folder, as the XDG base directory rules ask.
    const Case cases[] = { { "/tmp/wender-xdg-config", juce::File ("/tmp/wender-xdg-config") },
                           { nullptr, home.getChildFile (".config") },
                           { "", home.getChildFile (".config") },
                           { "relative/config", home.getChildFile (".config") } };
    for (const auto& c : cases)
    {
        if (c.value == nullptr)
            unsetenv ("XDG_CONFIG_HOME");
        else
            setenv ("XDG_CONFIG_HOME", c.value, 1);
        EXPECT_EQ (settingsFile(), c.folder.getChildFile ("The Wender/The Wender.settings"))
            << (c.value == nullptr ? "unset" : c.value);
    }
    // A variable that was unset before comes back as an empty string, which the third case shows
    // to have the same effect.
    setenv ("XDG_CONFIG_HOME", saved.toRawUTF8(), 1);
}

TEST_F (FinishSettings, AFileAtTheOldPlaceIsCarriedOverOnce)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto oldFolder = home.getChildFile ("The Wender");
    const auto oldFile = oldFolder.getChildFile ("The Wender.settings");
    const auto settingsXml = [] (int finish, int width) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"finish\" val=\""
               + juce::String (finish) + "\"/>\n  <VALUE name=\"editorWidth\" val=\"" + juce::String (width)
               + "\"/>\n</PROPERTIES>\n";
    };
    struct Case
    {
        const char* name;
        const char* oldText; // null: no old file
        const char* newText; // null: no new file
        bool otherFileBesideTheOld;
        FinishMode mode;
        int width;
        // Whether the old file and its folder are still there once the settings have been read.
        bool oldFileLeft, oldFolderLeft;
    };
    // The cases keep bare pointers into these two strings, so they need names that outlive the
    // table; the text of a temporary would be gone before the loop.
    const auto oldValid = settingsXml (2, 960), newValid = settingsXml (1, 1500);
    // The old file is removed only after its values were carried over. When a new file exists, or
    // when the old one cannot be parsed, it stays untouched. The folder goes with it unless
    // something else lies inside. A width of 1200 marks the rows that end with the defaults.
    const Case cases[] = {
        { "old only", oldValid.toRawUTF8(), nullptr, false, FinishMode::dark, 960, false, false },
        { "old beside another file", oldValid.toRawUTF8(), nullptr, true, FinishMode::dark, 960, false, true },
        { "both: the new wins", oldValid.toRawUTF8(), newValid.toRawUTF8(), false, FinishMode::light, 1500, true,
          true },
        { "damaged old", "<PROPERTIES><VALUE", nullptr, false, FinishMode::followSystem, 1200, true, true },
        { "damaged new", nullptr, "<PROPERTIES><VALUE name=", false, FinishMode::followSystem, 1200, false, false },
        { "none", nullptr, nullptr, false, FinishMode::followSystem, 1200, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Takes away what the previous row left, so each row starts with neither file in place.
        oldFolder.deleteRecursively();
        settingsFile().deleteFile();
        if (c.oldText != nullptr)
        {
            oldFolder.createDirectory();
            oldFile.replaceWithText (c.oldText);
        }
        if (c.otherFileBesideTheOld)
            oldFolder.getChildFile ("notes.txt").replaceWithText ("mine");
        if (c.newText != nullptr)
        {
            settingsFile().getParentDirectory().createDirectory();
            settingsFile().replaceWithText (c.newText);
        }

        {
            // The scope lets go of the instance, so the next call has to build a new one from the
            // file.
            const auto finish = Finish::shared();
            EXPECT_EQ (finish->getMode(), c.mode);
            EXPECT_EQ (finish->getEditorWidth(), c.width);
            // Read again by the next instance: the values stayed where they were carried.
        }
        EXPECT_EQ (Finish::shared()->getEditorWidth(), c.width);
        // By now two instances have read the settings, so the second reading has not disturbed the
        // old file either.
        EXPECT_EQ (oldFile.existsAsFile(), c.oldFileLeft);
        EXPECT_EQ (oldFolder.isDirectory(), c.oldFolderLeft);

        // Saving replaces a damaged file with a sound one.
        Finish::shared()->setMode (FinishMode::dark);
        // 2 is the stored number for dark. It is read from the file, so even the rows with a
        // damaged one must have a readable file by now.
        EXPECT_EQ (storedFinish(), "2");
    }
    oldFolder.deleteRecursively();
}

TEST_F (FinishSettings, NoFileFollowsTheSystemAndShowsMeters)
{
    const auto finish = Finish::shared();
    EXPECT_EQ (finish->getMode(), FinishMode::followSystem);
    EXPECT_TRUE (finish->showsMeters());
    EXPECT_FALSE (finish->isDark());

    // The same instance answers differently straight away: while it follows the system, isDark is
    // worked out on each call.
    systemDark = true;
    EXPECT_TRUE (finish->isDark());
}

TEST_F (FinishSettings, StoredValuesAreClampedIntoRange)
{
    struct Case
    {
        const char* stored;
        FinishMode mode;
        bool darkOnLightDesktop;
    };
    // Numbers are held between 0 and 2, so 7 reads as dark and -3 as following the system. Text
    // that is no number ends up at 0 as well. The system stays light here, so following it is
    // never dark.
    const Case cases[] = {
        { "7", FinishMode::dark, true },           { "2", FinishMode::dark, true },
        { "1", FinishMode::light, false },         { "0", FinishMode::followSystem, false },
        { "-3", FinishMode::followSystem, false }, { "dark", FinishMode::followSystem, false },
    };

    for (const auto& c : cases)
    {
        // Has to come before the instance is made. The one from the previous row is gone by then,
        // since it ended with its turn of the loop.
        writeSettings (c.stored);
        const auto finish = Finish::shared();
        EXPECT_EQ (finish->getMode(), c.mode) << "stored " << c.stored;
        EXPECT_EQ (finish->isDark(), c.darkOnLightDesktop) << "stored " << c.stored;
    }
}

TEST_F (FinishSettings, UnreadableFileLeavesTheDefaults)
{
    settingsFile().getParentDirectory().createDirectory();
    // The finish in this text is complete, but its tags are never closed. A value must not be
    // picked out of a file that does not parse as a whole.
    settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"finish\" val=\"2\"");

    const auto finish = Finish::shared();
    EXPECT_EQ (finish->getMode(), FinishMode::followSystem);
    EXPECT_TRUE (finish->showsMeters());
}

TEST_F (FinishSettings, MetersAreReadFromTheFile)
{
    settingsFile().getParentDirectory().createDirectory();
    // Leaves out the other values on purpose: a file may hold just some of them.
    settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"meters\" val=\"0\"/></PROPERTIES>");

    EXPECT_FALSE (Finish::shared()->showsMeters());
}

TEST_F (FinishSettings, SetModeWritesAtOnceAndNotifiesOnce)
{
    const auto finish = Finish::shared();
    // Has to be listening before the mode is set, or the change would pass uncounted.
    ChangeCounter changes (*finish);

    finish->setMode (FinishMode::dark);

    // Read back while the instance is alive: the write must not wait for the save delay.
    EXPECT_EQ (storedFinish(), "2");
    EXPECT_EQ (changes.deliver(), 1);
    EXPECT_TRUE (finish->isDark());
}

TEST_F (FinishSettings, SettingTheCurrentModeWritesNothingAndSendsNothing)
{
    const auto finish = Finish::shared();
    ChangeCounter changes (*finish);

    // Following the system is already the default, so setting it must not even create the file.
    finish->setMode (FinishMode::followSystem);
    EXPECT_FALSE (settingsFile().exists());
    EXPECT_EQ (changes.deliver(), 0);

    finish->setMode (FinishMode::light);
    // With the file deleted, a needless write would show up as a new file.
    settingsFile().deleteFile();
    finish->setMode (FinishMode::light);
    EXPECT_FALSE (settingsFile().exists());
    // The one change comes from the switch to light; setting light a second time added nothing.
    EXPECT_EQ (changes.deliver(), 1);
}

TEST_F (FinishSettings, SystemFlipNotifiesOnlyWhileFollowing)
{
    const auto finish = Finish::shared();
    ChangeCounter changes (*finish);

    // Called directly, in place of the message the system would send.
    finish->darkModeSettingChanged();
    EXPECT_EQ (changes.deliver(), 1);

    finish->setMode (FinishMode::light);
    // The counter keeps a running total, so 2 stands for one more change since the last check. The
    // same 2 after the next flip means that none was sent.
    EXPECT_EQ (changes.deliver(), 2);
    finish->darkModeSettingChanged();
    EXPECT_EQ (changes.deliver(), 2);
}

TEST_F (FinishSettings, HoldersShareOneInstanceAndANewOneRereadsTheFile)
{
    auto first = Finish::shared();
    auto second = Finish::shared();
    EXPECT_EQ (first.get(), second.get());

    first->setMode (FinishMode::dark);
    EXPECT_EQ (second->getMode(), FinishMode::dark);

    // While anyone holds it, an edit of the file is not seen.
    writeSettings ("1");
    EXPECT_EQ (Finish::shared()->getMode(), FinishMode::dark);

    // The second pointer still holds the instance, so dropping the first must not end it.
    first.reset();
    EXPECT_EQ (Finish::shared().get(), second.get());

    // Written while the old instance still holds dark. Reading light afterwards also shows that
    // the old one did not save its own mode over the file as it went.
    writeSettings ("1");
    second.reset();
    EXPECT_EQ (Finish::shared()->getMode(), FinishMode::light);
}
