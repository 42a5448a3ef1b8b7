#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace wender::snapshot
{

/** Voice stages after a while of singing: Scale mode with four voices; one off, one
    hovered and one dragged; Fixed, Chord and MIDI with two held notes; and at rest. */
class StageSheet : public juce::Component
{
public:
    static constexpr int width = 1340;
    static constexpr int height = 870;

    StageSheet();
    ~StageSheet() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    struct Station;
    std::vector<std::unique_ptr<Station>> stations;
};

} // namespace wender::snapshot
