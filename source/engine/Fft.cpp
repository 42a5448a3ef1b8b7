/*
 * Computes the magnitude spectrum of real samples with an in-place radix-2 FFT in double
 * precision. The constructor sizes the tables and work buffers, so a transform allocates nothing,
 * but it overwrites those buffers, so calls on one object must not overlap.
 */
#include "Fft.h"

#include <cmath>

namespace wender
{
Fft::Fft (int order)
    : size (1 << order),
      cosines ((size_t) size / 2),
      sines ((size_t) size / 2),
      bitReversed ((size_t) size),
      re ((size_t) size),
      im ((size_t) size)
{
    for (int k = 0; k < size / 2; ++k)
    {
        cosines[(size_t) k] = std::cos (2.0 * M_PI * k / size);
        sines[(size_t) k] = -std::sin (2.0 * M_PI * k / size);
    }

    for (int i = 0; i < size; ++i)
    {
        int r = 0;
        // Mirrors the low order bits of i: with order 3, 1 (001) maps to 4 (100).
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
    for (int i = 0; i < size; ++i)
    {
        xr[bitReversed[(size_t) i]] = data[i];
        xi[i] = 0.0;
    }

    for (int half = 1; half < size; half *= 2)
    {
        // For size 8, half = 1, 2, 4 gives stride 4, 2, 1, keeping k * stride inside the
        // half-length tables.
        const int stride = size / (2 * half);
        for (int start = 0; start < size; start += 2 * half)
        {
            for (int k = 0; k < half; ++k)
            {
                const int a = start + k, b = a + half;
                const double wr = cosines[(size_t) (k * stride)], wi = sines[(size_t) (k * stride)];
                const double tr = xr[b] * wr - xi[b] * wi;
                const double ti = xr[b] * wi + xi[b] * wr;
                // b is written first because it needs the old a.
                xr[b] = xr[a] - tr;
                xi[b] = xi[a] - ti;
                xr[a] += tr;
                xi[a] += ti;
            }
        }
    }

    // Real input makes the upper bins mirror the lower ones. With size 8, onlyNonNegative writes
    // data[0] to data[4] and leaves input samples in the rest; magnitudes are not divided by size.
    const int count = onlyNonNegative ? size / 2 + 1 : size;
    for (int k = 0; k < count; ++k)
        data[k] = (float) std::sqrt (xr[k] * xr[k] + xi[k] * xi[k]);
}
} // namespace wender
