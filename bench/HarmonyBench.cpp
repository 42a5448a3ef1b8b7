#include "BlockLoop.h"
#include "Engine.h"
#include "Signals.h"
#include "EngineDriver.h"

#include <cmath>
#include <memory>

namespace
{
using namespace wender::bench;

/** A sung "ah" at 196 Hz with a slow 5 Hz vibrato. */
std::vector<float> sungLead()
{
    return wender::test::sungVowel (rate, 96000,
                                    [] (int i) { return wender::test::withVibrato (196.0, 0.3, 5.0, i, rate); });
}

const int intervals[wender::numVoices] { 2, 4, -3, 7 };

/** The harmony engine alone with the first n voices on, Scale mode. */
void harmonyVoices (benchmark::State& state)
{
    const int voices = (int) state.range (0);
    wender::HarmonyDisplay shown;
    auto engine = std::make_unique<wender::HarmonyEngine> (shown);
    engine->prepare (rate);
    wender::EngineParams p;
    p.voicing = (int) state.range (1);
    for (int k = 0; k < wender::numVoices; ++k)
    {
        p.voiceOn[k] = k < voices;
        p.interval[k] = intervals[k];
        p.pan[k] = 0.5f * (float) (k - 1.5);
    }
    runBlocks (state, sungLead(), [&] (float* const* channels) { engine->process (channels, 2, block, p); });
}

/** The whole engine: gate, analyser and enhancer, and four voices. */
void fullChainFourVoices (benchmark::State& state)
{
    using namespace wender;
    auto engine = std::make_unique<Engine>();
    engine->prepare (rate, 2);
    auto raw = test::defaultRaw (true, true, true);
    raw[pHarmVoicing] = (float) state.range (0);
    for (int v = 0; v < numVoices; ++v)
    {
        raw[voiceParamIndex (v, vpOn)] = 1.0f;
        raw[voiceParamIndex (v, vpInterval)] = (float) intervals[v];
    }
    runBlocks (state, sungLead(), [&] (float* const* channels) {
        AudioIO io { channels, 2, channels, 2, nullptr, 0, block };
        engine->process (io, raw);
    });
}
} // namespace

// Arguments: voices on, voicing (0 Parallel, 1 Triads).
BENCHMARK (harmonyVoices)
    ->Args ({ 0, 0 })
    ->Args ({ 1, 0 })
    ->Args ({ 2, 0 })
    ->Args ({ 3, 0 })
    ->Args ({ 4, 0 })
    ->Args ({ 4, 1 });
// Argument: voicing.
BENCHMARK (fullChainFourVoices)->Arg (0)->Arg (1);
