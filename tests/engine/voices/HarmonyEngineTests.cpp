/*
 * Runs synthetic singing through the harmony engine and judges what comes out. The first test
 * follows the published chord code block by block, checks that each chord belongs to the key and
 * was not replaced too soon, then turns each voice's pitch ratio back into a note and looks it up
 * in that chord. Because the engine delays the lead, notes are judged against the melody shifted
 * by the latency. The second test counts heap allocations during process in four modes with two
 * voicings.
 */
#include "AllocationCounter.h"
#include "chords/FollowerTiming.h"
#include "voices/HarmonyEngine.h"
#include "Signals.h"
#include "ShownStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using namespace wender;
using namespace wender::test;

namespace
{
bool codeHasPitchClass (int code, int note)
{
    // A code is root * 4096 plus a 12-bit mask whose bit i stands for the tone i semitones above
    // the root. Code 8329 is root 2 with mask 137, bits 0, 3 and 7; note 65 lies 63 semitones up,
    // which is 3 modulo 12, so it belongs.
    const int root = code / 4096;
    // Adding 12 before the second modulo keeps the shift from going negative when the note is
    // below the root.
    return ((code % 4096) >> (((note - root) % 12 + 12) % 12)) & 1;
}
} // namespace

// A sung melody through the harmony engine: the chords it follows are diatonic, they change no sooner than
// the rules allow, and the two voices sing tones of the chord in force.
TEST (ChordEngine, ASungMelodyInCMajorIsHarmonisedWithItsChords)
{
    constexpr double rate = 48000.0;
    const int melody[] = { 60, 64, 67, 69, 67, 65, 64, 62, 60 };
    const int noteLength = (int) (0.4 * rate);
    const int total = noteLength * 9 + (int) (0.2 * rate);
    const auto lead = test::sungVowel (rate, total, [&] (int i) {
        const int index = i / noteLength;
        return index < 9 ? 440.0 * std::pow (2.0, (melody[index] - 69) / 12.0) : 0.0;
    });

    ShownHarmony engine;
    engine.prepare (rate);
    EngineParams p;
    p.mode = 0;
    p.key = 0;
    p.scale = 0;
    p.voicing = 1;
    // Humanize, glide and vibrato would move a voice away from its target note, and the ratio is
    // read below as a steady pitch.
    p.humanize = 0.0f;
    p.glideMs = 0.0f;
    p.vibrato = 0.0f;
    for (int k : { 0, 1 })
    {
        p.voiceOn[k] = true;
        p.levelDb[k] = 0.0f;
    }
    p.interval[0] = 2;
    p.interval[1] = -2;

    const int latency = engine.getLatencySamples();
    // Mask 145 has bits 0, 4 and 7, a major triad; 137 has bits 0, 3 and 7, a minor one. The set
    // is C, Dm, Em, F, G and Am, so a chord on B fails.
    const std::set<int> diatonic { 0 * 4096 + 145, 2 * 4096 + 137, 4 * 4096 + 137,
                                   5 * 4096 + 145, 7 * 4096 + 145, 9 * 4096 + 137 };
    const FollowerTiming timing (rate);
    std::vector<float> block (32);
    float* channels[1] { block.data() };
    int lastCode = -1, lastChange = -1, changes = 0, checkedNotes = 0;
    for (int b = 0; b * 32 + 32 <= total; ++b)
    {
        std::copy (lead.begin() + b * 32, lead.begin() + b * 32 + 32, block.begin());
        engine.process (channels, 1, 32, p);
        const int code = engine.chordCode.load();
        // A negative code means no chord. Going to it restarts lastChange but is neither counted
        // nor checked, and the chord that follows it is not held to the minimum gap.
        if (code != lastCode)
        {
            if (code >= 0)
            {
                EXPECT_TRUE (diatonic.count (code) == 1) << "code " << code << " at block " << b;
                if (lastCode >= 0)
                {
                    // Both sides count blocks of 32 samples.
                    EXPECT_GE (b - lastChange, timing.minDecisionGap) << "chord change at block " << b;
                }
                ++changes;
            }
            lastCode = code;
            lastChange = b;
        }

        // The delayed lead is what the voices follow; judge them inside each note, once it and the chord have settled,
        // and away from the next note, which the pitch history may place a little early.
        const int heard = b * 32 - latency;
        // Judged from 0.12 to 0.36 s of each 0.4 s note, samples 5760 to 17280 of 19200. The test
        // for a negative heard must come before the melody lookup, as the first blocks lie inside
        // the latency.
        const int into = heard % noteLength;
        if (heard < 0 || heard / noteLength >= 9 || into < (int) (0.12 * rate) || into > (int) (0.36 * rate)
            || b - lastChange < 8)
            continue;
        const int sung = melody[heard / noteLength];
        for (int k : { 0, 1 })
        {
            const double ratio = engine.getVoice (k).getRatio();
            // Turns the ratio into semitones over the sung note: 1.26 over note 60 gives 60 + 4.0,
            // so 64.
            const int note = (int) std::lround (sung + 12.0 * std::log2 (ratio));
            EXPECT_TRUE (codeHasPitchClass (code, note))
                << "voice " << k << " sings " << note << " over " << sung << " in chord " << code << " at block " << b;
            EXPECT_TRUE (k == 0 ? note > sung : note < sung) << "voice " << k << " at block " << b;
            ++checkedNotes;
        }
    }
    EXPECT_GE (changes, 3);
    // The window holds about 360 blocks per note, or some 6480 checks for nine notes and two
    // voices. The bound of 5400 leaves room for blocks skipped after chord changes, yet fails if
    // most were skipped.
    EXPECT_GT (checkedNotes, 2 * 9 * 300);
}

TEST (HarmonyEngineAllocation, ProcessAllocatesNothingInAnyMode)
{
    const auto in = sungVowel (48000.0, 48000, [] (int i) { return i < 24000 ? 220.0 : 294.0; });
    ShownHarmony engine;
    // Prepared once, outside the counted scope, and reused for every combination, so the first
    // block after a change of mode or voicing is counted too.
    engine.prepare (48000.0);
    for (int mode = 0; mode < 4; ++mode)
    {
        for (int voicing : { 0, 1 })
        {
            EngineParams p;
            p.mode = mode;
            p.voicing = voicing;
            p.humanize = 0.8f;
            p.vibrato = 0.5f;
            for (int k = 0; k < numVoices; ++k)
            {
                p.voiceOn[k] = true;
                p.interval[k] = k * 3 - 4;
                p.throat[k] = 0.3f * (float) (k - 1);
            }
            const int held[] { 57, 60, 64, 67 };
            for (int k = 0; k < 4; ++k)
                p.heldNotes[k] = held[k];
            p.heldCount = 4;

            // These copies allocate, so they are made before the scope opens.
            std::vector<float> left (in), right (in);
            std::size_t allocations = 0;
            {
                allocation_counter::Scope scope;
                for (int start = 0; start < (int) in.size(); start += 512)
                {
                    float* ch[2] { left.data() + start, right.data() + start };
                    engine.process (ch, 2, std::min (512, (int) in.size() - start), p);
                }
                // Read while the scope is still open and kept in an outer variable, so that
                // nothing gtest allocates enters the count.
                allocations = scope.allocations();
            }
            EXPECT_EQ (allocations, 0u) << "mode " << mode << " voicing " << voicing;
            // An engine that did nothing would also allocate nothing.
            EXPECT_GT (rms (left, 24000, 48000), 0.01) << "the voices sing in mode " << mode;
        }
    }
}
