#pragma once

#include "EngineParams.h"

#include <atomic>

namespace wender
{
/** Fills the per-block EngineParams from the raw parameter values and the held-note table.
    Every index is clamped to its table, so no value can reach outside one. */
EngineParams makeEngineParams (const RawParams& raw, const std::atomic<bool> (&heldNotes)[128]) noexcept;

/** The first 16 held notes in ascending order, for a table that changed within a block. */
void fillHeldNotes (EngineParams& params, const std::atomic<bool> (&heldNotes)[128]) noexcept;
} // namespace wender
