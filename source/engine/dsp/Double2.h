#pragma once

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define WENDER_DOUBLE2_SSE2 1
#endif

namespace wender
{
/** Two doubles worked on side by side. Every operation rounds each lane exactly as the
    scalar operation would, so code written with it gives the scalar code's results.
    SSE2 where the target has it (every x86-64), a plain pair elsewhere. */
struct Double2
{
#if WENDER_DOUBLE2_SSE2
    __m128d v;

    static Double2 load (const double* p) noexcept { return { _mm_loadu_pd (p) }; }
    static Double2 broadcast (double x) noexcept { return { _mm_set1_pd (x) }; }
    static Double2 pair (double low, double high) noexcept { return { _mm_set_pd (high, low) }; }
    static Double2 zero() noexcept { return { _mm_setzero_pd() }; }
    void store (double* p) const noexcept { _mm_storeu_pd (p, v); }
    double low() const noexcept { return _mm_cvtsd_f64 (v); }
    double high() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    /** p[0] += (float) low, p[1] += (float) high, in float arithmetic. */
    void addToFloats (float* p) const noexcept
    {
        const __m128 held = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (p));
        _mm_storel_pi (reinterpret_cast<__m64*> (p), _mm_add_ps (held, _mm_cvtpd_ps (v)));
    }

    friend Double2 operator+ (Double2 a, Double2 b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    friend Double2 operator- (Double2 a, Double2 b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    friend Double2 operator* (Double2 a, Double2 b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
    friend Double2 operator/ (Double2 a, Double2 b) noexcept { return { _mm_div_pd (a.v, b.v) }; }

    /** std::clamp per lane (a NaN passes through, as with std::clamp). */
    static Double2 clamp (Double2 x, double lo, double hi) noexcept
    {
        return { _mm_min_pd (_mm_set1_pd (hi), _mm_max_pd (_mm_set1_pd (lo), x.v)) };
    }
#else
    double v0, v1;

    static Double2 load (const double* p) noexcept { return { p[0], p[1] }; }
    static Double2 broadcast (double x) noexcept { return { x, x }; }
    static Double2 pair (double low, double high) noexcept { return { low, high }; }
    static Double2 zero() noexcept { return { 0.0, 0.0 }; }
    void store (double* p) const noexcept
    {
        p[0] = v0;
        p[1] = v1;
    }
    double low() const noexcept { return v0; }
    double high() const noexcept { return v1; }

    void addToFloats (float* p) const noexcept
    {
        p[0] += (float) v0;
        p[1] += (float) v1;
    }

    friend Double2 operator+ (Double2 a, Double2 b) noexcept { return { a.v0 + b.v0, a.v1 + b.v1 }; }
    friend Double2 operator- (Double2 a, Double2 b) noexcept { return { a.v0 - b.v0, a.v1 - b.v1 }; }
    friend Double2 operator* (Double2 a, Double2 b) noexcept { return { a.v0 * b.v0, a.v1 * b.v1 }; }
    friend Double2 operator/ (Double2 a, Double2 b) noexcept { return { a.v0 / b.v0, a.v1 / b.v1 }; }

    static Double2 clamp (Double2 x, double lo, double hi) noexcept
    {
        return { std::clamp (x.v0, lo, hi), std::clamp (x.v1, lo, hi) };
    }
#endif

    Double2& operator+= (Double2 b) noexcept { return *this = *this + b; }
};
} // namespace wender
