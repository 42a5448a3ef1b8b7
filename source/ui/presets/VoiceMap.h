#pragma once

#include "engine/EngineParams.h"

#include <juce_graphics/juce_graphics.h>

namespace wender::ui
{

/** What a preset's voice map shows: its harmony mode and, per voice, presence, interval and pan. */
struct VoiceMapModel
{
    int mode = scaleMode;
    bool present[4] {};
    float interval[4] {};
    float pan[4] {};

    /** Reads the preset's pairs in order, later pairs overriding earlier ones. */
    static VoiceMapModel of (int presetIndex);

    /** Steps or semitones that reach the edge of the plot: 12 in Fixed mode, 7 otherwise. */
    float intervalScale() const noexcept { return mode == fixedMode ? 12.0f : 7.0f; }

    /** Where voice i's dot sits inside the rectangle the map is drawn in. */
    juce::Point<float> voicePosition (int voice, juce::Rectangle<float> mapArea) const;
};

/** The small dark display of where a preset puts its voices around the lead. */
void drawVoiceMap (juce::Graphics&, juce::Rectangle<float> area, int presetIndex, bool highlighted);

} // namespace wender::ui
