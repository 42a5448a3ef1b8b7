// libFuzzer target: whatever a host or a damaged session hands to setStateInformation.
// With WENDER_FUZZ_SEEDS=DIR it first writes its seeds (the factory presets' states and
// malformed blobs) into DIR, so a run can start from them.

#include "PrivateHome.h"
#include "FuzzChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    static const PrivateHome home ("wender-fuzz"); // never the user's settings
    fuzz_checks::startFuzzing (fuzz_checks::stateSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static std::uint64_t blobs = 0;
    const auto failure = fuzz_checks::checkState (data, (int) size);
    if (failure.isNotEmpty())
    {
        std::fprintf (stderr, "state property failed: %s\n", failure.toRawUTF8());
        std::abort();
    }
    if ((++blobs & 0xff) == 0)
        std::fprintf (stderr, "wender: %llu blobs loaded\n", (unsigned long long) blobs);
    // Deliver what the processors posted (program-change notices), or the queue only grows.
    if ((blobs & 0xff) == 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return 0;
}
