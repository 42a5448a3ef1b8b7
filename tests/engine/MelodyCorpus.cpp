/*
 * Composes repeatable random tunes in a chosen scale and renders them as audio. composeMelody
 * works in scale degrees, where 0 is the tonic and 7 the octave above it, phrase by phrase, and
 * only at the end turns them into MIDI pitches, lengths and rests. singMelody then synthesises
 * each note as a separate take and mixes the takes into one buffer at their onsets. The randomness
 * comes from the seeds in the spec and the style, so the order of the draws is part of the result.
 */
#include "MelodyCorpus.h"

#include "ScaleTable.h"
#include "SingingCorpus.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace wender::corpus
{
std::vector<float> singMelody (const std::vector<SungNote>& notes, const SingingStyle& style, double rate)
{
    // Each take starts 100 ms before its onset; its sustain is the note less the 20 ms attack and
    // 30 ms release.
    const int pre = (int) std::lround (0.1 * rate);
    std::vector<float> out;
    std::int64_t onset = pre;
    // Keeps the seeds of neighbouring styles 7919 apart, so their notes draw different noise:
    // style 1 sings with 7920, 7921 and on, while style 2 starts at 15839.
    std::uint32_t seed = style.seed * 7919u;
    int vowel = (int) (style.seed % numVowels);
    for (const auto& n : notes)
    {
        NoteSpec spec;
        spec.f0 = 440.0 * std::pow (2.0, (n.midi + style.centsOff / 100.0 - 69.0) / 12.0);
        spec.seconds = std::max (0.01, n.seconds - 0.05);
        spec.vowel = vowel;
        vowel = (vowel + 2) % numVowels;
        spec.vibratoCents = style.vibratoCents;
        spec.vibratoHz = 5.0 + 0.1 * (double) (seed % 10);
        if (style.rough)
        {
            spec.jitter = 0.006;
            spec.shimmerDb = 0.5;
            spec.breathDb = -20.0;
        }
        spec.peak = 0.25 + 0.01 * (double) (seed % 8);
        spec.seed = ++seed;
        const auto take = synthesise (spec, rate);
        // Taking off the take's own leading silence puts the first take at index 0. The silent
        // lead and tail of neighbouring takes overlap, which is why takes are added and not
        // copied.
        const auto start = (size_t) (onset - pre);
        if (out.size() < start + take.audio.size())
            out.resize (start + take.audio.size(), 0.0f);
        for (size_t i = 0; i < take.audio.size(); ++i)
            out[start + i] += take.audio[i];
        onset += (std::int64_t) std::lround ((n.seconds + n.restAfter) * rate);
    }
    return out;
}

namespace
{
int pick (std::mt19937& rng, std::initializer_list<std::pair<int, double>> choices)
{
    // The weights need not sum to 1. With weights 0.3, 0.25, 0.3 and a draw of 0.5, the remainder
    // goes to 0.2, then -0.05, so the second choice wins; if rounding leaves it at zero or above,
    // the first is returned.
    double total = 0.0;
    for (const auto& c : choices)
        total += c.second;
    double x = std::uniform_real_distribution<double> (0.0, total) (rng);
    for (const auto& c : choices)
        if ((x -= c.second) < 0.0)
            return c.first;
    return choices.begin()->first;
}

bool isTonic (int degree) { return ((degree % 7) + 7) % 7 == 0; }

/** The lowest tonic of a voice's range: melodies run from four degrees below it to an octave above. */
int tonicMidi (int tonic, VoiceRange range)
{
    const int lowest = range == VoiceRange::low ? 47 : range == VoiceRange::mid ? 53 : 60;
    // Moves up from the range's lowest note to the nearest tonic: C in the mid range is 53 + 7 =
    // 60.
    return lowest + mod12 (tonic - lowest);
}

constexpr int lowestDegree = -4, highestDegree = 7;
} // namespace

std::vector<SungNote> composeMelody (const MelodySpec& spec)
{
    std::mt19937 rng (spec.seed);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    const auto& row = scaleRow (spec.scale);
    const int base = tonicMidi (spec.tonic, spec.range);
    const auto midiOf = [&] (int degree) {
        // Floor, not truncation, keeps the index in 0 to 6 below the tonic: degree -3 is octave
        // -1, step 4.
        const int octave = (int) std::floor (degree / 7.0);
        return base + 12 * octave + row.steps[degree - 7 * octave];
    };
    const auto allowed = [&] (int d) {
        return d >= lowestDegree && d <= highestDegree && ! (spec.avoidTonic && isTonic (d));
    };

    std::vector<int> degrees;
    // The last phrase takes the remainder: 20 notes make phrases of 8 and 12.
    const int phrases = std::max (1, spec.length / 8);
    for (int p = 0; p < phrases; ++p)
    {
        const bool last = p == phrases - 1;
        const int count = last ? spec.length - 8 * (phrases - 1) : 8;
        int end;
        if (spec.avoidTonic)
            end = pick (rng, { { 1, 0.3 }, { 4, 0.3 }, { 2, 0.25 }, { -1, 0.15 } });
        else if (last)
            end = pick (rng, { { 0, 0.85 }, { 2, 0.08 }, { 4, 0.07 } });
        else
            end = pick (rng, { { 4, 0.4 }, { 0, 0.25 }, { 2, 0.15 }, { 1, 0.2 } });

        int d = degrees.empty() ? pick (rng, { { 0, 0.3 }, { 2, 0.25 }, { 4, 0.3 }, { -3, 0.15 } })
                                : degrees.back() + pick (rng, { { -1, 0.3 }, { 1, 0.3 }, { 2, 0.2 }, { -2, 0.2 } });
        // Moves towards the middle of the range, where degrees 1 to 6 are allowed even when the
        // tonic is not, so the loop ends.
        while (! allowed (d))
            d += d < 2 ? 1 : -1;
        degrees.push_back (d);

        // A walk, mostly by step, then the approach to the phrase's last note by step.
        for (int i = 1; i < count - 2; ++i)
        {
            int next;
            do
            {
                int step = pick (rng, { { 1, 0.55 }, { 2, 0.25 }, { 0, 0.06 }, { 3, 0.08 }, { 4, 0.06 } });
                // The walk is pulled towards the phrase's end: three degrees above it, the chance
                // of going down is 0.74. A step of 0 is allowed, so the retry can't get stuck.
                const bool down = unit (rng) < 0.5 + 0.08 * (d - end);
                next = d + (down ? -step : step);
            } while (! allowed (next));
            d = next;
            degrees.push_back (d);
        }
        // The last note in the octave nearest the walk, approached by step (the leading tone in
        // harmonic minor).
        int close = end;
        // Shifting by 7 keeps the scale degree, so an end that avoids the tonic still does. With
        // end 0 and the walk at 6, the close becomes 7.
        while (close + 7 <= highestDegree && std::abs (close + 7 - d) < std::abs (close - d))
            close += 7;
        while (close - 7 >= lowestDegree && std::abs (close - 7 - d) < std::abs (close - d))
            close -= 7;
        int approach = d >= close ? close + 1 : close - 1;
        if (spec.scale == scaleHarmonicMinor && isTonic (close) && allowed (close - 1))
            approach = close - 1;
        // Mirrors a forbidden approach to the other side of the close: 8 before a close on 7
        // becomes 6.
        if (! allowed (approach))
            approach = 2 * close - approach;
        if (count >= 2)
            degrees.push_back (approach);
        degrees.push_back (close);
    }

    std::vector<SungNote> notes;
    const double lengths[] { 0.22, 0.3, 0.3, 0.4, 0.5 };
    for (size_t i = 0; i < degrees.size(); ++i)
    {
        const bool phraseEnd = (i + 1) % 8 == 0 || i + 1 == degrees.size();
        const int dm = ((degrees[i] % 7) + 7) % 7;
        SungNote n;
        n.midi = midiOf (degrees[i]);
        // Degrees 0, 2 and 4 are held a fifth longer, so 0.3 s becomes 0.36 s.
        n.seconds = phraseEnd ? 0.7 + 0.4 * unit (rng) : lengths[rng() % 5] * (dm % 2 == 0 && dm != 6 ? 1.2 : 1.0);
        n.restAfter = phraseEnd ? 0.4 + 0.3 * unit (rng) : 0.03 + 0.04 * unit (rng);
        notes.push_back (n);
    }
    return notes;
}

std::vector<int> midiNumbers (const std::vector<SungNote>& notes)
{
    std::vector<int> m;
    for (const auto& n : notes)
        m.push_back ((int) std::lround (n.midi));
    return m;
}
} // namespace wender::corpus
