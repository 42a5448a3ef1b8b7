#pragma once

#include "ui/render/LayerCache.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace wender
{

/** A coloured lamp button for a voice's on/off parameter; it glows in its colour when on. */
class Lamp : public juce::ToggleButton
{
public:
    Lamp (juce::AudioProcessorValueTreeState&, const juce::String& paramID, juce::Colour colour,
          const juce::String& text);
    ~Lamp() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    void paintLamp (juce::Graphics&, bool on, bool highlighted) const;

    juce::Colour colour;
    juce::String text;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
    // The glow is costly; each look is drawn once until the state changes.
    LayerCache layer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lamp)
};

} // namespace wender
