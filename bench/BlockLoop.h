#pragma once

#include <benchmark/benchmark.h>

#include <vector>

namespace wender::bench
{
inline constexpr double rate = 48000.0;
inline constexpr int block = 512;

/** Feeds a looping mono lead to both channels, one block per iteration, and reports
    seconds of audio per second of CPU as "realtime". */
template <typename Process>
void runBlocks (benchmark::State& state, const std::vector<float>& lead, Process&& process)
{
    std::vector<float> left (block), right (block);
    size_t position = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < block; ++i)
            left[(size_t) i] = right[(size_t) i] = lead[(position + (size_t) i) % lead.size()];
        position = (position + block) % lead.size();
        float* channels[2] { left.data(), right.data() };
        process (channels);
        benchmark::DoNotOptimize (left.data());
    }
    state.counters["realtime"] =
        benchmark::Counter ((double) block / rate, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace wender::bench
