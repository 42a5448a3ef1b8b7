// A voice's loudness must not depend on where in the file a note starts: the same sung note,
// shifted by a few samples, gives the same steady voice level.

#include "HarmonySignals.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace wender;
using namespace wender::htest;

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

    HarmonyEngine engine;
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
} // namespace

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
