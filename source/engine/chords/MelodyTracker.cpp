/*
 * Turns per-block pitch readings into a steady current note, reporting when one is taken, replaced
 * or released. While armed, the first sung block sets the note at once; later changes must persist
 * as a pending note. A long enough unpitched stretch drops the current note and arms the tracker
 * again, while melody keeps the last note taken. Each block also decays the pitch-class histogram
 * and feeds it while singing.
 */
#include "chords/MelodyTracker.h"

#include "ScaleTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace wender
{
void MelodyTracker::reset() noexcept
{
    sungBlock = false;
    peak = 0.0;
    smoothed = 0.0;
    smoothedValid = false;
    armed = true;
    currentNote = melody = previous = -1;
    onset = settleUntil = 0;
    pendingNote = -1;
    pendingCount = 0;
    unpitchedCount = 0;
    for (auto& h : hist)
        h = 0.0;
}

void MelodyTracker::scaleHistogram (double factor) noexcept
{
    for (auto& h : hist)
        h *= factor;
}

int MelodyTracker::requiredCount (int note) const noexcept
{
    const int distance = std::abs (note - currentNote);
    // Tested before the general leap case, which would otherwise catch octaves as well.
    if (distance == 12 || distance == 24)
        return timing.stableOctave;
    if (distance > 2)
        return timing.stableQuick;

    // A small step that runs into a harmony voice is held back longer: it may be a slide, not a note.
    for (int k = 0; k < numVoices; ++k)
    {
        const int v = voiceNotes.note[k];
        if (v < 0)
            continue;
        if ((voiceNotes.side[k] > 0 && note >= v) || (voiceNotes.side[k] < 0 && note <= v))
            return timing.stableQuick;
    }
    return timing.stableStep;
}

MelodyTracker::Events MelodyTracker::process (const LeadObservation& lead, std::int64_t block,
                                              const VoiceNotes& voices) noexcept
{
    Events events;
    voiceNotes = voices;
    const bool pitched = lead.freq > 0.0;
    const double n = pitched ? 12.0 * std::log2 (lead.freq / 440.0) + 69.0 : 0.0;

    // Loudness is judged against the peak of earlier blocks. That peak decays on unsung blocks
    // too, so quieter singing can pass again after a loud passage.
    sungBlock = pitched && lead.confidence >= 0.8 && lead.rms >= 0.056 * peak;
    peak *= timing.peakDecay;
    if (sungBlock)
    {
        peak = std::max (peak, lead.rms);
        smoothed = smoothedValid ? smoothed + (n - smoothed) * timing.melodySmoothing : n;
        smoothedValid = true;
    }

    if (sungBlock)
    {
        const int rounded = (int) std::lround (n);
        if (currentNote < 0 && armed)
        {
            currentNote = rounded;
            previous = melody;
            melody = rounded;
            onset = block;
            settleUntil = block + timing.settling;
            armed = false;
            pendingCount = 0;
            events.tookFromArmed = true;
        }
        else if (currentNote >= 0)
        {
            if (rounded == currentNote)
            {
                pendingCount = 0;
            }
            else
            {
                // Another semitone restarts the count: 62, 62, 63 against a current 60 counts 1,
                // 2, 1.
                pendingCount = (pendingCount > 0 && rounded == pendingNote) ? pendingCount + 1 : 1;
                pendingNote = rounded;
                // The smoothed pitch must have moved as well. Hovering at 60.6 rounds to 61, but
                // lies only 0.6 from 60, so the note stays.
                if (pendingCount >= requiredCount (rounded) && std::abs (smoothed - currentNote) >= 0.7)
                {
                    currentNote = rounded;
                    previous = melody;
                    melody = rounded;
                    // Takes the stability wait back out of the onset: a change accepted at block
                    // 100 with a count of 4 gets onset 96.
                    onset = block - pendingCount;
                    pendingCount = 0;
                    events.changed = true;
                }
            }
        }
    }
    else if (! pitched)
    {
        pendingCount = 0;
    }

    // A pitched block that fails the sung test changes neither this count nor the pending one.
    if (sungBlock)
        unpitchedCount = 0;
    else if (! pitched)
        ++unpitchedCount;
    // Being armed blocks a second release, so the histogram is halved once per silence.
    if (unpitchedCount >= timing.melodyRelease && ! armed)
    {
        currentNote = -1;
        armed = true;
        pendingCount = 0;
        scaleHistogram (0.5);
        events.released = true;
    }

    scaleHistogram (timing.histogramDecay);
    if (currentNote >= 0 && sungBlock)
        hist[mod12 (currentNote)] += timing.histogramIncrement;
    return events;
}
} // namespace wender
