#pragma once

#include <juce_graphics/juce_graphics.h>

namespace wender
{

/** The colours of one finish. Both finishes share the five base colours; what
    changes between them is which colour plays which role. */
struct Palette
{
    bool dark = false;

    juce::Colour brown { 0xff552812 };
    juce::Colour cream { 0xfffff6ec };
    juce::Colour yellow { 0xfff8ca10 };
    juce::Colour red { 0xffe8542e };
    juce::Colour pink { 0xffe8479b };

    /** Text, outlines and marks drawn on the finish's ground. */
    juce::Colour ink() const noexcept { return dark ? cream : brown; }
    /** The editor's ground. */
    juce::Colour paper() const noexcept { return dark ? brown : cream; }
    /** Raised panels, popup menus, tooltips and fields. */
    juce::Colour panel() const noexcept { return juce::Colour (dark ? 0xff3d1d0cu : 0xfff2e3d2u); }
    /** Shadows and bevels; always used with an explicit alpha. */
    juce::Colour shade() const noexcept { return juce::Colour (dark ? 0xff160a04u : 0xff8a6742u); }
    /** Recessed dark displays, the same in both finishes. */
    juce::Colour well() const noexcept { return juce::Colour (0xff0f0905u); }
};

/** The light or the dark palette for the given flag; both live for the whole process. */
const Palette& paletteFor (bool dark);

/** The palette of the finish that is on screen now. Paint routines call it at the
    start of each paint, so a finish change shows on the next repaint. */
const Palette& palette();

} // namespace wender
