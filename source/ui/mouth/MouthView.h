#pragma once

#include "MouthHead.h"
#include "MouthModel.h"
#include "Phosphor.h"
#include "ui/render/PixelFrame.h"
#include "VowelChart.h"
#include "ui/render/LayerCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <utility>
#include <vector>

namespace wender
{
struct EngineDisplay;
}

namespace wender::ui
{
struct EditorContext;

/** The enhancer's phosphor screen: a singing head, the vowel chart with the sung
    position and its trail, a readout naming the vowel, and vowel and consonant meters.
    It takes no mouse input. */
class MouthView : public juce::Component
{
public:
    explicit MouthView (const EditorContext&);
    ~MouthView() override;

    /** Advances the view by one editor tick. Returns true when anything moved: it then
        repaints what changed. */
    bool stepAnimation();

    void paint (juce::Graphics&) override;

    /** The view's model: what the tick advances and the paint shows. */
    MouthModel& getModel() noexcept { return model; }
    const MouthModel& getModel() const noexcept { return model; }

    /** Where the regions sit for a given size. */
    struct Layout
    {
        static Layout of (float width, float height) noexcept;

        juce::Rectangle<float> screen, content, head;
        float strip = 0.0f; // bottom strip height
        float stripTop = 0.0f;
        float meterWidth = 0.0f; // the two meters' column
        float chartWidth = 0.0f; // the strip's left part, for the chart
        float headWidth = 0.0f;  // everything left of the meters

        ChartFrame chart() const noexcept;
        juce::Rectangle<float> readoutBox() const noexcept;
        juce::Rectangle<float> readoutInner() const noexcept;
        juce::Rectangle<float> meter (int index) const noexcept;
    };

    const LayerCache& getBackgroundLayer() const noexcept { return layer; }

    /** Where the screen paints every pixel solid (all but its rounded corners), in the
        view's coordinates: nothing beneath needs painting there. */
    juce::RectangleList<int> solidArea() const;

private:
    bool enhanceIsOn() const;
    void paintBackground (juce::Graphics&) const;
    void paintOverlay (juce::Graphics&) const;
    /** Draws the whole picture into the frame, for a display of the given scale. */
    void compose (float scale);
    /** Everything over the background that moves, into the frame when given (which g
        then draws into) or straight through g. */
    void drawMoving (juce::Graphics&, PixelFrame* into);

    const EngineDisplay& display;
    MouthModel model;
    LayerCache layer;
    LayerCache overlay;
    StillHeadLayers stillHead;
    // Each meter at every count of lit segments, drawn once: a meter moves by whole segments.
    std::array<std::array<LayerCache, phosphor::numSegments + 1>, 2> meterLayers;
    // The readout's words while silent and for each vowel.
    std::array<LayerCache, numVowelTargets + 1> readoutLayers;
    // The chart's targets, one layer per lit vowel and one with none lit.
    std::array<LayerCache, numVowelTargets + 1> targetLayers;
    // The picture as last composed; made again after a tick that moved anything.
    PixelFrame frame;
    bool frameStale = true, shownSinceComposed = false;

    std::atomic<float>* enhanceOnValue = nullptr;
    bool repaintedLastTick = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MouthView)
};

} // namespace wender::ui
