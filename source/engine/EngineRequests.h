#pragma once

#include <atomic>

namespace wender
{
enum class KeyListenCommand : int
{
    none,
    start,
    stop
};

/** What the editor asks of the engine besides parameters: written on the message thread, taken
    lock-free by the audio thread at the start of its next block. */
struct EngineRequests
{
    std::atomic<int> keyListen { (int) KeyListenCommand::none };
};
} // namespace wender
