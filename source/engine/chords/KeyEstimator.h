#pragma once

#include "chords/LeadObservation.h"

#include <cstdint>

namespace wender
{
/** A key and scale as the parameters name them: a key index 0..11 and a scale-table index. */
struct KeyChoice
{
    int key = -1; // -1: none
    int scale = -1;

    bool valid() const noexcept { return key >= 0 && scale >= 0; }
    /** Packed for an atomic: key * 16 + scale, -1 for none. */
    int code() const noexcept { return valid() ? key * 16 + scale : -1; }
    static KeyChoice fromCode (int code) noexcept
    {
        return code < 0 ? KeyChoice {} : KeyChoice { (code / 16) % 12, code % 16 };
    }
    bool operator== (const KeyChoice& o) const noexcept { return key == o.key && scale == o.scale; }
};

/** What the estimator makes of the notes heard so far. */
struct KeyEstimate
{
    KeyChoice best;
    KeyChoice runnerUp;
    double confidence = 0.0; // 0..1: how far the best key stands out
    int notes = 0;
};

/** Tells the key of a sung melody from the lead's pitch. The pitch is folded to notes (a note counts
    once it has held its pitch class for about 80 ms, and weighs more the longer it is held), relative
    to the singer's own tuning; the notes are matched against Major and minor key profiles, with extra
    weight on the evidence for the tonic (phrase-final, first and long notes, the lowest note sung
    often). No decision before phrases have come to rest at least twice, and a key stays unsure while
    its relative (the same notes) is nearly as likely. Dorian and Mixolydian must beat Major or minor
    on the same notes by a margin; Harmonic minor is reported only when the raised seventh is clearly
    sung. Allocation-free after construction. */
class KeyEstimator
{
public:
    /** One threshold decides, for the editor and the command line alike. */
    static constexpr double decisionThreshold = 0.8;
    static constexpr int minNotes = 8;
    static constexpr int maxNotes = 1024;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** One 32-sample control block of the lead; returns true when the estimate changed. */
    bool process (const LeadObservation& lead) noexcept;

    /** A note heard: its mean pitch, how long it was held, whether a phrase ended with it. */
    struct Note
    {
        double pitch = 0.0; // mean fractional MIDI pitch
        double seconds = 0.0;
        bool phraseFinal = false;
    };
    const Note& note (int index) const noexcept { return notes[index]; }

    const KeyEstimate& estimate() const noexcept { return current; }
    bool decided() const noexcept { return current.notes >= minNotes && current.confidence >= decisionThreshold; }
    int noteCount() const noexcept { return numNotes; }

private:
    void voicedBlock (double n) noexcept;
    void unvoicedBlock() noexcept;
    void endRun() noexcept;
    void evaluate() noexcept;
    double tuning() const noexcept;
    int foldedNote (double pitch, double tune) const noexcept;

    double blockSeconds = 32.0 / 48000.0;
    double smoothing = 0.0;
    double peakDecay = 0.0;
    int minRunBlocks = 120;
    int bridgeBlocks = 60;
    int phraseGapBlocks = 375;

    // The singer's tuning: the circular mean of the finished notes' fractional parts.
    double tuneCos = 0.0, tuneSin = 0.0;

    double peak = 0.0;
    double smoothed = 0.0;
    bool smoothedValid = false;
    int runNote = -1000; // whole semitone the current run sits on (tuned), -1000 for none
    double runSum = 0.0; // pitch summed over runSummed blocks near the note
    int runSummed = 0;
    int runIndex = -1; // its slot in notes once it counts
    int silentBlocks = 0;
    bool changed = false;

    Note notes[maxNotes] {};
    int numNotes = 0;
    KeyEstimate current;
};
} // namespace wender
