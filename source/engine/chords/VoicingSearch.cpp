/*
 * Finds the cheapest set of notes for the chord-tone and bass voices, while unison and octave
 * voices are fixed by the melody and copies follow another voice. run makes up to four attempts,
 * each with looser rules: it collects a few candidates per voice, tables their costs, then walks
 * the combinations depth first, cutting branches that cannot win. If no attempt gives a full
 * voicing, a greedy walk from the top voice down places the notes. The working arrays are members,
 * so one object can serve only one run at a time.
 */
#include "chords/VoicingSearch.h"

#include "ScaleTable.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace wender
{
namespace
{
bool clashesWith (int note, int m) noexcept
{
    const int d = std::abs (note - m);
    return d == 1 || d == 13;
}

void sortAscending (int* values, int count) noexcept
{
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && values[j] < values[j - 1]; --j)
            std::swap (values[j], values[j - 1]);
}

/** Keeps the notes nearest to a target (ties to the lower note), then sorts them ascending. */
struct NearestNotes
{
    int target;
    int* out;
    int count = 0;

    void offer (int note) noexcept
    {
        // out stays sorted by distance during the offers. Passing only strictly farther entries
        // puts a tie behind the earlier one, so callers must offer notes in rising order for the
        // lower note to win.
        const int d = std::abs (note - target);
        int pos = count;
        while (pos > 0 && std::abs (out[pos - 1] - target) > d)
            --pos;
        // A full list drops a note no nearer than its last entry. With target 60 and 55, 57, 60,
        // 64, 67 held, 69 is turned away, while 62 would push out 67.
        if (pos >= VoicingSearch::maxCandidates)
            return;
        const int last = std::min (count, VoicingSearch::maxCandidates - 1);
        for (int i = last; i > pos; --i)
            out[i] = out[i - 1];
        out[pos] = note;
        count = std::min (count + 1, VoicingSearch::maxCandidates);
    }

    int finish() noexcept
    {
        sortAscending (out, count);
        return count;
    }
};
} // namespace

// Reads only the request, not the state of a run. Later attempts widen the choice: attempt 1 opens
// the range for chord-tone voices, 2 lets the bass take any chord tone, and 3 also admits the root
// where the chord's tones leave it out.
int VoicingSearch::collectCandidates (const Request& r, int k, int attempt, int out[maxCandidates]) const noexcept
{
    const auto& chord = *r.chord;
    const auto& plan = *r.plan;
    const int m = r.m;
    const int lower = std::max (m - 24, 40);
    // For m = 60 this gives 84, for m = 76 it gives 88, and for m = 50 the two-octave limit holds
    // it to 74.
    const int upper = std::min (std::max (m + 12, 84), m + 24);
    NearestNotes nearest { plan.target[k], out };

    if (plan.role[k] == voiceBass)
    {
        const auto eligible = [&] (int n) {
            const int pc = mod12 (n);
            if (attempt <= 1)
                return pc == chord.root || pc == chord.fifthPc;
            return attempt == 2 ? chord.hasTone (pc) : chord.isToneOrRoot (pc);
        };
        for (int n = lower; n <= m - 7; ++n)
            if (n != m - 13 && eligible (n))
                nearest.offer (n);
        // Last resort for a low melody: with m = 45 the normal window, 40 to 38, is empty, and
        // this one tries 40 to 43.
        if (attempt == 3 && nearest.count == 0)
            for (int n = std::max (lower, m - 6); n <= m - 2; ++n)
                if (eligible (n))
                    nearest.offer (n);
        return nearest.finish();
    }

    const int side = plan.side[k];
    const auto collect = [&] (int lo, int hi) {
        for (int n = lo; n <= hi; ++n)
        {
            // A semitone from the melody is ruled out here, but 13 semitones is allowed and left
            // to the cost in voiceTerm.
            if (! VoicePlan::onSide (n, m, side) || std::abs (n - m) == 1)
                continue;
            const int pc = mod12 (n);
            if (chord.hasTone (pc) || (attempt == 3 && pc == chord.root))
                nearest.offer (n);
        }
    };
    const int t = plan.target[k];
    if (attempt == 0)
    {
        collect (std::max (t - 6, lower), std::min (t + 6, upper));
        if (nearest.count == 0)
            collect (std::max (t - 12, lower), std::min (t + 12, upper));
    }
    else
    {
        // Unlike attempt 0, the top limit is m + 24 and not upper, so high notes open up for a low
        // or middle melody.
        collect (std::max (t - 48, lower), std::min (t + 48, m + 24));
    }
    return nearest.finish();
}

// Needs the prepared scorer and the candidates of this attempt. Costs against the melody and the
// doublers do not depend on the other searched voices, so they are folded into one number per
// candidate.
void VoicingSearch::tableCosts() noexcept
{
    const auto& plan = *req->plan;
    fixedCost = 0.0;
    fixedRoles = scorer.roleBit (req->m);
    numFixed = 0;
    fixedNotes[numFixed++] = req->m;
    for (int i = 0; i < plan.count; ++i)
    {
        const int a = plan.order[i];
        if (! plan.isDoubler (a))
            continue;
        fixedRoles |= scorer.roleBit (plan.doubling[a]);
        fixedNotes[numFixed++] = plan.doubling[a];
        for (int j = i + 1; j < plan.count; ++j)
            if (plan.isDoubler (plan.order[j]))
                fixedCost += scorer.pairTerm (a, plan.doubling[a], plan.order[j], plan.doubling[plan.order[j]]);
    }

    for (int i = 0; i < numSearched; ++i)
    {
        const int k = searched[i];
        double cheapest = 0.0;
        for (int c = 0; c < candidateCount[i]; ++c)
        {
            const int x = candidates[i][c];
            double cost = scorer.voiceTerm (k, x);
            for (int j = 0; j < plan.count; ++j)
            {
                const int d = plan.order[j];
                if (plan.isDoubler (d))
                    cost += scorer.pairTerm (k, x, d, plan.doubling[d]);
            }
            voiceCost[i][c] = cost;
            cheapest = c == 0 ? cost : std::min (cheapest, cost);
            roleBits[i][c] = scorer.roleBit (x);
            // Filled for i < j only; searchFrom must read it with the earlier voice first.
            for (int j = i + 1; j < numSearched; ++j)
                for (int e = 0; e < candidateCount[j]; ++e)
                    pairCost[i][j][c][e] = scorer.pairTerm (k, x, searched[j], candidates[j][e]);
        }
        cheapestVoiceCost[i] = cheapest;
    }

    // Every other term is never negative: the cheapest own costs of the voices still to place bound the rest.
    restBound[numSearched] = fixedCost;
    // With a fixed cost of 5 and cheapest own costs of -2 and 1, the bounds are 5 at the end, then
    // 6, then 4 at the start.
    for (int i = numSearched - 1; i >= 0; --i)
        restBound[i] = restBound[i + 1] + cheapestVoiceCost[i];
}

// Compares with octave doublers only; searchFrom keeps the searched voices in order among
// themselves, and the candidates' side keeps them off a unison.
bool VoicingSearch::fitsOrder (int k, int note) const noexcept
{
    const auto& plan = *req->plan;
    const int pos = plan.position[k];
    for (int i = 0; i < plan.count; ++i)
    {
        const int d = plan.order[i];
        if (plan.role[d] != voiceOctave)
            continue;
        const int dn = plan.doubling[d];
        if (i < pos && (allowEqual ? note > dn : note >= dn))
            return false;
        if (i > pos && (allowEqual ? note < dn : note <= dn))
            return false;
    }
    return true;
}

// Places the searched voices from the top down. partial holds their own and pair costs so far;
// fixedCost is added only at the end, so it must not be put into partial as well.
void VoicingSearch::searchFrom (int index, double partial, int roles) noexcept
{
    if (index == numSearched)
    {
        int notes[numVoices + 1];
        int count = 0;
        for (int i = 0; i < numFixed; ++i)
            notes[count++] = fixedNotes[i];
        for (int i = 0; i < numSearched; ++i)
            notes[count++] = trial[searched[i]];
        const double s = partial + fixedCost + scorer.coverageTerm (roles) + VoicingScore::spacingTerm (notes, count);
        // The margin makes the first of two equal voicings stay. Candidates rise, so that is the
        // one with the lower note in the first voice that differs.
        if (! found || s < bestScore - 1e-6)
        {
            bestScore = s;
            found = true;
            for (int k = 0; k < numVoices; ++k)
                bestNotes[k] = trial[k];
        }
        return;
    }

    // restBound already includes fixedCost. A negative term added to coverage, spacing or pairs
    // would make this cut drop winning branches.
    if (found && partial + restBound[index] >= bestScore - 1e-6)
        return;

    const int k = searched[index];
    // The voice just above is enough to check, since it was itself held below the ones before it.
    // The first voice gets a limit no note reaches.
    const int above = index > 0 ? trial[searched[index - 1]] : 1 << 20;
    for (int c = 0; c < candidateCount[index]; ++c)
    {
        const int note = candidates[index][c];
        if ((allowEqual ? note > above : note >= above) || ! fitsOrder (k, note))
            continue;
        double cost = partial + voiceCost[index][c];
        for (int j = 0; j < index; ++j)
            cost += pairCost[j][index][chosen[j]][c];
        chosen[index] = c;
        trial[k] = note;
        searchFrom (index + 1, cost, roles | roleBits[index][c]);
    }
}

// The searched notes must be in place already. Going in plan order fills a copied voice before its
// copy, even when copies follow one another.
void VoicingSearch::finishNotes (const Request& r, int* notes) const noexcept
{
    const auto& plan = *r.plan;
    for (int i = 0; i < plan.count; ++i)
    {
        const int k = plan.order[i];
        if (plan.isDoubler (k))
            notes[k] = plan.doubling[k];
        else if (plan.role[k] == voiceCopy)
            notes[k] = notes[plan.copyOf[k]];
    }
}

// Takes one note per voice without looking back. ceiling falls with each placed note, so a lower
// voice cannot end above a higher one, though both may share a note. It relies on run having put
// the doublers' notes into bestNotes.
void VoicingSearch::fallback (const Request& r) noexcept
{
    const auto& chord = *r.chord;
    const auto& plan = *r.plan;
    const int m = r.m;
    int ceiling = m + 24;
    bool placed[numVoices] {};

    const auto nearestIn = [&] (int lo, int hi, int t, auto&& eligible) {
        int best = -1;
        for (int n = lo; n <= hi; ++n)
            if (eligible (n) && (best < 0 || std::abs (n - t) < std::abs (best - t)))
                best = n;
        return best;
    };

    for (int pos = 0; pos < plan.count; ++pos)
    {
        const int k = plan.order[pos];
        if (plan.role[k] == voiceCopy)
            continue;
        if (plan.isDoubler (k))
        {
            bestNotes[k] = plan.doubling[k];
            ceiling = std::min (ceiling, plan.doubling[k]);
            continue;
        }

        // Below the lead the window also stops two octaves down: the renderer cannot shift further.
        int lo = plan.side[k] > 0 ? m + 2 : std::max (40, m - 24);
        const int hi = plan.side[k] > 0 ? std::min (m + 24, ceiling) : std::min (m - 2, ceiling);
        // Stay at or above the octave voices still to come, or those would end up over this one.
        for (int later = pos + 1; later < plan.count; ++later)
            if (plan.role[plan.order[later]] == voiceOctave)
                lo = std::max (lo, plan.doubling[plan.order[later]]);

        const int t = plan.target[k];
        int note = -1;
        if (plan.role[k] == voiceBass)
            note = nearestIn (lo, std::min (m - 7, hi), t, [&] (int n) {
                return (mod12 (n) == chord.root || mod12 (n) == chord.fifthPc) && ! clashesWith (n, m);
            });
        if (note < 0)
            note =
                nearestIn (lo, hi, t, [&] (int n) { return chord.isToneOrRoot (mod12 (n)) && ! clashesWith (n, m); });
        // No free chord tone is left, so share a note with an octave voice or one already placed.
        if (note < 0)
            note = nearestIn (lo, hi, t, [&] (int n) {
                for (int j = 0; j < plan.count; ++j)
                {
                    const int v = plan.order[j];
                    const bool usable = plan.role[v] == voiceOctave || (placed[v] && plan.isSearched (v));
                    if (usable && bestNotes[v] == n)
                        return true;
                }
                return false;
            });
        // The melody note always exists, so every voice gets a note even when its window is empty.
        if (note < 0)
            note = m;

        bestNotes[k] = note;
        placed[k] = true;
        ceiling = std::min (ceiling, note);
    }
}

int VoicingSearch::run (const Request& r, VoiceSlot slots[numVoices]) noexcept
{
    req = &r;
    const auto& plan = *r.plan;
    numSearched = 0;
    for (int k = 0; k < numVoices; ++k)
    {
        // Must be read before the slots are overwritten at the end, as the motion costs compare
        // with these notes.
        previous[k] = r.noPrevious ? -1 : slots[k].note;
        trial[k] = bestNotes[k] = -1;
    }
    for (int i = 0; i < plan.count; ++i)
    {
        const int k = plan.order[i];
        if (plan.isSearched (k))
            searched[numSearched++] = k;
        if (plan.isDoubler (k))
            trial[k] = bestNotes[k] = plan.doubling[k];
    }

    scorer.prepare (*r.chord, plan, r.m, r.pm, r.ninths, previous);
    int attempt = 0;
    found = false;
    for (; attempt <= 3 && ! found; ++attempt)
    {
        bool complete = true;
        for (int i = 0; i < numSearched; ++i)
        {
            candidateCount[i] = collectCandidates (r, searched[i], attempt, candidates[i]);
            complete = complete && candidateCount[i] > 0;
        }
        // One voice without candidates rules out the whole attempt. With no searched voices the
        // attempt counts as complete and the search succeeds at once.
        if (! complete)
            continue;
        // Only the last attempt lets neighbouring voices share a note.
        allowEqual = attempt == 3;
        bestScore = 1e18;
        tableCosts();
        searchFrom (0, 0.0, fixedRoles);
        // Leaves before the loop adds one to attempt, which would return the wrong number.
        if (found)
            break;
    }
    if (! found)
    {
        attempt = fallbackAttempt;
        fallback (r);
    }

    finishNotes (r, bestNotes);
    for (int k = 0; k < numVoices; ++k)
    {
        if (plan.position[k] < 0)
            slots[k] = VoiceSlot {};
        else
            slots[k].note = bestNotes[k];
    }
    // The request may go away now, but the scorer still points to its chord and plan, so score
    // needs those two alive.
    req = nullptr;
    return attempt;
}
} // namespace wender
