#include "dsp/Fft.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <complex>

using namespace wender;

namespace
{
/** Compares the transform of a 1024-sample input with a direct DFT at a spread of bins. */
void expectDirectTransform (const std::vector<float>& input)
{
    Fft fft (10);
    std::vector<float> data (2048, 0.0f);
    std::copy (input.begin(), input.end(), data.begin());
    fft.performFrequencyOnlyForwardTransform (data.data());

    for (int k : { 0, 1, 7, 100, 511, 512, 513, 1000 })
    {
        std::complex<double> sum;
        for (int n = 0; n < 1024; ++n)
            sum += (double) input[(size_t) n] * std::polar (1.0, -2.0 * M_PI * k * n / 1024.0);
        EXPECT_NEAR (data[(size_t) k], std::abs (sum), 1e-3 * std::max (1.0, std::abs (sum))) << k;
    }
}
} // namespace

TEST (Fft, MagnitudesMatchADirectTransform) { expectDirectTransform (test::whiteNoise (1024, 1.0, 5)); }

TEST (Fft, ZeroPaddedInputMatchesADirectTransform)
{
    // The analyser's frames fill only the lower part; the upper half being zero takes a short
    // cut through the first stage, a single sample there must not.
    const auto noise = test::whiteNoise (1024, 1.0, 6);
    for (int length : { 384, 512, 513 })
    {
        std::vector<float> input (1024, 0.0f);
        std::copy (noise.begin(), noise.begin() + length, input.begin());
        SCOPED_TRACE (length);
        expectDirectTransform (input);
    }

    std::vector<float> stray (1024, 0.0f);
    std::copy (noise.begin(), noise.begin() + 384, stray.begin());
    stray[900] = 0.5f;
    SCOPED_TRACE ("one sample in the upper half");
    expectDirectTransform (stray);
}
