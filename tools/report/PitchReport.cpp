// Accuracy of the lead pitch tracker over the synthetic singing corpus, and how closely Fixed-mode
// voices keep their interval on it. A report, not a test: it prints tables and always succeeds.
//
//   wender_pitch_report [--rate 44100] [--range low|mid|high|all] [--quick] [--no-voices] [--list N]

#include "Signals.h"
#include "HarmonyDriver.h"
#include "SingingCorpus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace wender;
using namespace wender::corpus;

namespace
{
// One row of a results table: a recipe that noteFor turns into a concrete note for a given
// semitone and vowel. The tracker table and the voice table both build their rows from it.
struct Condition
{
    const char* name;
    double h2Db; // < 0: rotate 0, +6, +12 dB over the notes
    double vibratoCents;
    bool rough; // jitter 0.6 %, shimmer 0.5 dB, breath noise -20 dB
    // Signed distance to a second, legato note: 4.0 becomes a frequency ratio of about 1.26 and
    // -12.0 becomes 0.5. At 0.0 the ratio is 1, so the pitch does not step.
    double stepSemitones;
};

const Condition conditions[] {
    { "H2 0 dB", 0.0, 0.0, false, 0.0 },           { "H2 +6 dB", 6.0, 0.0, false, 0.0 },
    { "H2 +12 dB", 12.0, 0.0, false, 0.0 },        { "vib 35c, H2 0", 0.0, 35.0, false, 0.0 },
    { "vib 35c, H2 +6", 6.0, 35.0, false, 0.0 },   { "vib 35c, H2 +12", 12.0, 35.0, false, 0.0 },
    { "vib 80c, H2 0", 0.0, 80.0, false, 0.0 },    { "vib 80c, H2 +6", 6.0, 80.0, false, 0.0 },
    { "vib 80c, H2 +12", 12.0, 80.0, false, 0.0 }, { "rough, no vib", -1.0, 0.0, true, 0.0 },
    { "rough, vib 35c", -1.0, 35.0, true, 0.0 },   { "rough, vib 80c", -1.0, 80.0, true, 0.0 },
    { "legato 3rd up", -1.0, 35.0, true, 4.0 },    { "legato 3rd down", -1.0, 35.0, true, -3.0 },
    { "legato 8ve up", -1.0, 35.0, true, 12.0 },   { "legato 8ve down", -1.0, 35.0, true, -12.0 },
};

struct Band
{
    const char* name;
    double lo, hi;
};

// A note belongs to a band when lo <= f0 < hi. Neighbouring bands share a limit, so a note between
// 0 and 2000 Hz lands in exactly one; keep them free of gaps and overlaps or the band counts stop
// adding up.
const Band bands[] {
    { "60-69 Hz", 0.0, 70.0 },          { "70-99 Hz", 70.0, 100.0 },      { "100-149 Hz", 100.0, 150.0 },
    { "150-199 Hz", 150.0, 200.0 },     { "200-399 Hz", 200.0, 400.0 },   { "400-539 Hz", 400.0, 540.0 },
    { "540-699 Hz", 540.0, 700.0 },     { "700-1000 Hz", 700.0, 1000.5 }, { "1001-1200 Hz", 1000.5, 1200.5 },
    { "1201-1400 Hz", 1200.5, 2000.0 },
};

// Depends on its arguments alone, seed included, so the same condition, semitone and vowel ask for
// the same note in both tables and in repeated runs.
NoteSpec noteFor (const Condition& c, int semitone, int vowel)
{
    NoteSpec s;
    // Semitones count up from 60 Hz: 0 is 60 Hz, 12 is 120 Hz and 24 is 240 Hz.
    s.f0 = 60.0 * std::pow (2.0, semitone / 12.0);
    s.vowel = vowel;
    // For a negative level, semitone 4 with vowel 1 gives 5 % 3 = 2, hence +12 dB. A quick run
    // uses semitones divisible by 3, so there the vowel alone decides the level.
    s.h2Db = c.h2Db >= 0.0 ? c.h2Db : 6.0 * ((semitone + vowel) % 3);
    s.vibratoCents = c.vibratoCents;
    s.stepRatio = std::pow (2.0, c.stepSemitones / 12.0);
    if (c.rough)
    {
        s.jitter = 0.006;
        s.shimmerDb = 0.5;
        s.breathDb = -20.0;
    }
    // The sum can be negative, because the raw -1 of a rotating condition enters it: "rough, no
    // vib" at semitone 0, vowel 0 gives 1 - 17 = -16. The cast to unsigned wraps that to a valid
    // seed.
    s.seed = (std::uint32_t) (1 + semitone * 7 + vowel * 131
                              + (int) (c.vibratoCents * 3 + c.h2Db * 17 + c.stepSemitones * 5));
    return s;
}

// Nearest-rank percentile, p from 0 to 1, without interpolation. It takes a copy because sorting
// reorders the values, and returns 0 for an empty list, as when no note locked.
double percentile (std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    // With ten values, p 0.5 gives floor (4.5 + 0.5) = index 5, the upper of the two middle ones,
    // and p 0.95 gives floor (9.05) = index 9, the largest.
    return v[(size_t) std::min ((double) v.size() - 1, std::floor (p * (double) (v.size() - 1) + 0.5))];
}

// The column widths repeat those in printRow; change both together or the titles drift off their
// numbers.
void printHeader (const char* first)
{
    std::printf ("%-18s %5s %8s %8s %7s %8s %8s %6s %8s %8s %6s\n", first, "notes", "voiced%", "in20c%", "octave",
                 "worst c", "lock ms", "p95 ms", "never", "out-ok%", "marks%");
}

// Prints one line for a score that may cover a single note or the sum of many. Lock times are
// split first: a negative time marks a note that never locked, and counting it among the others
// would pull the median down.
void printRow (const char* name, int notes, const TrackerScore& s)
{
    std::vector<double> locked;
    int never = 0;
    for (double l : s.lockMs)
    {
        if (l < 0.0)
            ++never;
        else
            locked.push_back (l);
    }
    // Built apart from the main format so that a row without out-of-range frames shows a dash
    // instead of a share of nothing. Both forms are 8 wide, which the %s below relies on.
    char out[16];
    if (s.outOfRangeFrames > 0)
        std::snprintf (out, sizeof (out), "%8.2f", 100.0 * s.outOfRangeShare());
    else
        std::snprintf (out, sizeof (out), "%8s", "-");
    std::printf ("%-18s %5d %8.2f %8.2f %7d %8.0f %8.1f %6.1f %8d %s %6.1f\n", name, notes, 100.0 * s.voicedShare(),
                 100.0 * s.within20Share(), s.octaveErrors, s.worstCents, percentile (locked, 0.5),
                 percentile (locked, 0.95), never, out, 100.0 * s.marksShare());
}

// Keeps its own copy of the score, so the full row can still be printed after every note has been
// run and the list sorted.
struct Failure
{
    std::string what;
    TrackerScore score;
    double badness;
};

// Defaults for a run without arguments. listCount caps both the list of tracker failures and the
// list of voice failures.
struct Options
{
    double rate = 48000.0;
    bool quick = false, voices = true;
    int listCount = 30;
};

// Runs one input range in two stages. The first scores the tracker on every condition, semitone
// and vowel that applies, and sums the same scores by condition, by band and overall. The second,
// skipped without voices, renders notes through the harmony engine and measures the resulting
// intervals.
void report (const Options& o, int range)
{
    const double rate = o.rate;
    const bool quick = o.quick;
    const int listCount = o.listCount;
    const double lowest = lowestVoicedIn (range), highest = highestVoicedIn (range);
    // The corpus reaches a few semitones past the range's top, so notes above it are judged too.
    const int topSemitone = (int) std::ceil (12.0 * std::log2 (highest * 1.1 / 60.0));
    // Pitch of the topmost semitone. Were the range to end at 600 Hz, 12 * log2 (660 / 60) = 41.5
    // would round up to 42, putting the top of the corpus at about 679 Hz.
    const double corpusTop = 60.0 * std::pow (2.0, topSemitone / 12.0);

    std::printf ("Input range \"%s\" (%.0f to %.0f Hz), latency %d samples (%.1f ms).\n", inputRanges[range].label,
                 lowest, highest, lookAheadFor (rate, range), 1000.0 * lookAheadFor (rate, range) / rate);
    std::printf ("Lead pitch over the synthetic singing corpus at %.0f Hz: f0 60 to %.0f Hz in semitones, %s.\n", rate,
                 corpusTop, quick ? "every third semitone, one vowel per note" : "five vowels each");
    std::printf (
        "Frames: the pitch lookup the voices make (latency behind the input, every 32 samples), counted from\n"
        "50 ms after each onset to the release. voiced%% = truly voiced frames (true f0 in the range)\n"
        "reported voiced; in20c%% = of those, within 20 cents; octave = frames more than 600 cents off; lock =\n"
        "onset to the first report that stays within 20 cents for 20 ms (median, 95th percentile, notes never\n"
        "locked); out-ok%% = frames with true f0 outside the range, and more than 40 ms (the lookup's\n"
        "bridging) from any in range, reported unvoiced; frames within 20 cents of a range limit are not\n"
        "counted either way; marks%% = pitch marks whose period is within 3 %% of the true period. Legato\n"
        "pairs keep both notes within the corpus.\n\n");

    // These run across all conditions, whereas row and notes start afresh for each one.
    TrackerScore bandScore[std::size (bands)];
    int bandNotes[std::size (bands)] {};
    std::vector<Failure> failures;
    int failingNotes = 0, totalNotes = 0;

    printHeader ("condition");
    TrackerScore all;
    for (const auto& c : conditions)
    {
        TrackerScore row;
        int notes = 0;
        for (int semitone = 0; semitone <= topSemitone; semitone += quick ? 3 : 1)
        {
            for (int vowel = 0; vowel < numVowels; ++vowel)
            {
                // A quick run takes one vowel per note but still varies it: with five vowels,
                // semitones 0, 3, 6, 9 and 12 pick vowels 0, 3, 1, 4 and 2.
                if (quick && vowel != semitone % numVowels)
                    continue;
                const auto spec = noteFor (c, semitone, vowel);
                // Without a step this equals f0. The 1 Hz of slack at either end keeps rounding
                // from dropping a note that sits on the limit, and is too small to admit the next
                // semitone. An octave down from 113 Hz would land near 57 Hz and is skipped; from
                // 120 Hz it lands on 60 and stays.
                const double second = spec.f0 * spec.stepRatio;
                if (second < 59.0 || second > corpusTop + 1.0)
                    continue; // both notes of a legato step lie in the corpus's range
                const auto take = synthesise (spec, rate);
                const auto s = scoreTracker (take, rate, range);
                row.add (s);
                ++notes;
                // A legato pair is filed under its first note, whatever band the second one
                // reaches.
                for (size_t b = 0; b < std::size (bands); ++b)
                {
                    if (spec.f0 >= bands[b].lo && spec.f0 < bands[b].hi)
                    {
                        bandScore[b].add (s);
                        ++bandNotes[b];
                    }
                }
                // An aim with no frames to judge counts as met. A note wholly outside the range is
                // thus judged by its out-of-range frames instead of failing for missing voiced
                // ones.
                const double missing = s.voicedFrames > 0 ? 1.0 - s.voicedShare() : 0.0;
                const double off = s.reportedVoiced > 0 ? 1.0 - s.within20Share() : 0.0;
                const double outBad = s.outOfRangeFrames > 0 ? 1.0 - s.outOfRangeShare() : 0.0;
                // These limits are the complements of the aims printed below, 0.03 for 97 % and
                // 0.01 for 99 %, so the text has to change with them.
                const bool fails = missing > 0.03 || off > 0.01 || s.octaveErrors > 0 || outBad > 0.03;
                ++totalNotes;
                if (fails)
                {
                    ++failingNotes;
                    // The last field ranks the failures by adding up the shortfalls, with 0.01 for
                    // each octave frame: 0.10 missing, 0.02 off and 5 octave frames make 0.17.
                    failures.push_back (
                        { describe (spec)
                              + (c.stepSemitones != 0.0 ? " " + std::to_string ((int) c.stepSemitones) : ""),
                          s, missing + off + outBad + s.octaveErrors / 100.0 });
                }
            }
        }
        printRow (c.name, notes, row);
        all.add (row);
    }
    printRow ("all", totalNotes, all);

    std::printf ("\n");
    printHeader ("first note f0");
    for (size_t b = 0; b < std::size (bands); ++b)
        printRow (bands[b].name, bandNotes[b], bandScore[b]);

    std::printf (
        "\nNotes missing an aim (>= 97 %% voiced, 99 %% of those within 20 cents, no octave error, >= 97 %% of\n"
        "out-of-range frames unvoiced): %d of %d. Worst %d:\n",
        failingNotes, totalNotes, std::min (listCount, (int) failures.size()));
    // Worst first, so that cutting the list at listCount keeps the notes most worth looking at.
    std::sort (failures.begin(), failures.end(),
               [] (const Failure& a, const Failure& b) { return a.badness > b.badness; });
    for (int i = 0; i < std::min (listCount, (int) failures.size()); ++i)
        printRow (failures[(size_t) i].what.c_str(), 1, failures[(size_t) i].score), std::fflush (stdout);

    if (! o.voices)
        return;

    // Fixed-mode voices on sustained in-range notes: the voice's median interval from the lead.
    std::printf ("\nFixed-mode voices (humanize, vibrato, detune 0): median over each sustained note of the voice's\n"
                 "pitch measured from the output minus the lead's true pitch; notes in the range, vowels in turn.\n");
    std::printf ("%-18s %5s %22s %22s %22s %22s\n", "condition", "notes", "+3: ok / worst c", "+7: ok / worst c",
                 "-5: ok / worst c", "+12: ok / worst c");
    const Condition voiceConditions[] {
        { "H2 0 dB", 0.0, 0.0, false, 0.0 },         { "H2 +12 dB", 12.0, 0.0, false, 0.0 },
        { "vib 35c, H2 0", 0.0, 35.0, false, 0.0 },  { "vib 35c, H2 +12", 12.0, 35.0, false, 0.0 },
        { "vib 80c, H2 +6", 6.0, 80.0, false, 0.0 }, { "rough, vib 35c", -1.0, 35.0, true, 0.0 },
    };
    // Rendered two at a time: +3 and +7 in pass 0, -5 and +12 in pass 1. The order also has to
    // match the column titles printed above.
    const int intervals[4] { 3, 7, -5, 12 };
    HarmonyDisplay shown;
    // One engine serves every note. Its latency is read after the rate and range are set, since
    // the look-ahead depends on both, and later lines the output up with the lead.
    auto engine = std::make_unique<HarmonyEngine> (shown);
    engine->prepare (rate);
    engine->setInputRange (range);
    const int L = engine->getLatencySamples();
    std::vector<std::string> voiceFailures;
    int voiceNotes = 0, voiceOk = 0;
    double measureWorst = 0.0;
    for (const auto& c : voiceConditions)
    {
        int ok[4] {}, notes = 0;
        double worst[4] {};
        for (int semitone = 3; semitone <= topSemitone; semitone += quick ? 3 : 1)
        {
            // Only notes whose whole contour lies in the tracked range.
            const auto spec = noteFor (c, semitone, semitone % numVowels);
            // Vibrato of 80 cents gives a factor of 1.047, so a 440 Hz note moves between about
            // 420 and 461 Hz, and both ends must be in range.
            const double swing = std::pow (2.0, spec.vibratoCents / 1200.0);
            if (spec.f0 / swing < lowest || spec.f0 * swing > highest)
                continue;
            const auto take = synthesise (spec, rate);
            ++notes;

            // The measurement itself, on the lead: its median error bounds what the table can resolve.
            const double self = medianIntervalCents (take.audio, take, rate, 0, 0, 0.0);
            // NaN means no pitch was measured. It has to become a large number first, because
            // std::max would compare it as false and keep the old maximum, hiding the failure.
            measureWorst = std::max (measureWorst, std::isnan (self) ? 9999.0 : std::abs (self));
            for (int pass = 0; pass < 2; ++pass)
            {
                // Keeps the previous note or pass from running on into this one.
                engine->reset();
                auto p = test::plainParams (1);
                // Full width and hard pans put the first voice on the left and the second on the
                // right, so one render yields two separate measurements.
                p.width = 1.0f;
                for (int k = 0; k < 2; ++k)
                {
                    p.voiceOn[k] = true;
                    p.interval[k] = intervals[2 * pass + k];
                    p.pan[k] = k == 0 ? -1.0f : 1.0f;
                }
                // Both channels start as copies of the lead because the engine overwrites its
                // buffers; take must stay intact as the reference.
                std::vector<float> left (take.audio), right (take.audio);
                // Feeds blocks of 512 samples with a shorter last one: 1200 samples go in as 512,
                // 512 and 176.
                for (size_t start = 0; start < left.size(); start += 512)
                {
                    const int n = (int) std::min ((size_t) 512, left.size() - start);
                    float* ch[2] { left.data() + start, right.data() + start };
                    engine->process (ch, 2, n, p);
                }
                for (int k = 0; k < 2; ++k)
                {
                    // Index of the interval and its table column: pass 1, second voice gives 3,
                    // the +12 column.
                    const int v = 2 * pass + k;
                    const double e = medianIntervalCents (k == 0 ? left : right, take, rate, L, 0, intervals[v]);
                    const double a = std::isnan (e) ? 9999.0 : std::abs (e);
                    worst[v] = std::max (worst[v], a);
                    ++voiceNotes;
                    if (a <= 5.0)
                    {
                        ++ok[v];
                        ++voiceOk;
                    }
                    else
                    {
                        voiceFailures.push_back (describe (spec) + " interval " + std::to_string (intervals[v]) + ": "
                                                 + (std::isnan (e) ? std::string ("no pitch")
                                                                   : std::to_string ((int) std::lround (e)) + " c"));
                    }
                }
            }
        }
        char cells[4][32];
        for (int v = 0; v < 4; ++v)
            std::snprintf (cells[v], sizeof (cells[v]), "%d / %.1f", ok[v], worst[v]);
        std::printf ("%-18s %5d %22s %22s %22s %22s\n", c.name, notes, cells[0], cells[1], cells[2], cells[3]);
        std::fflush (stdout);
    }
    std::printf (
        "Voice notes within 5 cents: %d of %d. The same measurement on the lead itself is off by at most %.1f cents.\n",
        voiceOk, voiceNotes, measureWorst);
    // Listed in the order they occurred, not sorted by size.
    for (int i = 0; i < std::min (listCount, (int) voiceFailures.size()); ++i)
        std::printf ("  %s\n", voiceFailures[(size_t) i].c_str());
}
} // namespace

// Options that take a value consume the next argument, and are ignored when they come last.
// Unknown arguments are skipped without a message.
int main (int argc, char** argv)
{
    Options o;
    int first = lowVoice, last = lowVoice;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--rate") == 0 && i + 1 < argc)
            o.rate = std::atof (argv[++i]);
        else if (std::strcmp (argv[i], "--quick") == 0)
            o.quick = true;
        else if (std::strcmp (argv[i], "--no-voices") == 0)
            o.voices = false;
        else if (std::strcmp (argv[i], "--list") == 0 && i + 1 < argc)
            o.listCount = std::atoi (argv[++i]);
        else if (std::strcmp (argv[i], "--range") == 0 && i + 1 < argc)
        {
            const std::string which = argv[++i];
            // Any name other than mid or high starts at the low range, including "all", which then
            // runs on to the high one. The loop below steps through the range numbers, so it
            // relies on their order from low to high.
            first = which == "mid" ? midVoice : which == "high" ? highVoice : lowVoice;
            last = which == "all" ? highVoice : first;
        }
    }
    for (int range = first; range <= last; ++range)
    {
        if (range != first)
            std::printf ("\n\n");
        report (o, range);
    }
    return 0;
}
