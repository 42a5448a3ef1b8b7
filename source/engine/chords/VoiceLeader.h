#pragma once

#include "chords/VoicePlan.h"

namespace wender
{
/** Keeps the voices where they are when the melody moves, and mends the clashes a move causes. */
class VoiceLeader
{
public:
    /** True when the voices' notes no longer fit the plan for the new melody note m. */
    static bool needsSearch (const VoicePlan& plan, const Chord& chord, int m,
                             const VoiceSlot slots[numVoices]) noexcept;

    /** Return, clash repair, copies and final check. False when a full search must run instead; slots are then untouched. */
    static bool repair (const VoicePlan& plan, const Chord& chord, int m, VoiceSlot slots[numVoices]) noexcept;
};
} // namespace wender
