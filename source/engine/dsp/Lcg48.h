#pragma once

#include <cstdint>

namespace wender
{
/** 48-bit linear congruential generator: a fixed, seedable stream so humanize is repeatable. */
class Lcg48
{
public:
    void seed (std::uint64_t s) noexcept { x = s & mask; }

    /** Next value in [0, 1). */
    double next() noexcept
    {
        x = (x * 0x5DEECE66DULL + 0xBULL) & mask;
        return (double) ((x >> 16) & 0xFFFFFFFFULL) * (1.0 / 4294967296.0);
    }

private:
    static constexpr std::uint64_t mask = (1ULL << 48) - 1;
    std::uint64_t x = 0;
};
} // namespace wender
