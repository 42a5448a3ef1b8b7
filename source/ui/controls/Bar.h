#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace wender
{

/** A horizontal value bar dragged sideways; an invisible slider on top takes the mouse.
    A bipolar bar fills from its centre. */
class Bar : public juce::Component, public juce::SettableTooltipClient
{
public:
    Bar (juce::AudioProcessorValueTreeState&, const juce::String& paramID, juce::Colour colour, bool bipolar,
         std::function<juce::String (double)> textFunction);
    ~Bar() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The slider takes the mouse, so it carries the bar's tooltip too. */
    void setTooltip (const juce::String&) override;

    juce::Slider& getSlider() noexcept { return slider; }

private:
    juce::Slider slider;
    juce::Colour colour;
    bool bipolar = false;
    std::function<juce::String (double)> textFunction;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Bar)
};

} // namespace wender
