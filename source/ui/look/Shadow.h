#pragma once

#include <juce_graphics/juce_graphics.h>

// Drop shadows, kept by shape so a repaint stamps instead of blurring again.

namespace wender
{
/** A drop shadow for a path, as juce::DropShadow::drawForPath draws it, but quick under
    a scaling transform (a display scale of 2, or a cached layer rendered at one). */
void drawShadow (juce::Graphics&, const juce::Path&, const juce::DropShadow&);
} // namespace wender
