#pragma once

#include <vector>

namespace wender
{
/** Radix-2 forward FFT of real input, reporting magnitudes only (unnormalised), as the
    analyser's spectrum needs. Tables and work space are allocated by the constructor. */
class Fft
{
public:
    explicit Fft (int order);

    int getSize() const noexcept { return size; }

    /** data holds 2 x size floats: size real samples in, |X[k]| for k = 0..size - 1 out
        (only k = 0..size / 2 when onlyNonNegative). */
    void performFrequencyOnlyForwardTransform (float* data, bool onlyNonNegative = false) noexcept;

private:
    int size;
    std::vector<double> cosines, sines; // per stage of half-length h: e^(-pi i k / h) for k < h at [h + k]
    std::vector<int> bitReversed;
    std::vector<double> re, im;
};
} // namespace wender
