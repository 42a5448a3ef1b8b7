/*
 * Feeds a chord follower one lead observation per block and keeps what it reports. Tests set
 * params directly or through voice and hold, then call step or run. Params and follower state
 * carry over between calls, so the order of calls is part of each scenario.
 */
#pragma once

#include "chords/ChordFollower.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace wender::test
{
/** A chord code as the follower reports it: root * 4096 plus the interval mask (root bit set). */
inline int codeOf (int root, std::initializer_list<int> intervals)
{
    // The root's own bit is preset, so codeOf (0, { 4, 7 }) is 1 + 16 + 128 = 145.
    int mask = 1;
    for (int i : intervals)
        mask |= 1 << i;
    return root * 4096 + mask;
}

inline int maskOf (std::initializer_list<int> pitchClasses)
{
    int mask = 0;
    for (int pc : pitchClasses)
        mask |= 1 << pc;
    return mask;
}

/** Drives a chord follower block by block with a synthetic lead. */
struct ChordRig
{
    static constexpr double rate = 48000.0;

    ChordFollower follower;
    EngineParams params;
    ChordFollowerResult last;
    std::vector<ChordFollowerResult> history;

    explicit ChordRig (int mode = 0, int voicing = 1)
    {
        params.mode = mode;
        params.key = 0;
        params.scale = 0;
        params.voicing = voicing;
        follower.prepare (rate);
    }

    // A block is 32 samples, so there are 1500 a second at this rate and 0.03 s gives 45.
    static int blocks (double seconds) { return (int) std::lround (seconds * rate / 32.0); }

    static LeadObservation sung (double note) { return { 440.0 * std::pow (2.0, (note - 69.0) / 12.0), 0.95, 0.1 }; }

    void voice (int k, int interval)
    {
        params.voiceOn[k] = true;
        params.interval[k] = interval;
    }

    void hold (std::initializer_list<int> notes)
    {
        params.heldCount = 0;
        for (int n : notes)
            params.heldNotes[params.heldCount++] = n;
    }

    // The returned reference is to last, which the next step overwrites; history keeps copies,
    // indexed by block.
    const ChordFollowerResult& step (const LeadObservation& lead = {})
    {
        follower.processBlock (params, lead, last);
        history.push_back (last);
        return last;
    }

    void run (int count, const LeadObservation& lead = {})
    {
        for (int i = 0; i < count; ++i)
            step (lead);
    }
};
} // namespace wender::test
