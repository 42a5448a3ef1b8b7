#pragma once

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace wender
{
/** Turns on flush-to-zero and denormals-are-zero for its lifetime, so recursive filters
    and decaying followers never fall into slow denormal arithmetic. */
class ScopedFlushDenormals
{
public:
#if defined(__SSE__)
    ScopedFlushDenormals() noexcept : previous (_mm_getcsr())
    {
        _mm_setcsr (previous | flushToZero | denormalsAreZero);
    }

    ~ScopedFlushDenormals() noexcept { _mm_setcsr (previous); }

private:
    static constexpr unsigned int flushToZero = 0x8000;
    static constexpr unsigned int denormalsAreZero = 0x0040;
    unsigned int previous;
#else
    ScopedFlushDenormals() noexcept = default;
#endif

public:
    ScopedFlushDenormals (const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator= (const ScopedFlushDenormals&) = delete;
};
} // namespace wender
