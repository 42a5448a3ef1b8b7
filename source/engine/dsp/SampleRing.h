#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace wender
{
/** A power-of-two float ring indexed by absolute sample position. Sized in prepare only. */
class SampleRing
{
public:
    /** Ring length for a sample rate: a power of two of at least a third of a second,
        which holds the longest grain write-ahead and input back-read at any rate
        (16384 at 44.1 and 48 kHz, 32768 at 96 kHz, 131072 at 384 kHz). */
    static int sizeFor (double sampleRate) noexcept
    {
        const auto needed = (std::int64_t) std::ceil (sampleRate / 3.0);
        int size = 1024;
        while (size < needed)
            size *= 2;
        return size;
    }

    void allocate (int size)
    {
        data.assign ((size_t) size, 0.0f);
        mask = size - 1;
    }

    void clear() noexcept { std::fill (data.begin(), data.end(), 0.0f); }

    int size() const noexcept { return (int) data.size(); }

    float& operator[] (std::int64_t pos) noexcept { return data[(size_t) (pos & mask)]; }
    float operator[] (std::int64_t pos) const noexcept { return data[(size_t) (pos & mask)]; }

    /** Linear interpolation between floor(s) and floor(s) + 1. */
    double read (double s) const noexcept { return read (data.data(), mask, s); }

    /** The storage and index mask, for loops that keep them in registers. */
    float* raw() noexcept { return data.data(); }
    const float* raw() const noexcept { return data.data(); }
    std::int64_t indexMask() const noexcept { return mask; }

    static double read (const float* ring, std::int64_t mask, double s) noexcept
    {
        std::int64_t i;
        double f;
        if (s >= 0.0)
        {
            i = (std::int64_t) s;
            f = (double) i;
        }
        else
        {
            f = std::floor (s);
            i = (std::int64_t) f;
        }
        const double a = ring[(size_t) (i & mask)];
        const double b = ring[(size_t) ((i + 1) & mask)];
        return a + (b - a) * (s - f);
    }

private:
    std::vector<float> data;
    std::int64_t mask = 0;
};
} // namespace wender
