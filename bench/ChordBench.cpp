#include "chords/ChordFollower.h"
#include "chords/HeldChordIdentifier.h"
#include "chords/VoicingSearch.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>

namespace
{
using namespace wender;

/** A held chord, four voices and a melody note whose search is among the most expensive ones. */
struct SearchCase
{
    int heldMask, lowestPc, key, scale, voicing;
    int intervals[numVoices];
    int m;
};

// Found by timing random chords, interval sets and melody notes: the slowest search overall
// (many of its 625 combinations scored in attempt 1), one that reaches attempt 3, and one that ends in the walk.
constexpr SearchCase fullAttempt { 0x702, 10, 7, 1, 2, { 3, 12, -6, -3 }, 74 };
constexpr SearchCase lastAttempt { 0xb81, 9, 8, 7, 1, { -10, 4, 2, 13 }, 49 };
constexpr SearchCase walk { 0x91, 0, 0, 0, 1, { -6, -13, -14, -2 }, 65 };

void searchBench (benchmark::State& state, const SearchCase& c, int expectedAttempt)
{
    const Chord chord = HeldChordIdentifier::build (c.heldMask, c.lowestPc, c.key, c.scale, c.voicing);
    const bool on[numVoices] { true, true, true, true };
    VoicePlan plan;
    plan.build (chord, c.m, on, c.intervals);
    VoicingSearch search;
    VoiceSlot slots[numVoices];
    VoicingSearch::Request r;
    r.chord = &chord;
    r.plan = &plan;
    r.m = c.m;
    r.pm = c.m - 2;
    r.ninths = c.voicing == 3;
    int attempt = -1;
    for (auto _ : state)
    {
        attempt = search.run (r, slots);
        benchmark::DoNotOptimize (slots);
    }
    if (attempt != expectedAttempt)
        state.SkipWithError ("the case no longer reaches the attempt it stands for");
    state.counters["attempt"] = attempt;
}

void BM_VoicingSearchFullAttempt (benchmark::State& state) { searchBench (state, fullAttempt, 1); }
void BM_VoicingSearchAttempt3 (benchmark::State& state) { searchBench (state, lastAttempt, 3); }
void BM_VoicingSearchFallback (benchmark::State& state) { searchBench (state, walk, VoicingSearch::fallbackAttempt); }

/** Whole control blocks of the follower in Chord mode, each one rebuilding the chord and searching four voices:
    two voices trade their intervals every block, which changes the chord context but not the search. */
void followerBench (benchmark::State& state, const SearchCase& c)
{
    ChordFollower follower;
    follower.prepare (48000.0);
    EngineParams p;
    p.mode = 2;
    p.key = c.key;
    p.scale = c.scale;
    p.voicing = c.voicing;
    for (int k = 0; k < numVoices; ++k)
    {
        p.voiceOn[k] = true;
        p.interval[k] = c.intervals[k];
    }
    for (int pc = 0; pc < 12; ++pc)
        if ((c.heldMask >> pc) & 1)
            p.heldNotes[p.heldCount++] = 48 + (pc - c.lowestPc + 12) % 12;
    const LeadObservation lead { 440.0 * std::pow (2.0, (c.m - 69) / 12.0), 0.95, 0.1 };
    ChordFollowerResult result;
    for (int i = 0; i < 200; ++i) // past the held-chord debounce, melody note taken
        follower.processBlock (p, lead, result);

    for (auto _ : state)
    {
        std::swap (p.interval[0], p.interval[1]);
        follower.processBlock (p, lead, result);
        benchmark::DoNotOptimize (result);
    }
    if (follower.melodyNote() != c.m || result.voiceNote[0] < 0)
        state.SkipWithError ("the follower is not voicing the case");
    state.counters["attempt"] = follower.lastSearchAttempt();
}

void BM_ChordFollowerBlockFullAttempt (benchmark::State& state) { followerBench (state, fullAttempt); }
void BM_ChordFollowerBlockAttempt3 (benchmark::State& state) { followerBench (state, lastAttempt); }
void BM_ChordFollowerBlockFallback (benchmark::State& state) { followerBench (state, walk); }
} // namespace

BENCHMARK (BM_VoicingSearchFullAttempt)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_VoicingSearchAttempt3)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_VoicingSearchFallback)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ChordFollowerBlockFullAttempt)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ChordFollowerBlockAttempt3)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ChordFollowerBlockFallback)->Unit (benchmark::kMicrosecond);
