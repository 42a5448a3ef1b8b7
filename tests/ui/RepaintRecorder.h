#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Collects what a component asks its window to repaint, as the window's peer would.
    Set it as the component's cached image (the component then owns it); the component
    must be visible, or it marks nothing. */
struct RepaintRecorder : juce::CachedComponentImage
{
    explicit RepaintRecorder (juce::Component& c) : owner (c) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        area.add (owner.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& r) override
    {
        area.add (r);
        return true;
    }
    void releaseResources() override {}

    juce::Component& owner;
    juce::RectangleList<int> area;
};
