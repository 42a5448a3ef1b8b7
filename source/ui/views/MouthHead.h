#pragma once

#include "ui/look/LayerCache.h"

#include <juce_graphics/juce_graphics.h>

namespace wender::ui
{

/** What moves on the singing head. */
struct HeadPose
{
    float jawOpen = 0.0f;    // the chart's x: openness 0..1
    float opening = 0.0f;    // lip rounding 0..1
    float voiced = 0.0f;
    float vowelGlow = 0.0f;
    float shimmer = 0.0f;
    float time = 0.0f;
    bool singing = false;
    bool eyeClosed = false;
};

/** The side-view head in the given area: silhouette, hair, ear, jaw, cheek, neck, eye,
    brow, mouth, the tube into the mouth and the sound waves. */
void drawHead (juce::Graphics&, juce::Rectangle<float> area, const HeadPose&);

/** The same head with the lines the voice never moves kept in a layer, drawn once and
    faded with the head's level. Where still lines cross each other the blend differs
    slightly from drawing them one by one. */
void drawHead (juce::Graphics&, juce::Rectangle<float> area, const HeadPose&, LayerCache& still);

} // namespace wender::ui
