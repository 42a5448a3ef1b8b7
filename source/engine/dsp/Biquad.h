#pragma once

#include "dsp/Double2.h"

#include <algorithm>
#include <cmath>

namespace wender
{
/** Coefficients of one second-order section (a0 normalised to 1), RBJ cookbook forms. */
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    /** Butterworth low-pass at frequency / sampleRate (Q = 0.7071). */
    static BiquadCoefficients lowPass (double frequency, double sampleRate) noexcept
    {
        const double w = 2.0 * M_PI * frequency / sampleRate;
        const double cw = std::cos (w);
        const double alpha = std::sin (w) / 1.4142;
        const double a0 = 1.0 + alpha;
        BiquadCoefficients c;
        c.b0 = c.b2 = (1.0 - cw) / 2.0 / a0;
        c.b1 = (1.0 - cw) / a0;
        c.a1 = -2.0 * cw / a0;
        c.a2 = (1.0 - alpha) / a0;
        return c;
    }

    /** Butterworth high-pass at frequency / sampleRate (Q = 0.7071). */
    static BiquadCoefficients highPass (double frequency, double sampleRate) noexcept
    {
        const double w = 2.0 * M_PI * frequency / sampleRate;
        const double cw = std::cos (w);
        const double alpha = std::sin (w) / 1.4142;
        const double a0 = 1.0 + alpha;
        BiquadCoefficients c;
        c.b0 = c.b2 = (1.0 + cw) / 2.0 / a0;
        c.b1 = -(1.0 + cw) / a0;
        c.a1 = -2.0 * cw / a0;
        c.a2 = (1.0 - alpha) / a0;
        return c;
    }

    /** Peaking equaliser; the centre is kept between 60 Hz and 0.45 of the sample rate. */
    static BiquadCoefficients peak (double centre, double q, double gainDb, double sampleRate) noexcept
    {
        centre = std::min (std::max (centre, 60.0), 0.45 * sampleRate);
        const double w = 2.0 * M_PI * centre / sampleRate;
        const double A = std::pow (10.0, gainDb / 40.0);
        const double alpha = std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha / A;
        BiquadCoefficients c;
        c.b0 = (1.0 + alpha * A) / a0;
        c.b1 = -2.0 * std::cos (w) / a0;
        c.b2 = (1.0 - alpha * A) / a0;
        c.a1 = c.b1;
        c.a2 = (1.0 - alpha / A) / a0;
        return c;
    }
};

/** State of one section in transposed direct form II; coefficients may be shared between channels. */
struct BiquadState
{
    double s1 = 0.0, s2 = 0.0;

    double process (const BiquadCoefficients& c, double x) noexcept
    {
        const double y = c.b0 * x + s1;
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        return y;
    }

    void reset() noexcept { s1 = s2 = 0.0; }
};

/** One section's coefficients, each repeated for two lanes, ready for BiquadStatePair. */
struct BiquadCoefficientPair
{
    alignas (16) double b0[2] { 1.0, 1.0 };
    alignas (16) double b1[2] {}, b2[2] {}, a1[2] {}, a2[2] {};

    BiquadCoefficientPair() = default;
    BiquadCoefficientPair (const BiquadCoefficients& c) noexcept
        : b0 { c.b0, c.b0 }, b1 { c.b1, c.b1 }, b2 { c.b2, c.b2 }, a1 { c.a1, c.a1 }, a2 { c.a2, c.a2 }
    {}
};

/** The states of one section for two channels, side by side so that both channels can run
    through it at once; each lane steps exactly as a BiquadState would. */
struct BiquadStatePair
{
    alignas (16) double s1[2] {};
    alignas (16) double s2[2] {};

    Double2 process (const BiquadCoefficientPair& c, Double2 x) noexcept
    {
        const auto y = Double2::load (c.b0) * x + Double2::load (s1);
        (Double2::load (c.b1) * x - Double2::load (c.a1) * y + Double2::load (s2)).store (s1);
        (Double2::load (c.b2) * x - Double2::load (c.a2) * y).store (s2);
        return y;
    }

    /** One channel alone; the other lane is left as it was. */
    double process (int channel, const BiquadCoefficients& c, double x) noexcept
    {
        const double y = c.b0 * x + s1[channel];
        s1[channel] = c.b1 * x - c.a1 * y + s2[channel];
        s2[channel] = c.b2 * x - c.a2 * y;
        return y;
    }

    void reset() noexcept { s1[0] = s1[1] = s2[0] = s2[1] = 0.0; }
};
} // namespace wender
