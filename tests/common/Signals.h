#pragma once

// Synthesised test signals and the measurements taken on them, shared by every test and bench.
// Generators take the sample rate and length first, then what shapes the signal.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace wender::test
{
inline constexpr double pi = 3.14159265358979323846;

//==============================================================================
/** One sample of a sine starting at phase 0 (or the phase given). */
inline float sineAt (double sampleRate, double frequency, int n, double amplitude, double phase = 0.0)
{
    return (float) (amplitude * std::sin (2.0 * pi * frequency * n / sampleRate + phase));
}

inline std::vector<float> sine (double sampleRate, int length, double frequency, double amplitude = 0.5,
                                double phase = 0.0)
{
    std::vector<float> s ((size_t) length);
    for (int i = 0; i < length; ++i)
        s[(size_t) i] = sineAt (sampleRate, frequency, i, amplitude, phase);
    return s;
}

inline std::vector<float> whiteNoise (int length, double amplitude, std::uint32_t seed = 1)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> s ((size_t) length);
    for (auto& v : s)
        v = (float) amplitude * dist (rng);
    return s;
}

/** f0 at sample i with a sinusoidal vibrato of the given depth (semitones) and rate (Hz). */
inline double withVibrato (double f0, double semitones, double vibratoHz, int i, double sampleRate)
{
    return f0 * std::pow (2.0, semitones / 12.0 * std::sin (2.0 * pi * vibratoHz * i / sampleRate));
}

//==============================================================================
/** Two-pole resonator at a formant frequency and bandwidth, unity gain near its peak. */
struct Resonator
{
    Resonator() = default;
    Resonator (double f, double bw, double rate) { set (f, bw, rate); }

    void set (double f, double bw, double rate)
    {
        const double r = std::exp (-pi * bw / rate);
        a1 = 2.0 * r * std::cos (2.0 * pi * f / rate);
        a2 = -r * r;
        g = 1.0 - r;
    }
    double process (double x)
    {
        const double y = g * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
    double a1 = 0.0, a2 = 0.0, g = 0.0, y1 = 0.0, y2 = 0.0;
};

/** A flat pulse train (period in samples) through two-pole formant resonators in cascade,
    normalised to the given peak over its second half. */
inline std::vector<float> vowel (double sampleRate, int length, int period, const std::vector<double>& formants,
                                 const std::vector<double>& bandwidths, double peak = 0.5)
{
    std::vector<double> s ((size_t) length, 0.0);
    for (int i = 0; i < length; i += period)
        s[(size_t) i] = 1.0;

    for (size_t f = 0; f < formants.size(); ++f)
    {
        const double r = std::exp (-pi * bandwidths[f] / sampleRate);
        const double c = 2.0 * r * std::cos (2.0 * pi * formants[f] / sampleRate);
        double y1 = 0.0, y2 = 0.0;
        for (auto& v : s)
        {
            const double y = v + c * y1 - r * r * y2;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }

    double maxAbs = 0.0;
    for (int i = length / 2; i < length; ++i)
        maxAbs = std::max (maxAbs, std::abs (s[(size_t) i]));
    std::vector<float> out ((size_t) length);
    for (int i = 0; i < length; ++i)
        out[(size_t) i] = (float) (s[(size_t) i] * peak / maxAbs);
    return out;
}

/** Glottal flow over one period (phase 0..1): a raised-cosine opening to 0.6, then a closing
    that ends abruptly at the period's end, where the pulse excites the formants. */
inline double glottalFlow (double phase)
{
    const double flow = phase < 0.6 ? 0.5 * (1.0 - std::cos (pi * phase / 0.6)) : std::cos (pi * (phase - 0.6) / 0.8);
    return std::max (flow, 0.0);
}

/** A sung "ah": a glottal-flow-derivative pulse train through three formant resonators.
    f0 (Hz) is asked per sample, so pitch can glide or jump; amplitude is the peak level. */
inline std::vector<float> sungVowel (double sampleRate, int length, const std::function<double (int)>& f0,
                                     double amplitude = 0.3)
{
    std::vector<double> raw ((size_t) length);
    Resonator f1 (700.0, 90.0, sampleRate), f2 (1220.0, 110.0, sampleRate), f3 (2600.0, 160.0, sampleRate);
    double phase = 0.0, prevFlow = 0.0, peak = 1e-12;
    for (int i = 0; i < length; ++i)
    {
        const double f = f0 (i);
        double flow = 0.0;
        if (f > 0.0)
        {
            phase += f / sampleRate;
            phase -= std::floor (phase);
            flow = glottalFlow (phase);
        }
        const double src = flow - prevFlow;
        prevFlow = flow;
        const double y = f1.process (src) + 0.6 * f2.process (src) + 0.3 * f3.process (src);
        raw[(size_t) i] = y;
        if (i > sampleRate * 0.05)
            peak = std::max (peak, std::abs (y));
    }
    std::vector<float> out ((size_t) length);
    for (int i = 0; i < length; ++i)
        out[(size_t) i] = (float) (raw[(size_t) i] * amplitude / peak);
    return out;
}

inline std::vector<float> steadyVowel (double sampleRate, int length, double f0, double amplitude = 0.3)
{
    return sungVowel (
        sampleRate, length, [f0] (int) { return f0; }, amplitude);
}

//==============================================================================
/** RMS of x[0, length). */
inline double rms (const float* x, int length)
{
    double sum = 0.0;
    for (int i = 0; i < length; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / std::max (length, 1));
}

/** RMS of x[start, end). */
inline double rms (const std::vector<float>& x, int start, int end) { return rms (x.data() + start, end - start); }

inline double peakAbs (const std::vector<float>& x, int start, int end)
{
    double p = 0.0;
    for (int i = start; i < end; ++i)
        p = std::max (p, (double) std::abs (x[(size_t) i]));
    return p;
}

inline double toDb (double v) { return 20.0 * std::log10 (std::max (v, 1e-30)); }

inline double cents (double f, double reference) { return 1200.0 * std::log2 (f / reference); }

/** Fundamental of x[start, start + length) by the cumulative-mean-normalised difference
    with parabolic refinement; 0 when nothing periodic is found between fmin and fmax. */
inline double estimatePitch (const std::vector<float>& x, double rate, int start, int length, double fmin, double fmax)
{
    const int minLag = (int) std::floor (rate / fmax);
    const int maxLag = (int) std::ceil (rate / fmin) + 1;
    if (start < 0 || start + length + maxLag > (int) x.size())
        return 0.0;
    std::vector<double> d ((size_t) maxLag + 2, 0.0);
    double running = 0.0;
    for (int tau = 1; tau <= maxLag + 1; ++tau)
    {
        double s = 0.0;
        for (int j = start; j < start + length; ++j)
        {
            const double e = (double) x[(size_t) j] - x[(size_t) (j + tau)];
            s += e * e;
        }
        running += s;
        d[(size_t) tau] = running > 0.0 ? s * tau / running : 1.0;
    }
    int best = -1;
    for (int tau = std::max (minLag, 2); tau <= maxLag; ++tau)
    {
        if (d[(size_t) tau] < 0.15)
        {
            best = tau;
            while (best + 1 <= maxLag && d[(size_t) best + 1] < d[(size_t) best])
                ++best;
            break;
        }
    }
    if (best < 0)
        return 0.0;
    const double a = d[(size_t) best - 1], b = d[(size_t) best], c = d[(size_t) best + 1];
    const double den = a - 2.0 * b + c;
    const double delta = std::abs (den) > 1e-15 ? std::clamp (0.5 * (a - c) / den, -0.5, 0.5) : 0.0;
    return rate / (best + delta);
}

/** Median of the frame-wise pitch estimates over [start, end); 0 if fewer than half the frames are pitched. */
inline double medianPitch (const std::vector<float>& x, double rate, int start, int end, double fmin, double fmax,
                           int frame = 0)
{
    if (frame == 0)
        frame = (int) (rate * 0.04);
    std::vector<double> found;
    int frames = 0;
    for (int s = start; s + frame + (int) (rate / fmin) + 2 < end; s += frame / 2, ++frames)
        if (const double f = estimatePitch (x, rate, s, frame, fmin, fmax); f > 0.0)
            found.push_back (f);
    if (found.empty() || (int) found.size() * 2 < frames)
        return 0.0;
    std::nth_element (found.begin(), found.begin() + (long) found.size() / 2, found.end());
    return found[found.size() / 2];
}
} // namespace wender::test
