#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/WenderBadge.h"
#include "ui/render/LayerCache.h"

namespace wender::snapshot
{

/** One sheet with every routine of the drawing kit and the restyled stock widgets. */
class KitSheet : public juce::Component
{
public:
    static constexpr int width = 760;
    static constexpr int height = 480;

    KitSheet();

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    void paintStatic (juce::Graphics&);
    void paintHeader (juce::Graphics&);
    void paintPlatesPanel (juce::Graphics&);
    void paintDisplayPanel (juce::Graphics&);

    LayerCache background;
    juce::TextButton prev, next;
    juce::ComboBox scaleBox;
    WenderBadge badge;
};

} // namespace wender::snapshot
