#include "ChordRig.h"
#include "chords/MelodyTracker.h"
#include "ScaleTable.h"

#include <gtest/gtest.h>

#include <set>

using namespace wender;
using wender::test::ChordRig;

TEST (MelodyTracking, ANewNoteMustHoldForItsTime)
{
    const FollowerTiming timing (ChordRig::rate);
    struct Case
    {
        const char* what;
        int from, to;
        int voiceNote, voiceSide; // a harmony voice the step may reach
        int expected;
    };
    const Case cases[] = {
        { "a leap", 60, 64, -1, 0, timing.stableQuick },
        { "a whole step up", 60, 62, -1, 0, timing.stableStep },
        { "a half step down", 60, 59, -1, 0, timing.stableStep },
        { "an octave", 60, 72, -1, 0, timing.stableOctave },
        { "two octaves", 60, 36, -1, 0, timing.stableOctave },
        { "a step onto a voice above", 60, 62, 62, 1, timing.stableQuick },
        { "a step past a voice below", 60, 58, 59, -1, timing.stableQuick },
        { "a step short of a voice above", 60, 62, 64, 1, timing.stableStep },
    };
    for (const auto& c : cases)
    {
        MelodyTracker tracker;
        tracker.prepare (timing);
        tracker.reset();
        MelodyTracker::VoiceNotes voices;
        voices.note[0] = c.voiceNote;
        voices.side[0] = c.voiceSide;
        std::int64_t block = 0;
        for (int i = 0; i < 300; ++i)
            tracker.process (ChordRig::sung (c.from), ++block, voices);
        ASSERT_EQ (tracker.melodyNote(), c.from) << c.what;

        int fed = 0;
        bool changed = false;
        while (! changed && fed < 400)
        {
            changed = tracker.process (ChordRig::sung (c.to), ++block, voices).changed;
            ++fed;
        }
        EXPECT_EQ (fed, c.expected) << c.what;
        EXPECT_EQ (tracker.melodyNote(), c.to) << c.what;
        EXPECT_EQ (tracker.previousMelodyNote(), c.from) << c.what;
        EXPECT_EQ (tracker.onsetBlock(), block - c.expected) << c.what; // one block before the first counted block
    }
}

TEST (MelodyTracking, AWobbleAroundTheNoteIsNoNewNote)
{
    // The rounded pitch flips to the next note for short stretches: each flip restarts the count.
    const FollowerTiming timing (ChordRig::rate);
    MelodyTracker tracker;
    tracker.prepare (timing);
    tracker.reset();
    std::int64_t block = 0;
    for (int i = 0; i < 300; ++i)
        tracker.process (ChordRig::sung (60.0), ++block, {});
    for (int i = 0; i < 2000; ++i)
    {
        const double n = (i / 30) % 2 == 0 ? 60.3 : 60.6;
        EXPECT_FALSE (tracker.process (ChordRig::sung (n), ++block, {}).changed) << i;
    }
    EXPECT_EQ (tracker.melodyNote(), 60);
}

TEST (MelodyTracking, SilenceReleasesTheNoteAndTheNextOneIsReArticulated)
{
    struct Case
    {
        const char* what;
        double gapSeconds;
        bool released;
    };
    for (const auto& c : { Case { "a breath", 0.2, false }, Case { "a pause", 0.3, true } })
    {
        ChordRig rig;
        rig.voice (0, 2);
        rig.run (ChordRig::blocks (0.4), ChordRig::sung (60));
        rig.run (ChordRig::blocks (c.gapSeconds));
        rig.run (ChordRig::blocks (0.4), ChordRig::sung (62));

        int flags = 0;
        for (const auto& r : rig.history)
            flags += r.rearticulate ? 1 : 0;
        EXPECT_EQ (flags, c.released ? 2 : 1) << c.what; // the first note of all is an attack too
        EXPECT_EQ (rig.follower.melodyNote(), 62) << c.what;
        EXPECT_TRUE (rig.history.front().rearticulate) << c.what;
    }
}

TEST (MelodyTracking, AChangeToChordsWhileSingingIsNoNewAttack)
{
    struct Case
    {
        const char* what;
        double singBefore, silenceBefore;
        bool attack;
    };
    const Case cases[] = {
        { "switched on mid-note", 0.5, 0.0, true == false },
        { "switched on just after a note", 0.5, 0.1, false },
        { "switched on after a pause", 0.5, 0.3, true },
        { "switched on before singing", 0.0, 0.5, true },
    };
    for (const auto& c : cases)
    {
        ChordRig rig (0, 0); // Parallel: chord following off
        rig.voice (0, 2);
        rig.run (ChordRig::blocks (c.singBefore), ChordRig::sung (64));
        rig.run (ChordRig::blocks (c.silenceBefore));
        rig.params.voicing = 1;
        rig.history.clear();
        rig.run (ChordRig::blocks (0.5), ChordRig::sung (64));
        int flags = 0;
        for (const auto& r : rig.history)
            flags += r.rearticulate ? 1 : 0;
        EXPECT_EQ (flags, c.attack ? 1 : 0) << c.what;
        EXPECT_EQ (rig.follower.melodyNote(), 64) << c.what;
    }
}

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
