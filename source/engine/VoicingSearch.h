#pragma once

#include "VoicePlan.h"

namespace wender
{
/** Scored search for the chord tones the voices sing around the melody note, with a fallback walk.
    Fixed-size storage; at most 5 candidates per voice and four attempts. */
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
        int pm = -1;             // previous melody note, -1 for none
        bool ninths = false;
        bool noPrevious = false; // voices count as having no previous note
    };

    /** Gives every active voice a note; returns the attempt that found the voicing, fallbackAttempt for the walk. */
    int run (const Request& request, VoiceSlot slots[numVoices]) noexcept;

    /** Candidates of a searched voice in one attempt, ascending; returns how many. */
    int collectCandidates (const Request& request, int voice, int attempt, int out[maxCandidates]) const noexcept;

    /** Cost of a complete set of notes (per voice index; copies are ignored). */
    double score (const Request& request, const int* notes) const noexcept;

private:
    void searchFrom (int index) noexcept;
    bool fitsOrder (int voice, int note) const noexcept;
    void fallback (const Request& request) noexcept;
    void finishNotes (const Request& request, int* notes) const noexcept;

    const Request* req = nullptr;
    int previous[numVoices] {};
    int searched[numVoices] {};
    int numSearched = 0;
    int candidates[numVoices][maxCandidates] {};
    int candidateCount[numVoices] {};
    int trial[numVoices] {};
    int bestNotes[numVoices] {};
    double bestScore = 1e18;
    bool found = false;
    bool allowEqual = false;
};
} // namespace wender
