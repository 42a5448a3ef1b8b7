#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace wender
{

/** The round brand badge that switches the finish. A click fixes the finish opposite
    to the one on screen; pressing and holding returns to following the system. */
class WenderBadge : public juce::Button, public juce::Timer
{
public:
    WenderBadge();

    /** How long a press must last to count as a hold. */
    static constexpr int holdMilliseconds = 600;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void clicked() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback() override;

private:
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WenderBadge)
};

} // namespace wender
