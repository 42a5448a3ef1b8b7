#pragma once

#include "EngineParams.h"
#include "dsp/Lcg48.h"
#include "voices/PitchMarks.h"
#include "voices/PitchTracker.h"
#include "dsp/SampleRing.h"
#include "voices/TargetHistory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace wender
{
/** What every voice needs from one 32-sample control block. */
struct VoiceBlock
{
    const EngineParams* params = nullptr;
    const PitchTracker* tracker = nullptr;
    const TargetHistory* history = nullptr;
    std::int64_t position = 0;     // input position at the start of the control block
    std::int64_t blockIndex = 0;   // index of this block's target-history entry
    const int* resolved = nullptr; // this block's resolved note per voice
    bool followerActive = false;
    double glideCoef[3] { 1.0, 1.0, 1.0 }; // for stretch 1, 1.3 and 1.6
};

/** Per-sample settings of one voice, fixed for a host block. */
struct VoiceSampleSettings
{
    double targetGain = 0.0;
    double throatFactor = 1.0;
    double fadeRise = 0.0;
};

/** One harmony voice: decides its pitch ratio every control block and renders by
    pitch-synchronous overlap-add of Hann-windowed lead grains into its own output ring. */
class Voice
{
public:
    void prepare (int voiceIndex, double sampleRate, int ringSize, int latencySamples);
    void reset() noexcept;

    /** Reads the lead latencySamples behind from now on, starting again at now: whatever it
        wrote ahead for the old delay is dropped. */
    void restart (std::int64_t now, int latencySamples) noexcept;

    void controlBlock (const VoiceBlock& block) noexcept;

    /** Renders the voice's output for input position now (before pan); 0 while idle.
        Inline: it runs for every voice at every sample, and mostly places no grain. */
    double renderSample (std::int64_t now, const VoiceSampleSettings& s, const SampleRing& mono,
                         const PitchMarks& marks) noexcept
    {
        gain += (s.targetGain - gain) * c15;
        if (gain <= 1e-5 && s.targetGain == 0.0)
        {
            if (synthesisMark >= 0.0)
            {
                clearRing (now);
                synthesisMark = -1.0;
            }
            return 0.0;
        }

        if (synthesisMark < 0.0)
        {
            synthesisMark = (double) (now + 1);
            grainWait = noWait;
        }
        if (grainDue (now, s.throatFactor, marks))
            placeGrain (now, s, mono, marks);

        fade += (fadeTarget - fade) * (fadeTarget < fade ? fadeFall : s.fadeRise);

        const double v = gain * ring[now] * fade;
        ring[now] = 0.0f;
        level = std::max (level * levelDecay, std::abs (v));
        return v;
    }

    double getLevel() const noexcept { return level; }
    double getRatio() const noexcept { return ratio; }
    double getFade() const noexcept { return fade; }
    bool isIdle() const noexcept { return synthesisMark < 0.0; }

private:
    void timing (const EngineParams& p) noexcept;
    double noteChange (const VoiceBlock& block, double resolvedNote, bool rearticulate) noexcept;
    void placeGrain (std::int64_t now, const VoiceSampleSettings& s, const SampleRing& mono,
                     const PitchMarks& marks) noexcept;
    void clearRing (std::int64_t from) noexcept;
    static void addGrain (SampleRing& ring, const SampleRing& mono, std::int64_t j0, std::int64_t j1, double theta0,
                          double step, double src, double phi, double gain) noexcept;

    /** False when placeGrain would return at once: the next grain's window has not reached
        now, and neither the marks nor the throat factor have changed since placeGrain said so. */
    bool grainDue (std::int64_t now, double phi, const PitchMarks& marks) const noexcept
    {
        return ! (now < grainWait && marks.count() == searchedCount && phi == searchedPhi);
    }
    static void analysisMark (const PitchMarks& marks, std::int64_t bound, std::int64_t& analysis,
                              int& period) noexcept;

    int index = 0;
    double sampleRate = 48000.0;
    int latency = 1465;
    double c15 = 0.0, fadeFall = 0.0, levelDecay = 0.0, timingCoef = 0.0;
    int unvoicedLimit = 38;

    SampleRing ring;
    double synthesisMark = -1.0;
    std::int64_t furthestWritten = -1;

    // The first analysis-mark search of the last placeGrain call and what it depended on.
    double searchedMark = -1.0, searchedOffset = 0.0;
    std::int64_t searchedCount = -1, searchedBound = 0, searchedAnalysis = 0;
    int searchedPeriod = 0;

    // placeGrain places nothing before this position (see grainDue); noWait when unknown.
    static constexpr std::int64_t noWait = std::numeric_limits<std::int64_t>::min();
    std::int64_t grainWait = noWait;
    double searchedPhi = 1.0;

    double gain = 0.0, fade = 1.0, fadeTarget = 1.0, level = 0.0;
    double ratio = 1.0;
    double smoothedTarget = 0.0;
    bool haveTarget = false;
    int currentNote = -1, pendingNote = -1, holdLeft = 0;
    int stretchIndex = 0;
    double lastInterval = 0.0;
    int unvoicedCount = 0;
    std::int64_t lastUsedEntry = -1;

    Lcg48 driftGen, timingGen;
    double driftTarget = 0.0, drift = 0.0;
    int driftCountdown = 0;
    double vibratoPhase = 0.0;
    double offsetTarget = 0.0, offset = 0.0, timingDraw = 0.0;
    int timingCountdown = 0;
    double lastLeadNote = 60.0;
};
} // namespace wender
