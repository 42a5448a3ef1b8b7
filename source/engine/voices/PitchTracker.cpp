#include "voices/PitchTracker.h"

#include "InputRange.h"
#include "dsp/LagSums.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace wender
{
namespace
{
/** Sums of (x[j] - x[j - tau - l])^2 over j in [from, to) for the lags tau .. tau + L - 1. */
template <int L>
void squaredDifferences (const double* x, int from, int to, int tau, double* out) noexcept
{
    lagsums::sum<L, lagsums::Term::squaredDifference, -1, false> (x + from, x + from - tau, to - from, out);
}
} // namespace

void PitchTracker::prepare (double rate) noexcept
{
    sampleRate = rate;
    decimation = AntiAliasFilter::decimationFor (rate);
    analysisRate = rate / decimation;
    holdSamples = (int) std::lround (0.04 * rate);
    filter.prepare (rate, analysisRate);
    setLimits (inputRanges[lowVoice].lowestHz, inputRanges[lowVoice].highestHz);
    reset();
}

void PitchTracker::setLimits (double lowest, double highest) noexcept
{
    lowestHz = lowest;
    highestHz = highest;
    minLag = std::max (2, (int) std::floor (analysisRate / highest));
    maxLag = std::min (256, (int) std::ceil (analysisRate / lowest));
    // Lags down to 50 Hz, whatever the range, so a note below it is told from one inside.
    extendedLag = std::max (maxLag, std::min (ringSize - maxLag - 2, (int) std::ceil (analysisRate / 50.0)));
}

void PitchTracker::setRange (double lowest, double highest) noexcept
{
    setLimits (lowest, highest);
    // What the last detections chose was chosen among other lags; the ring and the history stay.
    currentLag = maxLag / 2;
    previousLag = 0;
    octaveHold = 0;
    medianIndex = 0;
    medianCount = 0;
    if (result.voiced && (result.pitch < lowest || result.pitch > highest))
        result = { 0.0, 0.0, result.rms, false };
}

void PitchTracker::reset() noexcept
{
    filter.reset();
    decimationCounter = 0;
    std::fill (std::begin (ring), std::end (ring), 0.0f);
    writeIndex = 0;
    hopCounter = 0;
    currentLag = maxLag / 2;
    previousLag = 0;
    octaveHold = 0;
    medianIndex = 0;
    medianCount = 0;
    result = {};
    historyCount = 0;
    lastStamp = 0;
}

bool PitchTracker::push (float mono, std::int64_t pos) noexcept
{
    const double filtered = filter.process (mono);
    if (++decimationCounter < decimation)
        return false;

    decimationCounter = 0;
    ring[writeIndex] = (float) filtered;
    writeIndex = (writeIndex + 1) & (ringSize - 1);
    if (++hopCounter <= 63)
        return false;

    hopCounter = 0;
    detect (pos);
    appendHistory (pos);
    return true;
}

void PitchTracker::setUnvoiced (double rms) noexcept
{
    result = { 0.0, 0.0, rms, false };
    currentLag = maxLag / 2;
    previousLag = 0;
    octaveHold = 0;
}

void PitchTracker::detect (std::int64_t) noexcept
{
    const int W = maxLag;
    double energy = 0.0;
    for (int j = 0; j < ringSize; ++j)
    {
        x[j] = ring[(writeIndex + j) & (ringSize - 1)];
        energy += x[j] * x[j];
    }
    const double rms = std::sqrt (energy / ringSize);
    if (rms < 0.0002)
    {
        setUnvoiced (0.0);
        return;
    }

    // Cumulative-mean-normalised difference over the newest W samples, worked out only as far
    // as the search below looks: once a dip has been found and followed, longer lags are unused.
    computedLag = 0;
    running = 0.0;
    dn[0] = 1.0;

    // A clean dip at a lag shorter than minLag is a pitch above the range; without this the
    // dip at twice that lag would report it an octave (or more) too low. Unless the dip at
    // twice the lag is much deeper: then it is the second harmonic of an in-range note.
    // Between whole lags a short period's dip is sampled shallower than it is: a local minimum
    // counts by its interpolated depth.
    differencesUpTo (minLag);
    for (int tau = 2; tau < minLag; ++tau)
    {
        const bool bottom = dn[tau] <= dn[tau - 1] && dn[tau] <= dn[tau + 1];
        if (dn[tau] < 0.12 || (bottom && dn[tau] < 0.4 && dipDepth (tau) < 0.12))
        {
            // The double may itself lie above the range: it then answers the same question.
            for (int lag = dipBottom (tau, 2, minLag - 1);;)
            {
                const int twice = deeperAtDouble (lag);
                if (twice <= lag)
                {
                    setUnvoiced (rms);
                    return;
                }
                if (twice >= minLag)
                    break;
                lag = twice;
            }
            break;
        }
    }

    int best = -1;
    for (int tau = minLag; tau <= W; ++tau)
    {
        differencesUpTo (tau + 1);
        const bool bottom = tau < W && dn[tau] <= dn[tau - 1] && dn[tau] <= dn[tau + 1];
        if (dn[tau] < 0.12 || (bottom && dn[tau] < 0.4 && dipDepth (tau) < 0.12))
        {
            // Follow the dip down to its bottom.
            best = tau;
            for (; best + 1 <= W; ++best)
            {
                differencesUpTo (best + 1);
                if (! (dn[best + 1] < dn[best]))
                    break;
            }
            break;
        }
    }

    const bool crossed = best >= 0;
    if (! crossed)
    {
        best = minLag;
        for (int tau = minLag + 1; tau <= W; ++tau)
            if (dn[tau] < dn[best])
                best = tau;
    }

    // A dip at half the lag means the lag found is a multiple of the true period. A half lag
    // far shallower than the lag itself is a strong second harmonic instead, so the absolute
    // allowance is capped at twice the lag's own depth.
    for (int pass = 0; pass < 2; ++pass)
    {
        const int h = best / 2;
        if (h <= minLag + 1)
            break;
        const int lo = std::max (h - 2, minLag + 1);
        const int hi = std::min (h + 2, W - 1);
        int cand = lo;
        for (int tau = lo + 1; tau <= hi; ++tau)
            if (dn[tau] < dn[cand])
                cand = tau;
        const double depth = dipDepth (best);
        if (dipDepth (cand) >= std::max (1.6 * depth, std::min (0.2, 2.0 * depth)))
            break;
        best = cand;
    }

    // The other way: a dip much deeper at twice the lag means the lag is half the period (the
    // second harmonic outweighs the first).
    if (const int twice = deeperAtDouble (best); twice > 0)
        best = twice;

    // A lag in the lower half of the range may be a side dip of a deeper one just beyond it:
    // a pitch below the range, which must not be reported as the nearest pitch inside it.
    // (A clean dip, below 0.02, is taken as it is: nothing beyond can be much deeper.)
    if (best > W / 2 && best < W && dn[best] > 0.02)
    {
        for (int tau = W + 1; tau <= extendedLag; ++tau)
        {
            differencesUpTo (tau);
            if (dn[tau] < 0.5 * dn[best])
            {
                setUnvoiced (rms);
                return;
            }
        }
    }

    if (best >= W || best < minLag)
    {
        setUnvoiced (rms);
        return;
    }

    if (! crossed && previousLag > 0)
    {
        const double r = (double) best / previousLag;
        if ((std::abs (r - 2.0) <= 0.15 || std::abs (r - 3.0) <= 0.15) && ++octaveHold <= 8)
        {
            // A sudden octave drop on a weak frame is held off for a while.
            result = { 0.0, 0.0, rms, false };
            currentLag = W / 2;
            medianIndex = 0;
            medianCount = 0;
            return;
        }
    }
    octaveHold = 0;

    differencesUpTo (best + 1);
    const double a = dn[best - 1], b = dn[best], c = dn[best + 1];
    const double den = a - 2.0 * b + c;
    const double delta = std::abs (den) <= 1e-12 ? 0.0 : std::clamp (0.5 * (a - c) / den, -0.5, 0.5);
    double f = analysisRate / (best + delta);
    const bool voiced = f >= lowestHz && f <= highestHz && b < 0.3;

    if (voiced)
    {
        currentLag = previousLag = best;
        medianRing[medianIndex] = f;
        medianIndex = (medianIndex + 1) % 3;
        medianCount = std::min (medianCount + 1, 3);
        if (medianCount == 3)
            f = std::max (std::min (medianRing[0], medianRing[1]),
                          std::min (std::max (medianRing[0], medianRing[1]), medianRing[2]));
    }
    else
    {
        currentLag = W / 2;
        previousLag = 0;
        medianIndex = 0;
        medianCount = 0;
        f = 0.0;
    }
    result = { f, std::clamp (1.0 - b, 0.0, 1.0), rms, voiced };
}

int PitchTracker::dipBottom (int lag, int from, int to) noexcept
{
    differencesUpTo (std::min (lag + 1, to));
    while (lag > from && dn[lag - 1] < dn[lag])
        --lag;
    while (lag < to)
    {
        differencesUpTo (lag + 1);
        if (! (dn[lag + 1] < dn[lag]))
            break;
        ++lag;
    }
    return lag;
}

double PitchTracker::dipDepth (int lag) noexcept
{
    // At short lags the period falls between whole lags, and the sampled value overstates how
    // shallow the dip is by more than the dips being compared differ. The raw difference is
    // worked out again at the lag the parabola puts the bottom at (cubic interpolation of the
    // window's past), and the normalised value scaled by it.
    if (lag < 2 || lag + 2 > ringSize - maxLag || lag + 1 > extendedLag)
        return dn[lag];
    differencesUpTo (lag + 1);
    const double a = dn[lag - 1], b = dn[lag], c = dn[lag + 1];
    const double den = a - 2.0 * b + c;
    if (den <= 1e-12 || a < b || c < b || b <= 0.0)
        return b;
    const double delta = std::clamp (0.5 * (a - c) / den, -0.5, 0.5);
    const int whole = lag + (delta < 0.0 ? -1 : 0);
    const double f = delta < 0.0 ? 1.0 + delta : delta; // x (j - lag - delta) = x (i - f), i = j - whole
    double atLag = 0.0, atBottom = 0.0;
    for (int j = ringSize - maxLag; j < ringSize; ++j)
    {
        const double e = x[j] - x[j - lag];
        atLag += e * e;
        const double* p = x + (j - whole - 2); // p[0..3] = x[i - 2 .. i + 1], i = j - whole
        const double y =
            p[2]
            + 0.5 * f
                  * ((p[1] - p[3])
                     + f * ((2.0 * p[3] - 5.0 * p[2] + 4.0 * p[1] - p[0]) + f * (3.0 * (p[2] - p[1]) + p[0] - p[3])));
        const double g = x[j] - y;
        atBottom += g * g;
    }
    return atLag > 0.0 ? std::min (b, b * atBottom / atLag) : b;
}

int PitchTracker::deeperAtDouble (int tau) noexcept
{
    // Only a dip of some depth can be judged: shallower than 0.05, both are clean and their ratio
    // is noise and the error of the interpolation between whole lags.
    const double depth = dipDepth (tau);
    if (depth <= 0.05)
        return 0;
    const int lo = std::max (2 * tau - 2, 2), hi = std::min (2 * tau + 2, extendedLag - 1);
    if (lo > hi)
        return 0;
    differencesUpTo (hi + 1);
    int cand = lo;
    for (int t = lo + 1; t <= hi; ++t)
        if (dn[t] < dn[cand])
            cand = t;
    cand = dipBottom (cand, lo, extendedLag - 1);
    return dipDepth (cand) < 0.5 * depth ? cand : 0;
}

void PitchTracker::differencesUpTo (int tau) noexcept
{
    // Four lags share one pass over the window so their sums run side by side; each lag's
    // sum is the same however the lags are grouped.
    const int W = maxLag;
    const int top = extendedLag;
    tau = std::min (tau, top);
    while (computedLag < tau)
    {
        const int lag = computedLag + 1;
        const int count = lag + 3 <= top ? 4 : 1;
        if (count == 4)
            squaredDifferences<4> (x, ringSize - W, ringSize, lag, dn + lag);
        else
            squaredDifferences<1> (x, ringSize - W, ringSize, lag, dn + lag);

        for (int t = lag; t < lag + count; ++t)
        {
            const double d = dn[t];
            running += d;
            dn[t] = running > 0.0 ? d * t / running : 1.0;
        }
        computedLag = lag + count - 1;
    }
}

void PitchTracker::appendHistory (std::int64_t pos) noexcept
{
    // The estimate describes the centre of the analysed stretch, not the newest sample: the
    // differences compare the newest maxLag samples with those one lag earlier. The lookup
    // holds each entry until the next one, a hop later, so the stamp goes half a hop before
    // the centre and the held value is centred on the moment it describes.
    const double back = ((currentLag + maxLag) * 0.5 + 32.0 + (medianCount == 3 ? 64.0 : 0.0)) * decimation;
    std::int64_t stamp = pos - std::llround (back);
    stamp = std::max ({ stamp, lastStamp, (std::int64_t) 0 });
    lastStamp = stamp;

    auto& e = history[historyCount & (historySize - 1)];
    e.stamp = stamp;
    e.pitch = result.voiced ? result.pitch : 0.0;
    e.confidence = (float) result.confidence;
    e.rms = (float) result.rms;
    ++historyCount;
}

PitchLookup PitchTracker::answer (const Entry& e) const noexcept { return { e.stamp, e.pitch, e.confidence, e.rms }; }

PitchLookup PitchTracker::lookup (std::int64_t t) const noexcept
{
    const std::int64_t oldest = std::max ((std::int64_t) 0, historyCount - (historySize - 1));
    std::int64_t found = -1;
    for (std::int64_t i = historyCount - 1; i >= oldest; --i)
    {
        if (history[i & (historySize - 1)].stamp <= t)
        {
            found = i;
            break;
        }
    }
    if (found < 0)
        return {};

    const auto& e = history[found & (historySize - 1)];
    if (e.pitch > 0.0)
        return answer (e);

    const Entry* before = nullptr;
    for (std::int64_t i = found - 1; i >= oldest; --i)
    {
        const auto& c = history[i & (historySize - 1)];
        if (t - c.stamp > holdSamples)
            break;
        if (c.pitch > 0.0)
        {
            before = &c;
            break;
        }
    }
    if (before == nullptr)
        return answer (e);

    const Entry* after = nullptr;
    for (std::int64_t i = found + 1; i < historyCount; ++i)
    {
        const auto& c = history[i & (historySize - 1)];
        if (c.stamp - t > holdSamples)
            break;
        if (c.pitch > 0.0)
        {
            after = &c;
            break;
        }
    }
    if (after != nullptr && after->stamp - t < t - before->stamp)
        return answer (*after);
    return answer (*before);
}
} // namespace wender
