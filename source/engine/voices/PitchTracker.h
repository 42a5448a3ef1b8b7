#pragma once

#include "dsp/AntiAliasFilter.h"

#include <cstdint>

namespace wender
{
/** One detection of the lead's fundamental. */
struct PitchResult
{
    double pitch = 0.0; // Hz, 0 when unvoiced
    double confidence = 0.0;
    double rms = 0.0;
    bool voiced = false;
};

/** The answer of a pitch lookup at a sample position. */
struct PitchLookup
{
    std::int64_t stamp = -1; // position of the entry answering, -1 when there is none
    double pitch = 0.0;      // Hz, 0 when unvoiced
    double confidence = 0.0;
    double rms = 0.0;
};

/** Difference-function pitch detector on a decimated copy of the lead, with a time-stamped
    history so later stages can ask for the pitch at any recent position. */
class PitchTracker
{
public:
    /** Sets the low range's limits. */
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** Tracks pitches from lowest to highest Hz from the next detection on; the input already
        seen and the history stay. Takes lags up to the lowest pitch's period, so it sets the
        analysis window too. */
    void setRange (double lowestHz, double highestHz) noexcept;
    int getMaxLag() const noexcept { return maxLag; }
    int getMinLag() const noexcept { return minLag; }

    /** Feeds the mono lead sample at position pos; returns true when a detection ran. */
    bool push (float mono, std::int64_t pos) noexcept;

    const PitchResult& latest() const noexcept { return result; }

    /** Pitch at position t, bridging short unvoiced gaps. */
    PitchLookup lookup (std::int64_t t) const noexcept;

private:
    static constexpr int ringSize = 512;
    static constexpr int historySize = 1024;

    struct Entry
    {
        std::int64_t stamp = 0;
        double pitch = 0.0;
        float confidence = 0.0f;
        float rms = 0.0f;
    };

    void setLimits (double lowest, double highest) noexcept;
    void detect (std::int64_t pos) noexcept;
    /** Makes dn[1..min (tau, extendedLag)] available. */
    void differencesUpTo (int tau) noexcept;
    /** The lag of a dip near twice tau that is more than twice as deep as tau's, or 0. */
    int deeperAtDouble (int tau) noexcept;
    /** Depth of the dip at lag between whole lags. */
    double dipDepth (int lag) noexcept;
    /** The bottom of the dip that lag lies in, walking downhill within [from, to]. */
    int dipBottom (int lag, int from, int to) noexcept;
    void setUnvoiced (double rms) noexcept;
    void appendHistory (std::int64_t pos) noexcept;
    PitchLookup answer (const Entry& e) const noexcept;

    double sampleRate = 48000.0;
    double analysisRate = 12000.0;
    double lowestHz = 70.0, highestHz = 1000.0;
    int decimation = 4;
    int minLag = 12;
    int maxLag = 172;
    int extendedLag = 240; // lags beyond maxLag are only looked at to tell a pitch below the range
    int holdSamples = 1920;

    AntiAliasFilter filter;
    int decimationCounter = 0;
    float ring[ringSize] {};
    int writeIndex = 0;
    int hopCounter = 0;

    int currentLag = 86;
    int previousLag = 0;
    int octaveHold = 0;
    double medianRing[3] {};
    int medianIndex = 0;
    int medianCount = 0;
    PitchResult result;

    Entry history[historySize] {};
    std::int64_t historyCount = 0;
    std::int64_t lastStamp = 0;

    // Detection scratch, kept as members so detect() needs no stack arrays of this size.
    double x[ringSize] {};
    double dn[ringSize] {};
    int computedLag = 0;  // dn[1..computedLag] are this detection's
    double running = 0.0; // sum of the raw differences up to computedLag
};
} // namespace wender
