// libFuzzer target: the audio thread's input. The bytes choose the rate, layouts, block sizes,
// MIDI bytes, audio, parameter changes and bypass; see fuzz_checks::checkProcess.

#include "PrivateHome.h"
#include "FuzzChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    static const PrivateHome home ("wender-fuzz"); // never the user's settings
    fuzz_checks::startFuzzing (fuzz_checks::processSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static std::uint64_t inputs = 0;
    const auto failure = fuzz_checks::checkProcess (data, size);
    if (failure.isNotEmpty())
    {
        std::fprintf (stderr, "process property failed: %s\n", failure.toRawUTF8());
        std::abort();
    }
    if ((++inputs & 0x3f) == 0)
    {
        const auto& c = fuzz_checks::processCounts();
        std::fprintf (stderr,
                      "wender: %llu inputs, %llu blocks, %llu samples, %llu MIDI messages, %llu parameter changes, "
                      "%llu layouts\n",
                      (unsigned long long) inputs, (unsigned long long) c.blocks, (unsigned long long) c.samples,
                      (unsigned long long) c.midiMessages, (unsigned long long) c.parameterChanges,
                      (unsigned long long) c.layouts);
    }
    // Deliver what the processors posted (program-change notices), or the queue only grows.
    if ((inputs & 0xff) == 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return 0;
}
