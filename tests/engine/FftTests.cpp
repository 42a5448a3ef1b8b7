/*
 * Compares the frequency-only forward FFT with a directly summed DFT of the same noise, at a
 * handful of bins.
 */
#include "Fft.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <complex>

using namespace wender;

TEST (Fft, MagnitudesMatchADirectTransform)
{
    Fft fft (10);
    const auto signal = test::whiteNoise (1024, 1.0, 5);
    std::vector<float> data (2048, 0.0f);
    std::copy (signal.begin(), signal.end(), data.begin());
    fft.performFrequencyOnlyForwardTransform (data.data());

    // Bins 513 and 1000 lie above Nyquist (512), so the mirrored upper half must hold magnitudes
    // too.
    for (int k : { 0, 1, 7, 100, 511, 512, 513, 1000 })
    {
        std::complex<double> sum;
        for (int n = 0; n < 1024; ++n)
            sum += (double) signal[(size_t) n] * std::polar (1.0, -2.0 * M_PI * k * n / 1024.0);
        EXPECT_NEAR (data[(size_t) k], std::abs (sum), 1e-3 * std::max (1.0, std::abs (sum))) << k;
    }
}
