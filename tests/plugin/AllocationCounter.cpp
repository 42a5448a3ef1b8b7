/*
 * Replaces the global new and delete so that a test can count the allocations made by its own
 * thread. The plain, array and nothrow forms of new go through allocate, which raises the thread's
 * count while its counting flag is on; memory comes from malloc, so each delete uses free.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace allocation_counter
{
std::size_t& count()
{
    static thread_local std::size_t n = 0;
    return n;
}

bool& counting()
{
    static thread_local bool on = false;
    return on;
}
} // namespace allocation_counter

namespace
{
void* allocate (std::size_t size)
{
    if (allocation_counter::counting())
        ++allocation_counter::count();
    // malloc may return null for zero bytes, whereas new must return a usable pointer.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
