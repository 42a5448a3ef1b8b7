#pragma once

#include "../ParamTable.h"

namespace wender
{
/** The units the gate and enhance stages apply, read from the parameter table so the DSP and the
    value texts cannot drift apart. */
namespace ranges
{
inline constexpr Range gateThreshold = paramTable[pGateThresh].mapped;
inline constexpr Range gateRelease = paramTable[pGateRelease].mapped;
inline constexpr Range gateRange = paramTable[pGateRange].mapped;
inline constexpr Range enhanceVowel = paramTable[pEnhanceVowel].mapped;
inline constexpr Range enhanceConsonant = paramTable[pEnhanceCons].mapped;
inline constexpr Range enhanceEnunciate = paramTable[pEnhanceEnunciate].mapped;
} // namespace ranges
} // namespace wender
