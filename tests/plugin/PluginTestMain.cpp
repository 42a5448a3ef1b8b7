#include "PrivateHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// Editors made by these tests store their size and finish: in a private home, never the user's.
int main (int argc, char** argv)
{
    const PrivateHome home ("wender-plugin-tests");
    if (! home.isValid())
        return 1;

    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
