#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace wender::snapshot
{

/** The whole editor at 1200 x 690 after a moment of singing: "editor" on a stacked
    preset in Scale mode, "editor-midi" in MIDI mode with keys held and the lamp lit,
    "editor-listening" in Scale mode while LISTEN has heard eleven notes. */
class EditorSheet : public juce::Component
{
public:
    static constexpr int width = 1200;
    static constexpr int height = 690;

    explicit EditorSheet (bool midi, bool listening = false);
    ~EditorSheet() override;

    void resized() override;

private:
    struct Session;
    std::unique_ptr<Session> session;
};

} // namespace wender::snapshot
