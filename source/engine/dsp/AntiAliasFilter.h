#pragma once

#include <cmath>

namespace wender
{
/** Two identical Butterworth low-pass biquads in cascade (transposed direct form II),
    cut at 0.42 of the analysis rate before decimation. Shared by the analyser and the pitch tracker. */
class AntiAliasFilter
{
public:
    void prepare (double sampleRate, double analysisRate) noexcept
    {
        const double w = 2.0 * M_PI * 0.42 * analysisRate / sampleRate;
        const double alpha = std::sin (w) / 1.4142;
        const double a0 = 1.0 + alpha;
        const double cw = std::cos (w);
        b0 = b2 = (1.0 - cw) / 2.0 / a0;
        b1 = (1.0 - cw) / a0;
        a1 = -2.0 * cw / a0;
        a2 = (1.0 - alpha) / a0;
        reset();
    }

    void reset() noexcept
    {
        for (auto& s : state)
            s[0] = s[1] = 0.0;
    }

    double process (double x) noexcept
    {
        for (auto& s : state)
        {
            const double y = b0 * x + s[0];
            s[0] = b1 * x - a1 * y + s[1];
            s[1] = b2 * x - a2 * y;
            x = y;
        }
        return x;
    }

    /** Decimation factor for a sample rate: one analysis sample per D input samples, about 12 kHz. */
    static int decimationFor (double sampleRate) noexcept
    {
        const int d = (int) std::lround (sampleRate / 12000.0);
        return d < 1 ? 1 : d;
    }

private:
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double state[2][2] {};
};
} // namespace wender
