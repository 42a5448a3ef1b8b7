/*
 * Does Float4's lane arithmetic on eight floats with AVX2, under the same names, so that a routine
 * templated on the type can step by its width and run with either. There is no plain body: the
 * build stops without AVX2, and callers must know the processor has it before running such code.
 * inverseRoot and unpackArgb exist only in Float4, so shared routines have to do without them.
 */
#pragma once

#if ! defined(__AVX2__)
#error "Float8 is for translation units built for AVX2"
#endif

#include <immintrin.h>

#include <cstdint>

namespace wender::ui
{
/** Eight floats worked on side by side with AVX2, with Float4's operations and results:
    the views' per-pixel shading written once for both. */
struct Float8
{
    // Loads and stores always touch this many floats, so buffers padded for groups of four may be
    // too short here.
    static constexpr int width = 8;
    __m256 v;

    static Float8 load (const float* p) noexcept { return { _mm256_loadu_ps (p) }; }
    static Float8 broadcast (float x) noexcept { return { _mm256_set1_ps (x) }; }
    void store (float* p) const noexcept { _mm256_storeu_ps (p, v); }

    friend Float8 operator+ (Float8 a, Float8 b) noexcept { return { _mm256_add_ps (a.v, b.v) }; }
    friend Float8 operator- (Float8 a, Float8 b) noexcept { return { _mm256_sub_ps (a.v, b.v) }; }
    friend Float8 operator* (Float8 a, Float8 b) noexcept { return { _mm256_mul_ps (a.v, b.v) }; }
    friend Float8 operator/ (Float8 a, Float8 b) noexcept { return { _mm256_div_ps (a.v, b.v) }; }
    // The ordered comparison makes a lane with a NaN false, as in Float4.
    friend Float8 operator> (Float8 a, Float8 b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_GT_OQ) }; }
    friend Float8 min (Float8 a, Float8 b) noexcept { return { _mm256_min_ps (a.v, b.v) }; }
    friend Float8 max (Float8 a, Float8 b) noexcept { return { _mm256_max_ps (a.v, b.v) }; }
    friend Float8 abs (Float8 a) noexcept { return { _mm256_andnot_ps (_mm256_set1_ps (-0.0f), a.v) }; }
    friend Float8 sqrt (Float8 a) noexcept { return { _mm256_sqrt_ps (a.v) }; }

    // The blend looks only at each mask lane's sign bit and takes its second operand where that is
    // set, hence b before a. A mask of 1.0f would count as false; use those from operator>.
    static Float8 select (Float8 mask, Float8 a, Float8 b) noexcept { return { _mm256_blendv_ps (b.v, a.v, mask.v) }; }

    friend Float8 truncate (Float8 a) noexcept { return { _mm256_cvtepi32_ps (_mm256_cvttps_epi32 (a.v)) }; }

    /** As Float4's: the processor's estimate refined once. */
    friend Float8 quickInverseRoot (Float8 x) noexcept
    {
        // For x = 4, an estimate of 0.4999 is refined to about 0.49999997. An x of 0 ends as NaN.
        const Float8 y { _mm256_rsqrt_ps (x.v) };
        return y * (Float8::broadcast (1.5f) - Float8::broadcast (0.5f) * x * y * y);
    }

    static bool any (Float8 mask) noexcept { return _mm256_movemask_ps (mask.v) != 0; }

    /** As Float4's: 2^x for x from -126 to 127. */
    friend Float8 exp2 (Float8 x) noexcept
    {
        // Together with the next line this is a floor: -0.5 gives whole = -1 and f = 0.5, so about
        // 1.41421 times 0.5, or 0.7071.
        auto whole = truncate (x);
        whole = whole - select (whole > x, broadcast (1.0f), broadcast (0.0f));
        const auto f = x - whole;
        // Keep these coefficients equal to those of Float4's SSE2 body, or the two widths will
        // shade differently.
        auto p = broadcast (1.8775767e-3f);
        p = p * f + broadcast (8.9893397e-3f);
        p = p * f + broadcast (5.5826318e-2f);
        p = p * f + broadcast (2.4015361e-1f);
        p = p * f + broadcast (6.9315308e-1f);
        p = p * f + broadcast (9.9999994e-1f);
        const auto bits =
            _mm256_slli_epi32 (_mm256_add_epi32 (_mm256_cvttps_epi32 (whole.v), _mm256_set1_epi32 (127)), 23);
        return p * Float8 { _mm256_castsi256_ps (bits) };
    }

    static void packArgb (Float8 a, Float8 r, Float8 g, Float8 b, std::uint32_t* out) noexcept
    {
        // Every step stays within its own 32-bit lane, so lane i becomes pixel i with no
        // reordering between the register's halves. Fractions are dropped and nothing is masked,
        // so lanes must already be rounded and within 0..255.
        const auto p = _mm256_or_si256 (
            _mm256_or_si256 (_mm256_slli_epi32 (_mm256_cvttps_epi32 (a.v), 24),
                             _mm256_slli_epi32 (_mm256_cvttps_epi32 (r.v), 16)),
            _mm256_or_si256 (_mm256_slli_epi32 (_mm256_cvttps_epi32 (g.v), 8), _mm256_cvttps_epi32 (b.v)));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (out), p);
    }

    static void packRgb (Float8 r, Float8 g, Float8 b, std::uint32_t* out) noexcept
    {
        // Unlike packArgb this conversion rounds, by default with ties to even: 0.5 gives 0 and
        // 1.5 gives 2. The top byte stays zero.
        const auto p = _mm256_or_si256 (_mm256_or_si256 (_mm256_slli_epi32 (_mm256_cvtps_epi32 (r.v), 16),
                                                         _mm256_slli_epi32 (_mm256_cvtps_epi32 (g.v), 8)),
                                        _mm256_cvtps_epi32 (b.v));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (out), p);
    }

    Float8& operator+= (Float8 b) noexcept { return *this = *this + b; }
    Float8& operator*= (Float8 b) noexcept { return *this = *this * b; }
};
} // namespace wender::ui
