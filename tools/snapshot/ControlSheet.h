#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "WenderProcessor.h"
#include "ui/controls/Bar.h"
#include "ui/controls/Chips.h"
#include "ui/controls/Lamp.h"
#include "ui/controls/LampTab.h"
#include "ui/controls/StackedKnob.h"
#include "ui/controls/Stepper.h"

#include <memory>
#include <vector>

namespace wender::snapshot
{

/** Every knob and small control in the states the editor shows them: knobs of each size
    at minimum, default and maximum, a stepped knob, held knobs, chip rows, voice rows
    with lamps, steppers and bars, and section tabs. */
class ControlSheet : public juce::Component
{
public:
    static constexpr int width = 1000;
    static constexpr int height = 720;

    ControlSheet();
    ~ControlSheet() override;

    void paint (juce::Graphics&) override;

private:
    /** A processor whose parameters some controls show; each holds one set of values. */
    WenderProcessor& rig (std::initializer_list<std::pair<const char*, float>> values);

    template <typename C, typename... Args>
    C& add (juce::Rectangle<int> bounds, Args&&... args);

    // The sheet's groups, top to bottom.
    void addKnobs();
    void addChips();
    void addVoiceRows();
    void addTabs();
    void addLamps();

    std::vector<std::unique_ptr<WenderProcessor>> rigs;
    std::vector<std::unique_ptr<juce::Component>> controls;
};

} // namespace wender::snapshot
