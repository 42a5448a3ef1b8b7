#pragma once

#include "EngineParams.h"

namespace wender
{
/** What the lead's pitch lookup reports for one control block (at the delayed position). */
struct LeadObservation
{
    double freq = 0.0;       // Hz, 0 when the lookup finds no pitch
    double confidence = 0.0; // 0..1
    double rms = 0.0;        // linear
};

/** One control block's verdict of the chord-following engine. */
struct ChordFollowerResult
{
    bool active = false;       // following a chord (voicing other than Parallel, Scale or Chord mode)
    bool rearticulate = false; // the block's target-history re-articulation flag
    int chordCode = -1;        // root * 4096 + interval mask, -1 without a chord
    int voiceNote[numVoices] { -1, -1, -1, -1 }; // MIDI note per voice, -1 keeps the parallel target
};

/** Chord following and voice leading, run once per 32-sample control block.
    Called in every block, active or not, so it can watch the lead before it is activated. */
class ChordFollower
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;
    void processBlock (const EngineParams& params, const LeadObservation& lead, ChordFollowerResult& result) noexcept;

private:
    double sampleRate = 48000.0;
};
} // namespace wender
