/*
 * Gives shading code one four-lane float type with two interchangeable bodies, SSE2 or plain C++,
 * picked at compile time. A routine loads floats or unpacks pixels into lanes, computes on all
 * four at once, settles per-lane choices with a mask and select(), then stores floats or packs
 * whole pixels again. Masks look different in the two bodies (all bits set against 1.0f), so they
 * may only go into select() and any(), never into arithmetic. The type holds nothing but its
 * lanes, and the functions keep no state between calls.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
// 64-bit MSVC builds do not define __SSE2__, hence the second test above. Where this macro stays
// undefined, the #if inside the struct reads it as 0 and takes the plain body.
#define WENDER_FLOAT4_SSE2 1
#endif

namespace wender::ui
{
/** Four floats worked on side by side, for the views' per-pixel shading: SSE2 where the
    target has it (every x86-64), four plain floats elsewhere. Comparisons give lane masks
    for select(). */
struct Float4
{
    static constexpr int width = 4;

#if WENDER_FLOAT4_SSE2
    __m128 v;

    // No alignment is needed, but four floats are read whatever the caller wants of them, so a row
    // must be padded to whole groups, as GlowStroker::measure does with its stride.
    static Float4 load (const float* p) noexcept { return { _mm_loadu_ps (p) }; }
    static Float4 broadcast (float x) noexcept { return { _mm_set1_ps (x) }; }
    void store (float* p) const noexcept { _mm_storeu_ps (p, v); }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept { return { _mm_div_ps (a.v, b.v) }; }
    // A true lane has all its bits set, which read as a float is a NaN; a false one is zero.
    // Comparing with NaN gives false.
    friend Float4 operator> (Float4 a, Float4 b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
    // Operand order matters for NaN: here and in max, if either lane is NaN the result is b's. So
    // min (max (t, zero), one) turns a NaN t into 0.
    friend Float4 min (Float4 a, Float4 b) noexcept { return { _mm_min_ps (a.v, b.v) }; }
    friend Float4 max (Float4 a, Float4 b) noexcept { return { _mm_max_ps (a.v, b.v) }; }
    // -0.0f has only the sign bit set, so and-not clears the sign and leaves the rest.
    friend Float4 abs (Float4 a) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }
    friend Float4 sqrt (Float4 a) noexcept { return { _mm_sqrt_ps (a.v) }; }

    /** a where the mask is set, b elsewhere. */
    static Float4 select (Float4 mask, Float4 a, Float4 b) noexcept
    {
        // Works bit by bit, so each mask lane must be all ones or all zeros. Both a and b have
        // been computed in full by now; select() skips no work.
        return { _mm_or_ps (_mm_and_ps (mask.v, a.v), _mm_andnot_ps (mask.v, b.v)) };
    }

    /** Rounded towards zero to a whole number (|x| below 2^31). */
    friend Float4 truncate (Float4 a) noexcept { return { _mm_cvtepi32_ps (_mm_cvttps_epi32 (a.v)) }; }

    /** 1 / sqrt (x) for x > 0 to about 1e-5, the same on every machine. */
    friend Float4 inverseRoot (Float4 x) noexcept
    {
        // Shifting the bits right halves the exponent and the subtraction negates it, which gives
        // a rough inverse root from integer work alone. For x = 1, 0x3f800000 becomes 0x1fc00000,
        // and the difference 0x3f775a86 is about 0.966.
        const auto i = _mm_sub_epi32 (_mm_set1_epi32 (0x5f375a86), _mm_srai_epi32 (_mm_castps_si128 (x.v), 1));
        Float4 y { _mm_castsi128_ps (i) };
        const auto half = Float4::broadcast (0.5f) * x, three = Float4::broadcast (1.5f);
        // Newton's step, done twice, as each roughly squares the relative error: from 0.966 for x
        // = 1 to about 0.9983, then 0.999996.
        y = y * (three - half * y * y);
        return y * (three - half * y * y);
    }

    /** 1 / sqrt (x) for x > 0 to about 1e-6 relative: the processor's estimate refined
        once. The last bits may differ between processors. */
    friend Float4 quickInverseRoot (Float4 x) noexcept
    {
        // x must not be 0: the estimate would be infinity, and 0 times infinity in the refinement
        // makes the lane NaN.
        const Float4 y { _mm_rsqrt_ps (x.v) };
        return y * (Float4::broadcast (1.5f) - Float4::broadcast (0.5f) * x * y * y);
    }

    /** True when any lane's mask is set. */
    static bool any (Float4 mask) noexcept { return _mm_movemask_ps (mask.v) != 0; }

    /** 2^x for x from -126 to 127, to about 2e-7 relative. */
    friend Float4 exp2 (Float4 x) noexcept
    {
        // Truncation goes towards zero, which for a negative fraction lands one above the floor;
        // the next line takes that one off. For x = -1.25, whole goes from -1 to -2 and f is 0.75,
        // inside the range the polynomial is fitted to.
        auto whole = truncate (x);
        whole = whole - select (whole > x, broadcast (1.0f), broadcast (0.0f));
        const auto f = x - whole; // 0..1
        // 2^f by a minimax polynomial of degree 5.
        auto p = broadcast (1.8775767e-3f);
        p = p * f + broadcast (8.9893397e-3f);
        p = p * f + broadcast (5.5826318e-2f);
        p = p * f + broadcast (2.4015361e-1f);
        p = p * f + broadcast (6.9315308e-1f);
        // With f = 0 only this last term is left, so whole powers come out a hair low: exp2 of 0
        // is 0.99999994, not 1.
        p = p * f + broadcast (9.9999994e-1f);
        // Builds 2^whole by writing its exponent field directly: -2 + 127 = 125, shifted by 23, is
        // 0x3e800000, or 0.25. Only fields 1 to 254 are ordinary numbers, hence the limits on x;
        // 128 would give infinity.
        const auto bits = _mm_slli_epi32 (_mm_add_epi32 (_mm_cvttps_epi32 (whole.v), _mm_set1_epi32 (127)), 23);
        return p * Float4 { _mm_castsi128_ps (bits) };
    }

    /** Rounds lanes already within 0..255 to the nearest byte and packs three of them as
        the colour of four pixels, 0x00rrggbb each. */
    static void packRgb (Float4 r, Float4 g, Float4 b, std::uint32_t* out) noexcept
    {
        // Nothing is masked, so a lane over 255 spills into the next channel: a green of 256 would
        // set red's lowest bit. The conversion already rounds, so callers must not add a half
        // first.
        const auto p = _mm_or_si128 (
            _mm_or_si128 (_mm_slli_epi32 (_mm_cvtps_epi32 (r.v), 16), _mm_slli_epi32 (_mm_cvtps_epi32 (g.v), 8)),
            _mm_cvtps_epi32 (b.v));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out), p);
    }

    /** Four premultiplied pixels, 0xaarrggbb each, as their four channels. */
    static void unpackArgb (const std::uint32_t* in, Float4& a, Float4& r, Float4& g, Float4& b) noexcept
    {
        const auto p = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (in));
        const auto byte = _mm_set1_epi32 (0xff);
        // The shift brings in zeros from the left, so alpha needs no mask as the others do.
        a = { _mm_cvtepi32_ps (_mm_srli_epi32 (p, 24)) };
        r = { _mm_cvtepi32_ps (_mm_and_si128 (_mm_srli_epi32 (p, 16), byte)) };
        g = { _mm_cvtepi32_ps (_mm_and_si128 (_mm_srli_epi32 (p, 8), byte)) };
        b = { _mm_cvtepi32_ps (_mm_and_si128 (p, byte)) };
    }

    /** Truncates lanes within 0..255 to bytes and packs them as four premultiplied
        pixels, 0xaarrggbb each. */
    static void packArgb (Float4 a, Float4 r, Float4 g, Float4 b, std::uint32_t* out) noexcept
    {
        // Callers wanting rounding add 0.5 and cap at 255 first, as GlowStroker::lay does: 254.7
        // becomes 255.2, is capped to 255 and stays in its byte.
        const auto p = _mm_or_si128 (
            _mm_or_si128 (_mm_slli_epi32 (_mm_cvttps_epi32 (a.v), 24), _mm_slli_epi32 (_mm_cvttps_epi32 (r.v), 16)),
            _mm_or_si128 (_mm_slli_epi32 (_mm_cvttps_epi32 (g.v), 8), _mm_cvttps_epi32 (b.v)));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out), p);
    }
#else
    float v[4];

    static Float4 load (const float* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
    static Float4 broadcast (float x) noexcept { return { { x, x, x, x } }; }
    void store (float* p) const noexcept { std::copy (v, v + 4, p); }

    // Runs f on each pair of lanes. Functions of one operand pass it twice and ignore the second.
    template <typename F>
    static Float4 map (Float4 a, Float4 b, F f) noexcept
    {
        return { { f (a.v[0], b.v[0]), f (a.v[1], b.v[1]), f (a.v[2], b.v[2]), f (a.v[3], b.v[3]) } };
    }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return x + y; });
    }
    friend Float4 operator- (Float4 a, Float4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return x - y; });
    }
    friend Float4 operator* (Float4 a, Float4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return x * y; });
    }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return x / y; });
    }
    // A true lane is 1.0f here, and select() and any() test for anything but zero.
    friend Float4 operator> (Float4 a, Float4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return x > y ? 1.0f : 0.0f; });
    }
    friend Float4 min (Float4 a, Float4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return y < x ? y : x; });
    }
    friend Float4 max (Float4 a, Float4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return x < y ? y : x; });
    }
    friend Float4 abs (Float4 a) noexcept
    {
        return map (a, a, [] (float x, float) { return x < 0.0f ? -x : x; });
    }
    friend Float4 sqrt (Float4 a) noexcept
    {
        return map (a, a, [] (float x, float) { return std::sqrt (x); });
    }

    static Float4 select (Float4 mask, Float4 a, Float4 b) noexcept
    {
        return { { mask.v[0] != 0.0f ? a.v[0] : b.v[0], mask.v[1] != 0.0f ? a.v[1] : b.v[1],
                   mask.v[2] != 0.0f ? a.v[2] : b.v[2], mask.v[3] != 0.0f ? a.v[3] : b.v[3] } };
    }

    friend Float4 truncate (Float4 a) noexcept
    {
        // Converting a float outside the int32 range is undefined in C++, so the limit on |x| is a
        // firm precondition.
        return map (a, a, [] (float x, float) { return (float) (std::int32_t) x; });
    }

    friend Float4 inverseRoot (Float4 x) noexcept
    {
        return map (x, x, [] (float a, float) {
            std::int32_t i;
            // Copying the bytes reads the float's bits without breaking the aliasing rules. The
            // estimate and both refinements follow the SSE2 steps.
            std::memcpy (&i, &a, sizeof (i));
            i = 0x5f375a86 - (i >> 1);
            float y;
            std::memcpy (&y, &i, sizeof (y));
            y *= 1.5f - 0.5f * a * y * y;
            return y * (1.5f - 0.5f * a * y * y);
        });
    }

    friend Float4 quickInverseRoot (Float4 x) noexcept { return inverseRoot (x); }

    static bool any (Float4 mask) noexcept
    {
        return mask.v[0] != 0.0f || mask.v[1] != 0.0f || mask.v[2] != 0.0f || mask.v[3] != 0.0f;
    }

    friend Float4 exp2 (Float4 x) noexcept
    {
        // The library's result may differ from the SSE2 polynomial in the last bits.
        return map (x, x, [] (float a, float) { return std::exp2 (a); });
    }

    static void packRgb (Float4 r, Float4 g, Float4 b, std::uint32_t* out) noexcept
    {
        // Halves go up, so 2.5 becomes 3, while 255 + 0.5 still truncates to 255. Lanes must not
        // be negative, as the cast is to unsigned.
        const auto byte = [] (float x) { return (std::uint32_t) (x + 0.5f); };
        for (int i = 0; i < 4; ++i)
            out[i] = (byte (r.v[i]) << 16) | (byte (g.v[i]) << 8) | byte (b.v[i]);
    }

    static void unpackArgb (const std::uint32_t* in, Float4& a, Float4& r, Float4& g, Float4& b) noexcept
    {
        for (int i = 0; i < 4; ++i)
        {
            a.v[i] = (float) (in[i] >> 24);
            r.v[i] = (float) ((in[i] >> 16) & 0xff);
            g.v[i] = (float) ((in[i] >> 8) & 0xff);
            b.v[i] = (float) (in[i] & 0xff);
        }
    }

    static void packArgb (Float4 a, Float4 r, Float4 g, Float4 b, std::uint32_t* out) noexcept
    {
        for (int i = 0; i < 4; ++i)
            out[i] = ((std::uint32_t) a.v[i] << 24) | ((std::uint32_t) r.v[i] << 16) | ((std::uint32_t) g.v[i] << 8)
                     | (std::uint32_t) b.v[i];
    }
#endif

    // Built on the operators above, so one definition serves both bodies.
    Float4& operator+= (Float4 b) noexcept { return *this = *this + b; }
    Float4& operator*= (Float4 b) noexcept { return *this = *this * b; }
};
} // namespace wender::ui
