// libFuzzer target: whatever a host or a damaged session hands to setStateInformation.
// With WENDER_FUZZ_SEEDS=DIR it first writes its seeds (the factory presets' states and
// malformed blobs) into DIR, so a run can start from them.

#include "FuzzChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Never destroyed: at exit libFuzzer returns through static destructors, and JUCE's own
    // shutdown list may already be gone by then.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
    if (const char* dir = std::getenv ("WENDER_FUZZ_SEEDS"))
    {
        const juce::File folder (dir);
        folder.createDirectory();
        int i = 0;
        for (const auto& seed : fuzz_checks::stateSeeds())
            folder.getChildFile ("seed-" + juce::String (i++).paddedLeft ('0', 3))
                .replaceWithData (seed.getData(), seed.getSize());
    }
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
