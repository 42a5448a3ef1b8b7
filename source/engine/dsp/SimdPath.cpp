/*
 * Chooses between baseline and AVX2 loops at run time. One atomic flag holds the choice, set
 * during static initialisation and replaceable through setSimdPath. Loops query it through
 * avx2Active().
 */
#include "dsp/SimdPath.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace wender
{
namespace
{
SimdPath detect() noexcept
{
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    // The processor's flags and the system's saving of the wide registers, as the compiler's check reads them.
    if (__builtin_cpu_supports ("avx2"))
        return SimdPath::avx2;
#endif
    return SimdPath::baseline;
}

SimdPath initial() noexcept
{
    // Only the exact text "baseline" overrides detection here; setSimdPath can still select AVX2
    // later.
    const char* forced = std::getenv ("WENDER_SIMD");
    if (forced != nullptr && std::strcmp (forced, "baseline") == 0)
        return SimdPath::baseline;
    return detect();
}

std::atomic<bool> useAvx2 { initial() == SimdPath::avx2 };
} // namespace

SimdPath bestSimdPath() noexcept { return detect(); }

SimdPath activeSimdPath() noexcept
{
    return useAvx2.load (std::memory_order_relaxed) ? SimdPath::avx2 : SimdPath::baseline;
}

SimdPath setSimdPath (SimdPath path) noexcept
{
    // A request for AVX2 that detect() does not confirm stores false, so the returned path may
    // differ from the one requested.
    useAvx2.store (path == SimdPath::avx2 && detect() == SimdPath::avx2, std::memory_order_relaxed);
    return activeSimdPath();
}

const char* simdPathName (SimdPath path) noexcept { return path == SimdPath::avx2 ? "AVX2" : "baseline (SSE2)"; }

bool simd::avx2Active() noexcept { return useAvx2.load (std::memory_order_relaxed); }
} // namespace wender
