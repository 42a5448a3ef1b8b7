/*
 * Checks the texts shown for parameter values against a table of examples. Each row formats its
 * value while the table is built, and one loop then compares the results. The rows sit on the
 * edges where the wording changes: values that round to zero, the step past an octave, and both
 * ends of a range.
 */
#include "ui/look/ValueTexts.h"

#include <gtest/gtest.h>

using namespace wender;

TEST (ValueTexts, EveryExampleEdgeAndRangeEnd)
{
    struct Case
    {
        // For example, 7 scale steps read as an octave, while 8 read as a 9th, because the unison
        // counts as the first degree.
        juce::String shown, expected;
    };
    // Rounding comes before the choice of words: a pan of 0.004 is 0.4 per cent and reads "C", and
    // a level of -0.04 loses its minus sign. Note 61.4 rounds to 61, C#4. Octaves start at -1, so
    // 127 is ten octaves and 7 semitones up from C-1: G9.
    const Case cases[] = {
        // Chord mode counts chord tones.
        { intervalText (0, chordMode), "on the chord" },
        { intervalText (-1, chordMode), "1 tone down" },
        { intervalText (1, chordMode), "1 tone up" },
        { intervalText (-3, chordMode), "3 tones down" },
        { intervalText (14, chordMode), "14 tones up" },
        { intervalText (-14, chordMode), "14 tones down" },
        // Fixed mode names semitones up to the octave.
        { intervalText (0, fixedMode), "unison" },
        { intervalText (3, fixedMode), "min 3rd up" },
        { intervalText (6, fixedMode), "tritone up" },
        { intervalText (12, fixedMode), "octave up" },
        { intervalText (-12, fixedMode), "octave down" },
        { intervalText (-13, fixedMode), "13 st down" },
        { intervalText (14, fixedMode), "14 st up" },
        { intervalText (-14, fixedMode), "14 st down" },
        // Scale mode names steps up to the octave, then counts degrees.
        { intervalText (0, scaleMode), "unison" },
        { intervalText (2, scaleMode), "3rd up" },
        { intervalText (7, scaleMode), "octave up" },
        { intervalText (-8, scaleMode), "9th down" },
        { intervalText (14, scaleMode), "15th up" },
        { intervalText (-14, scaleMode), "15th down" },
        // MIDI mode ignores the interval.
        { intervalText (3, midiMode), "MIDI" },
        { intervalText (-14, midiMode), "MIDI" },
        { intervalText (14, midiMode), "MIDI" },
        // Levels
        { levelText (-60.0), "off" },
        { levelText (-59.5), "off" },
        { levelText (-59.4), "-59.4 dB" },
        { levelText (0.04), "0.0 dB" },
        { levelText (-0.04), "0.0 dB" },
        { levelText (3.5), "+3.5 dB" },
        { levelText (-12.0), "-12.0 dB" },
        { levelText (6.0), "+6.0 dB" },
        // Pan
        { panText (0.004), "C" },
        { panText (-0.004), "C" },
        { panText (-0.35), "35 L" },
        { panText (-1.0), "100 L" },
        { panText (1.0), "100 R" },
        // Throat
        { throatText (0.4), "natural" },
        { throatText (-0.4), "natural" },
        { throatText (40.0), "+40 small" },
        { throatText (-25.0), "-25 big" },
        { throatText (100.0), "+100 small" },
        { throatText (-100.0), "-100 big" },
        // Detune
        { detuneText (0.0), "0 ct" },
        { detuneText (7.0), "+7 ct" },
        { detuneText (-12.0), "-12 ct" },
        { detuneText (-50.0), "-50 ct" },
        // Note names
        { noteName (60.0), "C4" },
        { noteName (69.0), "A4" },
        { noteName (0.0), "C-1" },
        { noteName (11.0), "B-1" },
        { noteName (61.4), "C#4" },
        { noteName (70.6), "B4" },
        { noteName (127.0), "G9" },
    };

    // A mismatch does not stop the loop, so one run reports every wrong text, with both strings
    // printed.
    for (const auto& c : cases)
        EXPECT_EQ (c.shown, c.expected);
}
