#pragma once

#include "ui/render/LayerCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace wender
{

/** A small wooden rotary knob: tick scale, track and value arc around a textured body
    with a knurled edge, brass ring, dark cap and cream pointer. The needle eases
    towards changes that do not come from the user's hand. */
class WenderKnob : public juce::Slider
{
public:
    WenderKnob() = default;
    ~WenderKnob() override = default;

    /** Moves the needle one timer tick towards the value; true when it moved. */
    bool stepAnimation();

    /** The value as a linear proportion of the slider's range. */
    double targetProportion() const;

    void paint (juce::Graphics&) override;

    /** True while a mouse button is down on the knob or one of its drags is open. */
    bool isHeld() const;

    /** The nominal size in pixels; the component is a square of 1.36 times it. */
    float diameter = 34.0f;
    /** Detents of a stepped parameter, or 0 for a continuous one. */
    int steps = 0;
    /** The needle position drawn, 0..1, or -1 before the first paint. */
    double shownProportion = -1.0;

    /** The process-wide 128 x 128 wood texture every knob draws, made on first use. */
    static const juce::Image& woodTexture();

private:
    void startedDragging() override;
    void stoppedDragging() override;

    void paintScale (juce::Graphics&) const;
    void paintBody (juce::Graphics&) const;

    int openDrags = 0;
    // Everything but the value arc and the pointer stays put: the scale below the arc
    // and the body above it are each rendered once per size, finish and display scale.
    LayerCache scaleLayer, bodyLayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WenderKnob)
};

} // namespace wender
