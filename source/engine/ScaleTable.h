#pragma once

#include <algorithm>

namespace wender
{
/** One row of the scale table: the steps in semitones above the key. */
struct ScaleRow
{
    const char* name;
    int size;
    int steps[12];
};

inline constexpr int numScales = 9;

inline constexpr ScaleRow scaleTable[numScales] = {
    { "Major", 7, { 0, 2, 4, 5, 7, 9, 11 } },
    { "Natural minor", 7, { 0, 2, 3, 5, 7, 8, 10 } },
    { "Harmonic minor", 7, { 0, 2, 3, 5, 7, 8, 11 } },
    { "Dorian", 7, { 0, 2, 3, 5, 7, 9, 10 } },
    { "Mixolydian", 7, { 0, 2, 4, 5, 7, 9, 10 } },
    { "Major pentatonic", 5, { 0, 2, 4, 7, 9 } },
    { "Minor pentatonic", 5, { 0, 3, 5, 7, 10 } },
    { "Blues", 6, { 0, 3, 5, 6, 7, 10 } },
    { "Chromatic", 12, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
};

enum ScaleIndex : int
{
    scaleMajor = 0,
    scaleNaturalMinor,
    scaleHarmonicMinor,
    scaleDorian,
    scaleMixolydian,
    scaleMajorPentatonic,
    scaleMinorPentatonic,
    scaleBlues,
    scaleChromatic
};

/** Row for a possibly out-of-range index (clamped). */
inline const ScaleRow& scaleRow (int index) noexcept { return scaleTable[std::clamp (index, 0, numScales - 1)]; }

/** Non-negative remainder, for pitch-class arithmetic on possibly negative differences. */
inline constexpr int mod12 (int x) noexcept { return ((x % 12) + 12) % 12; }
} // namespace wender
