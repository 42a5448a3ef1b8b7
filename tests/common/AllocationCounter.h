#pragma once

#include <cstddef>

/** Counts heap allocations (malloc, calloc, realloc, new) made on the calling thread while a scope is open. */
namespace allocation_counter
{
std::size_t& count();
bool& counting();

struct Scope
{
    Scope()
    {
        count() = 0;
        counting() = true;
    }
    ~Scope() { counting() = false; }
    std::size_t allocations() const { return count(); }
};
} // namespace allocation_counter
