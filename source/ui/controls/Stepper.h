#pragma once

#include "ui/render/LayerCache.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace wender
{

/** An integer stepper: minus and plus buttons around a value window. Each step is one
    complete gesture; the ends of the range stop it. */
class Stepper : public juce::Component, public juce::SettableTooltipClient
{
public:
    Stepper (juce::AudioProcessorValueTreeState&, const juce::String& paramID,
             std::function<juce::String (int)> textFunction);
    ~Stepper() override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** Steps by -1 or +1 within the parameter's range. */
    void step (int delta);

    int getValue() const noexcept { return value; }

    /** Width of each button's hit area at the ends. */
    static constexpr float buttonWidth = 26.0f;

private:
    void paintFrame (juce::Graphics&) const;

    std::function<juce::String (int)> textFunction;
    int value = 0;
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    // Buttons and window stay put; only the text changes with the value.
    LayerCache frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Stepper)
};

} // namespace wender
