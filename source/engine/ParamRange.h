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
} // namespace wender
