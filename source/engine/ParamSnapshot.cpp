/*
 * Turns one block's raw parameter values into the engine's typed settings: table choices become
 * bounded indices, percentages become fractions and held notes become a compact list. Index bounds
 * come mostly from the parameter table, so a longer choice list there widens them here too.
 * Levels, pans and times pass through unclamped.
 */
#include "ParamSnapshot.h"

#include "ParamTable.h"

#include <cmath>

namespace wender
{
namespace
{
/** Truncates to an index of a table with entries lo..hi; NaN gives lo. */
int indexIn (float v, int lo, int hi) noexcept
{
    if (! (v >= (float) lo))
        return lo;
    // Comparing before the cast keeps huge values and infinity out of the int conversion, which
    // would be undefined for them.
    if (v >= (float) hi)
        return hi;
    return (int) v;
}

/** Rounds halves away from zero, within lo..hi; NaN gives 0 clamped. */
int roundedIn (float v, int lo, int hi) noexcept
{
    // Infinities also take this path, so +inf gives 0 for an interval of -14..14, not 14.
    if (! std::isfinite (v))
        return std::min (std::max (0, lo), hi);
    return (int) std::lround (std::min (std::max ((double) v, (double) lo), (double) hi));
}

// The bounds of a choice or an integer parameter, as the table gives them.
constexpr int lowest (int index) noexcept { return (int) paramTable[index].min; }
constexpr int highest (int index) noexcept { return (int) paramTable[index].max; }
} // namespace

EngineParams makeEngineParams (const RawParams& raw, const std::atomic<bool> (&heldNotes)[128]) noexcept
{
    EngineParams p;
    p.mode = indexIn (raw[pHarmMode], scaleMode, midiMode);
    p.key = indexIn (raw[pHarmKey], 0, highest (pHarmKey));
    p.scale = indexIn (raw[pHarmScale], 0, highest (pHarmScale));
    p.leadDb = raw[pHarmLead];
    p.voicesDb = raw[pHarmVoices];
    p.humanize = raw[pHarmHumanize] / 100.0f;
    p.vibrato = raw[pHarmVibrato] / 100.0f;
    p.vibratoRateHz = raw[pHarmVibratoRate];
    p.glideMs = raw[pHarmGlide];
    p.width = raw[pHarmWidth] / 100.0f;
    p.voicing = indexIn (raw[pHarmVoicing], 0, highest (pHarmVoicing));

    for (int v = 0; v < numVoices; ++v)
    {
        // Voices are six entries apart from index 20, so voice 1's interval is read at 20 + 6 + 1
        // = 27.
        p.voiceOn[v] = raw[voiceParamIndex (v, vpOn)] > 0.5f;
        const int interval = voiceParamIndex (v, vpInterval);
        p.interval[v] = roundedIn (raw[interval], lowest (interval), highest (interval));
        p.levelDb[v] = raw[voiceParamIndex (v, vpLevel)];
        p.pan[v] = raw[voiceParamIndex (v, vpPan)];
        p.throat[v] = raw[voiceParamIndex (v, vpThroat)] / 100.0f;
        p.detuneCents[v] = raw[voiceParamIndex (v, vpDetune)];
    }

    fillHeldNotes (p, heldNotes);
    return p;
}

void fillHeldNotes (EngineParams& p, const std::atomic<bool> (&heldNotes)[128]) noexcept
{
    // Entries past heldCount keep their old values, so readers must stop at the count. With more
    // than 16 notes held, the highest are dropped.
    p.heldCount = 0;
    for (int note = 0; note < 128 && p.heldCount < 16; ++note)
        if (heldNotes[note].load())
            p.heldNotes[p.heldCount++] = note;
}
} // namespace wender
