/*
 * Checks the light or dark finish and the meters option: how they are read from the settings file,
 * when they are written back and when listeners are told. Finish::shared() reads the file only
 * when nobody holds an instance, so a test must prepare the file before its first call and drop
 * every holder to have it read again.
 */
#include "SettingsFixture.h"

using wender::Finish;
using wender::FinishMode;

using FinishSettings = SettingsFixture;

TEST_F (FinishSettings, LivesInJucesDefaultPlaceForTheOptions)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (settingsFile(), home.getChildFile ("The Wender").getChildFile ("The Wender.settings"));
}

TEST_F (FinishSettings, NoFileFollowsTheSystemAndShowsMeters)
{
    const auto finish = Finish::shared();
    EXPECT_EQ (finish->getMode(), FinishMode::followSystem);
    EXPECT_TRUE (finish->showsMeters());
    EXPECT_FALSE (finish->isDark());

    // The same instance must answer differently with no notice sent, so isDark() cannot rely on a
    // value taken at construction.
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
    // Numbers go to the nearest end of 0 to 2, so "7" becomes 2 (dark) and "-3" becomes 0 (follow
    // the system). Text that is no number counts as 0.
    const Case cases[] = {
        { "7", FinishMode::dark, true },           { "2", FinishMode::dark, true },
        { "1", FinishMode::light, false },         { "0", FinishMode::followSystem, false },
        { "-3", FinishMode::followSystem, false }, { "dark", FinishMode::followSystem, false },
    };

    for (const auto& c : cases)
    {
        writeSettings (c.stored);
        // The holder dies at the end of each pass, which is what makes the next pass read its own
        // file.
        const auto finish = Finish::shared();
        EXPECT_EQ (finish->getMode(), c.mode) << "stored " << c.stored;
        EXPECT_EQ (finish->isDark(), c.darkOnLightDesktop) << "stored " << c.stored;
    }
}

TEST_F (FinishSettings, UnreadableFileLeavesTheDefaults)
{
    settingsFile().getParentDirectory().createDirectory();
    // The element is never closed, so the XML does not parse, and the 2 visible in it must not be
    // used.
    settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"finish\" val=\"2\"");

    const auto finish = Finish::shared();
    EXPECT_EQ (finish->getMode(), FinishMode::followSystem);
    EXPECT_TRUE (finish->showsMeters());
}

TEST_F (FinishSettings, MetersAreReadFromTheFile)
{
    settingsFile().getParentDirectory().createDirectory();
    settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"meters\" val=\"0\"/></PROPERTIES>");

    EXPECT_FALSE (Finish::shared()->showsMeters());
}

TEST_F (FinishSettings, SetModeWritesAtOnceAndNotifiesOnce)
{
    const auto finish = Finish::shared();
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

    finish->setMode (FinishMode::followSystem);
    EXPECT_FALSE (settingsFile().exists());
    EXPECT_EQ (changes.deliver(), 0);

    finish->setMode (FinishMode::light);
    // With the file gone, a second write of the same mode would bring it back and be noticed.
    settingsFile().deleteFile();
    finish->setMode (FinishMode::light);
    EXPECT_FALSE (settingsFile().exists());
    EXPECT_EQ (changes.deliver(), 1);
}

TEST_F (FinishSettings, SystemFlipNotifiesOnlyWhileFollowing)
{
    const auto finish = Finish::shared();
    ChangeCounter changes (*finish);

    finish->darkModeSettingChanged();
    EXPECT_EQ (changes.deliver(), 1);

    finish->setMode (FinishMode::light);
    // deliver() returns a running total, so an unchanged 2 further down means that no new notice
    // came.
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
    // The temporary joins the existing instance, which still says dark although the file now says
    // 1.
    EXPECT_EQ (Finish::shared()->getMode(), FinishMode::dark);

    first.reset();
    EXPECT_EQ (Finish::shared().get(), second.get());

    writeSettings ("1");
    // This drops the last holder, so the next call builds a new instance from the file.
    second.reset();
    EXPECT_EQ (Finish::shared()->getMode(), FinishMode::light);
}
