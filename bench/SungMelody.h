#pragma once

#include "SingingCorpus.h"

#include <algorithm>
#include <vector>

namespace wender::bench
{
inline constexpr double melodySeconds = 8.0;

/** Eight seconds of a sung melody at the given rate: notes and legato steps on five vowels, with
    vibrato, jitter, shimmer, breath and the gaps between notes. The engine benchmarks and the
    hosted benchmark play this same signal. */
inline std::vector<float> sungMelody (double sampleRate)
{
    struct Note
    {
        double f0, step;
        int vowel;
        double seconds;
    };
    // G3 to D4 and back, some notes tied to the next.
    const Note notes[] { { 196.0, 1.0, corpus::ah, 0.45 },      { 220.0, 1.12246, corpus::eh, 0.35 },
                         { 261.63, 1.0, corpus::oh, 0.5 },      { 293.66, 0.89090, corpus::ee, 0.35 },
                         { 246.94, 1.0, corpus::oo, 0.4 },      { 220.0, 0.89090, corpus::ah, 0.3 },
                         { 174.61, 1.12246, corpus::eh, 0.35 }, { 196.0, 1.0, corpus::ah, 0.6 } };
    std::vector<float> out;
    const auto length = (size_t) (melodySeconds * sampleRate);
    std::uint32_t seed = 11;
    while (out.size() < length)
        for (const auto& n : notes)
        {
            corpus::NoteSpec spec;
            spec.f0 = n.f0;
            spec.stepRatio = n.step;
            spec.vowel = n.vowel;
            spec.seconds = n.seconds;
            spec.vibratoCents = 35.0;
            spec.vibratoHz = 5.3;
            spec.jitter = 0.004;
            spec.shimmerDb = 0.4;
            spec.breathDb = -28.0;
            spec.seed = seed++;
            const auto take = corpus::synthesise (spec, sampleRate);
            out.insert (out.end(), take.audio.begin(), take.audio.end());
        }
    out.resize (length);
    return out;
}
} // namespace wender::bench
