#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace wender::ui
{

/** A chord code (root x 4096 + a 12-bit interval mask, -1 for none) as a chord name such
    as "Am7", "G7sus4" or "C5"; empty for no chord. */
juce::String chordName (int chordCode);

/** "Held  " and the names of the first count of the total held notes, ending in "…"
    when some are left out. */
juce::String heldText (const std::vector<int>& notes, int total, int count);

/** What the harmony status line is made from. */
struct StatusInputs
{
    int mode = 0;
    juce::String chord;    // empty when no chord is to be named
    std::vector<int> held; // ascending, at most 16
    bool sidechain = false;
};

/** The status line's text, shortened to fit the width as measured: first the side-chain
    prefix, then held notes from the end, down to one. The result may still be too wide. */
juce::String statusLine (const StatusInputs& inputs, float width,
                         const std::function<float (const juce::String&)>& measure);

} // namespace wender::ui
