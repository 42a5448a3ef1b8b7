#pragma once

#include "StageModel.h"
#include "ui/render/StageRender.h"
#include "ui/render/LayerCache.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace wender
{
struct EngineDisplay;
}

namespace wender::ui
{
struct EditorContext;

/** The harmony panel's stage: each voice is a liquid drop placed by pan (across) and
    interval, or level in MIDI mode (up and down), over a moving light field. Dragging a
    drop sets pan and interval, the wheel sets its level, a double-click switches it. */
class VoiceStage : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit VoiceStage (const EditorContext&);
    ~VoiceStage() override;

    /** Advances the animation by one editor tick and repaints when needed. Returns true
        when it asked for a repaint. */
    bool tick();

    /** The stage's model, brought up to date with the parameters and the size. */
    StageModel& getModel();

    juce::RangedAudioParameter* parameterFor (int voice, const juce::String& name) const;

    /** The grid's caption for the current mode, key, scale and voicing. */
    juce::String caption() const;

    /** The text on a voice's value plate. */
    juce::String plateText (int voice) const;

    int getDragIndex() const noexcept { return dragIndex; }
    int getHoverIndex() const noexcept { return hoverIndex; }
    const LayerCache& getGridLayer() const noexcept { return grid; }

    /** Where the stage paints every pixel solid (the glass but its rounded corners), in
        its own coordinates: nothing beneath needs painting there. */
    juce::RectangleList<int> solidArea() const;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Ends a drag's host gestures: on release, or when the stage goes away mid-drag. */
    void endDrag();
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    int mode() const;
    float raw (const std::atomic<float>*) const noexcept;
    bool isOn (int voice) const noexcept;
    std::array<float, 24> rawState() const noexcept;
    /** Reads the parameters and the size into the model. */
    void refreshModel();
    void paintVoice (juce::Graphics&, int voice, juce::Rectangle<float> area);
    void paintLead (juce::Graphics&, juce::Rectangle<float> area);
    /** Where drops and corners may reach the glass's rim: the field leaves it out there. */
    void findRimCuts (const juce::Image& rim, float pixelScale, juce::Rectangle<float> leadArea,
                      const juce::Rectangle<float> (&voiceAreas)[StageModel::numVoices]);
    void paintField (juce::Graphics&, float pixelScale, const juce::Image& rim, int rimDepth);

    const EngineDisplay& display;
    StageModel model;
    int dragIndex = -1;
    int hoverIndex = -1;
    bool repaintedLastTick = true;
    juce::Image voiceImages[4];
    juce::Image leadImage;
    juce::Image fieldImage;
    stage::Scratch scratch; // the renderers' buffers, kept from frame to frame
    LayerCache grid;
    // The screen's edge under the field and the glass's rim over the drops.
    LayerCache frameUnder, frameOver;

    // What a drag began, so it ends exactly that whatever the mode does meanwhile.
    juce::RangedAudioParameter* dragVertical = nullptr;
    StageModel::Axis dragAxis;
    // The voice of the last single press and its on state before it: the first press
    // of a possible double-click.
    int pressedVoice = -1;
    bool onBeforePress = false;

    // The raw values drawn from, as of the last repaint decision.
    std::array<float, 24> shownState {};

    std::atomic<float>* modeValue = nullptr;
    std::atomic<float>* keyValue = nullptr;
    std::atomic<float>* scaleValue = nullptr;
    std::atomic<float>* voicingValue = nullptr;
    struct VoiceValues
    {
        std::atomic<float>* on = nullptr;
        std::atomic<float>* interval = nullptr;
        std::atomic<float>* level = nullptr;
        std::atomic<float>* pan = nullptr;
    };
    VoiceValues values[4];
    juce::RangedAudioParameter* parameters[4][6] {};

    std::vector<stage::GlowSource> sources;
    std::vector<stage::DropPoint> points;
    std::array<std::vector<stage::DropPoint>, 4> voicePoints;
    // Where each row of the grid layer holds anything, as of its render.
    std::vector<juce::Range<int>> gridRows;
    int gridRowsRender = -1;
    // Pixel areas where a drop may cover the rim: the rim goes on there after the drops.
    std::vector<juce::Rectangle<int>> rimCuts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceStage)
};

} // namespace wender::ui
