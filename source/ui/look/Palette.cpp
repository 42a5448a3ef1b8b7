/*
 * Holds one palette per finish and picks between them by the shared finish flag on each call.
 */
#include "Palette.h"

#include "Finish.h"

namespace wender
{

const Palette& paletteFor (bool dark)
{
    static const Palette light { false };
    static const Palette darkPalette { true };
    return dark ? darkPalette : light;
}

const Palette& palette() { return paletteFor (Finish::shared()->isDark()); }

} // namespace wender
