#include "ChordRig.h"
#include "chords/MelodyTracker.h"
#include "ScaleTable.h"

#include <gtest/gtest.h>

#include <set>

using namespace wender;
using wender::test::ChordRig;

namespace
{
struct Change
{
    int block;
    int code;
};

/** Sings notes legato, 0.4 s each, and returns every chord change. */
std::vector<Change> singMelody (ChordRig& rig, std::initializer_list<int> notes, double seconds = 0.4)
{
    std::vector<Change> changes;
    int previous = -1;
    for (int note : notes)
        for (int i = 0; i < ChordRig::blocks (seconds); ++i)
        {
            const auto& r = rig.step (ChordRig::sung (note));
            if (r.chordCode != previous)
                changes.push_back ({ (int) rig.history.size() - 1, r.chordCode });
            previous = r.chordCode;
        }
    return changes;
}

bool codeHasPitchClass (int code, int pc)
{
    const int root = code / 4096;
    return ((code % 4096) >> mod12 (pc - root)) & 1;
}
} // namespace

TEST (ChordFollowing, AMelodyInCMajorGetsDiatonicChordsAndChordTones)
{
    ChordRig rig (0, 1);
    rig.voice (0, 2);
    rig.voice (1, -2);
    const auto changes = singMelody (rig, { 60, 64, 67, 69, 67, 65, 64, 62, 60 });

    const std::set<int> diatonic { 0 * 4096 + 145, 2 * 4096 + 137, 4 * 4096 + 137,
                                   5 * 4096 + 145, 7 * 4096 + 145, 9 * 4096 + 137 };
    ASSERT_GE (changes.size(), 1u);
    EXPECT_EQ (changes[0].block, 0); // the first sung block starts a chord
    for (size_t i = 0; i < changes.size(); ++i)
        EXPECT_TRUE (diatonic.count (changes[i].code) == 1)
            << "code " << changes[i].code << " at block " << changes[i].block;

    // After the first chord only re-evaluations change it: never within 0.22 s of the last decision.
    const FollowerTiming timing (ChordRig::rate);
    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_GE (changes[i].block - changes[i - 1].block, timing.minDecisionGap) << "change " << i;
    EXPECT_GE (changes.size(), 3u); // the melody does move the chord

    int voiced = 0;
    for (const auto& r : rig.history)
        for (int k = 0; k < 2; ++k)
            if (r.voiceNote[k] >= 0)
            {
                ++voiced;
                EXPECT_TRUE (codeHasPitchClass (r.chordCode, r.voiceNote[k]))
                    << "voice " << k << " note " << r.voiceNote[k] << " code " << r.chordCode;
            }
    EXPECT_GT (voiced, (int) rig.history.size()); // both voices sing nearly throughout
}

TEST (ChordFollowing, AHeldChordIsVoicedAroundTheMelody)
{
    ChordRig rig (2, 2);
    rig.voice (0, 1);
    rig.voice (1, -1);
    rig.voice (2, -2);             // not a multiple of the four chord tones, which would double the melody
    rig.hold ({ 57, 60, 64, 67 }); // A minor seventh
    rig.run (ChordRig::blocks (0.1));
    EXPECT_EQ (rig.last.chordCode, 9 * 4096 + 1 + (1 << 3) + (1 << 7) + (1 << 10));
    singMelody (rig, { 69, 72, 71, 69, 64 });
    for (auto b = (size_t) ChordRig::blocks (0.1) + 20; b < rig.history.size(); ++b)
        for (int k = 0; k < 3; ++k)
        {
            const int note = rig.history[b].voiceNote[k];
            ASSERT_GE (note, 0) << b;
            EXPECT_TRUE (codeHasPitchClass (rig.last.chordCode, note)) << "voice " << k << " note " << note;
        }
}

TEST (ChordFollowing, TheFirstNoteChoosesItsChord)
{
    // With nothing heard before, the prior weights and the note's role decide; the tonic and the
    // chord just started get their bonus at the onset.
    struct Case
    {
        int note;
        int expectedCode;
    };
    const Case cases[] = {
        { 67, 7 * 4096 + 145 }, // G: root of G beats fifth of C
        { 64, 0 * 4096 + 145 }, // E: third of C
        { 62, 2 * 4096 + 137 }, // D: root of D minor
        { 69, 5 * 4096 + 145 }, // A: third of F
        { 65, 2 * 4096 + 137 }, // F: third of D minor, just ahead of the root of F
        { 71, 7 * 4096 + 145 }, // B: third of G
        { 60, 9 * 4096 + 137 }, // C: third of A minor, just ahead of the root of C
    };
    for (const auto& c : cases)
    {
        ChordRig rig;
        rig.voice (0, 2);
        rig.run (20, ChordRig::sung (c.note));
        EXPECT_EQ (rig.history.front().chordCode, c.expectedCode) << c.note;
        EXPECT_EQ (rig.last.chordCode, c.expectedCode) << c.note;
    }
}

TEST (ChordFollowing, ANoteOutsideTheChordIsReconsideredAfterItsDelay)
{
    // E under C major, then a note outside the triad: a leap waits 0.12 s, a step 0.35 s, before the chord may follow.
    const FollowerTiming timing (ChordRig::rate);
    struct Case
    {
        int from, to;
        int delay;
    };
    for (const auto& c : { Case { 64, 69, timing.reevalShort }, Case { 64, 65, timing.reevalLong } })
    {
        ChordRig rig;
        rig.voice (0, 2);
        rig.run (ChordRig::blocks (0.5), ChordRig::sung (c.from));
        const int before = rig.last.chordCode;
        ASSERT_EQ (before, 0 * 4096 + 145) << c.from;
        const int start = (int) rig.history.size();
        rig.run (ChordRig::blocks (0.6), ChordRig::sung (c.to));
        int changedAt = -1;
        for (int b = start; b < (int) rig.history.size() && changedAt < 0; ++b)
            if (rig.history[(size_t) b].chordCode != before)
                changedAt = b - start;
        EXPECT_EQ (changedAt, c.delay - 1)
            << c.from << " to " << c.to; // from the note's onset, one block before its first count
        EXPECT_TRUE (codeHasPitchClass (rig.last.chordCode, c.to)) << c.to;
    }
}

TEST (ChordFollowing, ANewVoicingOrKeyRebuildsTheChord)
{
    ChordRig rig;
    rig.voice (0, 2);
    rig.voice (1, -2);
    rig.run (ChordRig::blocks (0.3), ChordRig::sung (64));
    ASSERT_EQ (rig.last.chordCode, 145); // C major under E

    // The same chord, now with its sixth standing in for the seventh; the voices are placed anew at once.
    rig.params.voicing = 2;
    rig.step (ChordRig::sung (64));
    EXPECT_EQ (rig.last.chordCode, 657);
    for (int k : { 0, 1 })
        EXPECT_TRUE (codeHasPitchClass (657, rig.last.voiceNote[k])) << rig.last.voiceNote[k];

    // D major has no C chord: the chord is chosen afresh for E, E minor seventh.
    rig.params.key = 2;
    rig.step (ChordRig::sung (64));
    EXPECT_EQ (rig.last.chordCode, 4 * 4096 + 1 + (1 << 3) + (1 << 7) + (1 << 10));
    for (int k : { 0, 1 })
        EXPECT_TRUE (codeHasPitchClass (rig.last.chordCode, rig.last.voiceNote[k])) << rig.last.voiceNote[k];
}

TEST (ChordFollowing, ActivationRule)
{
    struct Case
    {
        int mode, scale, voicing, held;
        bool active;
    };
    const Case cases[] = {
        { 0, scaleMajor, 1, 0, true },      { 0, scaleMajor, 0, 0, false },    { 1, scaleMajor, 1, 0, false },
        { 3, scaleMajor, 2, 3, false },     { 2, scaleMajor, 3, 0, true },     { 0, scaleChromatic, 1, 0, false },
        { 2, scaleChromatic, 1, 0, false }, { 2, scaleChromatic, 1, 3, true }, { 0, scaleChromatic, 1, 3, false },
    };
    for (const auto& c : cases)
    {
        ChordRig rig (c.mode, c.voicing);
        rig.params.scale = c.scale;
        if (c.held > 0)
            rig.hold ({ 60, 64, 67 });
        EXPECT_EQ (rig.step().active, c.active) << c.mode << " " << c.scale << " " << c.voicing;
        if (! c.active)
        {
            EXPECT_EQ (rig.last.chordCode, -1);
        }
    }
}
