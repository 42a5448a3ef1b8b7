#pragma once

// Sums over several neighbouring lags in one pass: the inner loop of the pitch searches.
// Each lag keeps four partial sums by index mod 4 (the tail goes to the first), so its result
// does not depend on how many lags share the pass nor on the path that computed it.

#include "dsp/Double2.h"
#include "dsp/Double4.h"
#include "dsp/SimdPath.h"

namespace wender::lagsums
{
enum class Term
{
    product,          // a[i] * b[i + lag]
    squaredDifference // (b[i + lag] - a[i])^2
};

template <Term term, typename V>
WENDER_LOOP_BODY V add (V sum, V a, V b) noexcept
{
    if constexpr (term == Term::product)
        return sum + a * b;
    else
    {
        const auto e = b - a; // its sign does not change the square
        return sum + e * e;
    }
}

/** Adds lag l's terms from index i up to its own end to the four partial sums, and folds them.
    Only shortening lags have whole steps of four left here. */
template <Term term, bool shortening>
WENDER_LOOP_BODY double finish (double part[4], const double* a, const double* b, int i, int end) noexcept
{
    if constexpr (shortening)
        for (; i + 4 <= end; i += 4)
            for (int k = 0; k < 4; ++k)
                part[k] = add<term> (part[k], a[i + k], b[i + k]);
    for (; i < end; ++i)
        part[0] = add<term> (part[0], a[i], b[i]);
    return (part[0] + part[1]) + (part[2] + part[3]);
}

template <int L, bool shortening>
constexpr int sharedLength (int n) noexcept
{
    return (n - (shortening ? L - 1 : 0)) / 4 * 4; // four-index steps every lag takes
}

template <int L, Term term, int step, bool shortening>
void sumBaseline (const double* a, const double* b, int n, double* out) noexcept
{
    Double2 low[(size_t) L], high[(size_t) L]; // partial sums 0, 1 and 2, 3
    for (int l = 0; l < L; ++l)
        low[l] = high[l] = Double2::zero();
    const int shared = sharedLength<L, shortening> (n);
    for (int i = 0; i < shared; i += 4)
    {
        const auto a0 = Double2::load (a + i), a1 = Double2::load (a + i + 2);
        for (int l = 0; l < L; ++l)
        {
            low[l] = add<term> (low[l], a0, Double2::load (b + i + step * l));
            high[l] = add<term> (high[l], a1, Double2::load (b + i + 2 + step * l));
        }
    }
    for (int l = 0; l < L; ++l)
    {
        double part[4] { low[l].low(), low[l].high(), high[l].low(), high[l].high() };
        out[l] = finish<term, shortening> (part, a, b + step * l, shared, n - (shortening ? l : 0));
    }
}

#if WENDER_HAS_AVX2_PATH
/** The same sums on the AVX2 path: the four partial sums are one register's lanes. */
template <int L, Term term, int step, bool shortening>
WENDER_AVX2_KERNEL void sumAvx2 (const double* a, const double* b, int n, double* out) noexcept
{
    Double4 sum[(size_t) L];
    for (int l = 0; l < L; ++l)
        sum[l] = Double4::zero();
    const int shared = sharedLength<L, shortening> (n);
    for (int i = 0; i < shared; i += 4)
    {
        const auto a0 = Double4::load (a + i);
        for (int l = 0; l < L; ++l)
        {
            const auto bl = Double4::load (b + i + step * l);
            // Written out rather than through add(): a helper without the AVX2 target could not
            // inline Double4's operators.
            if constexpr (term == Term::product)
                sum[l] = sum[l] + a0 * bl;
            else
            {
                const auto e = bl - a0;
                sum[l] = sum[l] + e * e;
            }
        }
    }
    for (int l = 0; l < L; ++l)
    {
        double part[4];
        sum[l].store (part);
        out[l] = finish<term, shortening> (part, a, b + step * l, shared, n - (shortening ? l : 0));
    }
}
#endif

/** out[l] for l = 0 .. L - 1 on the path in use. Lag l reads b[i + step * l] over i < n, or over
    i < n - l when the lags shorten (a frame correlated with itself). */
template <int L, Term term, int step, bool shortening>
void sum (const double* a, const double* b, int n, double* out) noexcept
{
#if WENDER_HAS_AVX2_PATH
    if (simd::avx2Active())
        return sumAvx2<L, term, step, shortening> (a, b, n, out);
#endif
    sumBaseline<L, term, step, shortening> (a, b, n, out);
}
} // namespace wender::lagsums
