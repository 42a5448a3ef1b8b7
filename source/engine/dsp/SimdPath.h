#pragma once

namespace wender
{
/** The vector code the engine's inner loops run: every x86-64 has SSE2 (the baseline);
    AVX2 is used where the processor has it. Both paths give the same results bit for bit. */
enum class SimdPath
{
    baseline,
    avx2
};

/** The best path this processor runs. */
SimdPath bestSimdPath() noexcept;

/** The path in use: the best one, or the baseline when WENDER_SIMD=baseline was set at start-up. */
SimdPath activeSimdPath() noexcept;

/** Chooses the path for every engine in the process, limited to what the processor runs;
    for tests and benchmarks. Returns the path now in use. */
SimdPath setSimdPath (SimdPath path) noexcept;

const char* simdPathName (SimdPath path) noexcept;

namespace simd
{
/** Read by the inner loops: true while the AVX2 path is in use. */
bool avx2Active() noexcept;
} // namespace simd
} // namespace wender
