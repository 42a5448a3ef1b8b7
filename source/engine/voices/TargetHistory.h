#pragma once

#include "EngineParams.h"

#include <cstdint>

namespace wender
{
/** One resolved note per voice and a re-articulation flag for each of the last 512 control blocks,
    so a voice running late (humanize timing) sings the note that was meant for its moment. */
class TargetHistory
{
public:
    static constexpr int size = 512;

    struct Entry
    {
        int note[numVoices] { -1, -1, -1, -1 }; // -1: no note for that voice
        bool rearticulate = false;
    };

    void reset() noexcept
    {
        for (auto& e : entries)
            e = Entry {};
    }

    Entry& at (std::int64_t block) noexcept { return entries[block & (size - 1)]; }
    const Entry& at (std::int64_t block) const noexcept { return entries[block & (size - 1)]; }

private:
    Entry entries[size];
};
} // namespace wender
