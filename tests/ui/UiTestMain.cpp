#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

// Every settings file the tests write goes to a private home folder, so no test
// touches a real user's settings.
int main (int argc, char** argv)
{
    char pattern[] = "/tmp/wender-ui-tests-XXXXXX";
    const char* home = mkdtemp (pattern);

    if (home == nullptr)
        return 1;

    setenv ("HOME", home, 1);
    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        result = RUN_ALL_TESTS();
    }

    juce::File (home).deleteRecursively();
    return result;
}
