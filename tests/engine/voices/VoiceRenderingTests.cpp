/*
 * Renders vowels and sung notes through the harmony engine and measures pitch, level, formants,
 * fades and silence in the output. The usual path is to build the input, prepare an engine, set
 * the parameters, render block by block and then measure a stretch late enough for latency and
 * onset to be over. Two tests also hook into the block loop, to switch a voice off or to read its
 * state as it changes. The last test sends sung notes through the complete engine instead.
 */
#include "EngineDriver.h"
#include "Signals.h"
#include "HarmonyDriver.h"
#include "SingingCorpus.h"
#include "ShownStage.h"

#include <gtest/gtest.h>

#include <random>

using namespace wender;
using namespace wender::test;

namespace
{
// Used by the tests below except the one that runs at several rates.
constexpr double rate = 48000.0;

/** Smallest error (dB relative to the input) of out against the input delayed by lags in [from, to). */
double bestDelayedError (const std::vector<float>& in, const std::vector<float>& out, int from, int to, int start,
                         int end)
{
    // Tries each lag in turn and keeps the lowest ratio of error energy to input energy, so -60 dB
    // means that the error holds a millionth of the energy. start must be at least to - 1, or in
    // would be indexed below zero, and the input must not be silent over the compared stretch. An
    // empty lag range returns 1e9.
    double best = 1e9;
    for (int lag = from; lag < to; ++lag)
    {
        double e = 0.0, s = 0.0;
        for (int i = start; i < end; ++i)
        {
            const double d = (double) out[(size_t) i] - in[(size_t) (i - lag)];
            e += d * d;
            s += (double) in[(size_t) (i - lag)] * in[(size_t) (i - lag)];
        }
        best = std::min (best, 10.0 * std::log10 (e / s));
    }
    return best;
}
} // namespace

TEST (VoiceRendering, UnityVoiceReproducesTheDelayedLead)
{
    // The voice copies whole lead periods, so it matches the lead delayed by L plus a whole
    // number of samples within two periods (the distance back to an analysis mark).
    struct Case
    {
        double f0;
        double maxErrorDb;
    };
    // 200 Hz has a period of exactly 240 samples at 48 kHz, so copies moved by whole samples can
    // fit almost perfectly. 220 Hz has 218.18 samples, whole-sample steps miss by a fraction, and
    // its limit is looser.
    for (const auto& c : { Case { 200.0, -60.0 }, Case { 220.0, -30.0 } })
    {
        const auto in = steadyVowel (rate, 72000, c.f0);
        ShownHarmony engine;
        engine.prepare (rate);
        auto p = plainParams();
        p.voiceOn[0] = true;
        const auto out = renderMono (engine, in, p);
        const int L = engine.getLatencySamples();

        // Only the second half is compared, which keeps the onset out of the error.
        EXPECT_LT (bestDelayedError (in, out, L, L + 2 * 600, 36000, 72000), c.maxErrorDb) << c.f0;
        EXPECT_NEAR (20.0 * std::log10 (rms (out, 36000, 72000) / rms (in, 36000, 72000)), 0.0, 0.1) << c.f0;
        EXPECT_EQ (peakAbs (out, 0, L - 600), 0.0) << "nothing before the lead can have arrived";
    }
}

TEST (VoiceRendering, ShiftedVoiceSingsTheTargetPitch)
{
    struct Case
    {
        int interval;
        double throat;
    };
    const double f0 = 220.0;
    const auto in = steadyVowel (rate, 96000, f0);
    for (const auto& c : { Case { 7, 0.0 }, Case { -12, 0.0 }, Case { 4, 0.0 }, Case { 7, 0.5 }, Case { -12, -0.5 } })
    {
        ShownHarmony engine;
        engine.prepare (rate);
        auto p = plainParams();
        p.voiceOn[2] = true;
        p.interval[2] = c.interval;
        p.throat[2] = (float) c.throat;
        const auto out = renderMono (engine, in, p);

        const double target = f0 * std::pow (2.0, c.interval / 12.0);
        // The search range is the target divided and multiplied by 1.5, which leaves out the
        // octaves on both sides. For +7 the target is 329.6 Hz and the range about 219.7 to 494.4
        // Hz.
        const double measured = medianPitch (out, rate, 24000, 96000, target / 1.5, target * 1.5);
        EXPECT_NEAR (cents (measured, target), 0.0, 5.0) << c.interval << " throat " << c.throat;
        // The pitch reading says nothing about loudness, so this makes sure that the voice is
        // really audible.
        EXPECT_GT (rms (out, 24000, 96000), 0.05) << c.interval;
    }
}

TEST (VoiceRendering, PitchRatioIsClampedToTwoOctaves)
{
    const double f0 = 220.0;
    const auto in = steadyVowel (rate, 72000, f0);
    struct Case
    {
        int interval;
        double ratio;
    };
    // +36 semitones asks for a ratio of 8 and is held at 4, +24 lands exactly on that limit, and
    // -30 asks for about 0.177 and is held at 0.25.
    for (const auto& c : { Case { 36, 4.0 }, Case { 24, 4.0 }, Case { -30, 0.25 } })
    {
        ShownHarmony engine;
        engine.prepare (rate);
        auto p = plainParams();
        p.voiceOn[1] = true;
        p.interval[1] = c.interval;
        const auto out = renderMono (engine, in, p);
        EXPECT_DOUBLE_EQ (engine.getVoice (1).getRatio(), c.ratio) << c.interval;
        // The output is judged against the clamped ratio, not the interval: 880 Hz for both upper
        // cases and 55 Hz for the lower one.
        const double target = f0 * c.ratio;
        EXPECT_NEAR (cents (medianPitch (out, rate, 24000, 72000, target / 1.5, target * 1.5), target), 0.0, 5.0)
            << c.interval;
    }
}

TEST (VoiceRendering, SwitchedOffVoiceFadesAndIdles)
{
    const auto in = steadyVowel (rate, 72000, 200.0);
    ShownHarmony engine;
    engine.prepare (rate);
    auto p = plainParams();
    p.voiceOn[0] = true;
    bool idleWhileOn = false;
    const auto out = renderMono (engine, in, p, 480, [&] (int start, EngineParams& q) {
        q.voiceOn[0] = start < 36000;
        // The first blocks are left out because the voice may still be idle around its onset. The
        // block at 36000 still counts, as the voice is only being told to stop there.
        if (start > 2000 && start <= 36000 && engine.getVoice (0).isIdle())
            idleWhileOn = true;
    });
    EXPECT_FALSE (idleWhileOn);
    const double on = rms (out, 30000, 36000);
    // The 15 ms gain smoother: -29 dB after 50 ms, gone after 200 ms.
    EXPECT_LT (20.0 * std::log10 (rms (out, 38400, 38880) / on), -25.0);
    // The first 10 ms after the switch must still be loud: a 15 ms exponential averages about -2.6
    // dB there, while a hard cut would fall far below -6 dB.
    EXPECT_GT (20.0 * std::log10 (rms (out, 36000, 36480) / on), -6.0);
    EXPECT_TRUE (engine.getVoice (0).isIdle());
    // 200 ms is over 13 time constants, about -116 dB. An exponential alone would still leave a
    // tiny remainder, so exact zero shows that the voice has stopped adding anything.
    EXPECT_EQ (peakAbs (out, 36000 + 9600, 72000), 0.0);
    EXPECT_GT (engine.voiceLevel[0].load(), 0.0f) << "an idle voice's level holds";
}

TEST (VoiceRendering, UnvoicedLeadFadesVoicesAfterTwentyFiveMs)
{
    // A sung vowel turns into breath noise of the same level: the voice keeps its interval and,
    // once the lookup has reported no pitch for 25 ms, falls to 0.355 within a few ms.
    std::mt19937 rng (3);
    std::normal_distribution<double> noise (0.0, 1.0);
    auto in = steadyVowel (rate, 48000, 200.0);
    const double level = rms (in, 12000, 48000);
    // Unit-variance noise scaled by the vowel's rms has the same level, so the drop measured at
    // the end comes from the fade and not from a quieter lead.
    for (int i = 0; i < 48000; ++i)
        in.push_back ((float) (level * noise (rng)));

    ShownHarmony engine;
    engine.prepare (rate);
    auto p = plainParams();
    p.voiceOn[0] = true;
    const int L = engine.getLatencySamples();
    int unvoicedFrom = -1;
    // One slot per sample although only block starts are written, so that a sample position serves
    // directly as the index.
    std::vector<double> fade (in.size(), 0.0);
    const auto out = renderMono (engine, in, p, 32, [&] (int start, EngineParams&) {
        fade[(size_t) start] = engine.getVoice (0).getFade();
        // The voices run L samples behind the input, so the pitch that matters for the block at
        // start is the one at start - L. The first block without a pitch there begins the 25 ms
        // count.
        if (unvoicedFrom < 0 && start > 48000 && engine.getTracker().lookup (start - L).pitch == 0.0)
            unvoicedFrom = start;
    });
    ASSERT_GT (unvoicedFrom, 48000);
    // 1200 samples are 37.5 blocks of 32, rounded up to 38 blocks or 1216 samples, because the
    // fade is read only at block starts.
    const int u = (int) std::ceil (0.025 * rate / 32.0) * 32; // 25 ms of unvoiced blocks
    EXPECT_NEAR (fade[(size_t) (unvoicedFrom + u - 32)], 1.0, 1e-9);
    // One block into the fall: 192 samples are 4 ms, exp(-32/192) is 0.846, and the expected value
    // comes to about 0.901.
    EXPECT_NEAR (fade[(size_t) (unvoicedFrom + u)], 0.355 + 0.645 * std::exp (-32.0 / 192.0), 0.002);
    // Six more time constants leave less than 0.002 above the floor of 0.355.
    EXPECT_NEAR (fade[(size_t) (unvoicedFrom + u + 6 * 192)], 0.355, 0.01) << "4 ms falling time constant";
    EXPECT_NEAR (engine.getVoice (0).getFade(), 0.355, 1e-6);
    EXPECT_NEAR (engine.getVoice (0).getRatio(), 1.0, 1e-9) << "the last interval holds";

    // And on the output: the noise comes through at 0.355 of its level.
    const int a = unvoicedFrom + u + 2400;
    // The input window is moved back by L and 200 samples more; steady noise needs windows of
    // equal length rather than an exact match. A factor of 0.355 is about -9.0 dB.
    const double fadedDb = 20.0 * std::log10 (rms (out, a, a + 9600) / rms (in, a - L - 200, a - L - 200 + 9600));
    EXPECT_NEAR (fadedDb, 20.0 * std::log10 (0.355), 1.0);
}

TEST (VoiceRendering, EachModeSingsItsTargetNote)
{
    // The lead sings 0.2 semitones sharp of E4; the voice keeps 70 % of that in Scale and Chord
    // modes, 50 % in MIDI mode and all of it in Fixed mode.
    struct Case
    {
        const char* name;
        int mode;
        std::vector<int> held;
        int interval;
        double expectedNote;
    };
    const double lead = 64.2;
    // Scale +2 goes from E4 to G4, 67, and adds 0.7 of the 0.2 semitones, giving 67.14; the held
    // MIDI note gives 60.1. Fixed does not snap to a note at all: 64.2 - 5 is 59.2, which carries
    // the whole offset.
    const std::vector<Case> cases {
        { "Scale, C major, +2", 0, {}, 2, 67.0 + 0.7 * 0.2 },
        { "Scale, C major, -2", 0, {}, -2, 60.0 + 0.7 * 0.2 },
        { "Chord, C E G held, +1", 2, { 60, 64, 67 }, 1, 67.0 + 0.7 * 0.2 },
        { "Chord, A C E held, -1", 2, { 57, 60, 64 }, -1, 60.0 + 0.7 * 0.2 },
        { "MIDI, C4 held", 3, { 60 }, 0, 60.0 + 0.5 * 0.2 },
        { "Fixed, -5", 1, {}, -5, 59.2 },
    };
    const auto in = steadyVowel (rate, 72000, 440.0 * std::pow (2.0, (lead - 69.0) / 12.0));
    for (const auto& c : cases)
    {
        ShownHarmony engine;
        engine.prepare (rate);
        auto p = plainParams (c.mode);
        p.voiceOn[0] = true;
        p.interval[0] = c.interval;
        p.heldCount = (int) c.held.size();
        for (size_t i = 0; i < c.held.size(); ++i)
            p.heldNotes[i] = c.held[i];
        const auto out = renderMono (engine, in, p);

        const double target = 440.0 * std::pow (2.0, (c.expectedNote - 69.0) / 12.0);
        // Losing the lead's offset would miss the target by 10 to 20 cents, depending on the mode,
        // which the 5 cent limit catches.
        EXPECT_NEAR (cents (medianPitch (out, rate, 24000, 72000, target / 1.5, target * 1.5), target), 0.0, 5.0)
            << c.name;
    }
}

TEST (VoiceRendering, ThroatMovesTheFormantsNotThePitch)
{
    // A vowel whose single formant sits at 1 kHz: throat +100 % moves it up half an octave,
    // -100 % down half an octave, while the pitch stays on the interval.
    const double f0 = 150.0;
    std::vector<float> in (72000);
    {
        Resonator formant (1000.0, 80.0, rate);
        double phase = 0.0;
        for (size_t i = 0; i < in.size(); ++i)
        {
            phase += f0 / rate;
            // Tested before the phase wraps, since afterwards it is below 1 again. At 150 Hz this
            // gives one pulse every 320 samples.
            const bool pulse = phase >= 1.0;
            phase -= std::floor (phase);
            in[i] = (float) (0.5 * formant.process (pulse ? 1.0 : 0.0));
        }
    }
    // Strongest harmonic between 300 Hz and 3 kHz.
    const auto strongestHarmonic = [&] (const std::vector<float>& x) {
        double best = 0.0, bestF = 0.0;
        // Harmonic 1 is left out so that the fundamental cannot win over the formant; the search
        // runs from 300 Hz (h = 2) to 2850 Hz (h = 19).
        for (int h = 2; h * f0 < 3000.0; ++h)
        {
            double re = 0.0, im = 0.0;
            for (int i = 36000; i < 72000; ++i)
            {
                // Correlating with both a cosine and a sine makes the result independent of the
                // harmonic's phase. The squared magnitude is enough to rank harmonics, so no root
                // is taken.
                re += x[(size_t) i] * std::cos (2.0 * pi * h * f0 * i / rate);
                im += x[(size_t) i] * std::sin (2.0 * pi * h * f0 * i / rate);
            }
            if (re * re + im * im > best)
            {
                best = re * re + im * im;
                bestF = h * f0;
            }
        }
        return bestF;
    };

    for (double throat : { -1.0, 0.0, 1.0 })
    {
        ShownHarmony engine;
        engine.prepare (rate);
        auto p = plainParams();
        p.voiceOn[0] = true;
        p.throat[0] = (float) throat;
        const auto out = renderMono (engine, in, p);
        // Half an octave per unit of throat: 707 Hz at -1, 1000 Hz at 0 and 1414 Hz at +1.
        const double expected = 1000.0 * std::pow (2.0, throat / 2.0);
        // Harmonics lie 150 Hz apart, so the nearest one can be up to 75 Hz from the formant. The
        // 112.5 Hz limit allows for that but not for an unmoved formant, which would be 293 Hz off
        // at -1 and 414 Hz off at +1.
        EXPECT_NEAR (strongestHarmonic (out), expected, f0 * 0.75) << "throat " << throat;
        EXPECT_NEAR (cents (medianPitch (out, rate, 24000, 72000, 100.0, 225.0), f0), 0.0, 5.0) << "throat " << throat;
    }
}

TEST (VoiceRendering, InTuneAtEveryCommonRate)
{
    for (double r : { 44100.0, 88200.0, 96000.0 })
    {
        // The length follows the rate, so each run sings 1.5 s and is judged from 0.5 s on.
        const int n = (int) (r * 1.5);
        const auto in = steadyVowel (r, n, 196.0);
        for (int interval : { 7, -12 })
        {
            ShownHarmony engine;
            engine.prepare (r);
            auto p = plainParams();
            p.voiceOn[0] = true;
            p.interval[0] = interval;
            const auto out = renderMono (engine, in, p, 1024);
            const double target = 196.0 * std::pow (2.0, interval / 12.0);
            EXPECT_NEAR (cents (medianPitch (out, r, n / 3, n, target / 1.5, target * 1.5), target), 0.0, 5.0)
                << r << " Hz, interval " << interval;
        }
    }
}

namespace
{
// Fields that are not set here, such as jitter and breath, keep the defaults of NoteSpec.
corpus::NoteSpec sungNote (double f0, int vowel, double h2Db, double vibratoCents)
{
    corpus::NoteSpec note;
    note.f0 = f0;
    note.vowel = vowel;
    note.h2Db = h2Db;
    note.vibratoCents = vibratoCents;
    note.seconds = 0.6;
    return note;
}
} // namespace

TEST (VoiceRendering, FixedVoicesKeepTheirIntervalOnHardSungNotes)
{
    // Notes whose pitch trackers tend to get wrong: a second harmonic far above the first, and
    // vibrato. The voice's median interval from the lead's true pitch over the sustained note
    // stays within 5 cents of the set interval.
    struct Case
    {
        const char* name;
        corpus::NoteSpec note;
    };
    using namespace wender::corpus;
    const Case cases[] {
        { "F4 Oh, second harmonic +12 dB", sungNote (349.2, oh, 12.0, 0.0) },
        { "C#5 Ah, +12 dB", sungNote (554.4, ah, 12.0, 0.0) },
        { "E5 Oh, +12 dB", sungNote (659.3, oh, 12.0, 0.0) },
        { "G4 Ah, vibrato 35 cents", sungNote (392.0, ah, 0.0, 35.0) },
        { "G4 Oh, vibrato 35 cents, +12 dB", sungNote (392.0, oh, 12.0, 35.0) },
        { "A3 Eh, vibrato 80 cents, +6 dB", sungNote (220.0, eh, 6.0, 80.0) },
        { "D3 Ah, vibrato 35 cents", sungNote (146.8, ah, 0.0, 35.0) },
    };
    ShownHarmony engine;
    engine.prepare (rate);
    const int L = engine.getLatencySamples();
    for (const auto& c : cases)
    {
        const auto take = synthesise (c.note, rate);
        for (int interval : { 3, 7, -5, 12 })
        {
            // One engine serves all 28 renders, so it is reset before each one; otherwise what is
            // left of the previous take could run into the next.
            engine.reset();
            auto p = plainParams (1);
            p.voiceOn[0] = true;
            p.interval[0] = interval;
            const auto out = renderMono (engine, take.audio, p);
            // The comparison is with the take's true pitch, so vibrato in the lead is no error as
            // long as the voice follows it. The result is the distance from the set interval,
            // ideally 0.
            const double error = medianIntervalCents (out, take, rate, L, 0, interval);
            // NaN means that no pitch was measured; stopping here reports that case with its own
            // message.
            ASSERT_FALSE (std::isnan (error)) << c.name << ", interval " << interval << ": no pitch";
            EXPECT_NEAR (error, 0.0, 5.0) << c.name << ", interval " << interval;
        }
    }
}

TEST (VoiceRendering, WholeEngineFixedThirdOnHardSungNotes)
{
    // The same through the whole engine with its defaults (gate and enhancer on): a Fixed +3
    // voice alone, humanize, vibrato and detune at 0, the lead silenced.
    using namespace wender::corpus;
    for (const auto& note : { sungNote (349.2, oh, 12.0, 0.0), sungNote (392.0, ah, 0.0, 35.0) })
    {
        const auto take = synthesise (note, rate);
        Engine engine;
        engine.prepare (rate, 2);
        auto raw = test::defaultRaw (true, true, true);
        // Mode 1 is Fixed, the same number that the test above passes to plainParams.
        raw[pHarmMode] = 1.0f;
        raw[pHarmLead] = -60.0f;
        raw[pHarmHumanize] = 0.0f;
        raw[pHarmVibrato] = 0.0f;
        raw[pHarmWidth] = 0.0f;
        raw[pHarmVoicing] = 0.0f;
        // Detune goes to 0 on every voice, but only voice 0 is switched on, so a single harmony
        // pitch is left to measure.
        for (int v = 0; v < numVoices; ++v)
        {
            raw[voiceParamIndex (v, vpOn)] = v == 0 ? 1.0f : 0.0f;
            raw[voiceParamIndex (v, vpDetune)] = 0.0f;
        }
        raw[voiceParamIndex (0, vpInterval)] = 3.0f;
        const auto out = test::render (engine, test::stereo (take.audio), raw);
        // The latency of the complete engine lines the output up with the take, and one of the two
        // channels is enough for the pitch.
        const double error = medianIntervalCents (out[0], take, rate, engine.getLatencySamples(), 0, 3.0);
        ASSERT_FALSE (std::isnan (error)) << describe (note);
        EXPECT_NEAR (error, 0.0, 5.0) << describe (note);
    }
}
