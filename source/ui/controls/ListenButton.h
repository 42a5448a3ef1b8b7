#pragma once

#include "ui/render/LayerCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace wender
{

/** LISTEN: a small plate like the section tabs with a round lamp that pulses while the plug-in
    listens for the key. It has no parameter; its owner decides what a press does. */
class ListenButton : public juce::Button
{
public:
    ListenButton();

    /** Lights the lamp; brightness 0..1 sets how far into its pulse it is. */
    void setLit (bool lit, float brightness);
    bool isLit() const noexcept { return lit; }

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    static constexpr const char* caption = "LISTEN";

private:
    void paintPlate (juce::Graphics&, bool highlighted, bool down) const;

    bool lit = false;
    float glow = 0.0f;
    // The plate is drawn once per finish and state; only the lamp changes while it pulses.
    LayerCache plate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListenButton)
};

} // namespace wender
