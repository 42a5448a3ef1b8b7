#pragma once

#include "MouthHead.h"
#include "Phosphor.h"
#include "ui/render/PixelFrame.h"
#include "VowelChart.h"
#include "ui/look/LayerCache.h"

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

    /** Fixes the tick's random generator, so tests and pictures come out the same
        every run; the editor leaves it randomly seeded. */
    void seedRandom (juce::int64 seed) { random.setSeed (seed); }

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

    struct Stream
    {
        float level = 0.0f;
        float velocity = 0.0f;
        std::vector<std::pair<float, float>> particles; // (x, progress)
    };

    /** True while a voiced signal is present. */
    bool isSinging() const noexcept { return active && voiced > 0.15f; }
    bool isActive() const noexcept { return active; }
    bool eyeClosed() const noexcept { return blink > 0; }
    int getVowel() const noexcept { return vowel; }
    juce::Point<float> getPoint() const noexcept { return point; }
    const std::vector<std::pair<float, float>>& getTrail() const noexcept { return trail; }
    const Stream& getVowelStream() const noexcept { return vowelStream; }
    const Stream& getConsonantStream() const noexcept { return consonantStream; }
    float getShimmer() const noexcept { return shimmer; }

    /** The chart's view of the state, as painted now. */
    ChartState chartState() const noexcept;

    /** The readout's texts and levels, as painted now. */
    Readout readout() const;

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
    void stepStream (Stream&, float glow);
    bool wantsRepaint() const noexcept;

    const EngineDisplay& display;
    juce::Point<float> point { 0.1f, 0.5f };
    float opening = 0.0f;
    float consonant = 0.0f;
    float voiced = 0.0f;
    float vowelGlow = 0.0f;
    float consonantGlow = 0.0f;
    float time = 0.0f;
    float shownF1 = 500.0f, shownF2 = 1500.0f;
    int vowel = 0;
    int blink = 0;
    bool active = false;
    std::vector<std::pair<float, float>> trail;
    juce::Random random;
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
    float shimmer = 0.0f;
    Stream vowelStream, consonantStream;

    std::atomic<float>* enhanceOnValue = nullptr;
    bool repaintedLastTick = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MouthView)
};

} // namespace wender::ui
