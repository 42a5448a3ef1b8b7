// Replays the fuzzers' seeds and every input they once failed on (tests/fuzz/corpus), in the
// ordinary build, against the same properties the fuzzers check.

#include "FuzzChecks.h"

#include <gtest/gtest.h>

namespace
{
juce::Array<juce::File> savedInputs (const char* target)
{
    // The search does not descend into subfolders, and a target without a folder gives an empty
    // list, for which the loops below simply do nothing.
    auto files =
        juce::File (WENDER_FUZZ_CORPUS_DIR).getChildFile (target).findChildFiles (juce::File::findFiles, false);
    // Dot files that keep a folder in version control are no fuzzer inputs.
    files.removeIf ([] (const juce::File& f) { return f.getFileName().startsWithChar ('.'); });
    // The order in which a directory is listed is not fixed; sorting makes the replay order
    // repeatable.
    files.sort();
    return files;
}
} // namespace

TEST (FuzzCorpus, StateSeedsAndSavedFailuresHoldEveryProperty)
{
    const auto seeds = fuzz_checks::stateSeeds();
    // An empty seed list would let the loop below pass without checking anything.
    EXPECT_GE (seeds.size(), 24u + 40u);
    for (size_t i = 0; i < seeds.size(); ++i)
        EXPECT_EQ (fuzz_checks::checkState (seeds[i].getData(), (int) seeds[i].getSize()), juce::String())
            << "seed " << i;

    for (const auto& file : savedInputs ("state"))
    {
        juce::MemoryBlock blob;
        // An unreadable file has to stop the test here, or an empty block would be checked in its
        // place.
        ASSERT_TRUE (file.loadFileAsData (blob));
        EXPECT_EQ (fuzz_checks::checkState (blob.getData(), (int) blob.getSize()), juce::String())
            << file.getFileName();
    }
}

TEST (FuzzCorpus, ProcessSavedFailuresAndRandomHostsHoldEveryProperty)
{
    for (const auto& file : savedInputs ("process"))
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        EXPECT_EQ (fuzz_checks::checkProcess ((const std::uint8_t*) bytes.getData(), bytes.getSize()), juce::String())
            << file.getFileName();
    }

    const auto seeds = fuzz_checks::processSeeds();
    for (size_t i = 0; i < seeds.size(); ++i)
        EXPECT_EQ (fuzz_checks::checkProcess (seeds[i].data(), seeds[i].size()), juce::String()) << "seed " << i;
    // Read after the replays: it shows that they really brought MIDI to the processor.
    EXPECT_GT (fuzz_checks::processCounts().midiMessages, 100u);
}
