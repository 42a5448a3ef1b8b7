#pragma once

#include "WenderKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace wender
{

/** A knob with its engraved caption and value text, attached to one parameter. The
    value text replaces a caption above the knob while the knob is held. */
class StackedKnob : public juce::Component, private juce::Slider::Listener
{
public:
    StackedKnob (juce::AudioProcessorValueTreeState& state, const juce::String& paramID, const juce::String& label,
                 float diameter, bool captionAbove, int steps);
    ~StackedKnob() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    WenderKnob& getKnob() noexcept { return knob; }
    const juce::String& getValueText() const noexcept { return valueText; }
    const juce::String& getLabel() const noexcept { return label; }

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    void updateValueText();

    juce::AudioProcessorValueTreeState& state;
    juce::String paramID;
    juce::String label;
    juce::String valueText;
    bool captionAbove = false;
    WenderKnob knob;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StackedKnob)
};

} // namespace wender
