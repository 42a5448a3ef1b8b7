/*
 * Measures how fast the whole engine processes a looped synthetic voice in stereo blocks, with
 * three combinations of its gate, enhance and harmony stages switched on. Building the signal and
 * preparing the engine happen before the timed loop.
 */
#include "BlockLoop.h"
#include "Engine.h"
#include "Signals.h"
#include "EngineDriver.h"

#include <memory>

namespace
{
using namespace wender::bench;

/** A sung-like test signal: a 196 Hz pulse train with two formants and a little breath. */
std::vector<float> leadSignal()
{
    // A period of 245 samples at 48 kHz gives 48000 / 245, about 195.9 Hz.
    auto s = wender::test::vowel (rate, 48000, 245, { 700.0, 1200.0 }, { 110.0, 140.0 }, 0.3);
    const auto breath = wender::test::whiteNoise (48000, 0.01);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] += breath[i];
    return s;
}

void engineProcess (benchmark::State& state, bool gateOn, bool enhanceOn, bool harmOn)
{
    auto engine = std::make_unique<wender::Engine>();
    engine->prepare (rate, 2);
    const auto raw = wender::test::defaultRaw (gateOn, enhanceOn, harmOn);
    runBlocks (state, leadSignal(), [&] (float* const* channels) {
        // Input and output share the same channels, so the engine works in place.
        wender::AudioIO io { channels, 2, channels, 2, nullptr, 0, block };
        engine->process (io, raw);
    });
}
} // namespace

BENCHMARK_CAPTURE (engineProcess, gateEnhance, true, true, false);
BENCHMARK_CAPTURE (engineProcess, gateEnhanceHarmony, true, true, true);
BENCHMARK_CAPTURE (engineProcess, allOff, false, false, false);
