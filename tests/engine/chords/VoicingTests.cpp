#include "chords/HeldChordIdentifier.h"
#include "ScaleTable.h"
#include "chords/VoiceLeader.h"
#include "chords/VoicingSearch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

using namespace wender;

namespace
{
Chord candidateChord (int degree, int voicing = 1, int key = 0, int scale = scaleMajor)
{
    ChordCandidate cands[7];
    const int count = buildChordCandidates (key, scale, cands);
    for (int i = 0; i < count; ++i)
        if (cands[i].function == degree)
            return chordFromCandidate (cands[i], voicing, key, scale);
    ADD_FAILURE() << "no chord on degree " << degree;
    return {};
}

/** A chord, a set of voices and their slots, searched and led like the follower does. */
struct Voicer
{
    Chord chord;
    bool on[numVoices] {};
    int interval[numVoices] {};
    VoicePlan plan;
    VoicingSearch search;
    VoiceSlot slots[numVoices];
    int attempt = -1;

    Voicer (const Chord& c, std::initializer_list<int> intervals) : chord (c)
    {
        int k = 0;
        for (int iv : intervals)
        {
            on[k] = true;
            interval[k++] = iv;
        }
    }

    int place (int m, int pm = -1, bool noPrevious = false)
    {
        plan.build (chord, m, on, interval);
        VoicingSearch::Request r;
        r.chord = &chord;
        r.plan = &plan;
        r.m = m;
        r.pm = pm;
        r.noPrevious = noPrevious;
        attempt = search.run (r, slots);
        return attempt;
    }

    /** What the follower does when the melody moves within one chord; true when it had to search. */
    bool move (int m, int pm)
    {
        plan.build (chord, m, on, interval);
        if (attempt == 0 && ! VoiceLeader::needsSearch (plan, chord, m, slots)
            && VoiceLeader::repair (plan, chord, m, slots))
            return false;
        place (m, pm);
        return true;
    }

    int note (int k) const { return slots[k].note; }
};
} // namespace

TEST (Voicing, CopiesSingTheNoteOfTheVoiceTheyFollow)
{
    Voicer v (candidateChord (0), { 2, 2, -2 });
    v.place (64);
    EXPECT_EQ (v.plan.role[1], voiceCopy);
    EXPECT_EQ (v.plan.copyOf[1], 0);
    EXPECT_EQ (v.note (1), v.note (0));
    EXPECT_GT (v.note (0), 64);
    EXPECT_LT (v.note (2), 64);
}

TEST (Voicing, UnisonAndOctaveDoublers)
{
    struct Case
    {
        int m, interval;
        bool heldTriad; // target set of 3 instead of the 7-note scale
        int role, note; // note -1: any chord tone on the voice's side
    };
    const Case cases[] = {
        { 64, 0, false, voiceUnison, 64 },   { 64, 7, false, voiceOctave, 76 },    { 64, -7, false, voiceOctave, 52 },
        { 64, -14, false, voiceOctave, 40 }, { 64, 3, true, voiceOctave, 76 },     { 64, -6, true, voiceOctave, 40 },
        { 62, -14, false, voiceBass, -1 }, // 38 is below note 40: the lowest voice far down is the bass instead
        { 50, -7, false, voiceBass, -1 },    { 51, -3, true, voiceChordTone, -1 },
    };
    for (const auto& c : cases)
    {
        const Chord chord = c.heldTriad ? HeldChordIdentifier::build (0x91, 0, 0, scaleMajor, 1) : candidateChord (0);
        Voicer v (chord, { c.interval });
        v.place (c.m);
        EXPECT_EQ (v.plan.role[0], c.role) << c.m << " " << c.interval;
        if (c.note >= 0)
        {
            EXPECT_EQ (v.note (0), c.note) << c.m << " " << c.interval;
        }
        if (c.note < 0)
        {
            EXPECT_LT (v.note (0), c.m);
            EXPECT_GE (v.note (0), 40);
            EXPECT_TRUE (chord.isToneOrRoot (mod12 (v.note (0)))) << v.note (0);
        }
    }
}

TEST (Voicing, LowestVoiceFarBelowIsTheBass)
{
    struct Case
    {
        int degree, m;
        std::vector<int> intervals;
    };
    const Case cases[] = {
        { 0, 67, { 2, -2, -9 } },
        { 4, 71, { -2, -8 } },
        { 5, 72, { 3, -2, -10, -10 } }, // the second -10 copies the bass
        { 3, 65, { -9 } },
    };
    for (const auto& c : cases)
    {
        const Chord chord = candidateChord (c.degree);
        Voicer v (chord, {});
        for (size_t k = 0; k < c.intervals.size(); ++k)
        {
            v.on[k] = true;
            v.interval[k] = c.intervals[k];
        }
        v.place (c.m);
        int bass = -1;
        for (int k = 0; k < numVoices; ++k)
            if (v.on[k] && v.plan.role[k] == voiceBass)
                bass = k;
        ASSERT_GE (bass, 0) << c.m;
        EXPECT_EQ (v.interval[bass], c.intervals.back());
        EXPECT_LE (v.note (bass), c.m - 7);
        EXPECT_EQ (mod12 (v.note (bass)), chord.root) << "bass " << v.note (bass) << " under " << c.m;
        for (int k = 0; k < numVoices; ++k)
        {
            if (v.on[k] && v.plan.role[k] == voiceCopy)
            {
                EXPECT_EQ (v.note (k), v.note (v.plan.copyOf[k]));
            }
        }
    }
}

TEST (Voicing, TheFallbackGivesEveryVoiceANote)
{
    // Right above note 40 nothing fits below the melody: the walk places the voice on the melody itself.
    Voicer low (candidateChord (4), { -2 });
    EXPECT_EQ (low.place (42), VoicingSearch::fallbackAttempt);
    EXPECT_EQ (low.note (0), 42);

    int fallbacks = 0;
    for (int degree : { 0, 1, 2, 3, 4, 5 })
        for (int m = 40; m <= 56; ++m)
            for (const auto& intervals : { std::vector<int> { -1, -2, -3, -9 }, std::vector<int> { 2, -2, -4, -5 },
                                           std::vector<int> { -1, -3, -7, -12 } })
            {
                Voicer v (candidateChord (degree), {});
                for (int k = 0; k < 4; ++k)
                {
                    v.on[k] = true;
                    v.interval[k] = intervals[(size_t) k];
                }
                if (v.place (m) == VoicingSearch::fallbackAttempt)
                    ++fallbacks;
                for (int k = 0; k < 4; ++k)
                {
                    EXPECT_GE (v.note (k), 40) << "degree " << degree << " m " << m << " voice " << k;
                    EXPECT_LE (v.note (k), m + 24);
                }
            }
    EXPECT_GT (fallbacks, 10); // the cases do exercise the walk
}

TEST (Voicing, AMelodyStepThatFitsKeepsEveryVoice)
{
    Voicer v (candidateChord (0), { 2, -2 });
    ASSERT_EQ (v.place (67), 0);
    const int above = v.note (0), below = v.note (1);
    EXPECT_EQ (above, 72);
    EXPECT_EQ (below, 64);

    v.plan.build (v.chord, 69, v.on, v.interval);
    EXPECT_FALSE (VoiceLeader::needsSearch (v.plan, v.chord, 69, v.slots));
    EXPECT_TRUE (VoiceLeader::repair (v.plan, v.chord, 69, v.slots));
    EXPECT_EQ (v.note (0), above);
    EXPECT_EQ (v.note (1), below);
    EXPECT_EQ (v.slots[0].remembered, -1);
    EXPECT_EQ (v.slots[1].remembered, -1);
}

TEST (Voicing, AClashMovesAVoiceWhichReturnsLater)
{
    Voicer v (candidateChord (0), { 2 });
    ASSERT_EQ (v.place (64), 0);
    ASSERT_EQ (v.note (0), 67);

    // F# a semitone under G: the voice steps to A, a scale tone, and remembers G.
    EXPECT_FALSE (v.move (66, 64));
    EXPECT_EQ (v.note (0), 69);
    EXPECT_EQ (v.slots[0].remembered, 67);

    // Back on E, G fits again.
    EXPECT_FALSE (v.move (64, 66));
    EXPECT_EQ (v.note (0), 67);
    EXPECT_EQ (v.slots[0].remembered, -1);
}

TEST (Voicing, TheWalkStaysWithinTwoOctavesBelowTheLead)
{
    // Under F4 with C E G held, an octave doubler two octaves down leaves no room below it: the walk runs.
    Voicer v (HeldChordIdentifier::build (0x91, 0, 0, scaleMajor, 1), { -6, -13, -14 });
    ASSERT_EQ (v.place (65), VoicingSearch::fallbackAttempt);
    EXPECT_EQ (v.note (0), 41);
    for (int k = 0; k < 3; ++k)
        EXPECT_GE (v.note (k), 65 - 24) << k; // E2 (40) would be the nearest chord tone, 25 below
}

TEST (Voicing, AVoiceReturnsOnlyWithinTwoOctaves)
{
    Voicer v (candidateChord (0), { 13 });
    v.plan.build (v.chord, 62, v.on, v.interval);
    v.slots[0] = { 84, 88 }; // moved off E6 by an earlier clash repair
    ASSERT_FALSE (VoiceLeader::needsSearch (v.plan, v.chord, 62, v.slots));
    ASSERT_TRUE (VoiceLeader::repair (v.plan, v.chord, 62, v.slots));
    EXPECT_EQ (v.note (0), 84); // E6 is 26 above D4
    EXPECT_EQ (v.slots[0].remembered, 88);

    v.plan.build (v.chord, 64, v.on, v.interval);
    ASSERT_FALSE (VoiceLeader::needsSearch (v.plan, v.chord, 64, v.slots));
    ASSERT_TRUE (VoiceLeader::repair (v.plan, v.chord, 64, v.slots));
    EXPECT_EQ (v.note (0), 88);
    EXPECT_EQ (v.slots[0].remembered, -1);
}
