#include "ChordRig.h"
#include "chords/HeldChordIdentifier.h"
#include "ScaleTable.h"

#include <gtest/gtest.h>

using namespace wender;
using wender::test::ChordRig;
using wender::test::codeOf;
using wender::test::maskOf;

TEST (HeldChords, AreNamedAndCompleted)
{
    struct Case
    {
        const char* what;
        std::vector<int> notes; // ascending
        int voicing;
        int expectedRoot;
        int expectedTemplate;
        int expectedCode;
    };
    const Case cases[] = {
        { "E G C, E lowest", { 52, 55, 60 }, 1, 0, 0, codeOf (0, { 4, 7 }) },
        { "A C E G, A lowest", { 57, 60, 64, 67 }, 1, 9, 10, codeOf (9, { 3, 7, 10 }) },
        { "C E G A, C lowest", { 60, 64, 67, 69 }, 1, 0, 6, codeOf (0, { 4, 7, 9 }) },
        { "C E G triads", { 60, 64, 67 }, 1, 0, 0, 145 },
        { "C E G sevenths adds A", { 60, 64, 67 }, 2, 0, 0, 657 },
        { "C E G ninths adds A and D", { 60, 64, 67 }, 3, 0, 0, 661 },
        { "C D G is suspended", { 60, 62, 67 }, 1, 0, 4, codeOf (0, { 2, 7 }) },
        { "C alone gets its third and fifth", { 60 }, 1, 0, -1, 145 },
        { "C and D: a suspended second", { 60, 62 }, 1, 0, 4, codeOf (0, { 2, 7 }) },
        { "C and C#: C is the major seventh of C#, completed from the key",
          { 60, 61 },
          1,
          1,
          9,
          codeOf (1, { 4, 6, 11 }) },
    };
    for (const auto& c : cases)
    {
        int mask = 0;
        for (int n : c.notes)
            mask |= 1 << mod12 (n);
        const auto id = HeldChordIdentifier::identify (mask, mod12 (c.notes.front()));
        EXPECT_EQ (id.root, c.expectedRoot) << c.what;
        EXPECT_EQ (id.templateIndex, c.expectedTemplate) << c.what;

        ChordRig rig (2, c.voicing);
        rig.hold ({});
        for (int n : c.notes)
            rig.params.heldNotes[rig.params.heldCount++] = n;
        rig.run (ChordRig::blocks (0.03) + 1);
        EXPECT_EQ (rig.last.chordCode, c.expectedCode) << c.what;
    }
}

TEST (HeldChords, CompletionKeepsClearOfHeldNotes)
{
    // C E G in C major with Sevenths completes A; the scale tones exclude notes crowding the held set.
    const Chord chord = HeldChordIdentifier::build (maskOf ({ 0, 4, 7 }), 0, 0, scaleMajor, 2);
    EXPECT_EQ (chord.roleOf (9), roleSeventh);
    EXPECT_EQ (chord.targetSize, 3);       // the completed seventh is no target
    EXPECT_FALSE (chord.isScaleTone (5));  // F is a semitone from E
    EXPECT_FALSE (chord.isScaleTone (11)); // B is a semitone from C
    EXPECT_TRUE (chord.isScaleTone (2));

    // C Eb G in C major: Bb is not in the key, so the sixth A completes the seventh.
    const Chord minor = HeldChordIdentifier::build (maskOf ({ 0, 3, 7 }), 0, 0, scaleMajor, 2);
    EXPECT_EQ (minor.roleOf (9), roleSeventh);

    // C E in C major: the fifth G completes and joins the targets.
    const Chord dyad = HeldChordIdentifier::build (maskOf ({ 0, 4 }), 0, 0, scaleMajor, 1);
    EXPECT_EQ (dyad.roleOf (7), roleFifth);
    EXPECT_EQ (dyad.targetSize, 3);

    // C E G B with Ninths: D is 2 from C and E, so the ninth completes.
    const Chord maj7 = HeldChordIdentifier::build (maskOf ({ 0, 4, 7, 11 }), 0, 0, scaleMajor, 3);
    EXPECT_EQ (maj7.roleOf (2), roleNinth);
    EXPECT_FALSE (maj7.rootless);
}

TEST (HeldChords, ReachTheEngineAfterTheDebounce)
{
    const int debounce = ChordRig::blocks (0.03);
    ChordRig rig (2, 1);
    rig.run (10);
    rig.hold ({ 60, 64, 67 });
    int waited = 0;
    while (rig.step().chordCode != 145 && waited < 200)
        ++waited;
    EXPECT_EQ (waited, debounce); // the press block plus 30 ms

    // A change restarts the wait: the chord arrives 30 ms after the last change.
    rig.hold ({ 57, 60, 64 });
    rig.run (20);
    rig.hold ({ 57, 60, 64, 67 });
    waited = 0;
    while (rig.step().chordCode == 145 && waited < 200)
        ++waited;
    EXPECT_EQ (waited, debounce);
    EXPECT_EQ (rig.last.chordCode, codeOf (9, { 3, 7, 10 }));

    // Releasing every key keeps the chord for those 30 ms.
    rig.hold ({});
    waited = 0;
    while (rig.step().chordCode == codeOf (9, { 3, 7, 10 }) && waited < 200)
        ++waited;
    EXPECT_EQ (waited, debounce);
    EXPECT_EQ (rig.last.chordCode, -1); // nothing sung: no inferred chord yet
}
