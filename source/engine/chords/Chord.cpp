/*
 * Turns a key and scale into weighted chord candidates, then turns a candidate into a chord whose
 * tones carry roles. buildChordCandidates describes each chord by intervals above its root;
 * chordFromCandidate picks the ones to voice, adds them, and calls finish to derive the masks,
 * fifth and flags. A tone added after finish would leave the interval mask and flags stale. Pitch
 * classes are wrapped to 0..11 first, so they fit a 12-bit mask.
 */
#include "chords/Chord.h"

#include "chords/ChordTables.h"
#include "ScaleTable.h"

namespace wender
{
int Chord::roleOf (int pc) const noexcept
{
    for (int i = 0; i < numTones; ++i)
        if (tones[i].pc == pc)
            return tones[i].role;
    // Reached for a root that is not among the tones, as in a rootless ninth chord.
    return pc == root ? (int) roleRoot : -1;
}

void Chord::addTone (int pc, int role) noexcept
{
    if (hasTone (pc) || numTones >= 12)
        return;
    tones[numTones++] = { pc, role };
    // Kept current here so that the duplicate test above works before finish has run.
    pcMask |= 1 << pc;
}

void Chord::finish() noexcept
{
    // Starting with bit 0 marks the root even in a rootless chord: tones 4, 7, 11 and 2 above it
    // give 1 + 16 + 128 + 2048 + 4 = 2197.
    intervalMask = 1;
    pcMask = 0;
    fifthPc = -1;
    hasSeventh = hasNinth = false;
    for (int i = 0; i < numTones; ++i)
    {
        const auto& t = tones[i];
        pcMask |= 1 << t.pc;
        intervalMask |= 1 << mod12 (t.pc - root);
        if (t.role == roleFifth && fifthPc < 0)
            fifthPc = t.pc;
        hasSeventh = hasSeventh || t.role == roleSeventh;
        hasNinth = hasNinth || t.role == roleNinth;
    }
}

void Chord::setTargets (int mask) noexcept
{
    targetSize = 0;
    for (int pc = 0; pc < 12; ++pc)
        if ((mask >> pc) & 1)
            targetSet[targetSize++] = pc;
}

int scalePitchClassMask (int key, int scale) noexcept
{
    const auto& row = scaleRow (scale);
    int mask = 0;
    for (int i = 0; i < row.size; ++i)
        mask |= 1 << mod12 (key + row.steps[i]);
    return mask;
}

int buildChordCandidates (int key, int scale, ChordCandidate out[7]) noexcept
{
    if (scale == scaleBlues)
    {
        const int roots[] = { 0, 5, 7 };
        const int functions[] = { 0, 3, 4 };
        const float weights[] = { 1.0f, 0.85f, 0.7f };
        for (int i = 0; i < 3; ++i)
            out[i] = { mod12 (key + roots[i]), functions[i], weights[i], 4, 7, 10, 9, 2 };
        return 3;
    }

    const int rowIndex = chordWeightRowFor (scale);
    if (rowIndex < 0)
        return 0;

    const auto& row = chordWeightTable[rowIndex];
    // Degrees wrap past the octave: for the second degree of major, k = 6 reads step 0, and 0 - 2
    // wraps to 10.
    const auto above = [&row] (int i, int k) { return mod12 (row.steps[(i + k) % 7] - row.steps[i]); };
    int count = 0;
    for (int i = 0; i < 7; ++i)
    {
        if (row.weights[i] < 0.0f)
            continue;
        // The slot counts offered chords but the function keeps the degree: natural minor skips
        // its second, so its third lands in slot 1 with function 2.
        out[count++] = { mod12 (key + row.steps[i]),
                         i,
                         row.weights[i],
                         above (i, 2),
                         above (i, 4),
                         above (i, 6),
                         above (i, 5),
                         above (i, 1) };
    }
    return count;
}

Chord chordFromCandidate (const ChordCandidate& c, int voicing, int key, int scale) noexcept
{
    Chord chord;
    chord.root = c.root;
    const auto at = [&c] (int interval) { return mod12 (c.root + interval); };

    if (voicing == voicingNinths && c.ninth == 2)
    {
        chord.rootless = true;
        chord.addTone (at (c.third), roleThird);
        chord.addTone (at (c.fifth), roleFifth);
        if (c.third == 3 && c.seventh == 11)
        {
            // A minor-major seventh grates under a melody: use the major sixth, or nothing.
            if (c.sixth == 9)
                chord.addTone (at (c.sixth), roleSeventh);
        }
        else
        {
            chord.addTone (at (c.seventh), roleSeventh);
        }
        chord.addTone (at (c.ninth), roleNinth);
    }
    else
    {
        chord.addTone (c.root, roleRoot);
        chord.addTone (at (c.third), roleThird);
        chord.addTone (at (c.fifth), roleFifth);
        if (voicing == voicingSevenths || voicing == voicingNinths)
        {
            // A seventh of 11 is passed over: the major tonic takes its sixth (9) instead, and the
            // harmonic minor tonic, with 11 and 8, takes its ninth.
            if (c.seventh == 10)
                chord.addTone (at (c.seventh), roleSeventh);
            else if (c.sixth == 9)
                chord.addTone (at (c.sixth), roleSeventh);
            else if (c.ninth == 2)
                chord.addTone (at (c.ninth), roleNinth);
        }
    }

    chord.finish();
    const int scaleMask = scalePitchClassMask (key, scale);
    chord.scaleToneMask = scaleMask;
    chord.setTargets (scaleMask);
    return chord;
}
} // namespace wender
