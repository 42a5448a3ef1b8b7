// A voice's loudness must not depend on where in the file a note starts: the same sung note,
// shifted by a few samples, gives the same steady voice level.

#include "Signals.h"
#include "HarmonyDriver.h"
#include "ShownStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

using namespace wender;
using namespace wender::test;

namespace
{
constexpr double rate = 48000.0;
const int offsets[] = { 0, 17, 64, 100, 256, 333, 512, 1000 };

/** The steady level (dB) of one Fixed-mode voice at the interval, the lead muted, with the note
    starting offset samples into the input. */
double voiceLevelDb (const std::vector<float>& note, int offset, int interval)
{
    std::vector<float> in ((size_t) offset, 0.0f);
    in.insert (in.end(), note.begin(), note.end());

    ShownHarmony engine;
    engine.prepare (rate);
    auto p = plainParams (1);
    p.voiceOn[0] = true;
    p.interval[0] = interval;
    p.levelDb[0] = 0.0f;
    const auto out = renderMono (engine, in, p);

    // From 300 ms into the note (after onset, lock and latency) to its end.
    const int from = offset + engine.getLatencySamples() + (int) (0.3 * rate);
    return 20.0 * std::log10 (rms (out, from, (int) out.size()) + 1e-30);
}
struct TuneNote
{
    double f0;
    double formants[3];
};

// A short tune over four vowels, legato: each note glides in over 30 ms.
const TuneNote tune[] = {
    { 196.0, { 730.0, 1090.0, 2440.0 } }, // "ah"
    { 220.0, { 530.0, 1840.0, 2480.0 } }, // "eh"
    { 246.9, { 270.0, 2290.0, 3010.0 } }, // "ee"
    { 220.0, { 570.0, 840.0, 2410.0 } },  // "oh"
    { 174.6, { 300.0, 870.0, 2240.0 } },  // "oo"
    { 261.6, { 730.0, 1090.0, 2440.0 } }, // "ah"
};
constexpr int noteLength = 28800; // 0.6 s

/** The tune from a glottal pulse train through three formant resonators that change per note. */
std::vector<float> singTune()
{
    const int total = noteLength * (int) std::size (tune);
    std::vector<float> out ((size_t) total);
    double phase = 0.0, prevFlow = 0.0, f = tune[0].f0;
    const int glide = (int) (0.03 * rate);
    for (size_t n = 0; n < std::size (tune); ++n)
    {
        Resonator r1 (tune[n].formants[0], 90.0, rate), r2 (tune[n].formants[1], 110.0, rate),
            r3 (tune[n].formants[2], 160.0, rate);
        const double from = f;
        for (int i = 0; i < noteLength; ++i)
        {
            f = i < glide ? from + (tune[n].f0 - from) * i / glide : tune[n].f0;
            phase += f / rate;
            phase -= std::floor (phase);
            const double flow = glottalFlow (phase);
            const double src = flow - prevFlow;
            prevFlow = flow;
            out[n * noteLength + (size_t) i] =
                (float) (0.5 * (r1.process (src) + 0.6 * r2.process (src) + 0.3 * r3.process (src)));
        }
    }
    return out;
}
} // namespace

TEST (VoiceLevel, EachNoteOfASungTuneKeepsItsBalanceWhateverTheStartOffset)
{
    const auto sung = singTune();
    for (int interval : { 3, 7, -5, 12 })
    {
        std::vector<std::vector<double>> byNote (std::size (tune));
        for (int offset : { 0, 64, 100, 256 })
        {
            std::vector<float> in ((size_t) offset, 0.0f);
            in.insert (in.end(), sung.begin(), sung.end());
            in.resize (in.size() + (size_t) rate / 10, 0.0f); // room for the latency
            ShownHarmony engine;
            engine.prepare (rate);
            auto p = plainParams (1);
            p.voiceOn[0] = true;
            p.interval[0] = interval;
            const auto out = renderMono (engine, in, p);

            // Voice against lead over the sustained part of each note (after 150 ms).
            for (size_t n = 0; n < std::size (tune); ++n)
            {
                const int start = offset + (int) n * noteLength + (int) (0.15 * rate);
                const int end = offset + (int) (n + 1) * noteLength;
                const int L = engine.getLatencySamples();
                const double voice = 20.0 * std::log10 (rms (out, start + L, end + L) + 1e-30);
                const double lead = 20.0 * std::log10 (rms (in, start, end) + 1e-30);
                byNote[n].push_back (voice - lead);
            }
        }
        for (size_t n = 0; n < std::size (tune); ++n)
        {
            const auto [lo, hi] = std::minmax_element (byNote[n].begin(), byNote[n].end());
            EXPECT_LE (*hi - *lo, 0.5) << "interval " << interval << ", note " << n << " (" << tune[n].f0
                                       << " Hz): " << byNote[n][0] << " " << byNote[n][1] << " " << byNote[n][2] << " "
                                       << byNote[n][3] << " dB";
        }
    }
}

TEST (VoiceLevel, SteadyNoteKeepsItsLevelWhateverItsStartOffset)
{
    for (double f0 : { 110.0, 220.0, 330.0 })
    {
        const auto note = steadyVowel (rate, (int) (1.5 * rate), f0);
        for (int interval : { 3, 7, -5, 12 })
        {
            double lo = 1e9, hi = -1e9;
            std::string row;
            for (int offset : offsets)
            {
                const double db = voiceLevelDb (note, offset, interval);
                lo = std::min (lo, db);
                hi = std::max (hi, db);
                char cell[32];
                std::snprintf (cell, sizeof cell, " %+.1f", db);
                row += cell;
            }
            EXPECT_LE (hi - lo, 0.5) << f0 << " Hz, interval " << interval << ", levels by offset:" << row;
        }
    }
}
