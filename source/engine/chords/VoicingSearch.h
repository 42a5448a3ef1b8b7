#pragma once

#include "chords/VoicePlan.h"
#include "chords/VoicingScore.h"

namespace wender
{
/** Scored search for the chord tones the voices sing around the melody note, with a fallback walk.
    Fixed-size storage: at most 5 candidates per voice, four attempts, costs tabled once per attempt. */
class VoicingSearch
{
public:
    static constexpr int fallbackAttempt = 4;
    static constexpr int maxCandidates = 5;

    struct Request
    {
        const Chord* chord = nullptr;
        const VoicePlan* plan = nullptr;
        int m = 60;
        int pm = -1; // previous melody note, -1 for none
        bool ninths = false;
        bool noPrevious = false; // voices count as having no previous note
    };

    /** Gives every active voice a note; returns the attempt that found the voicing, fallbackAttempt for the walk. */
    int run (const Request& request, VoiceSlot slots[numVoices]) noexcept;

    /** Candidates of a searched voice in one attempt, ascending; returns how many. */
    int collectCandidates (const Request& request, int voice, int attempt, int out[maxCandidates]) const noexcept;

    /** Cost of a complete set of notes (per voice index) against the previous notes of the last run. */
    double score (const int* notes) const noexcept { return scorer.total (notes); }

private:
    void tableCosts() noexcept;
    void searchFrom (int index, double partial, int roles) noexcept;
    bool fitsOrder (int voice, int note) const noexcept;
    void fallback (const Request& request) noexcept;
    void finishNotes (const Request& request, int* notes) const noexcept;

    const Request* req = nullptr;
    VoicingScore scorer;
    int previous[numVoices] {};
    int searched[numVoices] {};
    int numSearched = 0;
    int candidates[numVoices][maxCandidates] {}; // per searched index
    int candidateCount[numVoices] {};
    int chosen[numVoices] {};

    // Costs for this attempt, per searched index and candidate.
    double voiceCost[numVoices][maxCandidates] {};
    double pairCost[numVoices][numVoices][maxCandidates][maxCandidates] {};
    int roleBits[numVoices][maxCandidates] {};
    double cheapestVoiceCost[numVoices] {};
    double restBound[numVoices + 1] {};
    double fixedCost = 0.0;
    int fixedRoles = 0;
    int fixedNotes[numVoices + 1] {};
    int numFixed = 0;

    int trial[numVoices] {};
    int bestNotes[numVoices] {};
    double bestScore = 1e18;
    bool found = false;
    bool allowEqual = false;
};
} // namespace wender
