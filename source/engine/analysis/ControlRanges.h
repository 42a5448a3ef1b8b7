#pragma once

#include <cmath>

namespace wender
{
enum RangeUnit : int
{
    percent = 0,
    bipolarPercent = 1,
    decibels = 2,
    hertz = 3,
    milliseconds = 4
};

/** How a gate or enhance control's stored 0..1 value maps to its unit: the one mapping the value
    texts show and the DSP applies. */
struct Range
{
    int unit = 0;
    double min = 0.0;
    double max = 1.0;
    bool logarithmic = false;

    /** The value in the range's unit at stored value c, already within 0..1. */
    double at (double c) const noexcept { return logarithmic ? min * std::pow (max / min, c) : (max - min) * c + min; }
};

namespace ranges
{
inline constexpr Range gateThreshold { decibels, -60.0, 0.0, false };
inline constexpr Range gateRelease { milliseconds, 20.0, 1000.0, true };
inline constexpr Range gateRange { decibels, 0.0, -60.0, false };
inline constexpr Range enhanceVowel { decibels, -24.0, 12.0, false };
inline constexpr Range enhanceConsonant { decibels, -24.0, 12.0, false };
inline constexpr Range enhanceEnunciate { percent, 0.0, 1.0, false };
} // namespace ranges
} // namespace wender
