/*
 * Finds the lead's nearest note in a pitch-class set and counts each voice's interval from there
 * in steps of that set. A note is held as one index running through the octaves, octave * setSize
 * + place in the set, which noteOf turns back into a note. The last lead note and index carry over
 * between calls.
 */
#include "voices/IntervalResolver.h"

#include "ScaleTable.h"

#include <cmath>

namespace wender
{
void IntervalResolver::reset() noexcept
{
    lastLeadNote = 60.0;
    haveIndex = false;
    previousIndex = 0;
    previousSize = 0;
}

int IntervalResolver::buildSet (const EngineParams& params) noexcept
{
    int size = 0;
    bool present[12] {};
    if (params.mode == chordMode && params.heldCount > 0)
    {
        for (int i = 0; i < params.heldCount && i < 16; ++i)
            present[mod12 (params.heldNotes[i])] = true;
    }
    else
    {
        const auto& row = scaleRow (params.scale);
        const int key = std::clamp (params.key, 0, 11);
        for (int i = 0; i < row.size; ++i)
            present[mod12 (key + row.steps[i])] = true;
    }
    for (int pc = 0; pc < 12; ++pc)
        if (present[pc])
            set[size++] = pc;
    return size;
}

int IntervalResolver::noteOf (int index) const noexcept
{
    // Floor rather than integer division keeps negative indices right: with seven notes, index -1
    // is octave -1 and set[6], while truncation would read set[-1].
    const int octave = (int) std::floor ((double) index / setSize);
    return 12 * octave + set[index - setSize * octave];
}

void IntervalResolver::resolve (const EngineParams& params, double leadFreq, int notes[numVoices]) noexcept
{
    setSize = buildSet (params);
    if (leadFreq > 0.0)
        lastLeadNote = 12.0 * std::log2 (leadFreq / 440.0) + 69.0;
    const double n = lastLeadNote;

    if (setSize < 1)
    {
        for (int k = 0; k < numVoices; ++k)
            notes[k] = 60;
        return;
    }

    const int o = (int) std::floor (n / 12.0);
    int x = 0;
    double bestDistance = 1e9;
    // The nearest note can lie across the octave line: 71.8 with the set C, E, G falls in octave 5
    // but is nearest to 72, in octave 6.
    for (int oct = o - 1; oct <= o + 1; ++oct)
    {
        for (int i = 0; i < setSize; ++i)
        {
            const double dist = std::abs (n - (set[i] + 12.0 * oct));
            if (dist < bestDistance)
            {
                bestDistance = dist;
                x = oct * setSize + i;
            }
        }
    }

    // Hysteresis: a lead hovering between two notes keeps the one it had.
    if (haveIndex && previousIndex != x && previousSize == setSize
        && std::abs (n - noteOf (previousIndex)) < std::abs (n - noteOf (x)) + 0.9)
        x = previousIndex;
    haveIndex = true;
    previousIndex = x;
    previousSize = setSize;

    // With the seven notes of C major, 60 is index 35, so an interval of 2 gives index 37, which
    // is note 64.
    for (int k = 0; k < numVoices; ++k)
        notes[k] = noteOf (x + params.interval[k]);
}
} // namespace wender
