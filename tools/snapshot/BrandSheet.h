#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/WenderBadge.h"

namespace wender::snapshot
{

/** The brand images at full size and at the sizes the editor draws them. */
class BrandSheet : public juce::Component
{
public:
    static constexpr int width = 840;
    static constexpr int height = 400;

    BrandSheet();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    WenderBadge smallBadge, largeBadge;
};

} // namespace wender::snapshot
