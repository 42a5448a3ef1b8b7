#pragma once

// Four doubles side by side in one AVX register, for the inner loops' AVX2 path. Every function
// that uses it carries WENDER_AVX2 and is called only while simd::avx2Active() (dsp/SimdPath.h).
// Each lane rounds exactly as the scalar operation (no fused multiply-add), so a loop that keeps
// the same partial sums as its Double2 form gives the same results.

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#define WENDER_HAS_AVX2_PATH 1
#define WENDER_AVX2 __attribute__ ((target ("avx2"), always_inline)) inline
#define WENDER_AVX2_KERNEL __attribute__ ((target ("avx2")))
#else
#define WENDER_HAS_AVX2_PATH 0
#endif

// A loop body written once and compiled into both a baseline and an AVX2 function.
#if defined(__GNUC__) || defined(__clang__)
#define WENDER_LOOP_BODY __attribute__ ((always_inline)) inline
#else
#define WENDER_LOOP_BODY inline
#endif

#if WENDER_HAS_AVX2_PATH
namespace wender
{
struct Double4
{
    __m256d v;

    WENDER_AVX2 static Double4 load (const double* p) noexcept { return { _mm256_loadu_pd (p) }; }
    WENDER_AVX2 static Double4 zero() noexcept { return { _mm256_setzero_pd() }; }
    WENDER_AVX2 void store (double* p) const noexcept { _mm256_storeu_pd (p, v); }

    WENDER_AVX2 friend Double4 operator+ (Double4 a, Double4 b) noexcept { return { _mm256_add_pd (a.v, b.v) }; }
    WENDER_AVX2 friend Double4 operator- (Double4 a, Double4 b) noexcept { return { _mm256_sub_pd (a.v, b.v) }; }
    WENDER_AVX2 friend Double4 operator* (Double4 a, Double4 b) noexcept { return { _mm256_mul_pd (a.v, b.v) }; }
};
} // namespace wender
#endif
