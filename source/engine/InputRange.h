#pragma once

#include <cmath>

namespace wender
{
/** The singer's range, the "input_range" choices in their stored order. The lowest pitch tracked
    sets the longest period the voices copy and so the look-ahead the host must compensate. */
enum InputRange : int
{
    lowVoice = 0,
    midVoice,
    highVoice,
    numInputRanges
};

struct InputRangeSpec
{
    const char* label;      // the choice's name
    const char* chip;       // the editor's short name
    const char* lowestNote; // the note nearest the lowest pitch, for the tooltip
    double lowestHz;        // notes below are unvoiced
    double highestHz;       // notes above are unvoiced
};

inline constexpr InputRangeSpec inputRanges[numInputRanges] {
    { "Low voice", "LOW", "C#2", 70.0, 1000.0 },
    { "Mid voice", "MID", "G2", 100.0, 1000.0 },
    { "High voice", "HIGH", "D3", 150.0, 1200.0 },
};

inline constexpr const char* inputRangeLabels[numInputRanges] { inputRanges[lowVoice].label,
                                                                inputRanges[midVoice].label,
                                                                inputRanges[highVoice].label };

/** A stored value as a range: truncated, clamped, NaN as the low range. */
constexpr int inputRangeOf (float value) noexcept
{
    if (! (value >= 1.0f))
        return lowVoice;
    return value >= (float) (numInputRanges - 1) ? numInputRanges - 1 : (int) value;
}

/** The longest period the pitch marks and grains take, in samples: 7/8 of the lowest pitch's
    period (at the low range, sampleRate / 80, as it always was). Whole sample rates keep the
    product exact, so the low range's value is the same to the bit. */
inline int longestPeriodFor (double sampleRate, int range) noexcept
{
    return (int) std::ceil (sampleRate * 7.0 / (8.0 * inputRanges[range].lowestHz));
}

/** The lead's delay. A grain reaches half its length ahead of its mark: two periods stretched by
    the largest throat factor (√2) make √2 periods, and the mark search looks one period further,
    so (1 + √2) of the longest period plus a margin. The constant stays as written: the low
    range's latency must not move. */
inline int lookAheadFor (double sampleRate, int range) noexcept
{
    return (int) std::ceil (longestPeriodFor (sampleRate, range) * 2.41421356474619) + 16;
}
} // namespace wender
