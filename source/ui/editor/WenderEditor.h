#pragma once

#include "EditorContext.h"
#include "KeyFromSinging.h"
#include "ui/presets/PresetBrowser.h"
#include "ui/presets/PresetField.h"
#include "ui/controls/Bar.h"
#include "ui/controls/Chips.h"
#include "ui/controls/Lamp.h"
#include "ui/controls/LampTab.h"
#include "ui/controls/ListenButton.h"
#include "ui/controls/StackedKnob.h"
#include "ui/controls/Stepper.h"
#include "ui/controls/WenderBadge.h"
#include "ui/look/Finish.h"
#include "ui/look/ImageStamps.h"
#include "ui/render/LayerCache.h"
#include "ui/look/Logos.h"
#include "ui/look/LookAndFeel.h"
#include "ui/gate/GateMeter.h"
#include "ui/mouth/MouthView.h"
#include "ui/stage/VoiceStage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class WenderProcessor;

/** The plug-in's window: a fixed 1200 x 690 canvas scaled to the window, with the gate,
    enhance and harmony panels, the header and the preset browser. One 33 ms timer animates
    the views and keeps the controls in step with what the host changes. */
class WenderEditor : public juce::AudioProcessorEditor, public juce::Timer, public juce::ChangeListener
{
public:
    explicit WenderEditor (WenderProcessor&);
    ~WenderEditor() override;

    /** What the views get of the processor; also for views built on their own. */
    static wender::ui::EditorContext contextFor (WenderProcessor&);

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Enables the controls that the current harmony mode uses. */
    void updateForMode();

    /** The canvas: every rectangle is in its fixed 1200 x 690 units. */
    class Canvas : public juce::Component
    {
    public:
        void paint (juce::Graphics&) override;

        /** The status line's text as it is painted now, after fitting. */
        juce::String statusText() const;
        /** The latency readout as painted now, e.g. "30.5 ms". */
        juce::String latencyText() const;
        /** True when the MIDI lamp is painted lit now. */
        bool midiLampLit() const;

        juce::Rectangle<float> header { 16, 16, 1168, 50 };
        juce::Rectangle<float> gatePanel { 16, 89, 160, 585 };
        juce::Rectangle<float> enhancePanel { 190, 89, 318, 585 };
        juce::Rectangle<float> harmonyPanel { 522, 89, 662, 585 };
        juce::Rectangle<float> voiceBlock;
        juce::Rectangle<float> logoArea { 16, 21, 150, 40 };
        juce::Rectangle<float> readoutArea { 796, 16, 278, 50 };
        /** Width left in the readout, beside the latency, for the input range's chips. */
        static constexpr float rangeChipsWidth = 92.0f;
        juce::Rectangle<float> keyLabelArea;
        juce::Rectangle<float> statusArea;
        const wender::ui::EditorContext* context = nullptr;
        const wender::ui::KeyFromSinging* keyFromSinging = nullptr;
        wender::Logos* logos = nullptr;
        wender::LayerCache background;
        /** Where views over the canvas paint every pixel solid: the backdrop is not laid there. */
        juce::RectangleList<int> covered;

        /** The milliseconds clock the MIDI lamp ages events by; tests replace it. */
        std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

    private:
        void paintStatic (juce::Graphics&) const;
        void paintReadout (juce::Graphics&) const;
        void paintStatus (juce::Graphics&) const;
    };

    /** Transparent top layer with the jacks and patch cables; takes no clicks. */
    class Overlay : public juce::Component
    {
    public:
        Overlay();
        void paint (juce::Graphics&) override;

        juce::Rectangle<float> gatePanel, enhancePanel, harmonyPanel;
    };

    struct VoiceRow
    {
        std::unique_ptr<wender::Lamp> lamp;
        std::unique_ptr<wender::Stepper> interval;
        std::unique_ptr<wender::Bar> level, pan, throat, detune;
    };

    /** Steps to the next (+1) or previous (-1) factory preset, wrapping, and tells the host. */
    void stepPreset (int direction);

    // Read by tests and the snapshot tool.
    Canvas& getCanvas() noexcept { return canvas; }
    Overlay& getOverlay() noexcept { return overlay; }
    wender::ui::PresetField& getPresetField() noexcept { return presetField; }
    wender::ui::PresetBrowser& getPresetBrowser() noexcept { return presetBrowser; }
    juce::TextButton& getPrevButton() noexcept { return prevButton; }
    juce::TextButton& getNextButton() noexcept { return nextButton; }
    wender::StackedKnob& getOutputKnob() noexcept { return outputKnob; }
    wender::WenderBadge& getFinishBadge() noexcept { return finishBadge; }
    wender::LampTab& getGateTab() noexcept { return gateTab; }
    wender::LampTab& getEnhanceTab() noexcept { return enhanceTab; }
    wender::LampTab& getHarmonyTab() noexcept { return harmonyTab; }
    wender::ui::GateMeter& getGateMeter() noexcept { return gateMeter; }
    wender::StackedKnob& getGateReleaseKnob() noexcept { return gateReleaseKnob; }
    wender::StackedKnob& getGateRangeKnob() noexcept { return gateRangeKnob; }
    wender::ui::MouthView& getMouthView() noexcept { return mouthView; }
    wender::Chips& getModeChips() noexcept { return modeChips; }
    wender::Chips& getKeyChips() noexcept { return keyChips; }
    wender::Chips& getRangeChips() noexcept { return rangeChips; }
    juce::ComboBox& getScaleBox() noexcept { return scaleBox; }
    wender::ListenButton& getListenButton() noexcept { return listenButton; }
    wender::ui::KeyFromSinging& getKeyFromSinging() noexcept { return keyFromSinging; }
    wender::ui::VoiceStage& getVoiceStage() noexcept { return voiceStage; }
    VoiceRow& getVoiceRow (int index) noexcept { return voiceRows[(size_t) index]; }
    const std::vector<std::unique_ptr<wender::StackedKnob>>& getEnhanceKnobs() const noexcept { return enhanceKnobs; }
    const std::vector<std::unique_ptr<wender::StackedKnob>>& getHarmonyKnobs() const noexcept { return harmonyKnobs; }
    wender::StackedKnob* getVoicingKnob() noexcept { return voicingKnob; }
    juce::TooltipWindow& getTooltipWindow() noexcept { return tooltipWindow; }

    static constexpr int canvasWidth = 1200, canvasHeight = 690;
    static constexpr int minWidth = 800, maxWidth = 2400;
    /** The window height that keeps the canvas's ratio at the given width. */
    static int heightFor (int width) noexcept;

private:
    void addControls();
    void addVoiceRows();
    void addHarmonyKnobs();
    void layOutHarmony (juce::Rectangle<int> inner);
    void stepKnobs();
    void enableVoiceBars();
    void refreshReadouts();
    void followListening();
    /** A range chip's tooltip: the range, its lowest note and the latency it has at the host's rate. */
    juce::String rangeTooltip (int chip) const;

    WenderProcessor& processor;
    const wender::ui::EditorContext context;
    std::shared_ptr<wender::Finish> finish;
    std::shared_ptr<wender::Logos> logos;
    // Shadows and resampled wood, kept while an editor is open.
    std::shared_ptr<wender::ImageStamps> stamps;
    wender::ui::LookAndFeel lookAndFeel;
    Canvas canvas;
    Overlay overlay;
    wender::ui::PresetField presetField;
    wender::ui::PresetBrowser presetBrowser;
    juce::TextButton prevButton { "prev" }, nextButton { "next" };
    wender::StackedKnob outputKnob;
    wender::WenderBadge finishBadge;
    wender::LampTab gateTab;
    wender::ui::GateMeter gateMeter;
    wender::StackedKnob gateReleaseKnob;
    wender::StackedKnob gateRangeKnob;
    wender::LampTab enhanceTab;
    wender::ui::MouthView mouthView;
    std::vector<std::unique_ptr<wender::StackedKnob>> enhanceKnobs;
    wender::LampTab harmonyTab;
    wender::Chips modeChips;
    wender::Chips keyChips;
    wender::Chips rangeChips;
    juce::ComboBox scaleBox;
    std::unique_ptr<juce::ComboBoxParameterAttachment> scaleAttachment;
    wender::ListenButton listenButton;
    wender::ui::KeyFromSinging keyFromSinging { context };
    wender::ui::VoiceStage voiceStage;
    std::array<VoiceRow, 4> voiceRows;
    std::vector<std::unique_ptr<wender::StackedKnob>> harmonyKnobs;
    wender::StackedKnob* voicingKnob = nullptr;
    int lastMode = -1;
    int lastVoicing = -1;
    int tickCount = 0;
    juce::String shownLatency, shownStatus;
    bool shownMidiLamp = false;
    int lastProgram = -1;
    juce::TooltipWindow tooltipWindow { nullptr, 600 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WenderEditor)
};
