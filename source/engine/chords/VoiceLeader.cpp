#include "chords/VoiceLeader.h"

#include "ScaleTable.h"

#include <cstdlib>

namespace wender
{
namespace
{
bool clashes (int a, int b) noexcept
{
    const int d = std::abs (a - b);
    return d == 1 || d == 13;
}

bool nearPitchClass (int a, int b) noexcept
{
    const int d = mod12 (a - b);
    return d <= 1 || d == 11;
}

/** Strictly below every voice with a larger interval, strictly above every voice with a smaller one. */
bool keepsOrder (const VoicePlan& plan, const VoiceSlot* slots, int k, int note) noexcept
{
    for (int i = 0; i < plan.count; ++i)
    {
        const int j = plan.order[i];
        if (j == k || plan.role[j] == voiceCopy || slots[j].note < 0 || plan.interval[j] == plan.interval[k])
            continue;
        if (plan.interval[j] > plan.interval[k] ? note >= slots[j].note : note <= slots[j].note)
            return false;
    }
    return true;
}

bool clashesWithOthers (const VoicePlan& plan, const VoiceSlot* slots, int k, int note) noexcept
{
    for (int i = 0; i < plan.count; ++i)
    {
        const int j = plan.order[i];
        if (j != k && plan.role[j] != voiceCopy && slots[j].note >= 0 && clashes (note, slots[j].note))
            return true;
    }
    return false;
}

bool semitoneFromOthers (const VoicePlan& plan, const VoiceSlot* slots, int k, int note) noexcept
{
    for (int i = 0; i < plan.count; ++i)
    {
        const int j = plan.order[i];
        if (j == k || plan.role[j] == voiceCopy || slots[j].note < 0)
            continue;
        const int d = mod12 (note - slots[j].note);
        if (d == 1 || d == 11)
            return true;
    }
    return false;
}

/** Moves a voice off a clash with m to the cheapest nearby note; false when none qualifies. */
bool repairClash (const VoicePlan& plan, const Chord& chord, int m, VoiceSlot* slots, int k) noexcept
{
    const int current = slots[k].note;
    int best = -1;
    double bestCost = 0.0;
    for (int n = current - 4; n <= current + 4; ++n)
    {
        if (n < 40 || std::abs (n - m) > 24 || n == m || clashes (n, m) || ! VoicePlan::onSide (n, m, plan.side[k]))
            continue;
        if (! keepsOrder (plan, slots, k, n) || clashesWithOthers (plan, slots, k, n))
            continue;
        const int pc = mod12 (n);
        double cost = std::abs (current - n);
        if (! chord.isToneOrRoot (pc))
        {
            // A scale tone may pass for a while, but never right next to the melody.
            if (! chord.isScaleTone (pc) || nearPitchClass (pc, mod12 (m)))
                continue;
            cost += semitoneFromOthers (plan, slots, k, n) ? 3.0 : 1.0;
        }
        if (best < 0 || cost < bestCost - 1e-6)
        {
            best = n;
            bestCost = cost;
        }
    }
    if (best < 0)
        return false;
    if (slots[k].remembered < 0)
        slots[k].remembered = current;
    slots[k].note = best;
    return true;
}
} // namespace

bool VoiceLeader::needsSearch (const VoicePlan& plan, const Chord& chord, int m,
                               const VoiceSlot slots[numVoices]) noexcept
{
    const int mpc = mod12 (m);
    const bool melodyInChord = chord.isToneOrRoot (mpc);
    for (int i = 0; i < plan.count; ++i)
    {
        const int k = plan.order[i];
        const int note = slots[k].note;
        if (note < 0)
            return true;
        if (plan.isDoubler (k) && note != plan.doubling[k])
            return true;
        if (plan.side[k] != 0 && ! VoicePlan::onSide (note, m, plan.side[k]))
            return true;
        if (std::abs (note - m) > 24)
            return true;
        if (plan.role[k] == voiceChordTone && std::abs (note - plan.target[k]) > 4)
            return true;
        if (melodyInChord && plan.isSearched (k) && mod12 (note) == mpc)
            return true;
    }
    return false;
}

bool VoiceLeader::repair (const VoicePlan& plan, const Chord& chord, int m, VoiceSlot slots[numVoices]) noexcept
{
    VoiceSlot work[numVoices];
    for (int k = 0; k < numVoices; ++k)
        work[k] = slots[k];

    // Return: a voice moved off a clash goes back once its old note fits again.
    for (int i = 0; i < plan.count; ++i)
    {
        const int k = plan.order[i];
        const int r = work[k].remembered;
        if (plan.role[k] == voiceCopy || r < 0)
            continue;
        // Also within two octaves of m, like every other placement: a return is no excuse to leave the range.
        if (r != m && std::abs (r - m) <= 24 && ! clashes (r, m) && VoicePlan::onSide (r, m, plan.side[k])
            && keepsOrder (plan, work, k, r))
        {
            work[k].note = r;
            work[k].remembered = -1;
        }
    }

    for (int i = 0; i < plan.count; ++i)
    {
        const int k = plan.order[i];
        if (plan.role[k] != voiceCopy && clashes (work[k].note, m) && ! repairClash (plan, chord, m, work, k))
            return false;
    }

    for (int i = 0; i < plan.count; ++i)
    {
        const int k = plan.order[i];
        if (plan.role[k] == voiceCopy)
            work[k].note = work[plan.copyOf[k]].note;
    }

    const int mpc = mod12 (m);
    for (int i = 0; i < plan.count; ++i)
    {
        const int k = plan.order[i];
        const int note = work[k].note;
        if (std::abs (note - m) == 1)
            return false;
        if (! plan.isSearched (k) || chord.isToneOrRoot (mod12 (note)))
            continue;
        // A voice left on a passing tone must have come there by a repair and sit cleanly.
        if (work[k].remembered < 0 || ! chord.isScaleTone (mod12 (note)) || nearPitchClass (mod12 (note), mpc)
            || clashesWithOthers (plan, work, k, note))
            return false;
    }

    for (int k = 0; k < numVoices; ++k)
        slots[k] = work[k];
    return true;
}
} // namespace wender
