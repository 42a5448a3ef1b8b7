/*
 * Checks how a lead pitch and a harmony setting turn into the note a voice sings. Each table case
 * gets a fresh resolver, which is fed its lead notes in order as block frequencies; the note left
 * in the output after the last block is compared with the expected one. State carries over between
 * blocks, so the order of the leads matters for the unvoiced and hysteresis cases. A second test
 * covers the pitch-class remainder.
 */
#include "voices/IntervalResolver.h"
#include "ScaleTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

using namespace wender;

namespace
{
double hz (double midiNote) { return 440.0 * std::pow (2.0, (midiNote - 69.0) / 12.0); }

struct Case
{
    const char* name;
    int mode;
    int key;
    int scale;
    std::vector<int> held;
    int interval;
    std::vector<double> leads; // lead notes block by block, 0 = unvoiced; the last block is checked
    int expected;
};
} // namespace

TEST (IntervalResolver, ResolvesEveryModeAsOneTable)
{
    // Steps count scale notes, not semitones: in C major -3 from E4 goes D 62, C 60, B 59. History
    // decides the close calls: 64.8 after 64 is 0.8 from E, inside 0.9, so E stays and +2 gives
    // 67, while a fresh resolver takes 64.8 as F and gives 69.
    const std::vector<Case> cases {
        { "C major +2 on E4", 0, 0, scaleMajor, {}, 2, { 64 }, 67 },
        { "C major +2 on F4", 0, 0, scaleMajor, {}, 2, { 65 }, 69 },
        { "C major -3 on E4 wraps down an octave", 0, 0, scaleMajor, {}, -3, { 64 }, 59 },
        { "D major +2 on F#4", 0, 2, scaleMajor, {}, 2, { 66 }, 69 },
        { "A minor pentatonic +1 on C5", 0, 9, scaleMinorPentatonic, {}, 1, { 72 }, 74 },
        { "chord C E G +1 on E4", 2, 0, scaleMajor, { 60, 64, 67 }, 1, { 64 }, 67 },
        { "chord C E G -1 on E4", 2, 0, scaleMajor, { 60, 64, 67 }, -1, { 64 }, 60 },
        { "chord held in two octaves counts pitch classes", 2, 0, scaleMajor, { 48, 64, 67, 72 }, 2, { 64 }, 72 },
        { "chord mode with nothing held uses the scale", 2, 0, scaleMajor, {}, 2, { 64 }, 67 },
        { "chromatic counts semitones up", 0, 0, scaleChromatic, {}, 3, { 64 }, 67 },
        { "chromatic counts semitones down", 0, 5, scaleChromatic, {}, -5, { 64 }, 59 },
        { "unvoiced lead keeps the last note", 0, 0, scaleMajor, {}, 2, { 64, 0, 0 }, 67 },
        { "slightly sharp lead snaps to the nearest", 0, 0, scaleMajor, {}, 2, { 64.3 }, 67 },
        { "hysteresis keeps E within 0.9 of F", 0, 0, scaleMajor, {}, 2, { 64, 64.8 }, 67 },
        { "beyond the hysteresis F is taken", 0, 0, scaleMajor, {}, 2, { 64, 65 }, 69 },
        { "hysteresis keeps F coming down", 0, 0, scaleMajor, {}, 2, { 65, 64.3 }, 69 },
        { "without history 64.8 is F", 0, 0, scaleMajor, {}, 2, { 64.8 }, 69 },
        { "chromatic hysteresis holds a semitone", 0, 0, scaleChromatic, {}, 0, { 64, 64.8 }, 64 },
        { "chromatic lead past the hysteresis", 0, 0, scaleChromatic, {}, 0, { 64, 65.2 }, 65 },
    };

    for (const auto& c : cases)
    {
        IntervalResolver r;
        r.reset();
        EngineParams p;
        p.mode = c.mode;
        p.key = c.key;
        p.scale = c.scale;
        p.heldCount = (int) c.held.size();
        for (size_t i = 0; i < c.held.size(); ++i)
            p.heldNotes[i] = c.held[i];
        p.interval[0] = c.interval;
        p.interval[1] = -c.interval;

        // Declared outside the block loop so that an unvoiced block, passed as 0 Hz, can leave the
        // earlier note standing.
        int notes[numVoices] {};
        for (double lead : c.leads)
            r.resolve (p, lead > 0.0 ? hz (lead) : 0.0, notes);
        EXPECT_EQ (notes[0], c.expected) << c.name;
    }
}

TEST (IntervalResolver, PitchClassesWrapToNonNegative)
{
    // Differences of pitch classes can be negative; the remainder must not be.
    EXPECT_EQ (mod12 (-1), 11);
    // C++ gives -12 % 12 as 0, so adding 12 to the remainder of every negative input would give 12
    // here.
    EXPECT_EQ (mod12 (-12), 0);
    EXPECT_EQ (mod12 (-13), 11);
    EXPECT_EQ (mod12 (25), 1);
}
