/*
 * Checks the HostView test helper against real parameters of a WenderProcessor, and the text width
 * measurement used by the editor. A HostView has to exist before the parameters change, since it
 * records begins, changes and ends as they happen. The tests then ask it whether the record forms
 * one complete gesture.
 */
#include "HostView.h"
#include <gtest/gtest.h>

#include "WenderProcessor.h"
#include "ui/look/Fonts.h"

namespace
{
// The id must exist: getParameter() returns null for an unknown one, and the result is
// dereferenced unchecked.
juce::RangedAudioParameter& parameter (WenderProcessor& p, const juce::String& id)
{
    return *p.apvts.getParameter (id);
}
} // namespace

TEST (HostViewHelper, SeesAGestureAsTheHostDoes)
{
    WenderProcessor processor;
    HostView host (processor);
    auto& level = parameter (processor, "v2_level");

    level.beginChangeGesture();
    // Two values inside one begin and end still make one gesture, as when a knob is dragged.
    level.setValueNotifyingHost (0.25f);
    level.setValueNotifyingHost (0.5f);
    level.endChangeGesture();

    EXPECT_EQ (host.begins ("v2_level"), 1);
    EXPECT_EQ (host.changes ("v2_level"), 2);
    EXPECT_EQ (host.ends ("v2_level"), 1);
    EXPECT_FLOAT_EQ (host.lastValue ("v2_level"), 0.5f);
    EXPECT_TRUE (host.isOneGesture ("v2_level")) << host;
    EXPECT_TRUE (host.allOneGesture());
    EXPECT_EQ (host.touched(), juce::StringArray ("v2_level"));
}

TEST (HostViewHelper, FlagsChangesOutsideAGestureAndUnbalancedGestures)
{
    WenderProcessor processor;
    auto& pan = parameter (processor, "v1_pan");
    auto& mode = parameter (processor, "harm_mode");

    {
        // A new HostView in each block starts with an empty record, so counts from one case do not
        // reach the next.
        HostView host (processor);
        pan.setValueNotifyingHost (0.1f);
        EXPECT_FALSE (host.isOneGesture ("v1_pan"));
        EXPECT_EQ (host.begins ("v1_pan"), 0);
    }
    {
        HostView host (processor);
        pan.beginChangeGesture();
        pan.endChangeGesture();
        EXPECT_FALSE (host.isOneGesture ("v1_pan")) << "a gesture that sets nothing";
    }
    {
        HostView host (processor);
        mode.beginChangeGesture();
        mode.setValueNotifyingHost (1.0f);
        mode.endChangeGesture();
        mode.beginChangeGesture();
        mode.setValueNotifyingHost (0.0f);
        mode.endChangeGesture();
        EXPECT_FALSE (host.isOneGesture ("harm_mode")) << "two gestures";
        EXPECT_EQ (host.begins ("harm_mode"), 2);
    }
    {
        HostView host (processor);
        EXPECT_FALSE (host.allOneGesture()) << "nothing seen is not one gesture";
        // Normalised values lie between 0 and 1, so -1 cannot be mistaken for a value that was
        // really set.
        EXPECT_FLOAT_EQ (host.lastValue ("harm_mode"), -1.0f);
    }
}

TEST (TextWidth, MeasuresUnroundedWidthWithKerning)
{
    const auto plain = wender::labelFont (10.0f);
    const auto kerned = wender::captionFont (10.0f);

    EXPECT_FLOAT_EQ (wender::textWidth (plain, {}), 0.0f);
    EXPECT_GT (wender::textWidth (plain, "WW"), wender::textWidth (plain, "W"));
    EXPECT_FLOAT_EQ (wender::textWidth (plain, "GATE"), plain.getStringWidthFloat ("GATE"));
    // The caption's extra kerning adds 0.08 of the height per character.
    EXPECT_NEAR (wender::textWidth (kerned, "GATE") - wender::textWidth (plain, "GATE"), 4 * 0.08f * 10.0f, 0.05f);
}
