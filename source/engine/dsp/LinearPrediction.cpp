#include "dsp/LinearPrediction.h"

#include <algorithm>
#include <cmath>

namespace wender
{
int LinearPrediction::levinsonDurbin (const double* r, int order, double* a) noexcept
{
    double previous[maxOrder + 1] {};
    a[0] = 1.0;
    for (int i = 1; i <= order; ++i)
        a[i] = 0.0;

    double error = r[0];
    for (int i = 1; i <= order; ++i)
    {
        double acc = r[i];
        for (int j = 1; j < i; ++j)
            acc += a[j] * r[i - j];
        const double k = -acc / error;

        std::copy (a, a + i, previous);
        for (int j = 1; j < i; ++j)
            a[j] = previous[j] + k * previous[i - j];
        a[i] = k;

        error *= 1.0 - k * k;
        if (error <= 0.0)
            return i;
    }
    return order;
}

bool LinearPrediction::findRoots (const double* a, int order, std::complex<double>* roots, bool warm,
                                  int maxSweeps) noexcept
{
    using C = std::complex<double>;
    if (! warm)
    {
        const C seed (0.4, 0.9);
        C power (1.0, 0.0);
        for (int k = 0; k < order; ++k)
        {
            roots[k] = power;
            power *= seed;
        }
    }

    // Products written out: std::complex's operator* checks for infinities on every call.
    const auto multiply = [] (C x, C y) {
        return C (x.real() * y.real() - x.imag() * y.imag(), x.real() * y.imag() + x.imag() * y.real());
    };

    const auto evaluate = [a, order, multiply] (C z) {
        C p (1.0, 0.0);
        for (int i = 1; i <= order; ++i)
            p = multiply (p, z) + a[i];
        return p;
    };

    for (int sweep = 0; sweep < maxSweeps; ++sweep)
    {
        double largest = 0.0;
        for (int k = 0; k < order; ++k)
        {
            C product (1.0, 0.0);
            for (int j = 0; j < k; ++j)
                product = multiply (product, roots[k] - roots[j]);
            for (int j = k + 1; j < order; ++j)
                product = multiply (product, roots[k] - roots[j]);
            // magnitude (product) < 1e-300, without a square root on the way to the division
            // where magnitude takes one: then it is at least 1e-145.
            const double norm = product.real() * product.real() + product.imag() * product.imag();
            C correction;
            if (norm > 1e-290 && norm < 1e290)
            {
                // The quotient through the conjugate: std::complex's division guards against
                // overflow the norm here cannot reach, through a library call on every root.
                const C p = evaluate (roots[k]);
                correction = C ((p.real() * product.real() + p.imag() * product.imag()) / norm,
                                (p.imag() * product.real() - p.real() * product.imag()) / norm);
            }
            else
            {
                if (std::abs (product) < 1e-300)
                    product = C (1e-12, 0.0);
                correction = evaluate (roots[k]) / product;
            }
            roots[k] -= correction;
            largest = std::max (largest, magnitude (correction));
        }
        if (largest < 1e-10)
            return true;
    }
    return false;
}
} // namespace wender
