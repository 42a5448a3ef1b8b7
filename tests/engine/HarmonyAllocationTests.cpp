#include "HarmonySignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };
} // namespace

void* operator new (std::size_t size)
{
    if (counting.load())
        allocations.fetch_add (1);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

using namespace wender;
using namespace wender::htest;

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

            std::vector<float> left (in), right (in);
            allocations = 0;
            counting = true;
            for (int start = 0; start < (int) in.size(); start += 512)
            {
                float* ch[2] { left.data() + start, right.data() + start };
                engine.process (ch, 2, std::min (512, (int) in.size() - start), p);
            }
            counting = false;
            EXPECT_EQ (allocations.load(), 0) << "mode " << mode << " voicing " << voicing;
            EXPECT_GT (rms (left, 24000, 48000), 0.01) << "the voices sing in mode " << mode;
        }
    }
}
