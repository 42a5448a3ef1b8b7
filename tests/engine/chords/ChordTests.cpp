/*
 * Checks which chords the listed scales offer and how the voicing setting turns a candidate into a
 * chord. buildChordCandidates fills an array and returns the number of entries to read;
 * chordFromCandidate then makes a Chord from one entry, given the same key and scale. The first
 * test compares whole chord codes, the second asks one chord about its tones and roles.
 */
#include "ChordRig.h"
#include "chords/HeldChordIdentifier.h"
#include "ScaleTable.h"

#include <gtest/gtest.h>

using namespace wender;
using wender::test::codeOf;
using wender::test::maskOf;

TEST (ChordCandidates, EveryScaleOffersItsChords)
{
    struct Case
    {
        int scale, voicing;
        std::vector<int> codes;
    };
    // codeOf sets the root bit in every expected code, so the rootless ninths carry it too: code()
    // reports the root even where the chord leaves it out.
    const Case cases[] = {
        { scaleMajor,
          1,
          { codeOf (0, { 4, 7 }), codeOf (2, { 3, 7 }), codeOf (4, { 3, 7 }), codeOf (5, { 4, 7 }),
            codeOf (7, { 4, 7 }), codeOf (9, { 3, 7 }) } },
        // The major pentatonic borrows the major rows and weights.
        { scaleMajorPentatonic,
          1,
          { codeOf (0, { 4, 7 }), codeOf (2, { 3, 7 }), codeOf (4, { 3, 7 }), codeOf (5, { 4, 7 }),
            codeOf (7, { 4, 7 }), codeOf (9, { 3, 7 }) } },
        // Sevenths: a minor seventh, else a major sixth, else a ninth.
        { scaleMajor,
          2,
          { codeOf (0, { 4, 7, 9 }), codeOf (2, { 3, 7, 10 }), codeOf (4, { 3, 7, 10 }), codeOf (5, { 4, 7, 9 }),
            codeOf (7, { 4, 7, 10 }), codeOf (9, { 3, 7, 10 }) } },
        { scaleHarmonicMinor,
          1,
          { codeOf (0, { 3, 7 }), codeOf (5, { 3, 7 }), codeOf (7, { 4, 7 }), codeOf (8, { 4, 7 }) } },
        // Ninths are rootless; the minor-major seventh gives way to the sixth or to nothing.
        { scaleHarmonicMinor,
          3,
          { codeOf (0, { 2, 3, 7 }), codeOf (5, { 2, 3, 7, 10 }), codeOf (7, { 4, 7, 10 }), codeOf (8, { 4, 7, 9 }) } },
        { scaleBlues, 1, { codeOf (0, { 4, 7 }), codeOf (5, { 4, 7 }), codeOf (7, { 4, 7 }) } },
        { scaleBlues, 3, { codeOf (0, { 2, 4, 7, 10 }), codeOf (5, { 2, 4, 7, 10 }), codeOf (7, { 2, 4, 7, 10 }) } },
        { scaleChromatic, 1, {} },
    };
    for (const auto& c : cases)
    {
        ChordCandidate cands[7];
        // Chromatic must return 0, which leaves codes empty. For the other scales the order of the
        // candidates matters as well, because the vectors are compared element by element.
        const int count = buildChordCandidates (0, c.scale, cands);
        std::vector<int> codes;
        for (int i = 0; i < count; ++i)
            codes.push_back (chordFromCandidate (cands[i], c.voicing, 0, c.scale).code());
        EXPECT_EQ (codes, c.codes) << "scale " << c.scale << " voicing " << c.voicing;
    }
}

TEST (ChordCandidates, RootlessNinthKeepsItsRootForNaming)
{
    ChordCandidate cands[7];
    buildChordCandidates (2, scaleMajor, cands); // D major, chord I
    // The pitch classes asked for below are absolute, not counted from the root D = 2.
    const Chord chord = chordFromCandidate (cands[0], 3, 2, scaleMajor);
    EXPECT_TRUE (chord.rootless);
    EXPECT_FALSE (chord.hasTone (2));
    EXPECT_TRUE (chord.isToneOrRoot (2));
    EXPECT_EQ (chord.roleOf (1), roleSeventh); // C#
    EXPECT_EQ (chord.roleOf (4), roleNinth);   // E
    EXPECT_EQ (chord.targetSize, 7);
}
