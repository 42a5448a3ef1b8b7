/*
 * Computes magnitude spectra with an in-place radix-2 transform on separate arrays of real and
 * imaginary doubles. The constructor tabulates twiddles and bit-reversed indices; a transform then
 * scatters the samples in that order, runs stages of doubling half-length and writes magnitudes
 * over the input. Stages run two or four butterflies at a time, depending on the active SIMD path.
 * Work arrays belong to the object, so calls on one Fft must not overlap.
 */
#include "dsp/Fft.h"

#include "dsp/Double2.h"
#include "dsp/Double4.h"
#include "dsp/SimdPath.h"

#include <cmath>

namespace wender
{
namespace
{
void butterfly (double* xr, double* xi, int a, int b, double wr, double wi) noexcept
{
    // Both products are formed before any store, because each reads xr[b] and xi[b]; b is then
    // written while a still holds its old value.
    const double tr = xr[b] * wr - xi[b] * wi;
    const double ti = xr[b] * wi + xi[b] * wr;
    xr[b] = xr[a] - tr;
    xi[b] = xi[a] - ti;
    xr[a] += tr;
    xi[a] += ti;
}

/** The stages of half-length first up to (not including) end, neighbouring butterflies side by side. */
void stages (int first, int end, int size, double* xr, double* xi, const double* cosines, const double* sines) noexcept
{
    // first must be at least 2, since each step takes two neighbouring k. With half = 2 and start
    // = 4, one step handles the pairs 4/6 and 5/7.
    for (int half = first; half < end; half *= 2)
    {
        const double* wr = cosines + half;
        const double* wi = sines + half;
        for (int start = 0; start < size; start += 2 * half)
        {
            for (int k = 0; k < half; k += 2)
            {
                const int a = start + k, b = a + half;
                const auto cr = Double2::load (wr + k), ci = Double2::load (wi + k);
                const auto br = Double2::load (xr + b), bi = Double2::load (xi + b);
                const auto ar = Double2::load (xr + a), ai = Double2::load (xi + a);
                const auto tr = br * cr - bi * ci;
                const auto ti = br * ci + bi * cr;
                (ar - tr).store (xr + b);
                (ai - ti).store (xi + b);
                (ar + tr).store (xr + a);
                (ai + ti).store (xi + a);
            }
        }
    }
}

#if WENDER_HAS_AVX2_PATH
/** The same stages on the AVX2 path, four butterflies at a time (each rounds as before). */
WENDER_AVX2_KERNEL void stagesAvx2 (int first, int size, double* xr, double* xi, const double* cosines,
                                    const double* sines) noexcept
{
    // Needs first >= 4: a shorter half would make the four lanes at a overlap those at b.
    for (int half = first; half < size; half *= 2)
    {
        const double* wr = cosines + half;
        const double* wi = sines + half;
        for (int start = 0; start < size; start += 2 * half)
        {
            for (int k = 0; k < half; k += 4)
            {
                const int a = start + k, b = a + half;
                const auto cr = Double4::load (wr + k), ci = Double4::load (wi + k);
                const auto br = Double4::load (xr + b), bi = Double4::load (xi + b);
                const auto ar = Double4::load (xr + a), ai = Double4::load (xi + a);
                const auto tr = br * cr - bi * ci;
                const auto ti = br * ci + bi * cr;
                (ar - tr).store (xr + b);
                (ai - ti).store (xi + b);
                (ar + tr).store (xr + a);
                (ai + ti).store (xi + a);
            }
        }
    }
}
#endif
} // namespace

Fft::Fft (int order)
    : size (1 << order), cosines ((size_t) size), sines ((size_t) size), bitReversed ((size_t) size),
      re ((size_t) size), im ((size_t) size)
{
    // Each stage's twiddles in a row of their own, the stage of half-length h at [h, 2h).
    for (int half = 1; half < size; half *= 2)
    {
        // Shorter stages step through the circle more coarsely: for size 8 and half 2 the stride
        // is 2, so entries 2 and 3 hold the angles 0 and pi / 2.
        const int stride = size / (2 * half);
        for (int k = 0; k < half; ++k)
        {
            cosines[(size_t) (half + k)] = std::cos (2.0 * M_PI * (k * stride) / size);
            sines[(size_t) (half + k)] = -std::sin (2.0 * M_PI * (k * stride) / size);
        }
    }

    for (int i = 0; i < size; ++i)
    {
        // Mirrors the low order bits of i: with order 3, 1 (001) becomes 4 (100) and 3 (011)
        // becomes 6 (110).
        int r = 0;
        for (int b = 0; b < order; ++b)
            if (i & (1 << b))
                r |= 1 << (order - 1 - b);
        bitReversed[(size_t) i] = r;
    }
}

void Fft::performFrequencyOnlyForwardTransform (float* data, bool onlyNonNegative) noexcept
{
    double* xr = re.data();
    double* xi = im.data();
    const int halfSize = size / 2;
    // Size 1 has no second half to pair with, so it takes the general path.
    bool padded = size > 1;
    for (int i = halfSize; i < size && padded; ++i)
        padded = data[i] == 0.0f;

    if (padded)
    {
        // The first stage pairs each sample n with sample n + size / 2; with that half zero it
        // only copies (the + 0.0 gives the zero sign the butterfly would).
        for (int i = 0; i < halfSize; ++i)
        {
            // i has its top bit clear, so at is even and at + 1 is the slot of sample i + size /
            // 2. For size 8, sample 1 goes to 4 and sample 5 to 5.
            const int at = bitReversed[(size_t) i];
            const double v = data[i];
            xr[at] = v + 0.0;
            xr[at + 1] = v;
            xi[at] = xi[at + 1] = 0.0;
        }
    }
    else
    {
        for (int i = 0; i < size; ++i)
        {
            xr[bitReversed[(size_t) i]] = data[i];
            xi[i] = 0.0;
        }
        for (int start = 0; start + 1 < size; start += 2)
            butterfly (xr, xi, start, start + 1, cosines[1], sines[1]);
    }

    // From the second stage on, neighbouring butterflies run side by side.
#if WENDER_HAS_AVX2_PATH
    if (size >= 8 && simd::avx2Active())
    {
        // The half-length 2 stage is too short for four lanes, so it runs in pairs first.
        stages (2, 4, size, xr, xi, cosines.data(), sines.data());
        stagesAvx2 (4, size, xr, xi, cosines.data(), sines.data());
    }
    else
#endif
    {
        stages (2, size, size, xr, xi, cosines.data(), sines.data());
    }

    // Real input gives mirrored magnitudes, so size / 2 + 1 bins suffice: 5 for size 8. Entries
    // past count keep their input samples.
    const int count = onlyNonNegative ? size / 2 + 1 : size;
    for (int k = 0; k < count; ++k)
        data[k] = (float) std::sqrt (xr[k] * xr[k] + xi[k] * xi[k]);
}
} // namespace wender
