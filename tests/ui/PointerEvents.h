#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A mouse event on a component that sits on no window, for calling its handlers by hand. */
inline juce::MouseEvent pointerAt (juce::Component& c, juce::Point<float> position, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             {},
             1.0f,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             &c,
             &c,
             now,
             position,
             now,
             clicks,
             false };
}
