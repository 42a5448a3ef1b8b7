#pragma once

// A synthetic singing corpus with its true fundamental known at every sample, and the scoring of
// the lead pitch tracker (as the harmony engine reads it) against that truth. Shared by the
// engine tests and the pitch accuracy report.

#include <cstdint>
#include <string>
#include <vector>

namespace wender::corpus
{
/** Vowel classes in the engine's order. */
enum Vowel
{
    ah,
    eh,
    ee,
    oh,
    oo,
    numVowels
};

const char* vowelName (int vowel);

/** One sung note, or a legato pair of notes when stepRatio is not 1. */
struct NoteSpec
{
    double f0 = 220.0;      // Hz, the centre of the (first) note
    double stepRatio = 1.0; // legato: the second note's f0 over the first's
    int vowel = ah;
    double h2Db = 0.0;         // level of the second harmonic over the first, dB; NaN: as the formants leave it
    double vibratoCents = 0.0; // depth, +- cents
    double vibratoHz = 5.5;
    double jitter = 0.0;      // standard deviation of each period's length, relative
    double shimmerDb = 0.0;   // standard deviation of each period's level, dB
    double breathDb = -200.0; // aspiration noise RMS over the voiced signal's RMS, dB
    double seconds = 0.4;     // length of each note's sustain
    double peak = 0.3;
    std::uint32_t seed = 1;
};

/** Where a note's frames are scored: from 50 ms after its onset to the start of its release. */
struct NoteSpan
{
    int onset = 0;
    int countFrom = 0;
    int countTo = 0;
};

struct Take
{
    std::vector<float> audio;
    std::vector<float> f0; // the sung pitch contour (vibrato and legato, not the per-period jitter), 0 while silent
    std::vector<NoteSpan> notes;
};

/** Harmonic synthesis of a glottal source (about -6 dB per octave) through the vowel's parallel
    formant resonators, with the second harmonic set to h2Db over the first; each period may vary
    in length and level (jitter, shimmer) and pulsed aspiration noise is shaped by the same
    formants. 100 ms of silence before the note and 300 ms after it. */
Take synthesise (const NoteSpec& spec, double sampleRate);

/** Frames lie in or out of the range the tracker reports: the low input range's. */
inline constexpr double lowestVoiced = 70.0, highestVoiced = 1000.0;

/** The pitches an input range (wender::InputRange) tracks. */
double lowestVoicedIn (int range);
double highestVoicedIn (int range);

struct TrackerScore
{
    int voicedFrames = 0;       // counted frames whose true f0 is in range (none within 20 cents of a limit)
    int reportedVoiced = 0;     // of those, reported voiced
    int within20 = 0;           // of those, within 20 cents
    int octaveErrors = 0;       // reported voiced more than 600 cents away
    int outOfRangeFrames = 0;   // counted frames whose true f0 is out of range, over 40 ms from any in range
    int outOfRangeOk = 0;       // of those, reported unvoiced
    double worstCents = 0.0;    // largest error of a voiced report among the truly voiced frames
    std::vector<double> lockMs; // per note: first report within 20 cents that stays so for 20 ms (-1: never)
    int marks = 0;              // marks placed in counted regions of in-range notes
    int marksOk = 0;            // of those, with a period within 3 % (or 1.5 samples) of the true period

    void add (const TrackerScore& other);
    double voicedShare() const { return reportedVoiced / (double) (voicedFrames > 0 ? voicedFrames : 1); }
    double within20Share() const { return within20 / (double) (reportedVoiced > 0 ? reportedVoiced : 1); }
    double outOfRangeShare() const { return outOfRangeOk / (double) (outOfRangeFrames > 0 ? outOfRangeFrames : 1); }
    double marksShare() const { return marksOk / (double) (marks > 0 ? marks : 1); }
};

/** Runs the tracker and the mark placer over a take as the harmony engine runs them at the given
    input range and reads the pitch the way the voices do: a lookup at the engine's latency behind
    the input, every 32 samples. In and out of range are the input range's. */
TrackerScore scoreTracker (const Take& take, double sampleRate, int range = 0);

/** Median over a sustained note of a rendered voice's pitch (measured from the output) minus the
    lead's true pitch at the same moment of the input, in cents; NaN when too few frames were pitched. */
double medianIntervalCents (const std::vector<float>& voice, const Take& take, double sampleRate, int latency, int note,
                            double expectedSemitones);

std::string describe (const NoteSpec& spec);
} // namespace wender::corpus
