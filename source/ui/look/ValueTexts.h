#pragma once

#include "engine/EngineParams.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace wender
{

/** One fixed colour per harmony voice, index 0 to 3 for voices 1 to 4. */
extern const std::array<juce::Colour, 4> voiceColours;

/** A voice's interval in words for the harmony mode: "3rd up", "min 3rd up", "1 tone down", "MIDI". */
juce::String intervalText (int interval, int mode);

/** A level in decibels: "off" at the bottom of the range, else "+3.5 dB", "0.0 dB", "-12.0 dB". */
juce::String levelText (double decibels);

/** A pan position -1..1: "35 L", "C", "100 R". */
juce::String panText (double pan);

/** A formant shift: "+40 small", "natural", "-25 big". */
juce::String throatText (double throat);

/** A detune in cents: "+7 ct", "0 ct", "-12 ct". */
juce::String detuneText (double cents);

/** A MIDI note number as a note name with octave: 60 is "C4". */
juce::String noteName (double midiNote);

} // namespace wender
