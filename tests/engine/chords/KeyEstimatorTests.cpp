/*
 * Tests key detection from a sung melody at three levels. The KeyEstimator tests feed it pitch
 * observations directly and read its notes, estimate and decision. The KeyListening tests run
 * synthesized singing or noise through listenTo, or drive a KeyListener whose state is read back
 * from a HarmonyDisplay. The last test sends audio through a whole Engine and counts allocations.
 * Most melodies are built as phrases, because where a phrase comes to rest helps to separate keys
 * that share their notes.
 */
#include "AllocationCounter.h"
#include "KeyListening.h"
#include "MelodyCorpus.h"
#include "ScaleTable.h"
#include "Signals.h"
#include "chords/KeyListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace wender;
using namespace wender::test;
using corpus::SungNote;

namespace
{
constexpr double rate = 48000.0;
constexpr double blocksPerSecond = rate / controlBlockSize;

/** Feeds the estimator a note as the pitch lookup would report it, block by block. */
void sing (KeyEstimator& e, double midi, double seconds, double vibratoCents = 0.0)
{
    const int blocks = (int) std::lround (seconds * blocksPerSecond);
    for (int b = 0; b < blocks; ++b)
    {
        // The vibrato runs at 5.5 Hz and its phase starts at zero on each call, so a note begins
        // exactly on its pitch. Cents are added as hundredths of a semitone before the conversion
        // to frequency.
        const double cents = vibratoCents * std::sin (2.0 * M_PI * 5.5 * b / blocksPerSecond);
        const double f = 440.0 * std::pow (2.0, (midi + cents / 100.0 - 69.0) / 12.0);
        e.process ({ f, 0.95, 0.1 });
    }
}

// Zeros in all three fields stand for silence; the estimator still has to be stepped so that its
// block time moves on.
void rest (KeyEstimator& e, double seconds)
{
    const int blocks = (int) std::lround (seconds * blocksPerSecond);
    for (int b = 0; b < blocks; ++b)
        e.process ({ 0.0, 0.0, 0.0 });
}

/** Phrases of MIDI notes: 0.3 s each with a short gap, the last of each phrase 0.8 s and a breath. */
std::vector<SungNote> phrases (std::initializer_list<std::initializer_list<int>> lines)
{
    std::vector<SungNote> notes;
    for (const auto& line : lines)
    {
        for (int m : line)
            notes.push_back ({ (double) m, 0.3, 0.04 });
        // The phrase's last note was added like the others and is lengthened here. Each line
        // therefore needs at least one note, since back() on an empty vector is undefined.
        notes.back().seconds = 0.8;
        notes.back().restAfter = 0.5;
    }
    return notes;
}

std::string name (const KeyChoice& k)
{
    static const char* keys[12] { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
    // valid() is tested first because an invalid choice must not index keys. The result has the
    // form "C Major", which the expected strings below must match exactly.
    return k.valid() ? std::string (keys[k.key]) + " " + scaleRow (k.scale).name : "none";
}
} // namespace

TEST (KeyEstimator, ANoteCountsOnceHeldAbout80Milliseconds)
{
    struct Row
    {
        double seconds;
        int notes;
    };
    // The threshold is bracketed by 0.07 s, which must not count, and 0.1 s, which must. The 0.5 s
    // row shows that a long note is counted once, not again for every 80 ms it lasts.
    for (const auto& row : { Row { 0.05, 0 }, Row { 0.07, 0 }, Row { 0.1, 1 }, Row { 0.5, 1 } })
    {
        KeyEstimator e;
        e.prepare (rate);
        sing (e, 60.0, row.seconds);
        rest (e, 0.3);
        EXPECT_EQ (e.noteCount(), row.notes) << row.seconds << " s";
    }
}

TEST (KeyEstimator, AWideVibratoStaysOneNoteAndALongerNoteWeighsMore)
{
    KeyEstimator e;
    e.prepare (rate);
    // Sixty cents either way takes 64 from 63.4 to 64.6, past the halfway points to both
    // neighbours, so plain rounding would split the note into several.
    sing (e, 64.0, 1.2, 60.0);
    rest (e, 0.1);
    sing (e, 67.0, 0.2, 60.0);
    rest (e, 0.3);
    ASSERT_EQ (e.noteCount(), 2);
    EXPECT_NEAR (e.note (0).pitch, 64.0, 0.1);
    // The notes are sung for 1.2 s and 0.2 s, a ratio of 6; asking for more than 4 leaves room for
    // time lost at the edges of a note.
    EXPECT_GT (e.note (0).seconds, 4.0 * e.note (1).seconds);
    EXPECT_FALSE (e.note (0).phraseFinal); // 100 ms is a breath within the phrase
    // The 0.3 s rest ends the phrase where the 0.1 s one did not, so the limit lies between the
    // two.
    EXPECT_TRUE (e.note (1).phraseFinal);
}

TEST (KeyEstimator, NeverDecidesOnFewerThanEightNotes)
{
    KeyEstimator e;
    e.prepare (rate);
    for (int phrase = 0; phrase < 3; ++phrase)
    {
        // The notes follow each other without a rest, so only the change of pitch separates them.
        for (int m : { 60, 64, 67, 65, 62, 59 })
            sing (e, m, 0.3);
        sing (e, 60.0, 1.0);
        // The next phrase starts on the same C that ends this one; without the rest the two would
        // run together as one held note.
        rest (e, 0.5);
    }
    EXPECT_TRUE (e.decided()) << e.estimate().confidence; // 21 notes: C major, clearly
    EXPECT_EQ (name (e.estimate().best), "C Major");

    // The same first seven notes alone: sure enough, but too few.
    KeyEstimator few;
    // A separate estimator is used so that nothing heard in the three phrases above counts towards
    // this one.
    few.prepare (rate);
    for (int m : { 60, 64, 67, 65, 62, 59 })
        sing (few, m, 0.3);
    sing (few, 60.0, 1.0);
    rest (few, 0.5);
    EXPECT_EQ (few.noteCount(), 7);
    EXPECT_FALSE (few.decided());
}

TEST (KeyListening, MelodiesWithKnownKeys)
{
    struct Row
    {
        const char* what;
        std::vector<SungNote> notes;
        double centsOff;
        const char* key; // nullptr: no decision
    };
    const std::vector<Row> rows {
        { "major", phrases ({ { 60, 64, 67, 64, 65, 62, 59, 60 }, { 64, 67, 69, 67, 65, 64, 62, 60 } }), 0.0,
          "C Major" },
        { "natural minor", phrases ({ { 64, 67, 66, 64, 71, 69, 67, 66 }, { 67, 69, 71, 69, 67, 66, 62, 64 } }), 0.0,
          "E Natural minor" },
        { "harmonic minor", phrases ({ { 57, 60, 59, 57, 64, 65, 68, 69 }, { 60, 62, 64, 62, 60, 59, 56, 57 } }), 0.0,
          "A Harmonic minor" },
        // A relative pair: the same seven notes, told apart by where the phrases come to rest.
        { "relative: major", phrases ({ { 60, 62, 64, 67, 65, 64, 62, 60 }, { 64, 67, 69, 67, 65, 62, 59, 60 } }), 0.0,
          "C Major" },
        { "relative: minor", phrases ({ { 57, 60, 59, 57, 64, 62, 60, 57 }, { 60, 62, 64, 62, 60, 59, 55, 57 } }), 0.0,
          "A Natural minor" },
        // Five notes that C, G and F major share: the long final C decides.
        { "fits several keys", phrases ({ { 64, 67, 69, 67, 64, 62, 60 }, { 64, 67, 69, 67, 64, 62, 60 } }), 0.0,
          "C Major" },
        // The same notes resting on D and A: no key stands out.
        { "fits several keys, no rest on a tonic",
          phrases ({ { 64, 67, 69, 67, 64, 62, 64, 69 }, { 67, 64, 62, 64, 67, 69, 64, 62 } }), 0.0, nullptr },
        { "major sung 30 cents sharp",
          phrases ({ { 60, 64, 67, 64, 65, 62, 59, 60 }, { 64, 67, 69, 67, 65, 64, 62, 60 } }), 30.0, "C Major" },
        { "major sung 30 cents flat",
          phrases ({ { 60, 64, 67, 64, 65, 62, 59, 60 }, { 64, 67, 69, 67, 65, 64, 62, 60 } }), -30.0, "C Major" },
    };
    for (const auto& row : rows)
    {
        corpus::SingingStyle style;
        // In the rows sung 30 cents off, 35 cents of vibrato reaches 65 cents from the written
        // pitch, beyond the halfway point to the next semitone. The key is only found if the
        // constant offset is allowed for.
        style.vibratoCents = 35.0;
        style.centsOff = row.centsOff;
        const auto heard = listenTo (corpus::singMelody (row.notes, style, rate));
        SCOPED_TRACE (std::string (row.what) + ": heard " + name (heard.found) + " at "
                      + std::to_string (heard.confidence) + " after " + std::to_string (heard.notes) + " notes");
        EXPECT_GE (heard.notes, 8);
        // More notes than were sung would mean that vibrato or an onset had split one. Fewer is
        // fine.
        EXPECT_LE (heard.notes, (int) row.notes.size());
        if (row.key == nullptr)
        {
            // An undecided melody must leave the listener still listening, with a best guess that
            // stays below the threshold.
            EXPECT_EQ (heard.state, KeyListenState::listening);
            EXPECT_LT (heard.confidence, KeyEstimator::decisionThreshold);
        }
        else
        {
            EXPECT_EQ (heard.state, KeyListenState::decided);
            EXPECT_EQ (name (heard.found), row.key);
            EXPECT_GE (heard.confidence, KeyEstimator::decisionThreshold);
            // The runner-up has to be a different key from the winner, otherwise it says nothing
            // about how close the choice was.
            EXPECT_NE (name (heard.runnerUp), row.key);
        }
    }
}

TEST (KeyListening, AMinorMelodyWhoseFirstPhraseRestsOnTheThirdIsNotTakenForTheRelativeMajor)
{
    // Corpus melodies that rest first on the minor third, the relative major's tonic: one phrase is
    // not enough to tell them apart, so a decision, if any, waits for more and is the minor key.
    struct Row
    {
        int tonic;
        int length;
        double vibratoCents;
        std::uint32_t firstSeed; // three voice ranges, seeds firstSeed, firstSeed + 3, firstSeed + 6
    };
    // Each row gives three melodies, one per voice range: the first uses seeds 208, 211 and 214.
    for (const auto& row :
         { Row { 11, 8, 0.0, 208 }, Row { 10, 8, 50.0, 191 }, Row { 0, 16, 0.0, 226 }, Row { 2, 16, 50.0, 263 } })
        for (int range = 0; range < 3; ++range)
        {
            corpus::MelodySpec spec;
            spec.tonic = row.tonic;
            spec.scale = scaleNaturalMinor;
            spec.length = row.length;
            spec.range = (corpus::VoiceRange) range;
            spec.seed = row.firstSeed + (std::uint32_t) (3 * range);
            corpus::SingingStyle style;
            style.vibratoCents = row.vibratoCents;
            style.seed = spec.seed;
            const auto heard = listenTo (corpus::singMelody (corpus::composeMelody (spec), style, rate));
            SCOPED_TRACE ("tonic " + std::to_string (row.tonic) + ", " + std::to_string (row.length) + " notes, range "
                          + std::to_string (range) + ": heard " + name (heard.found) + " at "
                          + std::to_string (heard.confidence) + " after " + std::to_string (heard.notes) + " notes");
            // Staying undecided passes as well, so only a wrong decision fails this test.
            if (heard.state == KeyListenState::decided)
            {
                // For tonic 11 the relative major is 2, so this line alone rejects it. The scale
                // check below rejects the major key on the same tonic; another minor scale on that
                // tonic is accepted.
                EXPECT_EQ (heard.found.key, row.tonic);
                EXPECT_NE (heard.found.scale, (int) scaleMajor);
            }
        }
}

TEST (KeyListening, SilenceAndNoiseNeverDecide)
{
    const std::vector<float> silence ((size_t) (8.0 * rate), 0.0f);
    const auto quiet = listenTo (silence);
    EXPECT_EQ (quiet.state, KeyListenState::listening);
    EXPECT_EQ (quiet.notes, 0);
    EXPECT_FALSE (quiet.found.valid());

    const auto hiss = listenTo (whiteNoise ((int) (8.0 * rate), 0.3f, 7));
    EXPECT_EQ (hiss.state, KeyListenState::listening);
    // One stray note from noise is tolerated, which is still far from the eight a decision needs.
    EXPECT_LT (hiss.notes, 2);
}

TEST (KeyListening, StopsOnRequestGivesUpAfterAMinuteAndStartsAfresh)
{
    // The listener reports into shown, so shown is declared first and is destroyed last.
    HarmonyDisplay shown;
    KeyListener listener (shown);
    listener.prepare (rate);
    listener.start();
    EXPECT_EQ (shown.keySession.load(), 1);
    EXPECT_EQ ((KeyListenState) shown.keyState.load(), KeyListenState::listening);
    // One pitch held for 3000 blocks must stay a single note however long it lasts.
    for (int b = 0; b < 3000; ++b)
        listener.process ({ 261.63, 0.95, 0.1 });
    EXPECT_EQ (shown.keyNotes.load(), 1);
    listener.stop();
    EXPECT_EQ ((KeyListenState) shown.keyState.load(), KeyListenState::idle);

    // A new session forgets the old notes; a minute of one held note decides nothing and gives up.
    listener.start();
    // The session number goes up with every start, which lets a reader tell a fresh session from
    // the one before even when the state is the same.
    EXPECT_EQ (shown.keySession.load(), 2);
    EXPECT_EQ (shown.keyNotes.load(), 0);
    const int minute = (int) std::lround (KeyListener::maxSeconds * blocksPerSecond);
    // One block short of the limit the listener must still be listening; the single call after the
    // loop reaches the limit exactly, so an off-by-one either way fails.
    for (int b = 0; b < minute - 1; ++b)
        listener.process ({ 261.63, 0.95, 0.1 });
    EXPECT_EQ ((KeyListenState) shown.keyState.load(), KeyListenState::listening);
    listener.process ({ 261.63, 0.95, 0.1 });
    EXPECT_EQ ((KeyListenState) shown.keyState.load(), KeyListenState::gaveUp);
    EXPECT_NEAR (shown.keySeconds.load(), KeyListener::maxSeconds, 0.01);
}

TEST (KeyListening, AllocatesNothingWhileListening)
{
    auto engine = std::make_unique<Engine>();
    engine->prepare (rate, 2);
    const auto raw = defaultRaw (true, true, true);
    corpus::SingingStyle style;
    style.vibratoCents = 35.0;
    auto left = corpus::singMelody (
        phrases ({ { 60, 64, 67, 64, 65, 62, 59, 60 }, { 64, 67, 69, 67, 65, 64, 62, 60 } }), style, rate);
    // The engine, the raw parameters and both channels are made before the scope opens, because
    // building them allocates.
    auto right = left;

    allocation_counter::Scope scope;
    engine->requests.keyListen.store ((int) KeyListenCommand::start);
    // Host blocks of 512 frames; a remainder shorter than that is left out, so the pointers stay
    // within the vectors.
    for (size_t start = 0; start + 512 <= left.size(); start += 512)
    {
        float* out[2] = { left.data() + start, right.data() + start };
        // The same two pointers are passed twice, so the engine works in place and overwrites each
        // stretch of the melody after reading it.
        AudioIO io { out, 2, out, 2, nullptr, 0, 512 };
        engine->process (io, raw);
    }
    EXPECT_EQ (scope.allocations(), 0u);
    // Without this the test would also pass if the start request had been ignored and nothing had
    // run.
    EXPECT_GE (engine->display.keyNotes.load(), 8); // it did listen
}
