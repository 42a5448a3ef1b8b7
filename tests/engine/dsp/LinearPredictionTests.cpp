/*
 * Checks the recursion that turns an autocorrelation into prediction coefficients, and the root
 * finder that turns those coefficients into poles. Each test starts from a signal or poles with a
 * known answer and asks for that answer back. Coefficients run from a[0] = 1, with a[k] weighting
 * the sample k steps back.
 */
#include "dsp/LinearPrediction.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>

using namespace wender;

TEST (LinearPrediction, RecoversASecondOrderResonance)
{
    const double radius = 0.95, angle = 0.3;
    // A conjugate pole pair multiplies out to these two coefficients: here a1 is about -1.815 and
    // a2 is 0.9025.
    const double a1 = -2.0 * radius * std::cos (angle), a2 = radius * radius;
    const auto noise = test::whiteNoise (200000, 1.0, 21);
    std::vector<double> x (noise.size());
    for (size_t n = 2; n < x.size(); ++n)
        x[n] = noise[n] - a1 * x[n - 1] - a2 * x[n - 2];

    double r[3] {};
    for (int j = 0; j < 3; ++j)
        for (size_t n = (size_t) j; n < x.size(); ++n)
            r[j] += x[n] * x[n - (size_t) j];

    double a[3] {};
    ASSERT_EQ (LinearPrediction::levinsonDurbin (r, 2, a), 2);
    EXPECT_EQ (a[0], 1.0);
    EXPECT_NEAR (a[1], a1, 0.01);
    EXPECT_NEAR (a[2], a2, 0.01);

    std::complex<double> roots[2];
    LinearPrediction::findRoots (a, 2, roots);
    // The roots are conjugates and may come in either order, so take the one matching the positive
    // angle.
    const auto upper = roots[0].imag() > 0.0 ? roots[0] : roots[1];
    EXPECT_NEAR (std::abs (upper), radius, 0.01);
    EXPECT_NEAR (std::arg (upper), angle, 0.01);
}

TEST (LinearPrediction, StopsWhenThePredictionErrorVanishes)
{
    // A pure cosine's autocorrelation is predicted perfectly at order 2.
    double r[5];
    for (int j = 0; j < 5; ++j)
        r[j] = std::cos (0.7 * j);
    double a[5] {};
    // The return value is the order reached: cos(0.7 j) equals 2 cos(0.7) times the previous value
    // minus the one before, which leaves no error for orders 3 and 4.
    EXPECT_EQ (LinearPrediction::levinsonDurbin (r, 4, a), 2);
}

TEST (LinearPrediction, FindsEveryRootOfAFourteenthOrderModel)
{
    // Seven conjugate pole pairs like a voice's: build the polynomial, then find its roots again.
    std::vector<std::complex<double>> poles;
    for (int i = 0; i < 7; ++i)
    {
        // Radii run from 0.90 to 0.96 and angles from 0.2 to 2.48, below pi, so no pole is real
        // and all 14 differ.
        const auto p = std::polar (0.9 + 0.01 * i, 0.2 + 0.38 * i);
        poles.push_back (p);
        poles.push_back (std::conj (p));
    }
    std::vector<std::complex<double>> poly { 1.0 };
    for (const auto& p : poles)
    {
        std::vector<std::complex<double>> next (poly.size() + 1);
        for (size_t i = 0; i < poly.size(); ++i)
        {
            // Multiplies by one factor: each coefficient keeps its place and adds -p times itself
            // one place later.
            next[i] += poly[i];
            next[i + 1] -= p * poly[i];
        }
        poly = next;
    }
    double a[15];
    for (int i = 0; i <= 14; ++i)
        a[i] = poly[(size_t) i].real();

    std::complex<double> roots[14];
    LinearPrediction::findRoots (a, 14, roots);
    for (const auto& p : poles)
    {
        // Roots come in no agreed order, so each pole is matched with its nearest root.
        double nearest = 1e9;
        for (const auto& z : roots)
            nearest = std::min (nearest, std::abs (z - p));
        EXPECT_LT (nearest, 1e-6) << p;
    }
}
