#pragma once

#include "GateMeterModel.h"

#include "ui/render/LayerCache.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace wender
{
struct EngineDisplay;
}

namespace wender::ui
{
struct EditorContext;

/** The gate's needle meter: the detector level on a dB scale with a peak-hold mark, a
    draggable threshold line and a status lamp. Dragging anywhere sets the threshold as
    one host gesture; a double-click resets it. */
class GateMeter : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit GateMeter (const EditorContext&);
    ~GateMeter() override;

    /** Advances the display by one editor tick. Returns true when it asked for a repaint. */
    bool stepAnimation();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** "OPEN", "SHUT" or "BYPASSED", as painted now. */
    juce::String statusWord() const;

    /** The threshold readout as painted now, e.g. "-50". */
    juce::String thresholdReadout() const;

    /** Brightness of the status lamp as painted now: dark whenever the gate is off. */
    float lampLevel() const;

    const GateMeterModel& getModel() const noexcept { return model; }
    bool isDragging() const noexcept { return dragging; }

    /** What the last tick that asked for a repaint asked for: the whole meter, or only
        the parts that moved. */
    const juce::RectangleList<int>& getRepaintArea() const noexcept { return dirty; }

    /** The cached face, so callers can see when it is redrawn. */
    const LayerCache& getFaceLayer() const noexcept { return layer; }

private:
    bool gateIsOn() const;
    float rawThreshold() const;
    void setThresholdFrom (float y);
    void repaintArea (bool everything, bool needleMoved, bool lampChanged);

    const EngineDisplay& display;
    GateMeterModel model;
    bool dragging = false;
    float lastThreshold = -1000.0f;
    bool lastGateOn = false;
    LayerCache layer;
    LayerCache glass;

    juce::RangedAudioParameter* threshold = nullptr;
    std::atomic<float>* thresholdValue = nullptr;
    std::atomic<float>* gateOnValue = nullptr;
    bool inGesture = false;

    // What the screen shows since the last repaint asked for, so a partial repaint
    // also clears where the needle and hold mark were.
    float shownNeedle = 0.0f;
    float shownHoldPeak = 0.0f;
    float shownLamp = 0.0f;
    juce::String shownWord;
    juce::RectangleList<int> dirty;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GateMeter)
};

} // namespace wender::ui
