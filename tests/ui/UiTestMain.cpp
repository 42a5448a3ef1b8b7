#include "PrivateHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Every settings file the tests write goes to a private home folder, so no test
// touches a real user's settings.
int main (int argc, char** argv)
{
    const PrivateHome home ("wender-ui-tests");
    if (! home.isValid())
        return 1;

    ::testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI gui;
    return RUN_ALL_TESTS();
}
