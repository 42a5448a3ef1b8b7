#pragma once

#include <juce_graphics/juce_graphics.h>

namespace wender::brand
{

/** The colours one finish's brand images are drawn in. */
struct Inks
{
    juce::Colour ink, yellow, red;
};

/** The wordmark for the editor's header: 672 x 288, transparent ground. */
juce::Image drawLogo (const Inks&);

/** The group mark for the finish switch: 109 x 144, transparent ground. */
juce::Image drawMark (const Inks&);

} // namespace wender::brand
