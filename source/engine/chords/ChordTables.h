#pragma once

namespace wender
{
/** Prior weights of the chords a seven-note scale offers; -1 means no chord on that degree. */
struct ChordWeightRow
{
    int steps[7];
    float weights[7];
};

inline constexpr int numChordWeightRows = 5;

inline constexpr ChordWeightRow chordWeightTable[numChordWeightRows] = {
    { { 0, 2, 4, 5, 7, 9, 11 }, { 1.0f, 0.6f, 0.3f, 0.9f, 0.85f, 0.75f, -1.0f } },  // Major
    { { 0, 2, 3, 5, 7, 8, 10 }, { 1.0f, -1.0f, 0.7f, 0.8f, 0.5f, 0.8f, 0.75f } },   // Natural minor
    { { 0, 2, 3, 5, 7, 8, 11 }, { 1.0f, -1.0f, -1.0f, 0.8f, 0.9f, 0.8f, -1.0f } },  // Harmonic minor
    { { 0, 2, 3, 5, 7, 9, 10 }, { 1.0f, 0.5f, 0.6f, 0.85f, 0.55f, -1.0f, 0.75f } }, // Dorian
    { { 0, 2, 4, 5, 7, 9, 10 }, { 1.0f, 0.5f, -1.0f, 0.85f, 0.6f, 0.5f, 0.85f } },  // Mixolydian
};

/** Row of the weight table for a scale index: pentatonic scales use their parent, Blues and Chromatic have none (-1). */
inline constexpr int chordWeightRowFor (int scale) noexcept
{
    constexpr int rows[] = { 0, 1, 2, 3, 4, 0, 1, -1, -1 };
    return scale >= 0 && scale < 9 ? rows[scale] : -1;
}

/** A chord shape for naming held notes: intervals above the root, its fifth, whether the third is suspended. */
struct ChordTemplate
{
    int size;
    int intervals[5];
    int fifth;
    bool suspended;
};

inline constexpr int numChordTemplates = 17;

inline constexpr ChordTemplate chordTemplates[numChordTemplates] = {
    { 3, { 0, 4, 7 }, 7, false },        { 3, { 0, 3, 7 }, 7, false },        { 3, { 0, 3, 6 }, 6, false },
    { 3, { 0, 4, 8 }, 8, false },        { 3, { 0, 2, 7 }, 7, true },         { 3, { 0, 5, 7 }, 7, true },
    { 4, { 0, 4, 7, 9 }, 7, false },     { 4, { 0, 3, 7, 9 }, 7, false },     { 4, { 0, 4, 7, 10 }, 7, false },
    { 4, { 0, 4, 7, 11 }, 7, false },    { 4, { 0, 3, 7, 10 }, 7, false },    { 4, { 0, 3, 6, 10 }, 6, false },
    { 4, { 0, 3, 6, 9 }, 6, false },     { 5, { 0, 2, 4, 7, 10 }, 7, false }, { 4, { 0, 2, 4, 7 }, 7, false },
    { 5, { 0, 2, 3, 7, 10 }, 7, false }, { 5, { 0, 2, 4, 7, 11 }, 7, false },
};

enum Voicing : int
{
    voicingParallel = 0,
    voicingTriads,
    voicingSevenths,
    voicingNinths
};
} // namespace wender
