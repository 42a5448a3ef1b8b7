#include "voices/PitchMarks.h"

#include "InputRange.h"
#include "dsp/LagSums.h"

#include <algorithm>
#include <cmath>

namespace wender
{
namespace
{
/** Dot products of ref[0..n) with seg[l..l + n) for l = 0 .. L - 1. */
template <int L>
void dotProducts (const double* ref, const double* seg, int n, double* out) noexcept
{
    lagsums::sum<L, lagsums::Term::product, 1, false> (ref, seg, n, out);
}
} // namespace

void PitchMarks::prepare (double rate, int latencySamples)
{
    sampleRate = rate;
    latency = latencySamples;
    maxPeriod = longestPeriodFor (rate, lowVoice); // the longest of any range: the buffers hold every one
    defaultPeriod = (int) std::lround (rate / 180.0);
    holdSamples = (int) std::lround (0.04 * rate);
    const auto half = (size_t) (2 * maxPeriod + 16);
    even.assign (half, 0.0);
    odd.assign (half, 0.0);
    evenEnergy.assign (half + 1, 0.0);
    oddEnergy.assign (half + 1, 0.0);
    reset();
}

void PitchMarks::setRange (int longestPeriod, int latencySamples) noexcept
{
    maxPeriod = std::min (longestPeriod, (int) even.size() / 2 - 8);
    latency = latencySamples;
    // The period and the search window are worked out afresh for the new limits; the marks stay.
    roundedFrom = -1.0;
    geometryPeriod = 0;
}

void PitchMarks::reset() noexcept
{
    markCount = 0;
    lastMark = 0;
    lastFractional = 0.0;
    lastChosenPeriod = 0;
    rememberedPeriod = 0.0;
    rememberedAt = 0;
    haveRemembered = false;
    cachedPitch = cachedPeriod = 0.0;
    roundedFrom = 0.0;
    rounded = defaultPeriod;
    geometryPeriod = windowHalf = windowMin = windowMax = 0;
    anchoredMarks = 0;
}

void PitchMarks::append (std::int64_t position, double fractional) noexcept
{
    auto& m = marks[markCount & (ringSize - 1)];
    m.period = (int) (position - lastMark);
    m.position = position;
    lastMark = position;
    lastFractional = fractional;
    ++markCount;
}

bool PitchMarks::newestAtOrBefore (std::int64_t bound, PitchMark& out, int* following) const noexcept
{
    const std::int64_t oldest = std::max ((std::int64_t) 0, markCount - (ringSize - 1));
    for (std::int64_t i = markCount - 1; i >= oldest; --i)
    {
        const auto& m = marks[i & (ringSize - 1)];
        if (m.position <= bound)
        {
            out = m;
            if (following != nullptr)
                *following = i + 1 < markCount ? marks[(i + 1) & (ringSize - 1)].period : 0;
            return true;
        }
    }
    return false;
}

void PitchMarks::correlateNeighbours (const SampleRing& mono, std::int64_t a, std::int64_t b, int half, double& before,
                                      double& at, double& after) noexcept
{
    // Normalised correlations of the periods around a and around b - 1, b and b + 1, in one pass.
    double ab[3] {}, bb[3] {}, aa = 0.0;
    for (int o = -half; o <= half; ++o)
    {
        const double x = mono[a + o];
        aa += x * x;
        for (int k = 0; k < 3; ++k)
        {
            const double y = mono[b + o + k - 1];
            ab[k] += x * y;
            bb[k] += y * y;
        }
    }
    double c[3];
    for (int k = 0; k < 3; ++k)
    {
        const double e = aa * bb[k];
        c[k] = e > 0.0 ? ab[k] / std::sqrt (e) : 0.0;
    }
    before = c[0];
    at = c[1];
    after = c[2];
}

void PitchMarks::setPeriod (double Pc) noexcept
{
    // Pc changes only with a new detection, so its rounding is kept.
    roundedFrom = Pc;
    rounded = Pc > 0.0 ? std::clamp ((int) std::lround (Pc), 8, maxPeriod) : defaultPeriod;
}

void PitchMarks::setGeometry (int P) noexcept
{
    // The search window for a period, recomputed only when the period changes.
    geometryPeriod = P;
    windowHalf = P / 2;
    windowMin = std::max (8, windowHalf);
    windowMax = std::min (latency + windowHalf - (int) std::ceil (P / 0.70710678) - 4, (int) (2.2 * P));
    windowMax = std::max (windowMax, P + P / 4);
}

void PitchMarks::placeMark (const SampleRing& mono, double Pc, int P) noexcept
{
    const int half = windowHalf, minDist = windowMin, maxDist = windowMax;
    if (Pc <= 0.0)
    {
        append (lastMark + P, lastFractional + P);
        lastChosenPeriod = 0;
        anchoredMarks = 0;
        return;
    }

    const int d = choose (mono, P, half, minDist, maxDist);
    if (d <= 0)
    {
        // No usable correlation peak: step on at the expected period.
        append (lastMark + P, lastFractional + P);
        lastChosenPeriod = P;
        anchoredMarks = 0;
        return;
    }

    // The first marks of a correlated run go on the centre of the period's energy, where the
    // glottal pulse is; later marks are drawn gently back to it (and a mark that has drifted far
    // goes back at once). A grain centred between two pulses overlap-adds to a different level,
    // so without this a voice's loudness would depend on where its note happened to start.
    const double pulse = pulseNear (mono, lastMark + d, P);
    const bool hasPulse = ! std::isnan (pulse);
    if (hasPulse && (anchoredMarks < anchorMarks || std::abs (pulse - (double) (lastMark + d)) > P / 6))
    {
        const double at = std::max (pulse, (double) (lastMark + 8));
        append (std::llround (at), at);
        lastChosenPeriod = d;
        anchoredMarks = std::min (anchoredMarks + 1, anchorMarks);
        return;
    }

    double fractional = lastFractional + d;
    if (d - 1 >= minDist && d + 1 <= maxDist)
    {
        double cm, c0, cp;
        correlateNeighbours (mono, lastMark, lastMark + d, half, cm, c0, cp);
        const double den = cm - 2.0 * c0 + cp;
        fractional += den < 0.0 ? std::clamp (0.5 * (cm - cp) / den, -0.5, 0.5) : 0.0;
    }
    if (hasPulse)
        fractional += pulsePull * (pulse - fractional);
    append (std::llround (fractional), fractional);
    lastChosenPeriod = d;
}

double PitchMarks::pulseNear (const SampleRing& mono, std::int64_t centre, int P) noexcept
{
    // The circular centre of the energy over the period before the centre, taken one period on
    // where that lies nearer: unlike the strongest sample it does not jump between two pulses
    // of nearly equal strength. A rotating phasor stands in for a sine and cosine per sample.
    const double step = 2.0 * M_PI / P;
    const double rc = std::cos (step), rs = std::sin (step);
    double c = 0.0, s = 0.0, pc = 1.0, ps = 0.0, energy = 0.0;
    const std::int64_t from = centre - P;
    for (int k = 0; k < P; ++k)
    {
        const double x = mono[from + k];
        energy += x * x;
        c += x * x * pc;
        s += x * x * ps;
        const double next = pc * rc - ps * rs;
        ps = pc * rs + ps * rc;
        pc = next;
    }
    // A sine's energy peaks twice a period and has no centre: the marks are left as they are.
    if (! (std::sqrt (c * c + s * s) > 0.2 * energy))
        return std::nan ("");
    double phase = std::atan2 (s, c) / step;
    if (phase < 0.0)
        phase += P;
    const double first = (double) from + phase;
    return first + P * std::round (((double) centre - first) / P);
}

void PitchMarks::coarse (int d, int half, int count, double* out) const noexcept
{
    const int start = d / 2;
    const double* seg = (d & 1) != 0 ? odd.data() + start : even.data() + start;
    const double* energy = (d & 1) != 0 ? oddEnergy.data() : evenEnergy.data();
    const int n = half + 1;

    double ab[coarseBatch];
    if (count == coarseBatch)
        dotProducts<coarseBatch> (even.data(), seg, n, ab);
    else
        for (int k = 0; k < count; ++k)
            dotProducts<1> (even.data(), seg + k, n, ab + k);

    for (int k = 0; k < count; ++k)
    {
        const double e = referenceEnergy * (energy[start + k + n] - energy[start + k]);
        out[k] = e > 0.0 ? ab[k] / std::sqrt (e) : 0.0;
    }
}

int PitchMarks::choose (const SampleRing& mono, int P, int half, int minDist, int maxDist) noexcept
{
    const std::int64_t base = lastMark - half;
    const int span = maxDist + 2 * half + 2;
    double evenSum = 0.0, oddSum = 0.0;
    evenEnergy[0] = oddEnergy[0] = 0.0;
    for (int k = 0; k < (span + 1) / 2; ++k)
    {
        const double e = mono[base + 2 * k];
        const double o = 2 * k + 1 < span ? (double) mono[base + 2 * k + 1] : 0.0;
        even[(size_t) k] = e;
        odd[(size_t) k] = o;
        evenSum += e * e;
        oddSum += o * o;
        evenEnergy[(size_t) k + 1] = evenSum;
        oddEnergy[(size_t) k + 1] = oddSum;
    }
    referenceEnergy = evenEnergy[(size_t) half + 1];

    // Local maxima of the coarse correlation over the candidate distances.
    int numPeaks = 0;
    double prev2 = 0.0, prev1 = 0.0;
    int steps = 0;
    for (int d = minDist; d <= maxDist && steps < 4096;)
    {
        // Neighbouring distances of one parity are worked out together.
        double values[coarseBatch];
        const int count = std::min ({ coarseBatch, (maxDist - d) / 2 + 1, 4096 - steps });
        coarse (d, half, count, values);
        for (int k = 0; k < count; ++k, d += 2, ++steps)
        {
            const double v = values[k];
            if (steps >= 2 && prev1 > prev2 && prev1 >= v && numPeaks < maxPeaks)
                peaks[numPeaks++] = { d - 2, prev1 };
            prev2 = prev1;
            prev1 = v;
        }
    }
    if (numPeaks == 0)
        return 0;

    double vmax = -1.0;
    for (int i = 0; i < numPeaks; ++i)
    {
        auto& p = peaks[i];
        for (int dd : { p.distance - 1, p.distance + 1 })
        {
            double v;
            coarse (dd, half, 1, &v);
            if (v > p.value)
                p = { dd, v };
        }
        vmax = std::max (vmax, p.value);
    }
    if (vmax < 0.5)
        return 0;

    int cand[maxPeaks];
    int numCand = 0;
    for (int i = 0; i < numPeaks; ++i)
        if (peaks[i].value >= 0.85 * vmax)
            cand[numCand++] = i;

    const auto isMultiple = [] (double r) { return r >= 1.85 && std::abs (r - std::round (r)) <= 0.15; };
    const auto distanceToP = [P] (const Peak& p) { return std::abs (std::log ((double) p.distance / P)); };

    int a = -1, b = -1;
    for (int ci = 0; ci < numCand; ++ci)
    {
        const auto& p2 = peaks[cand[ci]];
        if (a < 0 || distanceToP (p2) < distanceToP (peaks[a]))
            a = cand[ci];

        bool dropped = false;
        for (int cj = 0; cj < numCand && ! dropped; ++cj)
        {
            const auto& p1 = peaks[cand[cj]];
            dropped = p1.distance < p2.distance && isMultiple ((double) p2.distance / p1.distance)
                      && p1.value >= 0.9 * p2.value;
        }
        if (! dropped && (b < 0 || distanceToP (p2) < distanceToP (peaks[b])))
            b = cand[ci];
    }

    const auto& pa = peaks[a];
    const auto& pb = peaks[b];
    if (a != b && pa.distance > pb.distance && isMultiple ((double) pa.distance / pb.distance)
        && pb.value >= 0.97 * pa.value)
        return pb.distance;

    if (distanceToP (pb) > std::log (1.3) && std::abs (pb.distance - lastChosenPeriod) <= 0.3 * P
        && pa.value >= 0.9 * pb.value)
        return pa.distance;

    return pb.distance;
}
} // namespace wender
