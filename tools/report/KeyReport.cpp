// How well LISTEN tells the key of sung melodies: melodies of the synthetic singing corpus in all
// 24 major and minor keys, in low, mid and high voices, clean, with vibrato and rough, in phrases of
// 8, 16 and 32 notes and in 8-note phrases that never touch the tonic. Each is played through the
// engine with LISTEN pressed, as the editor and the command line do. A report, not a test: it prints
// tables and always succeeds.
//
//   wender_key_report [--quick] [--threads N] [--list N]

#include "KeyListening.h"
#include "MelodyCorpus.h"
#include "ScaleTable.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace wender;
using namespace wender::corpus;

namespace
{
// Used both to sing the melodies and to prepare the engine; the two must agree, or every melody
// would be heard transposed.
constexpr double rate = 48000.0;
// Indexed by pitch class counted up from C, so 9 is A.
const char* keyNames[12] { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };

// A manner of singing with the label its table row gets.
struct Style
{
    const char* name;
    SingingStyle style;
};

// hearAll copies an entry and puts the melody's seed into the copy, so the threads can share this
// table without changing it.
const Style styles[] {
    { "clean", { 0.0, false, 0.0, 1 } },
    { "vibrato 50c", { 50.0, false, 0.0, 1 } },
    { "rough, vib 35c", { 35.0, true, 0.0, 1 } },
};

// A set of melodies reported together: length counts notes, and avoidTonic asks for melodies that
// leave the tonic out.
struct Group
{
    const char* name;
    int length;
    bool avoidTonic;
};

const Group groups[] {
    { "8 notes", 8, false }, { "16 notes", 16, false }, { "32 notes", 32, false }, { "8, no tonic", 8, true }
};

// One melody and its result. allCases fills in spec, style and group, the last two being indexes
// into the tables above; hearAll adds heard and endings.
struct Case
{
    MelodySpec spec;
    int style = 0;
    int group = 0;
    test::Listened heard;
    std::string endings; // semitones above the tonic of each phrase's last note
};

std::string keyText (const KeyChoice& k)
{
    if (! k.valid())
        return "none";
    return std::string (keyNames[k.key]) + " " + scaleRow (k.scale).name;
}

// Sorts scales into two modes: Natural minor, Harmonic minor and Dorian count as minor, every
// other scale as major.
bool minorFamily (int scale)
{
    return scale == scaleNaturalMinor || scale == scaleHarmonicMinor || scale == scaleDorian;
}

/** Right when the tonic and the mode (major or minor) match; Harmonic minor counts as minor. */
bool right (const Case& c, const KeyChoice& k)
{
    return k.valid() && k.key == c.spec.tonic && minorFamily (k.scale) == minorFamily (c.spec.scale);
}

// The relative key shares its notes but has the other mode. From A minor, 9 + 3 wraps to 0, which
// is C; from C major, 0 + 9 is A.
bool relativeOf (const Case& c, const KeyChoice& k)
{
    if (! k.valid() || minorFamily (k.scale) == minorFamily (c.spec.scale))
        return false;
    return minorFamily (c.spec.scale) ? k.key == mod12 (c.spec.tonic + 3) : k.key == mod12 (c.spec.tonic + 9);
}

// A fifth up or down in the same mode: from C major, 7 is G and 5 is F. relativeOf requires the
// other mode, so a wrong key can never count as both.
bool fifthOf (const Case& c, const KeyChoice& k)
{
    return k.valid() && minorFamily (k.scale) == minorFamily (c.spec.scale)
           && (k.key == mod12 (c.spec.tonic + 7) || k.key == mod12 (c.spec.tonic + 5));
}

// Takes a copy because it sorts. With an even count it returns the upper of the two middle values,
// so 8, 10, 12, 14 gives 12; an empty list gives 0.
double median (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

/** Sings each melody and listens to it, on a few threads. */
void hearAll (std::vector<Case>& cases, int threads)
{
    // The shared counter hands each case to exactly one thread. A thread writes only to the case
    // it drew and the vector keeps its size, so no lock is needed.
    std::atomic<size_t> next { 0 };
    const auto work = [&] {
        // Each thread prepares one engine and reuses it for all the cases it draws.
        auto engine = std::make_unique<Engine>();
        engine->prepare (rate, 2);
        const auto raw = test::defaultRaw (true, true, true);
        for (size_t i; (i = next++) < cases.size();)
        {
            auto& c = cases[i];
            auto style = styles[c.style].style;
            style.seed = c.spec.seed;
            const auto melody = composeMelody (c.spec);
            // Phrases are eight notes long, so their last notes are at 7, 15, 23 and so on, and a
            // 32-note melody adds four numbers. Note 67 with tonic 0 gives 7, a fifth above it.
            for (size_t k = 7; k < melody.size(); k += 8)
                c.endings +=
                    (c.endings.empty() ? "" : " ") + std::to_string (mod12 ((int) melody[k].midi - c.spec.tonic));
            const auto audio = singMelody (melody, style, rate);
            // The engine has just heard another melody. The reset and the stop request come first
            // so that the next one does not begin in the middle of the previous listening.
            engine->reset();
            engine->requests.keyListen.store ((int) KeyListenCommand::stop);
            c.heard = test::listenTo (*engine, audio, raw);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back (work);
    // The results may be read only once all threads are done, and a thread that is still joinable
    // when destroyed would end the program.
    for (auto& t : pool)
        t.join();
}

/** Every melody of the report, in a fixed order with its own seed. */
std::vector<Case> allCases (bool quick)
{
    // Four groups, twelve tonics, two scales, three ranges and three styles make 864 cases. With
    // quick the tonics are only 0, 5 and 10, which leaves 216.
    std::vector<Case> cases;
    std::uint32_t seed = 1;
    for (int g = 0; g < (int) std::size (groups); ++g)
        for (int tonic = 0; tonic < 12; tonic += quick ? 5 : 1)
            for (int scale : { (int) scaleMajor, (int) scaleNaturalMinor })
                for (int range = 0; range < 3; ++range)
                    for (int s = 0; s < (int) std::size (styles); ++s)
                    {
                        Case c;
                        c.spec.tonic = tonic;
                        c.spec.scale = scale;
                        c.spec.length = groups[g].length;
                        c.spec.avoidTonic = groups[g].avoidTonic;
                        c.spec.range = (VoiceRange) range;
                        // Counts up with the cases, so the same mode gives the same melodies on
                        // every run. A quick run numbers its cases differently from a full one.
                        c.spec.seed = seed++;
                        c.style = s;
                        c.group = g;
                        cases.push_back (c);
                    }
    return cases;
}
} // namespace

int main (int argc, char** argv)
{
    bool quick = false;
    int threads = 2, listCount = 10;
    // Arguments that are not recognised are skipped. Text that is no number reads as 0, which for
    // --threads is raised to 1, as without a thread nothing would be heard.
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--quick") == 0)
            quick = true;
        else if (std::strcmp (argv[i], "--threads") == 0 && i + 1 < argc)
            threads = std::max (1, std::atoi (argv[++i]));
        else if (std::strcmp (argv[i], "--list") == 0 && i + 1 < argc)
            listCount = std::atoi (argv[++i]);
    }

    auto cases = allCases (quick);

    hearAll (cases, threads);

    std::printf ("Key from the singing: %zu melodies, each heard once through the engine with LISTEN pressed.\n"
                 "Decided: the confidence passed %.2f after at least %d notes. Right: tonic and mode (major or\n"
                 "minor) of a decision match. Wrong decisions split into the relative key, a fifth away, other.\n\n",
                 cases.size(), KeyEstimator::decisionThreshold, KeyEstimator::minNotes);
    std::printf ("%-16s %-15s %6s %8s %8s %8s %8s %8s %8s %10s\n", "phrase", "singing", "runs", "decided", "right",
                 "relative", "fifth", "other", "guess ok", "notes/dec");
    // Filled while the tables are printed and listed after them.
    std::vector<std::string> wrongs;
    for (int g = 0; g < (int) std::size (groups); ++g)
        for (int s = -1; s < (int) std::size (styles); ++s)
        {
            // Style -1 is the row for all styles together, printed first in each group. The
            // counters start again for every row.
            int runs = 0, decided = 0, ok = 0, relative = 0, fifth = 0, other = 0, guessOk = 0;
            std::vector<double> notes;
            for (const auto& c : cases)
            {
                if (c.group != g || (s >= 0 && c.style != s))
                    continue;
                ++runs;
                const bool dec = c.heard.state == KeyListenState::decided;
                // Counted before undecided runs are dropped, so "guess ok" includes them and is
                // never lower than "right".
                guessOk += right (c, c.heard.found) ? 1 : 0;
                if (! dec)
                    continue;
                ++decided;
                notes.push_back (c.heard.notes);
                if (right (c, c.heard.found))
                    ++ok;
                else
                {
                    relative += relativeOf (c, c.heard.found) ? 1 : 0;
                    fifth += fifthOf (c, c.heard.found) ? 1 : 0;
                    // Whatever is neither relative nor a fifth away, so the three columns add up
                    // to all wrong decisions.
                    other += relativeOf (c, c.heard.found) || fifthOf (c, c.heard.found) ? 0 : 1;
                    // Each wrong decision turns up in the row for all styles and again in its own
                    // style's row; noting it only in the first keeps the list free of repeats.
                    if (s < 0)
                        wrongs.push_back (std::string (groups[g].name) + ", " + styles[c.style].name + ": "
                                          + keyText ({ c.spec.tonic, c.spec.scale }) + " heard as "
                                          + keyText (c.heard.found) + " (confidence "
                                          + std::to_string (c.heard.confidence).substr (0, 4) + ", "
                                          + std::to_string (c.heard.notes) + " notes, phrases end " + c.endings + ")");
                }
            }
            // Shares are of all runs in the row, not of the decisions, so decided equals right
            // plus the three wrong columns. The lower limit of 1 avoids dividing by zero in an
            // empty row.
            const auto pct = [runs] (int v) { return 100.0 * v / std::max (1, runs); };
            std::printf ("%-16s %-15s %6d %7.1f%% %7.1f%% %7.1f%% %7.1f%% %7.1f%% %7.1f%% %10.0f\n",
                         s < 0 ? groups[g].name : "", s < 0 ? "all" : styles[s].name, runs, pct (decided), pct (ok),
                         pct (relative), pct (fifth), pct (other), pct (guessOk), median (notes));
        }

    std::printf ("\n(percentages of all runs in the row; 'guess ok': the best guess when listening ended was right,\n"
                 "decided or not; notes/dec: median notes heard when the decision came)\n");
    std::printf ("\nWrong decisions: %zu. First %d:\n", wrongs.size(), std::min (listCount, (int) wrongs.size()));
    for (int i = 0; i < std::min (listCount, (int) wrongs.size()); ++i)
        std::printf ("  %s\n", wrongs[(size_t) i].c_str());
    return 0;
}
