/*
 * Turns a 12-bit set of held pitch classes into a chord with a root, roles, scale tones and
 * targets. build takes the root and template from identify, labels each held pitch class by its
 * distance above that root, then fills empty roles with notes that completionMask allows. Masks
 * hold pitch class p in bit p, absolute except where relativeMask has rotated them to a candidate
 * root. Results depend on the arguments and constant tables alone, so no state passes between
 * calls.
 */
#include "chords/HeldChordIdentifier.h"

#include "chords/ChordTables.h"
#include "ScaleTable.h"

#include <initializer_list>

namespace wender
{
namespace
{
// Rotates the mask so that root lands on bit 0. Pitch classes 0, 4, 7 with root 4 become 8, 0, 3,
// which can be compared directly with template intervals.
int relativeMask (int mask, int root) noexcept
{
    int rel = 0;
    for (int pc = 0; pc < 12; ++pc)
        if ((mask >> pc) & 1)
            rel |= 1 << mod12 (pc - root);
    return rel;
}

int countBits (int mask) noexcept
{
    int n = 0;
    for (; mask != 0; mask &= mask - 1)
        ++n;
    return n;
}

int circularDistance (int a, int b) noexcept
{
    const int d = mod12 (a - b);
    // Takes the shorter way round the octave: 11 and 0 give d = 11, so the distance is 1.
    return d < 12 - d ? d : 12 - d;
}

// A held pc fails too, being at distance 0 from itself; an empty mask passes everything.
bool farFromAll (int pc, int mask) noexcept
{
    for (int other = 0; other < 12; ++other)
        if (((mask >> other) & 1) && circularDistance (pc, other) < 2)
            return false;
    return true;
}
} // namespace

HeldChordIdentifier::Identity HeldChordIdentifier::identify (int heldMask, int lowestPc) noexcept
{
    Identity best { lowestPc, -1 };
    int bestScore = 0;
    bool found = false;
    for (int r = 0; r < 12; ++r)
    {
        if (((heldMask >> r) & 1) == 0)
            continue;
        const int rel = relativeMask (heldMask, r);
        for (int t = 0; t < numChordTemplates; ++t)
        {
            const auto& tpl = chordTemplates[t];
            int tplMask = 0;
            for (int i = 0; i < tpl.size; ++i)
                tplMask |= 1 << tpl.intervals[i];
            const int present = countBits (rel & tplMask);
            const int missing = tpl.size - present;
            const int outside = countBits (rel & ~tplMask);
            // Unheld template notes cost less than held notes outside it. Three held notes that
            // fill a three-note template score 9; a four-note template containing the same three
            // scores 9 - 2 = 7.
            const int score = 3 * present - 2 * missing - 3 * outside;

            // Ties: the lowest note as root first, then the lower template, then the earlier root.
            bool better = ! found || score > bestScore;
            if (found && score == bestScore)
            {
                const bool onLowest = r == lowestPc, bestOnLowest = best.root == lowestPc;
                better = onLowest != bestOnLowest ? onLowest : t < best.templateIndex;
            }
            if (better)
            {
                best = { r, t };
                bestScore = score;
                found = true;
            }
        }
    }
    // An empty mask never sets found. A weak fit also falls back to the lowest note: one held note
    // against a three-note template scores 3 - 4 = -1.
    if (! found || bestScore <= 0)
        return { lowestPc, -1 };
    return best;
}

int HeldChordIdentifier::completionMask (int key, int scale) noexcept
{
    if (scale == scaleBlues)
        return 0xfff & ~(1 << mod12 (key + 1)) & ~(1 << mod12 (key + 8));
    const int row = chordWeightRowFor (scale);
    if (row < 0)
        return 0xfff;
    int mask = 0;
    for (int step : chordWeightTable[row].steps)
        mask |= 1 << mod12 (key + step);
    return mask;
}

Chord HeldChordIdentifier::build (int heldMask, int lowestPc, int key, int scale, int voicing) noexcept
{
    const auto id = identify (heldMask, lowestPc);
    const ChordTemplate* tpl = id.templateIndex >= 0 ? &chordTemplates[id.templateIndex] : nullptr;
    const bool suspended = tpl != nullptr && tpl->suspended;

    Chord chord;
    chord.root = id.root;
    for (int i = 0; i < 12; ++i)
    {
        const int pc = mod12 (id.root + i);
        if (((heldMask >> pc) & 1) == 0)
            continue;
        // Intervals that match no case keep roleOther: 1 always, 5 unless the template is
        // suspended, and 6 or 8 unless it is the template's fifth.
        int role = roleOther;
        if (i == 0)
            role = roleRoot;
        else if (i == 3 || i == 4)
            role = roleThird;
        else if (i == 7 || ((i == 6 || i == 8) && tpl != nullptr && tpl->fifth == i))
            role = roleFifth;
        else if ((i == 2 || i == 5) && suspended)
            role = roleThird;
        else if (i == 2)
            role = roleNinth;
        else if (i >= 9)
            role = roleSeventh;
        chord.addTone (pc, role);
    }

    const auto hasRole = [&chord] (int role) {
        for (int i = 0; i < chord.numTones; ++i)
            if (chord.tones[i].role == role)
                return true;
        return false;
    };

    // A missing role takes the first listed interval the key offers, if it keeps clear of the held notes.
    const int completion = completionMask (key, scale);
    int completedTargets = 0;
    const auto complete = [&] (int role, std::initializer_list<int> intervals, bool isTarget) {
        if (hasRole (role))
            return;
        for (int interval : intervals)
        {
            const int pc = mod12 (id.root + interval);
            if (((completion >> pc) & 1) == 0)
                continue;
            // The search ends at the first interval the key offers even when this test fails. If 4
            // is offered but 5 is held, no third is added and 3 is not tried.
            if (farFromAll (pc, heldMask))
            {
                chord.addTone (pc, role);
                if (isTarget)
                    completedTargets |= 1 << pc;
            }
            return;
        }
    };
    // Completed thirds and fifths also become targets; sevenths and ninths are only added as
    // tones.
    complete (roleThird, { 4, 3 }, true);
    complete (roleFifth, { 7, 6, 8 }, true);
    if (voicing == voicingSevenths || voicing == voicingNinths)
        complete (roleSeventh, { 10, 9 }, false);
    if (voicing == voicingNinths)
        complete (roleNinth, { 2 }, false);

    chord.finish();

    // Chord tones and the root count as scale tones even outside the key's scale. Other scale
    // notes join only when at least two semitones from every held note.
    int scaleTones = chord.pcMask | (1 << chord.root);
    const int scaleMask = scalePitchClassMask (key, scale);
    for (int pc = 0; pc < 12; ++pc)
        if (((scaleMask >> pc) & 1) && farFromAll (pc, heldMask))
            scaleTones |= 1 << pc;
    chord.scaleToneMask = scaleTones;
    chord.setTargets (heldMask | completedTargets);
    return chord;
}
} // namespace wender
