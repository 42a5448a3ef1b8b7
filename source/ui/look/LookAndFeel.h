#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace wender::ui
{

/** Restyles the few stock JUCE widgets of the editor (text buttons, combo boxes,
    popup menus, tooltips) to match the editor's own controls. */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    /** Sets the stock widgets' colours from the palette of the finish on screen. The
        editor calls it after construction and on every finish change. */
    void applyPalette();
};

} // namespace wender::ui
