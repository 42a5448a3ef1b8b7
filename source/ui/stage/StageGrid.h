#pragma once

#include "StageModel.h"

#include <juce_graphics/juce_graphics.h>

namespace wender::ui
{
/** The stage's still figure, cached as a layer: the value axis with its labels for the
    mode, the pan scale below, and the caption's pill. */
void paintStageGrid (juce::Graphics&, const StageModel&, const juce::String& caption);
} // namespace wender::ui
