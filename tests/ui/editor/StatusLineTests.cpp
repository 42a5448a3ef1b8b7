/*
 * Checks the status line's wording from the inside out: the name of a single chord, the list of
 * held notes, and then the whole line those two feed. Chord names come from one packed integer, so
 * a small helper builds the integers for a table of roots and intervals. The whole line is tested
 * through a second table, which fills the inputs by mode and passes a maximum width along with a
 * function that measures text. That function counts characters here, so whether a text fits can be
 * checked by counting its letters.
 */
#include "ui/editor/StatusLine.h"

#include <gtest/gtest.h>

namespace
{
// Packs a chord the way chordName expects it: one bit per interval in the low twelve bits, the
// root above them. Root 9 with { 0, 3, 7, 10 } gives 1 + 8 + 128 + 1024 = 0x489, plus 9 * 4096 =
// 0x9000, so 0x9489. Intervals must stay within 0 to 11, since bit 12 would already change the
// root.
int code (int root, std::initializer_list<int> intervals)
{
    int mask = 0;
    for (auto i : intervals)
        mask |= 1 << i;
    return root * 4096 + mask;
}

// Every suffix the readout can show, each from the smallest mask that names it.
struct ChordCase
{
    int root;
    // An initializer_list only refers to its elements. Brace-initialising the static table keeps
    // those elements alive for the whole run; a case built from a list that dies earlier would be
    // left pointing at nothing.
    std::initializer_list<int> intervals;
    const char* name;
};

// Roots count semitones up from C, so 9 is A and 11 is B. Black keys are expected as flats (10 is
// "Bb", 3 is "Eb"), unlike the held notes further down, where 61 reads "C#4".
const ChordCase chordCases[] {
    { 0, { 0, 4, 7 }, "C" },
    { 9, { 0, 3, 7 }, "Am" },
    { 0, { 0, 4, 7, 9 }, "C6" },
    { 0, { 0, 3, 7, 9 }, "Cm6" },
    { 7, { 0, 4, 7, 10 }, "G7" },
    { 9, { 0, 3, 7, 10 }, "Am7" },
    { 5, { 0, 4, 7, 11 }, "Fmaj7" },
    { 0, { 0, 3, 7, 11 }, "Cm(maj7)" },
    { 7, { 0, 2, 4, 7, 10 }, "G9" },
    { 2, { 0, 2, 3, 7, 10 }, "Dm9" },
    { 0, { 0, 2, 4, 7, 11 }, "Cmaj9" },
    { 0, { 0, 2, 3, 7, 11 }, "Cm(maj9)" },
    { 0, { 0, 2, 4, 7, 9 }, "C6/9" },
    { 0, { 0, 2, 3, 7, 9 }, "Cm6/9" },
    { 0, { 0, 2, 4, 7 }, "Cadd9" },
    { 0, { 0, 2, 3, 7 }, "Cm(add9)" },
    { 0, { 0, 4, 8 }, "Caug" },
    { 0, { 0, 2, 4, 8 }, "Caug(add9)" },
    { 0, { 0, 4, 8, 10 }, "C7#5" },
    { 0, { 0, 2, 4, 8, 10 }, "C9#5" },
    { 0, { 0, 4, 8, 11 }, "Cmaj7#5" },
    { 11, { 0, 3, 6 }, "Bdim" },
    { 2, { 0, 3, 6, 9 }, "Ddim7" },
    { 11, { 0, 3, 6, 10 }, "Bm7b5" },
    { 11, { 0, 2, 3, 6, 10 }, "Bm9b5" },
    { 0, { 0, 3, 6, 11 }, "Cdim(maj7)" },
    { 0, { 0, 7 }, "C5" },
    { 0, { 0, 2, 7 }, "Csus2" },
    { 0, { 0, 5, 7 }, "Csus4" },
    // No third, nothing suspended: a bare fifth, even a diminished one; "(no3)" only closes compounds.
    { 0, { 0, 6 }, "C5" },
    { 0, { 0, 2, 5, 7 }, "Csus4(add9)" },
    { 7, { 0, 5, 7, 10 }, "G7sus4" },
    { 7, { 0, 2, 7, 10 }, "G7sus2" },
    { 7, { 0, 7, 10 }, "G7(no3)" },
    { 7, { 0, 2, 5, 7, 10 }, "G9sus4" },
    { 0, { 0, 5, 7, 11 }, "Cmaj7sus4" },
    { 0, { 0, 2, 7, 11 }, "Cmaj7sus2" },
    { 0, { 0, 7, 11 }, "Cmaj7(no3)" },
    { 0, { 0, 2, 5, 7, 11 }, "Cmaj9sus4" },
    { 0, { 0, 5, 7, 9 }, "C6sus4" },
    { 0, { 0, 2, 7, 9 }, "C6sus2" },
    { 0, { 0, 7, 9 }, "C6(no3)" },
    { 0, { 0, 2, 5, 7, 9 }, "C6/9sus4" },
    // Rule order: both sevenths without the ninth name the minor one, with it the major one.
    { 0, { 0, 4, 7, 10, 11 }, "C7" },
    { 0, { 0, 2, 4, 7, 10, 11 }, "Cmaj9" },
    // Both thirds: major family; a fifth beside the diminished one is no diminished chord.
    { 0, { 0, 3, 4, 7 }, "C" },
    { 0, { 0, 3, 6, 7 }, "Cm" },
    // Bits 0 and 1 are not consulted; the augmented fifth beside the fifth is ignored.
    { 4, { 1, 4, 7 }, "E" },
    { 0, { 0, 4, 7, 8 }, "C" },
    { 10, { 0, 4, 7 }, "Bb" },
    { 3, { 0, 4, 7 }, "Eb" },
};
} // namespace

TEST (ChordName, NamesEverySuffixFromItsMask)
{
    for (const auto& c : chordCases)
        EXPECT_EQ (wender::ui::chordName (code (c.root, c.intervals)), juce::String (c.name)) << c.name;
}

TEST (ChordName, NoChordAndTheDocumentedCode)
{
    // A negative code means no chord. -4096 has all its mask bits clear, so a test of the low bits
    // alone would not tell it from a chord with an empty mask.
    EXPECT_TRUE (wender::ui::chordName (-1).isEmpty());
    EXPECT_TRUE (wender::ui::chordName (-4096).isEmpty());
    // Written out in hex rather than through code(), so the packing itself is pinned as well: root
    // 9, bits 0, 3, 7 and 10.
    EXPECT_EQ (wender::ui::chordName (0x9000 + 0x489), "Am7");
    // A root beyond 11 wraps into the octave.
    EXPECT_EQ (wender::ui::chordName (code (12, { 0, 4, 7 })), "C");
}

TEST (HeldText, AllOrTheFirstFewWithAnEllipsis)
{
    // MIDI notes, with 60 reading as C4. The last argument of heldText caps how many are named,
    // and the ellipsis appears as soon as one is left out.
    const std::vector<int> notes { 60, 64, 67 };
    EXPECT_EQ (wender::ui::heldText (notes, 3, 3), "Held  C4 E4 G4");
    // The three escaped bytes are U+2026 in UTF-8. CharPointer_UTF8 is needed because a
    // juce::String made from a plain char pointer expects ASCII.
    EXPECT_EQ (wender::ui::heldText (notes, 3, 2), juce::String (juce::CharPointer_UTF8 ("Held  C4 E4 \xe2\x80\xa6")));
    EXPECT_EQ (wender::ui::heldText (notes, 3, 1), juce::String (juce::CharPointer_UTF8 ("Held  C4 \xe2\x80\xa6")));
    EXPECT_EQ (wender::ui::heldText ({ 61 }, 1, 1), "Held  C#4");
}

namespace
{
// One unit per character makes widths easy to reason about.
float characters (const juce::String& text) { return (float) text.length(); }

const juce::String dot = juce::String::charToString (0x00b7);
const juce::String ellipsis = juce::String::charToString (0x2026);

struct StatusCase
{
    const char* what;
    // As the case labels say: 0 is scale, 1 fixed, 2 chord, 3 MIDI.
    int mode;
    const char* chord;
    std::vector<int> held;
    bool sidechain;
    float width;
    juce::String expected;
};
} // namespace

TEST (StatusLine, TextsByModeAndFitting)
{
    const std::vector<int> triad { 60, 64, 67 };
    // A width of 500 exceeds all these texts, so those rows test wording alone. The narrow rows
    // sit on the edge: "SC  Held  C4 E4 G4" is exactly 18 characters and stays whole at 18, while
    // at 17 the last note gives way to an ellipsis, which makes 17 again. At 5 the first note
    // still stays, although the result has 14 characters. With the chord name behind it, two notes
    // and the ellipsis would need 19, so at 18 only one note remains.
    const StatusCase cases[] {
        { "scale names the chord", 0, "Am7", {}, false, 500, "Chord  Am7" },
        { "scale without a chord", 0, "", {}, false, 500, "" },
        { "fixed shows nothing", 1, "Am7", triad, false, 500, "" },
        { "fixed with side-chain", 1, "", {}, true, 500, "Side-chain in" },
        { "chord following the key", 2, "Am7", {}, false, 500, "Following the key  " + dot + "  Am7" },
        { "chord with nothing voiced", 2, "", {}, false, 500, "no chord held: following the key" },
        { "chord with held notes", 2, "C", triad, false, 500, "Held  C4 E4 G4  " + dot + "  C" },
        { "chord held, none named", 2, "", triad, false, 500, "Held  C4 E4 G4" },
        { "midi held", 3, "C", triad, false, 500, "Held  C4 E4 G4" },
        { "midi nothing held", 3, "", {}, false, 500, "no notes held" },
        { "side-chain prefix", 3, "", triad, true, 500, "Side-chain in   Held  C4 E4 G4" },
        // 30 characters do not fit 20: the prefix shortens first, then notes go from the end.
        { "prefix shortens first", 3, "", triad, true, 18, "SC  Held  C4 E4 G4" },
        { "then notes drop", 3, "", triad, true, 17, "SC  Held  C4 E4 " + ellipsis },
        { "down to one note", 3, "", triad, true, 5, "SC  Held  C4 " + ellipsis },
        { "no prefix, notes drop", 2, "C", triad, false, 18, "Held  C4 " + ellipsis + "  " + dot + "  C" },
        { "an unheld text is left as it is", 2, "", {}, true, 5, "SC  no chord held: following the key" },
    };

    for (const auto& c : cases)
    {
        wender::ui::StatusInputs in;
        in.mode = c.mode;
        in.chord = c.chord;
        in.held = c.held;
        in.sidechain = c.sidechain;
        EXPECT_EQ (wender::ui::statusLine (in, c.width, characters), c.expected) << c.what;
    }
}
