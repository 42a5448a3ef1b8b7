#pragma once

#include "ui/render/LayerCache.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace wender::ui
{
class PixelFrame;

/** What moves on the singing head. */
struct HeadPose
{
    float jawOpen = 0.0f; // the chart's x: openness 0..1
    float opening = 0.0f; // lip rounding 0..1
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

/** The head's still lines (most of the outline, hair, ear and neck) drawn at the head
    levels 0.75, 0.8, ... 1: the head's level moves with the voice, the lines do not. */
inline constexpr int numStillLevels = 6;
using StillHeadLayers = std::array<LayerCache, numStillLevels>;

/** The same head with its still lines taken from the layers. Between two cached levels
    the layer is faded by at most 6 %, which changes the blend of its overlapping
    strokes by a few levels at most. */
void drawHead (juce::Graphics&, juce::Rectangle<float> area, const HeadPose&, StillHeadLayers& still);

/** The head's faint fill outside the area the voice moves, which never changes: for a
    view to keep in the still layer beneath the head. */
void drawStillFill (juce::Graphics&, juce::Rectangle<float> area);

/** As above for a view whose background already holds drawStillFill: only the moving
    part of the fill is drawn. With a frame, which g draws into, the still lines are laid
    straight into its pixels. */
void drawHead (juce::Graphics&, juce::Rectangle<float> area, const HeadPose&, StillHeadLayers& still, PixelFrame*);

} // namespace wender::ui
