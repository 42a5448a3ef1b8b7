#pragma once

// Sung melodies for the key estimator: notes in a known key, composed by simple rules of melody
// (steps more than leaps, phrases that close on the tonic or the fifth, longer notes at phrase
// ends) and sung by the singing corpus's voice, note after note.

#include <cstdint>
#include <vector>

namespace wender::corpus
{
struct SungNote
{
    double midi = 60.0;      // may be fractional
    double seconds = 0.3;    // from onset to the end of the release
    double restAfter = 0.04; // silence before the next note
};

struct SingingStyle
{
    double vibratoCents = 0.0;
    bool rough = false;    // jitter, shimmer and breath noise
    double centsOff = 0.0; // every note sung this much sharp (or flat)
    std::uint32_t seed = 1;
};

/** The notes one after another, each a take of the singing corpus (vowels changing from note to note). */
std::vector<float> singMelody (const std::vector<SungNote>& notes, const SingingStyle& style, double sampleRate);

enum class VoiceRange
{
    low,
    mid,
    high
};

struct MelodySpec
{
    int tonic = 0;   // pitch class
    int scale = 0;   // Major, Natural minor or Harmonic minor (scale table index)
    int length = 16; // notes, in phrases of eight
    VoiceRange range = VoiceRange::mid;
    bool avoidTonic = false; // never sing the tonic (and end elsewhere)
    std::uint32_t seed = 1;
};

std::vector<SungNote> composeMelody (const MelodySpec& spec);

/** The notes as MIDI numbers, for messages. */
std::vector<int> midiNumbers (const std::vector<SungNote>& notes);
} // namespace wender::corpus
