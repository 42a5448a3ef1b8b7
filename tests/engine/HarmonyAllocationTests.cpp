/*
 * Runs a sung vowel through one harmony engine for each pairing of four modes and two voicings,
 * counting allocations during processing and then checking that sound came out. The engine is
 * prepared once, so its state carries over between pairings.
 */
#include "AllocationCounter.h"
#include "Signals.h"
#include "voices/HarmonyEngine.h"

#include <gtest/gtest.h>

using namespace wender;
using namespace wender::test;

TEST (HarmonyEngineAllocation, ProcessAllocatesNothingInAnyMode)
{
    const auto in = sungVowel (48000.0, 48000, [] (int i) { return i < 24000 ? 220.0 : 294.0; });
    HarmonyEngine engine;
    engine.prepare (48000.0);
    for (int mode = 0; mode < 4; ++mode)
    {
        for (int voicing : { 0, 1 })
        {
            EngineParams p;
            p.mode = mode;
            p.voicing = voicing;
            p.humanize = 0.8f;
            p.vibrato = 0.5f;
            for (int k = 0; k < numVoices; ++k)
            {
                p.voiceOn[k] = true;
                p.interval[k] = k * 3 - 4;
                p.throat[k] = 0.3f * (float) (k - 1);
            }
            const int held[] { 57, 60, 64, 67 };
            for (int k = 0; k < 4; ++k)
                p.heldNotes[k] = held[k];
            p.heldCount = 4;

            // Copied before the counting scope opens, since these vectors allocate; process then
            // overwrites them in place.
            std::vector<float> left (in), right (in);
            std::size_t allocations = 0;
            {
                allocation_counter::Scope scope;
                for (int start = 0; start < (int) in.size(); start += 512)
                {
                    float* ch[2] { left.data() + start, right.data() + start };
                    // 48000 is not a multiple of 512, so the 94th and last block holds only 384
                    // samples.
                    engine.process (ch, 2, std::min (512, (int) in.size() - start), p);
                }
                allocations = scope.allocations();
            }
            EXPECT_EQ (allocations, 0u) << "mode " << mode << " voicing " << voicing;
            EXPECT_GT (rms (left, 24000, 48000), 0.01) << "the voices sing in mode " << mode;
        }
    }
}
