#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A mouse event on a component that sits on no window, for calling its handlers by hand:
    at position, having gone down at downAt, and dragged there or not. */
inline juce::MouseEvent pointerEvent (juce::Component& c, juce::Point<float> position, juce::Point<float> downAt,
                                      int clicks, bool dragged)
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
             downAt,
             now,
             clicks,
             dragged };
}

/** A press or release where the pointer went down. */
inline juce::MouseEvent pointerAt (juce::Component& c, juce::Point<float> position, int clicks = 1)
{
    return pointerEvent (c, position, position, clicks, false);
}
