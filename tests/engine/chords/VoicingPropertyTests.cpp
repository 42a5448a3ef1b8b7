/*
 * Property tests that place harmony voices for random chords, melodies and voice settings, with
 * fixed seeds. In each round a VoicePlan is built for the chord and melody note, and VoicingSearch
 * or VoiceLeader then writes the notes into the slots, which also carry the previous notes into
 * the next placement. The first test checks every placement against rules on side, distance and
 * order. The second compares the search with a brute-force enumeration, which relies on the state
 * the search keeps from its last run.
 */
#include "chords/HeldChordIdentifier.h"
#include "ScaleTable.h"
#include "chords/VoiceLeader.h"
#include "chords/VoicingSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

using namespace wender;

namespace
{
// Half the chords come from a scale's candidates and half from a random set of held notes, so both
// ways of building a Chord are covered.
Chord randomChord (std::mt19937& rng)
{
    std::uniform_int_distribution<int> pcDist (0, 11), voicing (1, 3);
    if (rng() % 2 == 0)
    {
        const int scale = (int) (rng() % 8); // every scale that offers candidates
        const int key = pcDist (rng);
        ChordCandidate cands[7];
        const int count = buildChordCandidates (key, scale, cands);
        // The remainder needs a count above zero, which is why the scale is drawn only from those
        // that offer candidates.
        return chordFromCandidate (cands[rng() % (unsigned) count], voicing (rng), key, scale);
    }
    int mask = 0, lowest = -1;
    const int notes = 1 + (int) (rng() % 5);
    for (int i = 0; i < notes; ++i)
    {
        const int pc = pcDist (rng);
        mask |= 1 << pc;
        // The first pitch class drawn is taken as the lowest note, so the bass can be any member
        // of the set. Repeated draws merge in the mask, leaving one to five distinct notes.
        lowest = lowest < 0 ? pc : lowest;
    }
    return HeldChordIdentifier::build (mask, lowest, pcDist (rng), (int) (rng() % 9), voicing (rng));
}

// Negative so that it cannot be mistaken for a search attempt; the tally stores it in slot 5.
constexpr int fromRepair = -1;

struct Tally
{
    int bySource[6] {}; // attempts 0..3, fallback, repair
    int minorNinthsFromSearch = 0;
};

/** Checks one placement; source is the search attempt, the fallback, or fromRepair. */
void checkPlacement (const VoicePlan& plan, const VoiceSlot* slots, int m, int source, Tally& tally)
{
    const bool fallback = source == VoicingSearch::fallbackAttempt;
    ++tally.bySource[source == fromRepair ? 5 : source];
    for (int i = 0; i < plan.count; ++i)
    {
        const int k = plan.order[i];
        const int note = slots[k].note;
        const int d = std::abs (note - m);
        // Built as a lambda because a streamed message is only evaluated when its check fails.
        const auto where = [&] {
            return testing::Message() << "m " << m << " voice " << k << " role " << plan.role[k] << " interval "
                                      << plan.interval[k] << " note " << note << " source " << source;
        };
        // A failed ASSERT returns from this function only; the caller's loop ends through its
        // HasFailure check.
        ASSERT_GE (note, 0) << where();

        // The walk's last resort is the melody note itself, on neither side.
        const bool onMelodyAsLastResort = fallback && note == m;
        EXPECT_TRUE (onMelodyAsLastResort || VoicePlan::onSide (note, m, plan.side[k])) << where();

        // An octave doubler three or four octaves away keeps its octave; the renderer limits it to two.
        const bool farDoubler = plan.role[k] == voiceOctave && std::abs (plan.doubling[k] - m) > 24;
        EXPECT_TRUE (farDoubler || d <= 24) << where();

        // A semitone against the melody is forbidden whichever path placed the voice.
        EXPECT_NE (d, 1) << where();
        // A minor ninth is only a cost in the search (+6), traded against coverage and motion;
        // the bass, the walk and the repairs never leave one.
        if (d == 13)
        {
            EXPECT_TRUE (source >= 0 && source <= 3 && plan.role[k] != voiceBass) << where();
            ++tally.minorNinthsFromSearch;
        }

        for (int j = i + 1; j < plan.count; ++j)
        {
            const int other = plan.order[j];
            // Only pairs in which the later voice in the order has the smaller interval are
            // compared, so voices with equal intervals may lie either way round.
            if (plan.interval[other] >= plan.interval[k])
                continue;
            const int below = slots[other].note;
            // A voice the walk put on the melody note has left its place in the order, so pairs
            // that include it are not compared.
            if (fallback && (note == m || below == m))
                continue;
            // The last attempt and the walk may put two voices on one note, never cross them.
            const bool mayShare = source == 3 || fallback;
            EXPECT_TRUE (mayShare ? note >= below : note > below)
                << where() << " above voice " << other << " on " << below;
        }
    }
}
} // namespace

TEST (VoicingProperty, VoicesStayOnTheirSideNearTheMelodyAndInOrder)
{
    std::mt19937 rng (20261214);
    Tally tally;
    VoicingSearch search;
    for (int round = 0; round < 6000 && ! testing::Test::HasFailure(); ++round)
    {
        const Chord chord = randomChord (rng);
        bool on[numVoices] {};
        int interval[numVoices] {};
        for (int k = 0; k < numVoices; ++k)
        {
            // Each voice is on in about 7 of 10 draws, with an interval from -14 to 14.
            on[k] = rng() % 10 < 7;
            interval[k] = (int) (rng() % 29) - 14;
        }
        VoiceSlot slots[numVoices];
        VoicePlan plan;
        int m = 40 + (int) (rng() % 49);
        // -1 means there is no previous melody note, which holds for the first move only.
        int pm = -1;
        int attempt = 0;
        // A short melody within one chord: searched first, then led like the follower leads it.
        for (int move = 0; move < 6; ++move)
        {
            // The plan takes the melody note as an input, so it is rebuilt on every move, while
            // the slots keep the notes of the move before.
            plan.build (chord, m, on, interval);
            // Repair is tried only when there are earlier notes, the last search succeeded on
            // attempt 0 and needsSearch does not object. The && chain keeps that order, so repair
            // is not called on slots it cannot build on. A repair leaves attempt unchanged, so
            // several can follow one search.
            const bool repaired = move > 0 && attempt == 0 && ! VoiceLeader::needsSearch (plan, chord, m, slots)
                                  && VoiceLeader::repair (plan, chord, m, slots);
            if (! repaired)
            {
                VoicingSearch::Request r;
                r.chord = &chord;
                r.plan = &plan;
                r.m = m;
                r.pm = pm;
                r.ninths = rng() % 3 == 0;
                attempt = search.run (r, slots);
            }
            checkPlacement (plan, slots, m, repaired ? fromRepair : attempt, tally);
            pm = m;
            // The melody moves by up to 7 semitones either way and is held between 40 and 90.
            m = std::clamp (m + (int) (rng() % 15) - 7, 40, 90);
        }
    }
    // Every path is exercised.
    for (int source = 0; source < 6; ++source)
        EXPECT_GT (tally.bySource[source], 50) << "source " << source;
    EXPECT_GT (tally.minorNinthsFromSearch, 0);
}

namespace
{
/** Every combination of an attempt's candidates that keeps the order rules, scored in full; returns the lowest cost. */
double cheapestByHand (const VoicingSearch& search, const VoicingSearch::Request& r, int attempt, bool& any)
{
    // search must have just run with the same request: score is given only the notes, so
    // everything else in the cost comes from what that run left behind.
    const auto& plan = *r.plan;
    int searched[numVoices], count = 0;
    int cands[numVoices][VoicingSearch::maxCandidates], sizes[numVoices];
    for (int i = 0; i < plan.count; ++i)
        if (plan.isSearched (plan.order[i]))
            searched[count++] = plan.order[i];
    // With no voice to search the product stays 1 and the doublers alone are scored. A voice
    // without candidates makes it 0, so the loop is skipped, any stays false and the remainder
    // below is not taken by zero.
    int total = 1;
    for (int i = 0; i < count; ++i)
    {
        sizes[i] = search.collectCandidates (r, searched[i], attempt, cands[i]);
        total *= sizes[i];
    }
    any = false;
    double best = 1e18;
    for (int combo = 0; combo < total; ++combo)
    {
        // Voices that are not in the plan stay at -1.
        int notes[numVoices] { -1, -1, -1, -1 };
        for (int i = 0; i < plan.count; ++i)
            if (plan.isDoubler (plan.order[i]))
                notes[plan.order[i]] = plan.doubling[plan.order[i]];
        int rest = combo;
        bool valid = true;
        for (int i = 0; i < count; ++i)
        {
            // combo is read as a number with one digit per voice. With sizes 3 and 2 there are 6
            // combinations, and combo 4 picks index 4 % 3 = 1 and then 1 % 2 = 1.
            const int note = cands[i][rest % sizes[i]];
            rest /= sizes[i];
            notes[searched[i]] = note;
            // The plan's order runs from high to low, so each searched voice must lie below the
            // one before it; attempt 3 also lets the two share a note.
            if (i > 0 && (attempt == 3 ? note > notes[searched[i - 1]] : note >= notes[searched[i - 1]]))
                valid = false;
            for (int j = 0; j < plan.count; ++j)
            {
                const int d = plan.order[j];
                if (plan.role[d] != voiceOctave)
                    continue;
                const int dn = plan.doubling[d];
                // A voice placed after the doubler in the order must lie below it, any other above
                // it.
                const bool after = plan.position[searched[i]] > j;
                if (after ? (attempt == 3 ? note > dn : note >= dn) : (attempt == 3 ? note < dn : note <= dn))
                    valid = false;
            }
        }
        if (! valid)
            continue;
        any = true;
        best = std::min (best, search.score (notes));
    }
    return best;
}
} // namespace

TEST (VoicingProperty, TheSearchFindsTheCheapestVoicingOfTheFirstAttemptThatHasOne)
{
    std::mt19937 rng (7);
    VoicingSearch search;
    int searchedCases = 0;
    for (int round = 0; round < 1500 && ! testing::Test::HasFailure(); ++round)
    {
        const Chord chord = randomChord (rng);
        bool on[numVoices] {};
        int interval[numVoices] {};
        VoiceSlot slots[numVoices];
        for (int k = 0; k < numVoices; ++k)
        {
            on[k] = rng() % 10 < 8;
            interval[k] = (int) (rng() % 29) - 14;
            // Half the voices get an earlier note and the rest none, so costs that depend on
            // motion are tried both with and without one.
            slots[k].note = rng() % 2 == 0 ? 40 + (int) (rng() % 49) : -1; // some previous notes
        }
        const int m = 40 + (int) (rng() % 49);
        VoicePlan plan;
        plan.build (chord, m, on, interval);
        VoicingSearch::Request r;
        r.chord = &chord;
        r.plan = &plan;
        r.m = m;
        r.pm = rng() % 2 == 0 ? m + (int) (rng() % 9) - 4 : -1;
        r.ninths = rng() % 2 == 0;
        const int attempt = search.run (r, slots);

        // Copied out of the slots because score takes a plain array of notes, one per voice.
        int notes[numVoices];
        for (int k = 0; k < numVoices; ++k)
            notes[k] = slots[k].note;
        // If the search stopped at attempt 2, attempts 0 and 1 must have no valid combination and
        // 2 must be matched on cost. After the fallback all four attempts must be empty, and the
        // limit of 4 keeps the fallback itself out.
        for (int a = 0; a < std::min (attempt + 1, 4); ++a)
        {
            bool any = false;
            const double best = cheapestByHand (search, r, a, any);
            if (a < attempt)
            {
                EXPECT_FALSE (any) << "attempt " << a << " had a voicing, the search went on to " << attempt;
                continue;
            }
            ASSERT_TRUE (any);
            // The small margin absorbs rounding, as the search may add up the same costs in
            // another order.
            EXPECT_LE (search.score (notes), best + 1e-6) << "round " << round;
            ++searchedCases;
        }
    }
    // Rounds that end in the fallback compare no costs, so this makes sure that enough of the
    // others did.
    EXPECT_GT (searchedCases, 1000);
}
