/*
 * Prices a voicing, where the lower sum is better. prepare has to run first, because the cost
 * terms read the chord, plan, melody and previous notes it stores. total adds one term per
 * searched voice and one per pair, then coverage and spacing for the whole set. VoicingSearch
 * builds the same sum from tables, so a term added to total must be added there too.
 */
#include "chords/VoicingScore.h"

#include "ScaleTable.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace wender
{
namespace
{
// Smallest gap in semitones that costs nothing above lo, wider in the low register: 52 above 50 is
// too close (2 is under 3), while above 52 any higher note passes.
int minimumGapAbove (int lo) noexcept
{
    if (lo >= 52)
        return 1;
    if (lo >= 48)
        return 3;
    if (lo >= 46)
        return 4;
    if (lo >= 41)
        return 5;
    return 7;
}
} // namespace

void VoicingScore::prepare (const Chord& c, const VoicePlan& p, int melody, int previousMelody, bool ninthsVoicing,
                            const int* prev) noexcept
{
    // Only the addresses of chord and plan are kept, so both must outlive the scoring; the
    // previous notes are copied.
    chord = &c;
    plan = &p;
    m = melody;
    pm = previousMelody;
    ninths = ninthsVoicing;
    for (int k = 0; k < numVoices; ++k)
        previous[k] = prev[k];
    for (auto& r : toneRoles)
        r = 0;
    for (int i = 0; i < c.numTones; ++i)
        toneRoles[c.tones[i].pc] |= 1 << c.tones[i].role;
}

double VoicingScore::voiceTerm (int k, int x) const noexcept
{
    const int p = previous[k];
    const bool bass = plan->role[k] == voiceBass;
    const double w1 = bass ? 0.4 : 1.0;
    const double w2 = bass ? 0.4 : 2.0;
    double s = 0.0;
    if (p >= 0)
        s += (x == p ? -2.0 : (double) std::abs (x - p)) * w1;
    // Two semitones either side of the target are free: at 5 away a chord-tone voice pays (5 - 2)
    // * 2 = 6, the bass 1.2.
    s += std::max (0, std::abs (x - plan->target[k]) - 2) * w2;
    const int d = std::abs (x - m);
    if (d == 2)
        s += ninths ? 0.5 : 2.0;
    if (d == 13)
        s += 6.0;
    if (! bass && mod12 (x) == mod12 (m))
        s += 4.0;
    if (bass && mod12 (x) != chord->root)
        s += 6.0;
    if (p >= 0 && pm >= 0 && pm != m && x != p)
    {
        // Melody 60 to 62 with a voice going 67 to 69 is a fifth before and after, both rising, so
        // it pays.
        const int iv = mod12 (x - m);
        const bool sameWay = (x > p) == (m > pm);
        if ((iv == 0 || iv == 7) && iv == mod12 (p - pm) && sameWay)
            s += 3.0; // parallel octaves or fifths with the melody
    }
    return s;
}

double VoicingScore::pairTerm (int a, int na, int b, int nb) const noexcept
{
    // Must come before the pitch class tests, or a bass and another voice on the same root note
    // would cost nothing.
    if (na == nb)
        return 5.0;
    if (std::abs (na - nb) == 1)
        return ninths ? 3.0 : 6.0;
    const int pc = mod12 (na);
    if (pc != mod12 (nb))
        return 0.0;
    // The same pitch class in two octaves: cheap for root and fifth, costly for the colour tones.
    if (pc == chord->root && (plan->role[a] == voiceBass || plan->role[b] == voiceBass))
        return 0.0;
    const int role = chord->roleOf (pc);
    if (role == roleRoot || role == roleFifth)
        return 1.2;
    if (role == roleThird || role == roleSeventh)
        return 5.0;
    return 2.5;
}

double VoicingScore::coverageTerm (int rolesPresent) const noexcept
{
    const auto has = [rolesPresent] (int role) { return ((rolesPresent >> role) & 1) != 0; };
    double s = 0.0;
    if (! has (roleThird))
        s += 12.0;
    if (chord->hasSeventh && ! has (roleSeventh))
        s += 6.0;
    if (chord->hasNinth && ! has (roleNinth))
        s += chord->rootless ? 4.0 : 2.0;
    if (! chord->rootless && ! has (roleRoot))
        s += 3.0;
    if (! has (roleFifth))
        s += chord->rootless ? 0.5 : 1.0;
    return s;
}

double VoicingScore::spacingTerm (int* notes, int count) noexcept
{
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && notes[j] < notes[j - 1]; --j)
            std::swap (notes[j], notes[j - 1]);
    double s = 0.0;
    for (int i = 1; i < count; ++i)
    {
        const int lo = notes[i - 1], hi = notes[i];
        if (lo < hi && hi - lo < minimumGapAbove (lo))
            s += 4.0;
    }
    return s;
}

double VoicingScore::total (const int* notes) const noexcept
{
    double s = 0.0;
    int roles = roleBit (m);
    int sorted[numVoices + 1];
    int numSorted = 0;
    sorted[numSorted++] = m;
    for (int i = 0; i < plan->count; ++i)
    {
        const int a = plan->order[i];
        if (plan->role[a] == voiceCopy)
            continue;
        // Doublers have no choice of note, so they pay no term of their own, yet they count in
        // pairs, coverage and spacing.
        if (plan->isSearched (a))
            s += voiceTerm (a, notes[a]);
        roles |= roleBit (notes[a]);
        sorted[numSorted++] = notes[a];
        for (int j = i + 1; j < plan->count; ++j)
        {
            const int b = plan->order[j];
            if (plan->role[b] != voiceCopy)
                s += pairTerm (a, notes[a], b, notes[b]);
        }
    }
    return s + coverageTerm (roles) + spacingTerm (sorted, numSorted);
}
} // namespace wender
