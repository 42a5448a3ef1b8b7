#pragma once

#include "EngineDisplay.h"
#include "analysis/NoiseGate.h"
#include "analysis/VoiceAnalyser.h"
#include "voices/HarmonyEngine.h"

namespace wender::test
{
/** A stage driven on its own, with the display part it publishes into: the display is built
    first, and what the stage published reads straight off the same object. */
template <typename Stage, typename Display>
struct ShownStage : Display, Stage
{
    ShownStage() : Stage (static_cast<Display&> (*this)) {}
};

using ShownGate = ShownStage<NoiseGate, GateDisplay>;
using ShownAnalyser = ShownStage<VoiceAnalyser, AnalyserDisplay>;
using ShownHarmony = ShownStage<HarmonyEngine, HarmonyDisplay>;
} // namespace wender::test
