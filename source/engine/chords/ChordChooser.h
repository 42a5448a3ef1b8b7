#pragma once

#include "chords/Chord.h"
#include "chords/FollowerTiming.h"
#include "chords/MelodyTracker.h"

#include <cstdint>

namespace wender
{
/** Chooses the chord from the melody when nothing is held, and decides when to think again. */
class ChordChooser
{
public:
    /** The candidates of the key and scale, each prepared for the voicing. */
    struct Candidates
    {
        const ChordCandidate* candidates = nullptr;
        const Chord* chords = nullptr;
        int count = 0;
        bool blues = false;
    };

    void prepare (const FollowerTiming& t) noexcept { timing = t; }
    void reset() noexcept;

    /** Runs this block's chord start, onset choice and re-evaluations; true when the chord changed. */
    bool update (const Candidates& c, MelodyTracker& tracker, const MelodyTracker::Events& events, bool onset,
                 std::int64_t block) noexcept;

    /** Score of candidate q for the tracker's melody note; the new-note form favours staying and the tonic. */
    double score (const Candidates& c, int q, const MelodyTracker& tracker, std::int64_t block,
                  bool newNoteForm) const noexcept;

    int current() const noexcept { return chord; } // candidate index, -1 for none
    void setCurrent (int index) noexcept { chord = index; }
    void clear() noexcept;

private:
    int best (const Candidates& c, const MelodyTracker& tracker, std::int64_t block, bool newNoteForm) const noexcept;
    bool changeTo (int index, MelodyTracker& tracker) noexcept;
    bool reevaluate (const Candidates& c, MelodyTracker& tracker, std::int64_t block, double threshold) noexcept;

    FollowerTiming timing;
    int chord = -1;
    std::int64_t decisionBlock = 0;
    std::int64_t scheduledBlock = -1;
    bool lateMarkSet = false;
};
} // namespace wender
