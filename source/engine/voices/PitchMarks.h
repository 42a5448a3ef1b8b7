#pragma once

#include "voices/PitchTracker.h"
#include "dsp/SampleRing.h"

#include <cstdint>
#include <vector>

namespace wender
{
/** One pitch mark: a position in the lead and the period that ends there. */
struct PitchMark
{
    std::int64_t position = 0;
    int period = 0;
};

/** Places one mark per lead period by cross-correlating each period with the previous one.
    Marks keep advancing at a remembered or default period while the lead is unvoiced. */
class PitchMarks
{
public:
    /** Sizes the search for the low range, the longest periods. */
    void prepare (double sampleRate, int latencySamples);
    void reset() noexcept;

    /** Periods up to longestPeriod from now on, with marks placed early enough for the given
        latency; the marks placed so far stay. */
    void setRange (int longestPeriod, int latencySamples) noexcept;
    int getMaxPeriod() const noexcept { return maxPeriod; }

    /** Runs after the input at pos has been written to mono and the tracker has seen it.
        Inline: it runs at every sample and mostly only keeps the period up to date. */
    void process (const SampleRing& mono, const PitchResult& latest, std::int64_t pos) noexcept
    {
        double Pc = 0.0;
        if (latest.voiced && latest.pitch > 0.0)
        {
            if (latest.pitch != cachedPitch)
            {
                cachedPitch = latest.pitch;
                cachedPeriod = sampleRate / latest.pitch;
            }
            Pc = cachedPeriod;
            rememberedPeriod = Pc;
            rememberedAt = pos;
            haveRemembered = true;
        }
        else if (haveRemembered && pos - rememberedAt < holdSamples)
        {
            Pc = rememberedPeriod;
        }
        if (Pc != roundedFrom)
            setPeriod (Pc);
        const int P = rounded;

        if (markCount == 0)
        {
            lastMark = pos;
            append (pos, (double) pos);
            marks[0].period = P;
            return;
        }

        if (P != geometryPeriod)
            setGeometry (P);
        if (pos >= lastMark + windowMax + windowHalf)
            placeMark (mono, Pc, P);
    }

    /** Newest mark at or before bound (searching back at most 1023 marks); false when there is none.
        following, when given, receives the period that starts at that mark (0 while the next
        mark is not placed yet). */
    bool newestAtOrBefore (std::int64_t bound, PitchMark& out, int* following = nullptr) const noexcept;

    std::int64_t count() const noexcept { return markCount; }
    const PitchMark& fromNewest (int back) const noexcept { return marks[(markCount - 1 - back) & (ringSize - 1)]; }
    int getDefaultPeriod() const noexcept { return defaultPeriod; }
    int lastChosen() const noexcept { return lastChosenPeriod; }

private:
    static constexpr int ringSize = 1024;
    static constexpr int maxPeaks = 64;

    void setPeriod (double Pc) noexcept;
    void setGeometry (int P) noexcept;
    void placeMark (const SampleRing& mono, double Pc, int P) noexcept;
    void append (std::int64_t position, double fractional) noexcept;
    int choose (const SampleRing& mono, int P, int half, int minDist, int maxDist) noexcept;
    /** The pulse nearest centre (fractional), or NaN when the period's energy has no clear centre. */
    static double pulseNear (const SampleRing& mono, std::int64_t centre, int P) noexcept;
    static constexpr int coarseBatch = 4;

    /** Coarse correlations at the distances d, d + 2, .. (count of them, at most coarseBatch). */
    void coarse (int d, int half, int count, double* out) const noexcept;
    static void correlateNeighbours (const SampleRing& mono, std::int64_t a, std::int64_t b, int half, double& before,
                                     double& at, double& after) noexcept;

    double sampleRate = 48000.0;
    int latency = 1465;
    int maxPeriod = 600;
    int defaultPeriod = 267;
    int holdSamples = 1920;

    PitchMark marks[ringSize] {};
    std::int64_t markCount = 0;
    std::int64_t lastMark = 0;
    double lastFractional = 0.0;
    int lastChosenPeriod = 0;
    static constexpr int anchorMarks = 4;      // marks of a correlated run placed on the energy centre
    static constexpr double pulsePull = 0.125; // how far each later mark moves towards it
    int anchoredMarks = 0;
    double rememberedPeriod = 0.0;
    std::int64_t rememberedAt = 0;
    bool haveRemembered = false;
    double cachedPitch = 0.0, cachedPeriod = 0.0;
    double roundedFrom = 0.0; // the Pc that rounded gives P for
    int rounded = 267;
    int geometryPeriod = 0, windowHalf = 0, windowMin = 0, windowMax = 0;

    struct Peak
    {
        int distance;
        double value;
    };
    Peak peaks[maxPeaks] {};

    // The search span split into even and odd samples, with running energies, so every
    // every-second-sample correlation is one contiguous dot product.
    std::vector<double> even, odd, evenEnergy, oddEnergy;
    double referenceEnergy = 0.0;
};
} // namespace wender
