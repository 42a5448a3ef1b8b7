#pragma once

#include "EngineParams.h"

namespace wender
{
/** Places the lead in the block's pitch-class set (the key's scale, or the chord held in Chord mode)
    and moves each voice its interval in steps of that set. */
class IntervalResolver
{
public:
    void reset() noexcept;

    /** One control block: leadFreq is the lead's pitch at the delayed position (0 when unvoiced).
        Writes one MIDI note per voice. */
    void resolve (const EngineParams& params, double leadFreq, int notes[numVoices]) noexcept;

    /** The lead note used by the last block (the last voiced value while unvoiced). */
    double leadNote() const noexcept { return lastLeadNote; }

private:
    int buildSet (const EngineParams& params) noexcept;
    int noteOf (int index) const noexcept;

    int set[12] {};
    int setSize = 0;
    double lastLeadNote = 60.0;
    bool haveIndex = false;
    int previousIndex = 0;
    int previousSize = 0;
};
} // namespace wender
