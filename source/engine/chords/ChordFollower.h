#pragma once

#include "chords/Chord.h"
#include "chords/ChordChooser.h"
#include "EngineParams.h"
#include "chords/FollowerTiming.h"
#include "chords/LeadObservation.h"
#include "chords/MelodyTracker.h"
#include "chords/VoicePlan.h"
#include "chords/VoicingSearch.h"

#include <cstdint>

namespace wender
{
/** One control block's verdict of the chord-following engine. */
struct ChordFollowerResult
{
    bool active = false;                         // following a chord (voicing other than Parallel, Scale or Chord mode)
    bool rearticulate = false;                   // the block's target-history re-articulation flag
    int chordCode = -1;                          // root * 4096 + interval mask, -1 without a chord
    int voiceNote[numVoices] { -1, -1, -1, -1 }; // MIDI note per voice, -1 keeps the parallel target
};

/** Chord following and voice leading, run once per 32-sample control block.
    Called in every block, active or not, so it can watch the lead before it is activated. */
class ChordFollower
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;
    void processBlock (const EngineParams& params, const LeadObservation& lead, ChordFollowerResult& result) noexcept;

    /** Whether these parameters call for chord following. */
    static bool wantsChords (const EngineParams& params) noexcept;

    // Inspection for tests and tools.
    const Chord* appliedChord() const noexcept;
    int melodyNote() const noexcept { return tracker.melodyNote(); }
    int lastSearchAttempt() const noexcept { return lastAttempt; }

private:
    struct BuiltFrom
    {
        int mode = -1, key = -1, scale = -1, voicing = -1;
        bool voiceOn[numVoices] {};
        int interval[numVoices] {};
    };

    void resetFollowing() noexcept;
    bool contextParamsChanged (const EngineParams& params) const noexcept;
    void rebuildCandidates (const EngineParams& params) noexcept;
    bool updateHeldChord (const EngineParams& params) noexcept;
    void placeVoices (const EngineParams& params, const Chord& chord, const MelodyTracker::Events& events,
                      bool onset) noexcept;

    double sampleRate = 48000.0;
    FollowerTiming timing;
    MelodyTracker tracker;
    ChordChooser chooser;
    VoicingSearch search;

    bool active = false;
    std::int64_t block = 0;
    int unpitchedRun = 1 << 30;  // blocks since the lead last had pitch, counted while inactive too
    bool quietFirstNote = false; // the lead was already singing at activation: its first note is no new attack

    BuiltFrom built;
    ChordCandidate candidates[7] {};
    Chord candidateChords[7] {};
    int numCandidates = 0;

    int pendingMask = 0, pendingRoot = 0;
    std::int64_t pendingSince = 0;
    int appliedMask = 0, appliedRoot = 0;
    Chord heldChord;

    VoicePlan plan;
    VoiceSlot slots[numVoices];
    int lastAttempt = 0;
    bool searchPending = false;
};
} // namespace wender
