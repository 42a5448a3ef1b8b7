#pragma once

#include "ui/render/LayerCache.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace wender
{

/** A section tab that switches a whole section in or out, with an optional index window. */
class LampTab : public juce::ToggleButton
{
public:
    LampTab (juce::AudioProcessorValueTreeState&, const juce::String& paramID, const juce::String& title);
    ~LampTab() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The width a tab needs for its upper-cased title, with or without the tag window. */
    static int idealWidth (bool hasTag, const juce::String& title);

    /** Sets the tag and repaints. */
    void setTag (const juce::String& newTag)
    {
        tag = newTag;
        repaint();
    }
    const juce::String& getTitle() const noexcept { return title; }

    /** A short index such as "01" shown in a small window; empty shows none. */
    juce::String tag;

private:
    void paintTab (juce::Graphics&, bool on, bool highlighted, bool down) const;

    juce::String title;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
    // Redrawn only when the state, the tag or the finish changes.
    LayerCache layer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LampTab)
};

} // namespace wender
