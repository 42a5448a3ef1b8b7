#include "ChordFollower.h"

namespace wender
{
void ChordFollower::prepare (double rate) noexcept
{
    sampleRate = rate;
    reset();
}

void ChordFollower::reset() noexcept {}

void ChordFollower::processBlock (const EngineParams&, const LeadObservation&, ChordFollowerResult& result) noexcept
{
    // Placeholder until chord following lands: never active.
    result = ChordFollowerResult {};
}
} // namespace wender
