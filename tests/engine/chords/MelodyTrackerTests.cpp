/*
 * Tests when a sung pitch becomes the melody note and when it counts as a new attack. The first
 * two tests drive a MelodyTracker directly: prepare, reset, then one process call per block with a
 * rising block number. The last two go through ChordRig and count the blocks flagged rearticulate,
 * so they also cover how the follower uses the tracker across silence and when chords are switched
 * on.
 */
#include "ChordRig.h"
#include "chords/MelodyTracker.h"

#include <gtest/gtest.h>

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
    // A fresh tracker for each case keeps an earlier melody note from affecting the wait.
    for (const auto& c : cases)
    {
        MelodyTracker tracker;
        tracker.prepare (timing);
        tracker.reset();
        MelodyTracker::VoiceNotes voices;
        voices.note[0] = c.voiceNote;
        voices.side[0] = c.voiceSide;
        std::int64_t block = 0;
        // 300 blocks are 0.2 s, enough for the starting note to settle; block is then 300 and the
        // new pitch starts at 301.
        for (int i = 0; i < 300; ++i)
            tracker.process (ChordRig::sung (c.from), ++block, voices);
        ASSERT_EQ (tracker.melodyNote(), c.from) << c.what;

        int fed = 0;
        bool changed = false;
        // The cap of 400 turns a change that never comes into a failed comparison instead of an
        // endless loop.
        while (! changed && fed < 400)
        {
            changed = tracker.process (ChordRig::sung (c.to), ++block, voices).changed;
            ++fed;
        }
        EXPECT_EQ (fed, c.expected) << c.what;
        EXPECT_EQ (tracker.melodyNote(), c.to) << c.what;
        EXPECT_EQ (tracker.previousMelodyNote(), c.from) << c.what;
        // If the wait is n blocks, the change is reported at block 300 + n and the onset is dated
        // back to 300.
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
        // 60.3 rounds to 60 and 60.6 to 61, swapping every 30 blocks or 20 ms. Over the run 61 is
        // heard for 990 blocks in all but never more than 30 in a row, so a count that did not
        // restart would change the note.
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
        // Counting flagged blocks also proves that an attack raises the flag for one block only.
        // After the breath, 62 still becomes the melody note, but as a legato change without a
        // flag.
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
        // The follower is stepped with chord following off as well, so it has seen the lead, or
        // its silence, before the switch. That is what lets it tell a note already under way from
        // a new one.
        rig.run (ChordRig::blocks (c.singBefore), ChordRig::sung (64));
        rig.run (ChordRig::blocks (c.silenceBefore));
        rig.params.voicing = 1;
        // Only flags raised after the switch may count, so the blocks before it are dropped.
        rig.history.clear();
        rig.run (ChordRig::blocks (0.5), ChordRig::sung (64));
        int flags = 0;
        for (const auto& r : rig.history)
            flags += r.rearticulate ? 1 : 0;
        EXPECT_EQ (flags, c.attack ? 1 : 0) << c.what;
        EXPECT_EQ (rig.follower.melodyNote(), 64) << c.what;
    }
}
