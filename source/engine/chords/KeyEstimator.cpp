#include "chords/KeyEstimator.h"

#include "ScaleTable.h"
#include "dsp/OnePole.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace wender
{
namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr int noRun = -1000;

// How each degree weighs in the melody's notes, by semitones above the tonic: the scale's own notes
// alike (the tonic triad a little more), others rare. They tell which notes the key has; which of
// them is the tonic is left to the tonic's evidence below. The minor profile lets the raised
// seventh in (harmonic minor) and a little of the raised sixth. Dorian and Mixolydian are minor and
// Major with the sixth and seventh swapped.
constexpr double majorCounts[12] { 1.3, 0.04, 1.0, 0.04, 1.15, 1.0, 0.04, 1.2, 0.04, 1.0, 0.04, 0.8 };
constexpr double minorCounts[12] { 1.3, 0.04, 1.0, 1.15, 0.04, 1.0, 0.04, 1.2, 0.9, 0.15, 0.9, 0.6 };

// Where phrases end, where melodies start, and which note a melody returns to at its bottom:
// (semitones above the tonic, share); the degrees not listed share what is left.
struct Share
{
    int degree;
    double share;
};
constexpr Share majorFinals[] { { 0, 0.50 }, { 7, 0.16 }, { 4, 0.12 }, { 2, 0.06 }, { 9, 0.04 }, { 5, 0.03 } };
constexpr Share minorFinals[] { { 0, 0.50 }, { 7, 0.16 }, { 3, 0.12 }, { 2, 0.05 }, { 5, 0.04 }, { 10, 0.04 } };
constexpr Share majorFirsts[] { { 0, 0.30 }, { 7, 0.25 }, { 4, 0.18 }, { 2, 0.06 }, { 9, 0.06 }, { 5, 0.04 } };
constexpr Share minorFirsts[] { { 0, 0.30 }, { 7, 0.25 }, { 3, 0.18 }, { 2, 0.06 }, { 5, 0.05 }, { 10, 0.05 } };
constexpr Share majorLowest[] { { 0, 0.32 }, { 7, 0.30 }, { 4, 0.07 }, { 2, 0.06 }, { 5, 0.06 }, { 11, 0.06 } };
constexpr Share minorLowest[] { { 0, 0.32 }, { 7, 0.30 }, { 3, 0.07 }, { 2, 0.06 }, { 5, 0.06 }, { 10, 0.06 } };

// Weights of the evidence in log-likelihood units.
constexpr double noteWeight = 0.8;   // per held note (its duration weight times the profile's log)
constexpr double finalWeight = 1.0;  // per phrase-final note
constexpr double longWeight = 0.4;   // per long note within a phrase, by how long it is
constexpr double firstWeight = 0.5;  // the first note
constexpr double lowestWeight = 0.6; // the lowest note sung often
constexpr double modalMargin = 3.0;  // Dorian and Mixolydian must beat minor and Major by this much
constexpr double caution = 1.2; // the likelihoods are overconfident by this much: a melody's notes are not independent
constexpr double profileFloor = 0.02;   // share of a profile spread evenly: a stray note is not fatal
constexpr double relativeCaution = 2.0; // the tonic against its relative rests on few notes: trust it less
constexpr int minPhraseEnds = 2;        // one phrase may rest on any degree; the tonic shows over several

enum Family
{
    majorFamily,
    minorFamily,
    numFamilies
};

struct Tables
{
    double body[numFamilies][2][12] {}; // [family][0 plain, 1 modal][degree], log
    double finals[numFamilies][12] {};
    double firsts[numFamilies][12] {};
    double lowest[numFamilies][12] {};

    static void profile (const double* counts, double* out)
    {
        double sum = 0.0;
        for (int i = 0; i < 12; ++i)
            sum += counts[i];
        for (int i = 0; i < 12; ++i)
            out[i] = std::log ((1.0 - profileFloor) * counts[i] / sum + profileFloor / 12.0);
    }

    template <size_t N>
    static void shares (const Share (&listed)[N], double* out)
    {
        double rest = 1.0;
        for (const auto& s : listed)
            rest -= s.share;
        const double each = rest / (double) (12 - (int) N);
        for (int i = 0; i < 12; ++i)
            out[i] = std::log (each);
        for (const auto& s : listed)
            out[s.degree] = std::log (s.share);
    }

    Tables()
    {
        double swapped[12];
        profile (majorCounts, body[majorFamily][0]);
        std::copy (majorCounts, majorCounts + 12, swapped);
        std::swap (swapped[10], swapped[11]);
        profile (swapped, body[majorFamily][1]);
        profile (minorCounts, body[minorFamily][0]);
        std::copy (minorCounts, minorCounts + 12, swapped);
        std::swap (swapped[8], swapped[9]);
        profile (swapped, body[minorFamily][1]);
        shares (majorFinals, finals[majorFamily]);
        shares (minorFinals, finals[minorFamily]);
        shares (majorFirsts, firsts[majorFamily]);
        shares (minorFirsts, firsts[minorFamily]);
        shares (majorLowest, lowest[majorFamily]);
        shares (minorLowest, lowest[minorFamily]);
    }
};

const Tables& tables()
{
    static const Tables t; // built before the audio thread first asks (prepare calls this)
    return t;
}

/** A note's weight by how long it was held: a short passing note counts a third of a held one. */
double durationWeight (double seconds) { return std::clamp (seconds / 0.3, 0.3, 2.0); }

/** How much a note held within a phrase counts as a resting point, like a phrase's last note. */
double longNoteWeight (double seconds) { return std::clamp ((seconds - 0.5) / 0.5, 0.0, 1.0); }
} // namespace

void KeyEstimator::prepare (double sampleRate) noexcept
{
    (void) tables();
    blockSeconds = 32.0 / sampleRate;
    smoothing = onePoleCoefficient (0.05, sampleRate, 32.0);
    peakDecay = onePoleDecay (2.0, sampleRate, 32.0);
    const auto blocks = [sampleRate] (double seconds) { return (int) std::lround (seconds * sampleRate / 32.0); };
    minRunBlocks = blocks (0.08);
    bridgeBlocks = blocks (0.04);
    phraseGapBlocks = blocks (0.25);
    reset();
}

void KeyEstimator::reset() noexcept
{
    tuneCos = tuneSin = 0.0;
    peak = 0.0;
    smoothed = 0.0;
    smoothedValid = false;
    runNote = noRun;
    runSum = 0.0;
    runSummed = 0;
    runIndex = -1;
    silentBlocks = 0;
    changed = false;
    numNotes = 0;
    current = {};
}

double KeyEstimator::tuning() const noexcept
{
    if (tuneCos == 0.0 && tuneSin == 0.0)
        return 0.0;
    return std::atan2 (tuneSin, tuneCos) / twoPi;
}

int KeyEstimator::foldedNote (double pitch, double tune) const noexcept { return (int) std::lround (pitch - tune); }

bool KeyEstimator::process (const LeadObservation& lead) noexcept
{
    const bool pitched = lead.freq > 0.0 && lead.confidence >= 0.6 && lead.rms > 1e-4;
    peak *= peakDecay;
    if (pitched && lead.rms >= 0.05 * peak)
    {
        peak = std::max (peak, lead.rms);
        voicedBlock (12.0 * std::log2 (lead.freq / 440.0) + 69.0);
    }
    else
    {
        unvoicedBlock();
    }

    if (! changed)
        return false;
    changed = false;
    evaluate();
    return true;
}

void KeyEstimator::voicedBlock (double n) noexcept
{
    silentBlocks = 0;

    // Smoothing over about a vibrato period keeps a wide vibrato on its note.
    if (! smoothedValid)
        smoothed = n;
    else
        smoothed += (n - smoothed) * smoothing;
    smoothedValid = true;

    const double tune = tuning();
    const double x = smoothed - tune;
    if (runNote != noRun && std::abs (x - runNote) > 0.65)
        endRun();
    if (runNote == noRun)
    {
        runNote = (int) std::lround (x);
        runSum = 0.0;
        runSummed = 0;
        runIndex = -1;
    }

    // The note's pitch from the moments on it, not the slide into it or out of it.
    if (std::abs (n - tune - runNote) < 0.6)
    {
        runSum += n;
        ++runSummed;
    }

    // A slide through a note on the way to another is not on it long enough to count.
    if (runIndex < 0 && runSummed >= minRunBlocks && numNotes < maxNotes)
    {
        runIndex = numNotes++;
        changed = true;
    }
    if (runIndex >= 0)
    {
        notes[runIndex].pitch = runSummed > 0 ? runSum / runSummed : runNote + tune;
        notes[runIndex].seconds = runSummed * blockSeconds;
        notes[runIndex].phraseFinal = false;
    }
}

void KeyEstimator::unvoicedBlock() noexcept
{
    ++silentBlocks;
    if (silentBlocks == bridgeBlocks)
    {
        endRun();
        smoothedValid = false;
    }
    if (silentBlocks == phraseGapBlocks && numNotes > 0)
    {
        notes[numNotes - 1].phraseFinal = true;
        changed = true;
    }
}

void KeyEstimator::endRun() noexcept
{
    if (runIndex >= 0)
    {
        // The singer's tuning from whole notes: a wide vibrato averages out over a note, not over a block.
        const auto& note = notes[runIndex];
        tuneCos += note.seconds * std::cos (twoPi * note.pitch);
        tuneSin += note.seconds * std::sin (twoPi * note.pitch);
        changed = true; // its full length now counts
    }
    runNote = noRun;
    runIndex = -1;
}

void KeyEstimator::evaluate() noexcept
{
    current.notes = numNotes;
    if (numNotes == 0)
    {
        current = {};
        return;
    }
    const auto& t = tables();
    const double tune = tuning();

    double held[12] {};
    double finals[12] {};
    int perNote[128] {};
    int phraseEnds = 0;
    for (int i = 0; i < numNotes; ++i)
    {
        phraseEnds += notes[i].phraseFinal ? 1 : 0;
        const int q = foldedNote (notes[i].pitch, tune);
        const int pc = mod12 (q);
        held[pc] += durationWeight (notes[i].seconds);
        finals[pc] += notes[i].phraseFinal ? finalWeight : longWeight * longNoteWeight (notes[i].seconds);
        ++perNote[std::clamp (q, 0, 127)];
    }
    const int first = mod12 (foldedNote (notes[0].pitch, tune));

    // The lowest note sung often: at least twice and at least an eighth of the notes.
    int lowest = -1;
    for (int q = 0; q < 128 && lowest < 0; ++q)
        if (perNote[q] >= 2 && perNote[q] * 8 >= numNotes)
            lowest = q % 12;

    // Log-likelihood of every tonic in each family; Dorian and Mixolydian stand in only past the margin.
    double score[24];
    double tonicEvidence[24];
    bool modal[24];
    for (int f = 0; f < numFamilies; ++f)
        for (int tonic = 0; tonic < 12; ++tonic)
        {
            double evidence = firstWeight * t.firsts[f][mod12 (first - tonic)];
            if (lowest >= 0)
                evidence += lowestWeight * t.lowest[f][mod12 (lowest - tonic)];
            double plain = 0.0, other = 0.0;
            for (int pc = 0; pc < 12; ++pc)
            {
                const int d = mod12 (pc - tonic);
                evidence += finals[pc] * t.finals[f][d];
                plain += held[pc] * t.body[f][0][d];
                other += held[pc] * t.body[f][1][d];
            }
            const int h = f * 12 + tonic;
            tonicEvidence[h] = evidence;
            modal[h] = other - plain > modalMargin / noteWeight;
            score[h] = evidence + noteWeight * (modal[h] ? other - modalMargin / noteWeight : plain);
        }

    int best = 0, second = -1;
    for (int h = 1; h < 24; ++h)
        if (score[h] > score[best])
            best = h;
    for (int h = 0; h < 24; ++h)
        if (h != best && (second < 0 || score[h] > score[second]))
            second = h;

    double total = 0.0;
    for (double s : score)
        total += std::exp ((s - score[best]) / caution);
    current.confidence = 1.0 / total;

    // The relative key has the same notes: only the tonic's own evidence tells them apart, and
    // while it is thin the estimate is not sure, however well the notes fit.
    const int relative = best < 12 ? 12 + mod12 (best + 9) : mod12 (best - 12 + 3);
    const double apart = (tonicEvidence[best] - tonicEvidence[relative]) / relativeCaution;
    current.confidence = std::min (current.confidence, 1.0 / (1.0 + std::exp (-apart)));
    // Until phrases have come to rest more than once, even a clear first phrase is not enough.
    if (phraseEnds < minPhraseEnds)
        current.confidence *= (phraseEnds + 1.0) / (minPhraseEnds + 1.0);

    const auto choice = [&] (int h) {
        const int tonic = h % 12;
        if (h < 12)
            return KeyChoice { tonic, modal[h] ? scaleMixolydian : scaleMajor };
        if (modal[h])
            return KeyChoice { tonic, scaleDorian };
        const int raised = mod12 (tonic + 11), lowered = mod12 (tonic + 10);
        // Clearly sung: held about as long as a full note at least, and more than the minor seventh.
        const bool harmonic = held[raised] >= 0.7 && held[raised] >= 1.5 * held[lowered];
        return KeyChoice { tonic, harmonic ? scaleHarmonicMinor : scaleNaturalMinor };
    };
    current.best = choice (best);
    current.runnerUp = choice (second);
}
} // namespace wender
