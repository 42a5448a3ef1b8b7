/*
 * Checks the values an engine publishes for the editor, first at rest and then after one engine
 * has sung while another stayed idle. Both tests read the display through shownValues, which pairs
 * each value with its resting value in a fixed order, so two lists can be compared index by index.
 */
#include "EngineDriver.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <memory>

using namespace wender;
using namespace wender::test;

namespace
{
constexpr double rate = 48000.0;

struct Shown
{
    const char* name;
    double value;
    double expected;
};

/** The values the editor reads, as numbers. */
std::vector<Shown> shownValues (const EngineDisplay& d)
{
    // The resting values are compared exactly, which works because they are whole numbers that
    // float holds without rounding. Formants rest at 500, 1500 and 2500 rather than zero, and the
    // chord code at -1, since 0 could be taken for a chord on root 0.
    std::vector<Shown> v {
        { "gateLevel", d.gateLevel.load(), 0.0 },
        { "gateGain", d.gateGain.load(), 0.0 },
        { "formantF1", d.formantF1.load(), 500.0 },
        { "formantF2", d.formantF2.load(), 1500.0 },
        { "formantF3", d.formantF3.load(), 2500.0 },
        { "mouthF1", d.mouthF1.load(), 0.0 },
        { "mouthF2", d.mouthF2.load(), 0.0 },
        { "voicedness", d.voicedness.load(), 0.0 },
        { "consonance", d.consonance.load(), 0.0 },
        { "vowelActivity", d.vowelActivity.load(), 0.0 },
        { "consonantActivity", d.consonantActivity.load(), 0.0 },
        { "vowelIndex", d.vowelIndex.load(), 0.0 },
        { "frameLevel", d.frameLevel.load (std::memory_order_relaxed), 0.0 },
        { "leadLevel", d.leadLevel.load (std::memory_order_relaxed), 0.0 },
        { "chordCode", (double) d.chordCode.load (std::memory_order_relaxed), -1.0 },
        { "lastMidiMillis", (double) d.lastMidiMillis.load(), 0.0 },
        { "sidechainInUse", d.sidechainInUse.load() ? 1.0 : 0.0, 0.0 },
    };
    for (const auto& level : d.voiceLevel)
        v.push_back ({ "voiceLevel", level.load (std::memory_order_relaxed), 0.0 });
    // The note flags are folded into one count, so a single stuck note already shows as 1 instead
    // of 0.
    int held = 0;
    for (const auto& note : d.heldNotes)
        held += note.load() ? 1 : 0;
    v.push_back ({ "heldNotes", (double) held, 0.0 });
    return v;
}
} // namespace

TEST (EngineDisplay, AFreshEngineShowsTheRestingValues)
{
    const auto engine = std::make_unique<Engine>();
    for (const auto& s : shownValues (engine->display))
        EXPECT_EQ (s.value, s.expected) << s.name;
}

TEST (EngineDisplay, EachEnginesStagesPublishIntoItsOwnBlock)
{
    auto singing = std::make_unique<Engine>();
    // Prepared but never processed: if a stage wrote to shared state instead of its own engine's
    // display, the values would turn up here.
    const auto quiet = std::make_unique<Engine>();
    singing->prepare (rate, 2);
    quiet->prepare (rate, 2);
    singing->noteOn (60, 1234);

    render (*singing, stereo (vowel (rate, 48000, 200, { 730.0, 1090.0, 2800.0 }, { 80.0, 100.0, 150.0 })),
            defaultRaw (true, true, true));

    const auto sung = shownValues (singing->display);
    // Read after the other engine has rendered, or a leak between the two could not show.
    const auto rest = shownValues (quiet->display);
    int moved = 0;
    for (size_t i = 0; i < sung.size(); ++i)
    {
        EXPECT_EQ (rest[i].value, rest[i].expected) << rest[i].name;
        moved += sung[i].value != sung[i].expected ? 1 : 0;
    }
    EXPECT_GT (singing->display.gateLevel.load(), 0.0f);
    EXPECT_GT (singing->display.voicedness.load(), 0.5f);
    EXPECT_GT (singing->display.leadLevel.load (std::memory_order_relaxed), 0.0f);
    EXPECT_TRUE (singing->display.heldNotes[60].load());
    // The note alone moves two entries, heldNotes to 1 and lastMidiMillis to 1234; the others have
    // to come from the stages.
    EXPECT_GE (moved, 10);
}
