#pragma once

#include "chords/FollowerTiming.h"
#include "chords/LeadObservation.h"
#include "ParamIndex.h"

#include <cstdint>

namespace wender
{
/** Follows the note the lead sings, with stability timers, and keeps a decaying pitch-class histogram. */
class MelodyTracker
{
public:
    struct Events
    {
        bool tookFromArmed = false; // first note after activation or a release
        bool changed = false;       // a new note replaced the current one
        bool released = false;
    };

    /** Harmony voices a small step must not reach before it is accepted quickly. */
    struct VoiceNotes
    {
        int note[numVoices] { -1, -1, -1, -1 };
        int side[numVoices] {};
    };

    void prepare (const FollowerTiming& t) noexcept { timing = t; }
    void reset() noexcept;

    Events process (const LeadObservation& lead, std::int64_t block, const VoiceNotes& voices) noexcept;

    bool sung() const noexcept { return sungBlock; }
    bool hasCurrent() const noexcept { return currentNote >= 0; }
    bool hasMelody() const noexcept { return melody >= 0; }
    bool changePending() const noexcept { return pendingCount > 0; }
    int melodyNote() const noexcept { return melody; }           // m: the last note taken
    int previousMelodyNote() const noexcept { return previous; } // pm: the note m replaced, -1 for none
    std::int64_t onsetBlock() const noexcept { return onset; }
    std::int64_t settlingDeadline() const noexcept { return settleUntil; }

    const double* histogram() const noexcept { return hist; }
    void addToBin (int pc, double amount) noexcept { hist[pc] += amount; }
    void scaleHistogram (double factor) noexcept;

private:
    int requiredCount (int note) const noexcept;

    FollowerTiming timing;
    bool sungBlock = false;
    double peak = 0.0;
    double smoothed = 0.0;
    bool smoothedValid = false;
    bool armed = true;
    int currentNote = -1;
    int melody = -1;
    int previous = -1;
    std::int64_t onset = 0;
    std::int64_t settleUntil = 0;
    int pendingNote = -1;
    int pendingCount = 0;
    int unpitchedCount = 0;
    VoiceNotes voiceNotes;
    double hist[12] {};
};
} // namespace wender
