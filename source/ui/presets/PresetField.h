#pragma once

#include "ui/editor/EditorContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace wender::ui
{

/** The header pill naming the current program and its category; a click opens the browser. */
class PresetField : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit PresetField (const EditorContext&);

    /** Called on a click: a release without movement since the press. */
    std::function<void()> onClick;

    /** The name shown now: the loaded user preset's, else the current program's, or "Init" when
        it names no preset. */
    juce::String shownName() const;

    /** The category shown beside it: "User" for a user preset; empty when no preset is shown. */
    juce::String shownCategory() const;

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool isHovered() const noexcept { return hovered; }

private:
    juce::String userName() const;

    PresetActions presets;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetField)
};

} // namespace wender::ui
