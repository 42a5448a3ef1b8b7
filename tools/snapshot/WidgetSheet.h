#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace wender::snapshot
{

/** The stock widgets as the editor restyles them: arrow buttons up and down, a scale
    box with and without focus, an open list and a tooltip. */
class WidgetSheet : public juce::Component
{
public:
    static constexpr int width = 520;
    static constexpr int height = 260;

    WidgetSheet();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::TextButton prev, next, prevDown, nextDown;
    juce::ComboBox scaleBox;
};

} // namespace wender::snapshot
