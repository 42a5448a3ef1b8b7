#pragma once

#include <cmath>
#include <complex>

namespace wender
{
/** All-pole modelling helpers for the formant analysis. */
struct LinearPrediction
{
    static constexpr int maxOrder = 14;

    /** Levinson-Durbin recursion on autocorrelation r[0..order]. Writes a[0..] with a[0] = 1
        for A(z) = 1 + a1 z^-1 + ...; stops early when the prediction error is no longer
        positive. Returns the order reached. */
    static int levinsonDurbin (const double* r, int order, double* a) noexcept;

    /** Roots of z^order + a[1] z^(order-1) + ... + a[order] by Durand-Kerner iteration.
        Writes order roots. Warm: roots[0 .. order) already hold distinct starting points (a
        neighbouring frame's roots), which usually converge in a few sweeps; at most maxSweeps.
        Returns false when the corrections did not fall below the tolerance. */
    static bool findRoots (const double* a, int order, std::complex<double>* roots, bool warm = false,
                           int maxSweeps = 100) noexcept;

    /** |z| without the cost of hypot where the squares neither overflow nor underflow. */
    static double magnitude (std::complex<double> z) noexcept
    {
        const double n = z.real() * z.real() + z.imag() * z.imag();
        return n > 1e-290 && n < 1e290 ? std::sqrt (n) : std::abs (z);
    }
};
} // namespace wender
