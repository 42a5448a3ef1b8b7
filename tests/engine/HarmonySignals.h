#pragma once

// Synthesised test signals and measurements shared by the harmony engine tests.

#include "EngineParams.h"
#include "voices/HarmonyEngine.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace wender::htest
{
inline constexpr double pi = 3.14159265358979323846;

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

/** Glottal flow over one period (phase 0..1): a raised-cosine opening to 0.6, then a closing
    that ends abruptly at the period's end, where the pulse excites the formants. */
inline double glottalFlow (double phase)
{
    const double flow = phase < 0.6 ? 0.5 * (1.0 - std::cos (pi * phase / 0.6)) : std::cos (pi * (phase - 0.6) / 0.8);
    return std::max (flow, 0.0);
}

/** A sung "ah": a glottal-flow-derivative pulse train through three formant resonators.
    f0 (Hz) is asked per sample, so pitch can glide or jump; amplitude is the peak level. */
inline std::vector<float> sungVowel (double rate, int numSamples, const std::function<double (int)>& f0,
                                     double amplitude = 0.3)
{
    std::vector<double> raw ((size_t) numSamples);
    Resonator f1 (700.0, 90.0, rate), f2 (1220.0, 110.0, rate), f3 (2600.0, 160.0, rate);
    double phase = 0.0, prevFlow = 0.0, peak = 1e-12;
    for (int i = 0; i < numSamples; ++i)
    {
        const double f = f0 (i);
        double flow = 0.0;
        if (f > 0.0)
        {
            phase += f / rate;
            phase -= std::floor (phase);
            flow = glottalFlow (phase);
        }
        const double src = flow - prevFlow;
        prevFlow = flow;
        const double y = f1.process (src) + 0.6 * f2.process (src) + 0.3 * f3.process (src);
        raw[(size_t) i] = y;
        if (i > rate * 0.05)
            peak = std::max (peak, std::abs (y));
    }
    std::vector<float> out ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = (float) (raw[(size_t) i] * amplitude / peak);
    return out;
}

inline std::vector<float> steadyVowel (double rate, int numSamples, double f0, double amplitude = 0.3)
{
    return sungVowel (
        rate, numSamples, [f0] (int) { return f0; }, amplitude);
}

inline std::vector<float> sine (double rate, int numSamples, double f, double amplitude = 0.3)
{
    std::vector<float> out ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = (float) (amplitude * std::sin (2.0 * pi * f * i / rate));
    return out;
}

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

inline double cents (double f, double reference) { return 1200.0 * std::log2 (f / reference); }

inline double rms (const std::vector<float>& x, int start, int end)
{
    double s = 0.0;
    for (int i = start; i < end; ++i)
        s += (double) x[(size_t) i] * x[(size_t) i];
    return std::sqrt (s / std::max (1, end - start));
}

inline double peakAbs (const std::vector<float>& x, int start, int end)
{
    double p = 0.0;
    for (int i = start; i < end; ++i)
        p = std::max (p, (double) std::abs (x[(size_t) i]));
    return p;
}

/** Quiet, plain settings: every voice off, lead silent, no humanize, vibrato or glide. */
inline EngineParams plainParams (int mode = 1)
{
    EngineParams p;
    p.mode = mode;
    p.leadDb = -60.0f;
    p.voicesDb = 0.0f;
    p.humanize = 0.0f;
    p.vibrato = 0.0f;
    p.glideMs = 0.0f;
    p.width = 0.0f;
    p.voicing = 0;
    return p;
}

/** Runs a mono signal through the engine in blocks; returns channel 0. onBlock may change params. */
inline std::vector<float> renderMono (HarmonyEngine& engine, const std::vector<float>& in, EngineParams params,
                                      int blockSize = 512, const std::function<void (int, EngineParams&)>& onBlock = {})
{
    std::vector<float> buf (in);
    for (int start = 0; start < (int) buf.size(); start += blockSize)
    {
        const int n = std::min (blockSize, (int) buf.size() - start);
        if (onBlock)
            onBlock (start, params);
        float* ch[1] { buf.data() + start };
        engine.process (ch, 1, n, params);
    }
    return buf;
}
} // namespace wender::htest
