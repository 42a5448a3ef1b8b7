/*
 * Turns the switched-on voices and their signed intervals into a plan around one melody note. The
 * voices are sorted from the highest interval down, each gets a target and a role, and the lowest
 * one may then become the bass. Intervals count entries of the chord's target set, not semitones.
 */
#include "chords/VoicePlan.h"

#include <cstdlib>
#include <utility>

namespace wender
{
namespace
{
// Rounds down where C++ division rounds towards zero: -1 by 3 gives -1, not 0. That keeps the set
// index in stepInTargetSet from going negative.
int floorDiv (int a, int b) noexcept
{
    const int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
} // namespace

int stepInTargetSet (const Chord& chord, int m, int steps) noexcept
{
    const int size = chord.targetSize;
    if (size < 1)
        return 60;
    const int* set = chord.targetSet;
    const int o = floorDiv (m, 12);
    int x = 0;
    int bestDistance = 1 << 30;
    for (int octave = o - 1; octave <= o + 1; ++octave)
        for (int i = 0; i < size; ++i)
        {
            const int distance = std::abs (set[i] + 12 * octave - m);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                x = octave * size + i;
            }
        }
    // x numbers the set entries across octaves. With the set 0, 4, 7 and m = 62, notes 60 and 64
    // tie and the first wins, so x = 15; one step down is 14, octave 4, entry 2, note 55.
    const int y = x + steps;
    const int oy = floorDiv (y, size);
    return 12 * oy + set[y - size * oy];
}

void VoicePlan::build (const Chord& chord, int m, const bool* voiceOn, const int* intervals) noexcept
{
    count = 0;
    for (int k = 0; k < numVoices; ++k)
    {
        position[k] = -1;
        interval[k] = intervals[k];
        side[k] = intervals[k] > 0 ? 1 : (intervals[k] < 0 ? -1 : 0);
        if (voiceOn[k])
            order[count++] = k;
    }
    // Highest interval first; equal intervals keep voice order.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && interval[order[j]] > interval[order[j - 1]]; --j)
            std::swap (order[j], order[j - 1]);

    const int size = chord.targetSize > 0 ? chord.targetSize : 1;
    for (int pos = 0; pos < count; ++pos)
    {
        const int k = order[pos];
        const int iv = interval[k];
        position[k] = pos;
        target[k] = stepInTargetSet (chord, m, iv);
        doubling[k] = -1;
        copyOf[k] = -1;
        if (iv == 0)
        {
            role[k] = voiceUnison;
            doubling[k] = m;
        }
        else if (iv % size == 0 && m + 12 * (iv / size) >= 40)
        {
            role[k] = voiceOctave;
            doubling[k] = m + 12 * (iv / size);
        }
        else if (pos > 0 && iv == interval[order[pos - 1]])
        {
            // The sort puts equal intervals side by side, so the voice before may itself be a
            // copy, but its note is settled earlier in the order.
            role[k] = voiceCopy;
            copyOf[k] = order[pos - 1];
        }
        else
        {
            role[k] = voiceChordTone;
        }
    }

    if (count > 0 && interval[order[count - 1]] < -6)
    {
        const int lowest = interval[order[count - 1]];
        for (int pos = 0; pos < count; ++pos)
        {
            const int k = order[pos];
            if (interval[k] == lowest)
            {
                // An octave voice keeps its role, so a plan can have no bass.
                if (role[k] == voiceChordTone)
                    role[k] = voiceBass;
                break;
            }
        }
    }
}
} // namespace wender
