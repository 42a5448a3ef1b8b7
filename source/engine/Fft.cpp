#include "Fft.h"

#include <cmath>

namespace wender
{
Fft::Fft (int order)
    : size (1 << order),
      twiddles ((size_t) size / 2),
      bitReversed ((size_t) size),
      work ((size_t) size)
{
    for (int k = 0; k < size / 2; ++k)
        twiddles[(size_t) k] = std::polar (1.0, -2.0 * M_PI * k / size);

    for (int i = 0; i < size; ++i)
    {
        int r = 0;
        for (int b = 0; b < order; ++b)
            if (i & (1 << b))
                r |= 1 << (order - 1 - b);
        bitReversed[(size_t) i] = r;
    }
}

void Fft::performFrequencyOnlyForwardTransform (float* data, bool onlyNonNegative) noexcept
{
    for (int i = 0; i < size; ++i)
        work[(size_t) bitReversed[(size_t) i]] = { (double) data[i], 0.0 };

    for (int half = 1; half < size; half *= 2)
    {
        const int stride = size / (2 * half);
        for (int start = 0; start < size; start += 2 * half)
        {
            for (int k = 0; k < half; ++k)
            {
                auto& a = work[(size_t) (start + k)];
                auto& b = work[(size_t) (start + k + half)];
                const auto t = b * twiddles[(size_t) (k * stride)];
                b = a - t;
                a += t;
            }
        }
    }

    const int count = onlyNonNegative ? size / 2 + 1 : size;
    for (int k = 0; k < count; ++k)
        data[k] = (float) std::abs (work[(size_t) k]);
}
} // namespace wender
