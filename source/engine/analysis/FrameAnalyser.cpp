/*
 * Measures level, pitch, consonant strength and formants on frames of the decimated lead. The
 * pitch search runs on the waveform and decides which spectral route follows: harmonic peaks for a
 * high voiced pitch, a cepstrally smoothed envelope otherwise. Both routes fill r and order, from
 * which linear prediction roots become formant candidates for the tracker. The steps share member
 * buffers, so their order matters: the energy sums come before the pitch search, and power before
 * either route.
 */
#include "analysis/FrameAnalyser.h"

#include "dsp/LagSums.h"

#include <algorithm>
#include <cmath>

namespace wender
{
namespace
{
/** Offset of a parabola's vertex through three points, in [-0.5, 0.5]. */
double parabolicOffset (double left, double centre, double right, double threshold)
{
    const double denominator = left - 2.0 * centre + right;
    if (std::abs (denominator) <= threshold)
        return 0.0;
    // The sign points to the higher neighbour: 0.8, 1.0, 0.9 gives 0.5 * -0.1 / -0.3, about 0.17
    // of a step to the right.
    return std::clamp (0.5 * (left - right) / denominator, -0.5, 0.5);
}

/** Sums of x[n] x[n + lag + l] over n < count - l, for l = 0 .. L - 1. */
template <int L>
void lagProducts (const double* x, int count, int lag, double* out) noexcept
{
    lagsums::sum<L, lagsums::Term::product, 1, true> (x, x + lag, count, out);
}
} // namespace

FrameAnalyser::FrameAnalyser() { prepare (sampleRate); }

void FrameAnalyser::prepare (double rate)
{
    sampleRate = rate;
    decimation = AntiAliasFilter::decimationFor (rate);
    analysisRate = rate / decimation;
    binWidth = analysisRate / fftSize;
    // The lags span pitches from 500 down to 70 Hz: 24 to 171 at 12 kHz. The maxLag cap keeps
    // lagMax inside nac and shorter than the frame.
    lagMin = std::max (2, (int) (analysisRate / 500.0));
    lagMax = std::min ((int) (analysisRate / 70.0), maxLag);
    antiAlias.prepare (rate, analysisRate);

    for (int n = 0; n < frameSize; ++n)
        hann[n] = 0.5 - 0.5 * std::cos (2.0 * M_PI * n / (frameSize - 1));
    // The power response of the filter 1 - 0.9 z^-1, since 1 + 0.81 = 1.81. Applying it to the
    // bins spares a pass over the samples and leaves the pitch search unfiltered.
    for (int k = 0; k < numBins; ++k)
        preEmphasis[k] = 1.81 - 1.8 * std::cos (2.0 * M_PI * k / fftSize);
    for (int j = 0; j <= LinearPrediction::maxOrder; ++j)
    {
        const double v = 2.0 * M_PI * 60.0 * j / analysisRate;
        // A Gaussian taper over the lags, equal to blurring the spectrum by about 60 Hz, which
        // keeps the model's poles from becoming too sharp.
        lagWindow[j] = std::exp (-0.5 * v * v);
        for (int k = 0; k < numBins; ++k)
            lagCosine[j][k] = std::cos (2.0 * M_PI * k * j / fftSize);
    }

    // The cut lies at 2.6 ms, 31 quefrencies at 12 kHz. The upper limit of 512 is the last index
    // of cepstrum.
    lifterCut = std::clamp ((int) std::lround (analysisRate * 0.0026), 4, 512);
    lifter.assign ((size_t) lifterCut + 1, 0.0);
    cepstralCosine.assign ((size_t) (lifterCut + 1) * numBins, 0.0);
    for (int q = 0; q <= lifterCut; ++q)
    {
        lifter[(size_t) q] = 0.5 + 0.5 * std::cos (M_PI * q / (lifterCut + 1));
        for (int k = 0; k < numBins; ++k)
            cepstralCosine[(size_t) (q * numBins + k)] = std::cos (q * k * M_PI / 512.0);
    }

    reset();
}

void FrameAnalyser::reset() noexcept
{
    antiAlias.reset();
    decimationCounter = 0;
    std::fill (std::begin (ring), std::end (ring), 0.0f);
    writeIndex = 0;
    hopCounter = 0;
    f0 = periodicity = rms = consonantStrength = 0.0;
    voiced = false;
    unvoicedFrames = 0;
    lastRootCount = 0;
    tracker.reset();
}

double FrameAnalyser::nacAt (int lag) const noexcept { return lag < lagMin || lag > lagMax ? 0.0 : nac[lag]; }

void FrameAnalyser::analyseFrame() noexcept
{
    double mean = 0.0;
    for (int n = 0; n < frameSize; ++n)
    {
        // push has already advanced writeIndex past the newest sample, so it points at the oldest
        // and x comes out in time order.
        x[n] = ring[(writeIndex + n) % frameSize];
        mean += x[n];
    }
    mean /= frameSize;

    zeroCrossings = 0;
    energy[0] = 0.0;
    for (int n = 0; n < frameSize; ++n)
    {
        x[n] -= mean;
        energy[n + 1] = energy[n] + x[n] * x[n];
        if (n > 0 && (x[n - 1] >= 0.0) != (x[n] >= 0.0))
            ++zeroCrossings;
    }
    rms = std::sqrt (energy[frameSize] / frameSize);

    // Near silence ends the frame here. The tracker and the stored roots keep their last values
    // for when the voice returns.
    if (rms < 1e-4)
    {
        voiced = false;
        f0 = periodicity = consonantStrength = 0.0;
        ++unvoicedFrames;
        return;
    }

    findPitch();

    for (int n = 0; n < frameSize; ++n)
        spectrum[n] = (float) (x[n] * hann[n]);
    std::fill (spectrum + frameSize, spectrum + 2 * fftSize, 0.0f);
    fft.performFrequencyOnlyForwardTransform (spectrum, true);
    for (int k = 0; k < numBins; ++k)
        power[k] = (double) spectrum[k] * (double) spectrum[k] * preEmphasis[k];

    const double fmax = std::min (0.45 * analysisRate, 5000.0);
    // A high voice has harmonics too far apart for the envelope to be read between them, so its
    // model is built from the harmonic peaks alone.
    const bool modelled = voiced && f0 >= 165.0 ? harmonicAutocorrelation (fmax) : smoothedAutocorrelation (fmax);
    if (! modelled || r[0] <= 1e-24)
    {
        ++unvoicedFrames;
        return;
    }

    // This must run before unvoicedFrames is cleared: the tracker needs the length of the gap just
    // ended to choose between jumping and smoothing.
    trackFormants();

    if (voiced)
    {
        unvoicedFrames = 0;
    }
    else
    {
        ++unvoicedFrames;
        f0 = 0.0;
    }

    // Loud, aperiodic frames with many sign changes score high. With rms 0.02, periodicity 0.19
    // and 96 crossings the factors are 0.6, 0.9 and 0.83, giving 0.45.
    consonantStrength = std::min (1.0, 30.0 * rms) * std::sqrt (std::clamp (1.0 - periodicity, 0.0, 1.0))
                        * std::clamp (((double) zeroCrossings / frameSize) / 0.3, 0.0, 1.0);
}

void FrameAnalyser::findPitch() noexcept
{
    // Four lags share each pass over the frame; nac holds the raw sums until normalised.
    int next = lagMin;
    for (; next + 3 <= lagMax; next += 4)
        lagProducts<4> (x, frameSize - next, next, nac + next);
    for (; next <= lagMax; ++next)
        lagProducts<1> (x, frameSize - next, next, nac + next);

    int best = lagMin;
    double maxNac = 0.0;
    for (int lag = lagMin; lag <= lagMax; ++lag)
    {
        const double ac = nac[lag];
        // The prefix sums give the energies of the two overlapping stretches without another loop:
        // e1 covers the first frameSize - lag samples, e2 the last.
        const double e1 = energy[frameSize - lag];
        const double e2 = energy[frameSize] - energy[lag];
        nac[lag] = ac / std::sqrt (std::max (e1 * e2, 1e-18));
        if (lag == lagMin || nac[lag] > maxNac)
        {
            maxNac = nac[lag];
            best = lag;
        }
    }

    // A lag of two or more periods can correlate slightly better than one period.
    for (int lag = lagMin; lag < best; ++lag)
    {
        // The shortest local peak within 90 % of the maximum wins. If lag 120 scores 0.95 and lag
        // 60 scores 0.93, lag 60 is taken: 200 Hz at 12 kHz, not 100.
        if (nac[lag] > 0.9 * maxNac && nac[lag] >= nacAt (lag - 1) && nac[lag] >= nacAt (lag + 1))
        {
            best = lag;
            break;
        }
    }

    f0 = 0.0;
    // A maximum at either end of the range has no measured neighbour on one side and may not be a
    // peak, so f0 stays 0 and the frame counts as unvoiced.
    if (best > lagMin && best < lagMax)
        f0 = analysisRate / (best + parabolicOffset (nac[best - 1], nac[best], nac[best + 1], 1e-12));

    periodicity = std::clamp (maxNac, 0.0, 1.0);
    voiced = periodicity > 0.6 && rms > 0.0003 && f0 > 0.0;
}

bool FrameAnalyser::harmonicAutocorrelation (double fmax) noexcept
{
    std::fill (std::begin (r), std::end (r), 0.0);
    if (f0 >= fmax)
        return false;

    const double f0Bins = f0 / binWidth;
    int harmonics = 0;
    for (int h = 1; h * f0 < fmax; ++h)
    {
        // The search reaches 0.35 of the spacing to each side, so neighbouring harmonics stay out.
        // The limits 1 and numBins - 2 keep k - 1 and k + 1 inside power.
        const int lo = std::max (1, (int) std::floor (h * f0Bins - 0.35 * f0Bins));
        const int hi = std::min (numBins - 2, (int) std::ceil (h * f0Bins + 0.35 * f0Bins));
        if (lo > hi)
            continue;

        int k = lo;
        for (int i = lo + 1; i <= hi; ++i)
            if (power[i] > power[k])
                k = i;

        const double delta = parabolicOffset (power[k - 1], power[k], power[k + 1], 1e-30);
        const double amplitude = power[k - 1] + power[k] + power[k + 1];
        const double omega = 2.0 * M_PI * (k + delta) * binWidth / analysisRate;
        for (int j = 0; j <= LinearPrediction::maxOrder; ++j)
            r[j] += amplitude * std::cos (j * omega);
        ++harmonics;
    }

    const int pairs = harmonics / 2;
    // The order stays below the number of harmonics, so that the poles follow the envelope and not
    // single harmonics. At 400 Hz, 12 harmonics lie below 5 kHz, giving 6 pairs and order 10
    // before the cap.
    order = std::min (pairs >= 5 ? 2 * pairs - 2 : 6, LinearPrediction::maxOrder);
    return true;
}

bool FrameAnalyser::smoothedAutocorrelation (double fmax) noexcept
{
    for (int k = 0; k < numBins; ++k)
        power[k] = std::log (std::max (power[k], 1e-30));

    for (int q = 0; q <= lifterCut; ++q)
    {
        const double* row = cepstralCosine.data() + q * numBins;
        // The log spectrum is symmetric, so the two end bins occur once in the full transform and
        // the others twice. Halving the ends and dividing by 512 accounts for that.
        double sum = 0.5 * (power[0] * row[0] + power[numBins - 1] * row[numBins - 1]);
        for (int k = 1; k < numBins - 1; ++k)
            sum += power[k] * row[k];
        cepstrum[q] = sum / 512.0;
    }
    for (int q = 1; q <= lifterCut; ++q)
        cepstrum[q] *= 2.0 * lifter[(size_t) q];

    for (int k = 0; k < numBins; ++k)
    {
        double sum = cepstrum[0];
        for (int q = 1; q <= lifterCut; ++q)
            sum += cepstrum[q] * cepstralCosine[(size_t) (q * numBins + k)];
        power[k] = std::exp (sum);
    }

    std::fill (std::begin (r), std::end (r), 0.0);
    const int top = (int) (fmax / binWidth);
    if (top < 1)
        return false;

    // Summing power against cosines turns the smoothed spectrum back into an autocorrelation. The
    // scale is left out because prediction coefficients don't depend on it.
    for (int j = 0; j <= LinearPrediction::maxOrder; ++j)
        for (int l = 1; l <= top; ++l)
            r[j] += power[l] * lagCosine[j][l];
    order = LinearPrediction::maxOrder;
    return true;
}

void FrameAnalyser::trackFormants() noexcept
{
    for (int j = 0; j <= LinearPrediction::maxOrder; ++j)
        r[j] *= lagWindow[j];
    // A small lift of the zero lag acts like a faint noise floor and keeps the recursion well
    // conditioned.
    r[0] *= 1.0001;

    const int reached = LinearPrediction::levinsonDurbin (r, order, a);
    // Formants move little from frame to frame: polishing the last frame's roots takes a few
    // sweeps where a cold start takes tens. Both end at the same tolerance.
    std::complex<double> roots[LinearPrediction::maxOrder];
    bool found = false;
    // Old roots can serve as a start only if the polynomial has the same degree. A failed search
    // stores 0 below, which makes the next frame start cold.
    if (lastRootCount == reached)
    {
        std::copy (lastRoots, lastRoots + reached, roots);
        found = LinearPrediction::findRoots (a, reached, roots, true, warmSweeps);
    }
    if (! found)
        found = LinearPrediction::findRoots (a, reached, roots);
    std::copy (roots, roots + reached, lastRoots);
    lastRootCount = found ? reached : 0;

    FormantCandidate candidates[LinearPrediction::maxOrder];
    int count = 0;
    for (int i = 0; i < reached; ++i)
    {
        const auto z = roots[i];
        const double radius = std::abs (z);
        // Keeps one root of each conjugate pair and drops real ones. Written as a negated test, it
        // also skips a root that is NaN.
        if (! (z.imag() > 1e-6 && radius >= 0.5 && radius < 1.0))
            continue;

        const double frequency = std::arg (z) * analysisRate / (2.0 * M_PI);
        const double bandwidth = -std::log (radius) * analysisRate / M_PI;
        if (frequency >= 150.0 && frequency <= 4500.0 && bandwidth <= 900.0)
        {
            // Insertion keeps the list in ascending frequency, as the tracker requires.
            int at = count++;
            for (; at > 0 && candidates[at - 1].frequency > frequency; --at)
                candidates[at] = candidates[at - 1];
            candidates[at] = { frequency, bandwidth };
        }
    }

    if (voiced)
        tracker.choose (candidates, count, unvoicedFrames);
}
} // namespace wender
