/*
 * Plays presses, drags, clicks and wheel moves on a component by calling its mouse handlers
 * directly. A press stores its position and click count and clears the drag flag, a drag sets the
 * flag, and each event is then built from that stored state. A press must therefore come before
 * its drag or release, or the event carries the state of an earlier one.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Mouse events made by hand and delivered straight to a component, in the order JUCE
    delivers them: a double-click's mouseDoubleClick follows its second mouseUp. */
class SyntheticMouse
{
public:
    explicit SyntheticMouse (juce::Component& c) : target (c) {}

    void press (juce::Point<float> at, juce::ModifierKeys mods = {}, int numClicks = 1)
    {
        downAt = at;
        dragged = false;
        clicks = numClicks;
        // The left button is added here, so callers pass only extra keys such as alt.
        target.mouseDown (event (at, mods.withFlags (juce::ModifierKeys::leftButtonModifier)));
    }

    void dragTo (juce::Point<float> to)
    {
        dragged = true;
        target.mouseDrag (event (to, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    }

    void release (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        target.mouseUp (event (at, mods.withFlags (juce::ModifierKeys::leftButtonModifier)));
    }

    void click (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        press (at, mods);
        release (at, mods);
    }

    void doubleClick (juce::Point<float> at)
    {
        click (at);
        // The count of 2 is kept after this press, so the release and the mouseDoubleClick that
        // follow carry it too.
        press (at, {}, 2);
        release (at);
        target.mouseDoubleClick (event (at, {}));
    }

    void wheel (juce::Point<float> at, float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        // A fresh time per event: sliders drop wheel events that repeat a time stamp.
        wheelTime += juce::RelativeTime::milliseconds (10);
        target.mouseWheelMove (event (at, {}, wheelTime), details);
    }

private:
    juce::MouseEvent event (juce::Point<float> at, juce::ModifierKeys mods,
                            juce::Time time = juce::Time::getCurrentTime()) const
    {
        // One time serves as both event time and press time, so a handler that measures the length
        // of a press gets zero. Both component fields are the target, so positions are in its own
        // coordinates.
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 at,
                 mods,
                 1.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 &target,
                 &target,
                 time,
                 downAt,
                 time,
                 clicks,
                 dragged };
    }

    juce::Component& target;
    juce::Point<float> downAt;
    int clicks = 1;
    bool dragged = false;
    juce::Time wheelTime = juce::Time::getCurrentTime();
};
