/*
 * Checks that processing with all stages and voices on, with notes and a sidechain coming in,
 * allocates no memory. Engine and buffers are built before the counting scope opens, and a probe
 * first proves that the counter works.
 */
#include "AllocationCounter.h"
#include "EngineDriver.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <memory>

using namespace wender;
using namespace wender::test;

TEST (Allocation, NoneDuringProcessWithEveryStageOn)
{
    auto engine = std::make_unique<Engine>();
    engine->prepare (48000.0, 2);
    auto raw = defaultRaw (true, true, true);
    raw[pEnhanceEnunciate] = 1.0f;
    raw[voiceParamIndex (2, vpOn)] = 1.0f;
    raw[voiceParamIndex (3, vpOn)] = 1.0f;

    auto left = vowel (48000.0, 48000, 218, { 730.0, 1090.0, 2800.0 }, { 80.0, 100.0, 150.0 });
    auto right = left;
    std::vector<float> side (left.size(), 0.1f);

    // The counter really sees allocations.
    {
        // One allocation is the vector object, the other its 16 ints. With a dead counter the zero
        // expected below would prove nothing.
        allocation_counter::Scope probeScope;
        auto probe = std::make_unique<std::vector<int>> (16);
        ASSERT_EQ (probeScope.allocations(), 2u);
    }

    allocation_counter::Scope scope;
    for (size_t start = 0; start + 512 <= left.size(); start += 512)
    {
        // Inside the counted scope on purpose: taking a note must not allocate either.
        engine->noteOn (60 + (int) (start / 512) % 12, 1u);
        float* out[2] = { left.data() + start, right.data() + start };
        const float* sideCh[1] = { side.data() + start };
        AudioIO io { out, 2, out, 2, sideCh, 1, 512 };
        engine->process (io, raw);
    }
    EXPECT_EQ (scope.allocations(), 0u);
    EXPECT_GT (rms (left.data() + 24000, 24000), 0.01); // the engine did produce sound
}
