/*
 * Picks the candidate chord that best fits the melody and holds it until the evidence for another
 * is strong enough. Each update chooses freely at an onset; between onsets it re-evaluates at a
 * scheduled time or once late in a note, and then a challenger must win by a margin. Scores draw
 * on the tracker's pitch histogram, and a change of chord shrinks that histogram in turn. The
 * chord is stored as an index, so whoever rebuilds the candidates must remap or clear it before
 * the next update.
 */
#include "chords/ChordChooser.h"

#include "ScaleTable.h"

#include <algorithm>
#include <cstdlib>

namespace wender
{
void ChordChooser::reset() noexcept { clear(); }

void ChordChooser::clear() noexcept
{
    chord = -1;
    decisionBlock = 0;
    scheduledBlock = -1;
    lateMarkSet = false;
}

double ChordChooser::score (const Candidates& c, int q, const MelodyTracker& tracker, std::int64_t block,
                            bool newNoteForm) const noexcept
{
    const auto& candidate = c.candidates[q];
    const auto& ch = c.chords[q];
    const double* h = tracker.histogram();

    // The fit stays between -4.8 and 4 however much has been heard, and the 0.05 keeps an empty
    // histogram from dividing by zero. With 1.0 on chord tones and 0.5 off them it is (1.0 - 0.6)
    // * 4 / 1.55, about 1.03.
    double sum = 0.0, weighted = 0.0;
    for (int j = 0; j < 12; ++j)
    {
        sum += h[j];
        weighted += h[j] * (ch.isToneOrRoot (j) ? 1.0 : -1.2);
    }
    double s = weighted * 4.0 / (sum + 0.05) + 3.0 * candidate.weight;

    const int p = mod12 (tracker.melodyNote());
    switch (ch.roleOf (p))
    {
        case roleRoot:
            s += 5.0;
            break;
        case roleThird:
            s += 6.0;
            break;
        case roleFifth:
            s += 4.0;
            break;
        case roleSeventh:
        case roleNinth:
            s += 3.0;
            break;
        default:
            if (c.blues && p == mod12 (candidate.root + 3))
            {
                s += 3.0; // the blue third belongs to every blues chord
            }
            else
            {
                // The penalty for a clashing note grows with its age: 2.4 at first, 4 at 75 ms,
                // and the full 8 from 150 ms.
                const double ageMs = (double) (block - tracker.onsetBlock()) * timing.msPerBlock;
                s -= 8.0 * std::max (0.3, std::min (1.0, ageMs / 150.0));
            }
            break;
    }

    if (newNoteForm)
    {
        if (q == chord)
            s += 2.5;
        if (candidate.function == 0)
            s += 2.0;
    }
    else if (chord >= 0)
    {
        const auto& cur = c.candidates[chord];
        // Root movement upwards in semitones: from root 7 to root 0 is 5, a rising fourth, which
        // earns the most.
        switch (mod12 (candidate.root - cur.root))
        {
            case 2:
                s += 1.0;
                break;
            case 5:
                s += 1.5;
                break;
            case 8:
            case 9:
                s += 0.5;
                break;
            default:
                break;
        }
        if (cur.function == 4 && candidate.function == 3)
            s -= 0.5; // V back to IV is weak
        if (q == chord)
            s += 2.5;
    }
    return s;
}

int ChordChooser::best (const Candidates& c, const MelodyTracker& tracker, std::int64_t block,
                        bool newNoteForm) const noexcept
{
    int bestIndex = -1;
    double bestScore = 0.0;
    for (int q = 0; q < c.count; ++q)
    {
        const double s = score (c, q, tracker, block, newNoteForm);
        // The small margin lets the earlier candidate win ties despite rounding.
        if (bestIndex < 0 || s > bestScore + 1e-6)
        {
            bestIndex = q;
            bestScore = s;
        }
    }
    return bestIndex;
}

bool ChordChooser::changeTo (int index, MelodyTracker& tracker) noexcept
{
    if (index == chord)
        return false;
    // A new chord makes the old evidence less relevant.
    if (chord >= 0)
        tracker.scaleHistogram (0.3);
    chord = index;
    return true;
}

bool ChordChooser::reevaluate (const Candidates& c, MelodyTracker& tracker, std::int64_t block,
                               double threshold) noexcept
{
    const int b = best (c, tracker, block, false);
    if (b < 0 || b == chord)
        return false;
    // The current chord's score already includes its 2.5 for staying, so with a threshold of 2 a
    // challenger needs 4.5 more than the rest of that score.
    if (score (c, b, tracker, block, false) < score (c, chord, tracker, block, false) + threshold)
        return false;
    changeTo (b, tracker);
    decisionBlock = block;
    return true;
}

bool ChordChooser::update (const Candidates& c, MelodyTracker& tracker, const MelodyTracker::Events& events, bool onset,
                           std::int64_t block) noexcept
{
    if (c.count <= 0 || ! tracker.hasMelody())
        return false;

    bool changed = false;
    if (chord < 0)
    {
        // With no current chord neither staying nor root movement can score, so histogram, weight
        // and melody note decide.
        chord = best (c, tracker, block, false);
        decisionBlock = block;
        changed = true;
    }

    const int m = tracker.melodyNote();
    if (onset)
    {
        // Added before scoring so that the new note already counts in the histogram.
        tracker.addToBin (mod12 (m), 0.05);
        // changeTo comes first because an already true flag would short-circuit it and lose the
        // change.
        changed = changeTo (best (c, tracker, block, true), tracker) || changed;
        decisionBlock = block;
        scheduledBlock = -1;
        lateMarkSet = false;
    }
    else if (events.changed)
    {
        lateMarkSet = false;
        if (c.chords[chord].isToneOrRoot (mod12 (m)))
        {
            scheduledBlock = -1;
        }
        else
        {
            // A step away from the chord may be a passing note: wait longer before doubting the chord.
            const int pm = tracker.previousMelodyNote();
            const bool step = pm >= 0 && std::abs (m - pm) < 3;
            // Counted from the note's onset, not from this block. A move from 60 to 62 waits the
            // long time, one from 60 to 64 the short one.
            scheduledBlock = tracker.onsetBlock() + (step ? timing.reevalLong : timing.reevalShort);
        }
    }

    if (! tracker.sung() || ! tracker.hasCurrent())
        return changed;

    bool ran = false;
    // If only the pending change or the decision gap stands in the way, the schedule is kept and
    // tried again in the next block.
    if (scheduledBlock >= 0 && block >= scheduledBlock && ! tracker.changePending()
        && block - decisionBlock >= timing.minDecisionGap)
    {
        scheduledBlock = -1;
        ran = true;
        changed = reevaluate (c, tracker, block, 2.0) || changed;
    }
    if (! ran && ! lateMarkSet && block - tracker.onsetBlock() >= timing.lateReeval)
    {
        // Marked before the gap test, so a note whose chord was decided recently uses up its late
        // chance without a re-evaluation.
        lateMarkSet = true;
        if (block - decisionBlock >= timing.lateReeval)
            changed = reevaluate (c, tracker, block, 3.0) || changed;
    }
    return changed;
}
} // namespace wender
