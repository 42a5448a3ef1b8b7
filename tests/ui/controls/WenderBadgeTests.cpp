/*
 * Tests how presses on the badge change the finish, what reaches the settings file and which ink
 * the mark is drawn in. A rig calls the mouse handlers by hand and runs the message loop between
 * press and release, which gives the badge's timer a chance to fire. SettingsFixture stands in for
 * the desktop's dark setting through systemDark and clears the stored settings around each test.
 */
#include "PointerEvents.h"
#include "SettingsFixture.h"

#include "ui/controls/WenderBadge.h"
#include "ui/look/Palette.h"

using wender::Finish;
using wender::FinishMode;

namespace
{
/** A finish badge on no window, pressed and released by hand. */
struct PressedBadge
{
    PressedBadge()
    {
        badge.setBounds (0, 0, 40, 40);
        badge.setVisible (true);
    }

    juce::MouseEvent event() { return pointerAt (badge, { 20.0f, 20.0f }); }

    /** Presses, keeps the button down for the given time with the message loop running, releases. */
    void press (int milliseconds)
    {
        badge.mouseDown (event());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
        // Read before the release, so a test can tell a change made by the hold itself from one
        // made on letting go.
        modeWhileDown = Finish::shared()->getMode();
        badge.mouseUp (event());
    }

    wender::WenderBadge badge;
    FinishMode modeWhileDown = FinishMode::followSystem;
};
} // namespace

using FinishSwitch = SettingsFixture;

TEST_F (FinishSwitch, ClickOnADarkDesktopFixesLightAndWritesAtOnce)
{
    // Set before the finish is fetched, so it never sees a light desktop in this test.
    systemDark = true;
    const auto finish = Finish::shared();
    PressedBadge badge;

    badge.press (0);

    EXPECT_EQ (finish->getMode(), FinishMode::light);
    // The file is read straight after the release with no message loop in between, so a delayed
    // save would fail here. Light is stored as 1, and following the system as 0.
    EXPECT_EQ (storedFinish(), "1");
}

TEST_F (FinishSwitch, ClickTogglesTheFinishOnScreen)
{
    struct Case
    {
        bool systemDark;
        FinishMode before, after;
    };
    // The click turns over what is on screen, not the stored mode. Following a light desktop shows
    // light, so it goes to dark, and following a dark one goes to light.
    const Case cases[] = {
        { false, FinishMode::followSystem, FinishMode::dark },
        { true, FinishMode::followSystem, FinishMode::light },
        { false, FinishMode::light, FinishMode::dark },
        { true, FinishMode::dark, FinishMode::light },
    };

    const auto finish = Finish::shared();

    for (const auto& c : cases)
    {
        systemDark = c.systemDark;
        finish->setMode (c.before);
        PressedBadge badge;
        badge.press (0);
        EXPECT_EQ (finish->getMode(), c.after);
    }
}

TEST_F (FinishSwitch, HoldFollowsTheSystemWhileDownAndItsReleaseDoesNotToggle)
{
    const auto finish = Finish::shared();
    finish->setMode (FinishMode::dark);
    PressedBadge badge;

    // The extra 150 milliseconds leave room for the timer to fire late.
    badge.press (wender::WenderBadge::holdMilliseconds + 150);

    EXPECT_EQ (badge.modeWhileDown, FinishMode::followSystem);
    EXPECT_EQ (finish->getMode(), FinishMode::followSystem);
    EXPECT_EQ (storedFinish(), "0");

    // The next press is an ordinary click again.
    badge.press (0);
    // The desktop is light in this test, so following it shows light and the click gives dark.
    EXPECT_EQ (finish->getMode(), FinishMode::dark);
}

TEST_F (FinishSwitch, ShorterHoldIsAClick)
{
    const auto finish = Finish::shared();
    finish->setMode (FinishMode::dark);
    PressedBadge badge;

    // Ends well before the hold is due, so the mode must stay dark until the release toggles it.
    badge.press (wender::WenderBadge::holdMilliseconds - 250);

    EXPECT_EQ (badge.modeWhileDown, FinishMode::dark);
    EXPECT_EQ (finish->getMode(), FinishMode::light);
    // A timer left running after the release could still turn this click into a hold.
    EXPECT_FALSE (badge.badge.isTimerRunning());
}

TEST_F (FinishSwitch, ShowsTheMarkInTheInkOfTheFinishOnScreen)
{
    const auto finish = Finish::shared();
    // One palette supplies the reference colours for both passes, so the test counts on cream,
    // brown and yellow being the same in either finish.
    const auto& colours = wender::paletteFor (false);

    // Opaque pixels close to a colour: the mark's ink drawn over the plate.
    const auto count = [] (const juce::Image& image, juce::Colour colour) {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                n += (std::abs (p.getRed() - colour.getRed()) <= 3 && std::abs (p.getGreen() - colour.getGreen()) <= 3
                      && std::abs (p.getBlue() - colour.getBlue()) <= 3 && p.getAlpha() == 255)
                         ? 1
                         : 0;
            }
        return n;
    };

    for (auto mode : { FinishMode::light, FinishMode::dark })
    {
        finish->setMode (mode);
        wender::WenderBadge badge;
        badge.setBounds (0, 0, 120, 120);
        const auto image = badge.createComponentSnapshot (badge.getLocalBounds());

        const auto dark = mode == FinishMode::dark;
        EXPECT_GT (count (image, dark ? colours.cream : colours.brown), 100) << (dark ? "dark" : "light");
        // The ink of the other finish must not appear in a single pixel, which would betray a mark
        // kept from the wrong finish.
        EXPECT_EQ (count (image, dark ? colours.brown : colours.cream), 0) << (dark ? "dark" : "light");
        EXPECT_GT (count (image, colours.yellow), 10);
    }
}
