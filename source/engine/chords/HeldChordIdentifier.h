#pragma once

#include "chords/Chord.h"

namespace wender
{
/** Names the chord held on the keyboard and completes it from the key and scale. */
class HeldChordIdentifier
{
public:
    struct Identity
    {
        int root = 0;
        int templateIndex = -1; // -1: no template fits, the root is the lowest note
    };

    /** Best root and template for a set of held pitch classes (12-bit mask) with the lowest held pitch class. */
    static Identity identify (int heldMask, int lowestPc) noexcept;

    /** The held set as a chord with roles, completed for the voicing. */
    static Chord build (int heldMask, int lowestPc, int key, int scale, int voicing) noexcept;

    /** Pitch classes a missing third, fifth, seventh or ninth may be taken from. */
    static int completionMask (int key, int scale) noexcept;
};
} // namespace wender
