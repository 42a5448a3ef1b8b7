#pragma once

#include "ui/render/LayerCache.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace wender
{

/** A row of selectable chips for a choice parameter; the lit chip is the parameter's choice. */
class Chips : public juce::Component, public juce::TooltipClient
{
public:
    Chips (juce::AudioProcessorValueTreeState&, const juce::String& paramID, juce::StringArray labels, float fontSize,
           bool upperCase);
    ~Chips() override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    /** The chip under x, or -1 in a gap or outside the row. */
    int chipAt (float x) const;
    /** The chip's rectangle as drawn on a display of the given scale, on its pixel grid. */
    juce::Rectangle<float> chipBounds (int index, float scale = 1.0f) const;

    int getSelected() const noexcept { return selected; }

    /** Called after the selection has followed a parameter change. */
    std::function<void()> onChange;

    /** The tooltip of the chip under the mouse, when set; none in a gap. */
    std::function<juce::String (int chip)> tooltipFor;
    juce::String getTooltip() override;

private:
    void paintChips (juce::Graphics&);
    const juce::Image& plateImage (juce::Rectangle<float> chip, bool lit, float scale, juce::Point<int> origin);

    juce::StringArray labels;
    float fontSize = 9.0f;
    bool upperCase = false;
    int selected = 0;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    // The row changes only with the selection, the enabling and the finish.
    LayerCache layer;
    // Chip plates as drawn lit and unlit at the display's resolution, by where they fall
    // within a pixel, for the size, finish and scale of plateKey: a new selection copies
    // them into the row, and chips of a row that fall alike share one.
    struct Plate
    {
        bool lit = false;
        juce::Point<float> offset;
        juce::Image image;
    };
    std::vector<Plate> plates;
    juce::String plateKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Chips)
};

} // namespace wender
