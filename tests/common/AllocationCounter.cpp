/*
 * Counts heap allocations per thread by standing in the path of the allocator. Under a sanitizer,
 * a hook does the counting; otherwise malloc, calloc and realloc are defined here, and the
 * replaced operator new reaches the same counter through malloc. Both routes add one only while
 * the calling thread's flag is on.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace allocation_counter
{
std::size_t& count()
{
    // Thread-local, so other threads cannot disturb a measurement. The constant initial value
    // matters too: malloc calls this, and no initialiser has to run first.
    static thread_local std::size_t n = 0;
    return n;
}

bool& counting()
{
    static thread_local bool on = false;
    return on;
}
} // namespace allocation_counter

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define WENDER_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces its sanitizers with these macros. Repeating the identical definition is legal if
// both checks match.
#define WENDER_SANITIZER_ALLOCATOR 1
#endif

#if WENDER_SANITIZER_ALLOCATOR
// The sanitizer owns malloc and new; it calls these hooks for every allocation instead.
#include <sanitizer/allocator_interface.h>

namespace
{
void onAllocation (const volatile void*, std::size_t)
{
    if (allocation_counter::counting())
        ++allocation_counter::count();
}

void onFree (const volatile void*) {}

// Initialising this constant installs the hooks during static initialisation, without a call from
// the tests.
const int installed = __sanitizer_install_malloc_and_free_hooks (onAllocation, onFree);
} // namespace
#else
// Every heap allocation goes through malloc, also JUCE's own (MidiMessage, HeapBlock), not only
// operator new: count there, forwarding to the C library's allocator.
extern "C"
{
    // The C library's own entry points; forwarding to std::malloc instead would call the
    // replacement below again without end.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);

    void* malloc (std::size_t size)
    {
        if (allocation_counter::counting())
            ++allocation_counter::count();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        if (allocation_counter::counting())
            ++allocation_counter::count();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        // Counts one per call, even if the block shrinks or stays in place.
        if (allocation_counter::counting())
            ++allocation_counter::count();
        return __libc_realloc (p, size);
    }
}

namespace
{
void* allocate (std::size_t size)
{
    // malloc (0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
// free is not replaced, and it matches because the blocks came from the C library's allocator.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
#endif
