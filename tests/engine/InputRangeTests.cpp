#include "AllocationCounter.h"
#include "EngineDriver.h"
#include "Signals.h"
#include "SingingCorpus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace wender;
using namespace wender::test;

namespace
{
/** Voice 1 alone in Fixed mode at the given interval, nothing else moving it; the lead at leadDb. */
RawParams oneVoice (int interval, float leadDb, int range)
{
    auto raw = defaultRaw (false, false, true);
    raw[pHarmMode] = (float) fixedMode;
    raw[pHarmLead] = leadDb;
    raw[pHarmVoices] = 0.0f;
    raw[pHarmHumanize] = 0.0f;
    raw[pHarmWidth] = 0.0f;
    raw[pHarmVoicing] = 0.0f;
    for (int v = 0; v < numVoices; ++v)
    {
        raw[voiceParamIndex (v, vpOn)] = v == 0 ? 1.0f : 0.0f;
        raw[voiceParamIndex (v, vpPan)] = 0.0f;
        raw[voiceParamIndex (v, vpDetune)] = 0.0f;
    }
    raw[voiceParamIndex (0, vpInterval)] = (float) interval;
    raw[pInputRange] = (float) range;
    return raw;
}

/** A sung vowel with a slow, deep vibrato: no two stretches of it are alike, so it lines up
    with a delayed copy of itself at one lag only. */
std::vector<float> wavering (double rate, int length, double f0)
{
    return sungVowel (rate, length, [=] (int i) { return withVibrato (f0, 0.7, 4.3, i, rate); });
}

/** The lag in [0, maxLag] at which y[from, to) best matches x delayed, by normalised correlation. */
int bestLag (const std::vector<float>& y, const std::vector<float>& x, int from, int to, int maxLag)
{
    int best = -1;
    double bestValue = -2.0;
    for (int d = 0; d <= maxLag; ++d)
    {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (int n = from; n < to; ++n)
        {
            xy += (double) y[(size_t) n] * x[(size_t) (n - d)];
            xx += (double) x[(size_t) (n - d)] * x[(size_t) (n - d)];
            yy += (double) y[(size_t) n] * y[(size_t) n];
        }
        const double c = xx > 0.0 && yy > 0.0 ? xy / std::sqrt (xx * yy) : 0.0;
        if (c > bestValue)
        {
            bestValue = c;
            best = d;
        }
    }
    return best;
}

double largestStep (const std::vector<float>& x, int from, int to)
{
    double step = 0.0;
    for (int n = std::max (from, 1); n < to; ++n)
        step = std::max (step, (double) std::abs (x[(size_t) n] - x[(size_t) n - 1]));
    return step;
}

/** Renders mono input through the engine in 512-sample blocks; from sample switchAt on the
    parameter asks for range `to`. Counts the allocations made while processing. */
std::vector<float> renderSwitching (const std::vector<float>& in, RawParams raw, int switchAt, int to,
                                    std::size_t* allocations = nullptr)
{
    auto engine = std::make_unique<Engine>();
    engine->prepare (48000.0, 1, inputRangeOf (raw[pInputRange]));
    std::vector<float> buf (in);
    allocation_counter::Scope scope;
    for (int start = 0; start < (int) buf.size(); start += 512)
    {
        if (start >= switchAt)
            raw[pInputRange] = (float) to;
        float* ch[1] { buf.data() + start };
        AudioIO io { ch, 1, ch, 1, nullptr, 0, std::min (512, (int) buf.size() - start) };
        engine->process (io, raw);
    }
    if (allocations != nullptr)
        *allocations = scope.allocations();
    return buf;
}
} // namespace

TEST (InputRange, LatencyPerRangeAndRate)
{
    struct Case
    {
        double rate;
        int latency[numInputRanges]; // low, mid, high
    };
    const Case cases[] {
        { 44100.0, { 1349, 948, 639 } },
        { 48000.0, { 1465, 1030, 692 } },
        { 96000.0, { 2914, 2044, 1368 } },
        { 192000.0, { 5811, 4072, 2720 } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.latency[lowVoice], expectedLatency (c.rate)) << "the low range keeps the first latency";
        for (int range = 0; range < numInputRanges; ++range)
        {
            EXPECT_EQ (Engine::latencyFor (c.rate, range), c.latency[range]) << c.rate << " range " << range;

            // Prepared at the range, and prepared at the low range and then asked for it before any sound.
            auto engine = std::make_unique<Engine>();
            engine->prepare (c.rate, 2, range);
            EXPECT_EQ (engine->getLatencySamples(), c.latency[range]) << c.rate << " range " << range;

            engine->prepare (c.rate, 2);
            auto raw = defaultRaw (true, true, true);
            raw[pInputRange] = (float) range;
            render (*engine, stereo (std::vector<float> (512, 0.1f)), raw);
            EXPECT_EQ (engine->getLatencySamples(), c.latency[range]) << c.rate << " range " << range;
            EXPECT_EQ (engine->getInputRange(), range);
        }
    }
}

TEST (InputRange, TrackerFollowsEachRange)
{
    // In-range notes are read as they are, notes below the range never: not even an octave up.
    // Legato steps cross the range's floor both ways.
    struct Case
    {
        const char* name;
        int range;
        double f0;
        double stepSemitones;
        int vowel;
        double h2Db;
        bool below; // some of the take lies below the range
    };
    using namespace wender::corpus;
    const Case cases[] {
        { "mid: 105 Hz Ah", midVoice, 105.0, 0.0, ah, 6.0, false },
        { "mid: 400 Hz Eh", midVoice, 400.0, 0.0, eh, 12.0, false },
        { "mid: 85 Hz Oh", midVoice, 85.0, 0.0, oh, 0.0, true },
        { "mid: 80 Hz Ah, strong second harmonic", midVoice, 80.0, 0.0, ah, 12.0, true },
        { "high: 156 Hz Ah", highVoice, 155.6, 0.0, ah, 6.0, false },
        { "high: 330 Hz Oo", highVoice, 330.0, 0.0, oo, 12.0, false },
        { "high: 1100 Hz Ah", highVoice, 1100.0, 0.0, ah, 0.0, false },
        { "high: 110 Hz Ah", highVoice, 110.0, 0.0, ah, 6.0, true },
        { "high: 123 Hz Eh, strong second harmonic", highVoice, 123.5, 0.0, eh, 12.0, true },
        { "high: 88 Hz Oh", highVoice, 88.0, 0.0, oh, 0.0, true },
        { "high: 196 Hz drops a fifth below and back", highVoice, 196.0, -7.0, ah, 6.0, true },
        { "high: 131 Hz rises a fifth into the range", highVoice, 130.8, 7.0, ah, 6.0, true },
        { "mid: 131 Hz drops a fifth below", midVoice, 130.8, -7.0, eh, 6.0, true },
    };
    for (const auto& c : cases)
    {
        NoteSpec note;
        note.f0 = c.f0;
        note.stepRatio = std::pow (2.0, c.stepSemitones / 12.0);
        note.vowel = c.vowel;
        note.h2Db = c.h2Db;
        note.vibratoCents = 20.0;
        note.breathDb = -30.0;
        const auto score = scoreTracker (synthesise (note, 48000.0), 48000.0, c.range);
        if (score.voicedFrames > 0)
        {
            EXPECT_GE (score.voicedShare(), 0.97) << c.name;
            EXPECT_GE (score.within20Share(), 0.99) << c.name << ", worst " << score.worstCents << " cents";
        }
        EXPECT_EQ (score.octaveErrors, 0) << c.name;
        if (c.below)
        {
            ASSERT_GT (score.outOfRangeFrames, 200) << c.name;
            EXPECT_GE (score.outOfRangeShare(), 0.97) << c.name;
        }
        else
        {
            ASSERT_GT (score.voicedFrames, 300) << c.name;
        }
        if (c.stepSemitones != 0.0)
        {
            EXPECT_GT (score.voicedFrames, 300) << c.name << ": the note in the range is read";
        }
    }
}

TEST (InputRange, VoicesSingInTuneInTheRangeAndHoldOffBelowIt)
{
    // Voice 1 a fifth up, lead silent. In range it sings the fifth; below the range the same
    // note leaves the lead unvoiced: the voice sings no fifth (and no fifth of a wrong octave)
    // and falls back in level.
    const double rate = 48000.0;
    const int length = (int) (1.2 * rate), from = (int) (0.6 * rate), frame = (int) (0.02 * rate);
    struct Case
    {
        int range;
        double f0;
        bool inRange;
    };
    const Case cases[] {
        { highVoice, 165.0, true }, { highVoice, 523.0, true },  { highVoice, 1046.5, true },
        { midVoice, 110.0, true },  { highVoice, 110.0, false }, { highVoice, 130.8, false },
        { midVoice, 82.4, false },
    };
    for (const auto& c : cases)
    {
        const auto what = std::to_string (c.f0) + " Hz, range " + std::to_string (c.range);
        const auto in = steadyVowel (rate, length, c.f0);
        const auto out = renderSwitching (in, oneVoice (7, -60.0f, c.range), length, c.range);
        const double fifth = c.f0 * std::pow (2.0, 7.0 / 12.0);
        const double measured = medianPitch (out, rate, from, length, fifth / 1.2, fifth * 1.2, frame);
        if (c.inRange)
        {
            EXPECT_NEAR (cents (measured, fifth), 0.0, 5.0) << what;
            continue;
        }
        EXPECT_FALSE (measured > 0.0 && std::abs (cents (measured, fifth)) < 50.0) << what << ": " << measured;
        const double octaveUp = medianPitch (out, rate, from, length, 2.0 * fifth / 1.2, 2.0 * fifth * 1.2, frame);
        EXPECT_FALSE (octaveUp > 0.0 && std::abs (cents (octaveUp, 2.0 * fifth)) < 50.0) << what << ": " << octaveUp;

        // Unvoiced, a voice keeps its last interval (none: unison) and falls back to 0.355 (-9 dB).
        EXPECT_LT (toDb (rms (out, from, length)), toDb (rms (in, from, length)) - 8.0) << what;
    }
}

TEST (InputRange, SwitchingWhileSingingFadesThroughSilenceAndRealigns)
{
    // The lead alone and a unison voice alone, each switched while singing and each unswitched
    // at both ranges. A voice lies up to a period behind the lead however long it has run (its
    // grains come from the newest pitch mark at least the latency back), so after the switch
    // it must lie there behind the new latency.
    const double rate = 48000.0;
    const int length = (int) (1.6 * rate), switchAt = (int) (0.7 * rate);
    const double f0 = 220.0;
    const auto in = wavering (rate, length, f0);
    const int after = switchAt + (int) (0.3 * rate);
    const int fade = (int) std::lround (Engine::rangeFadeSeconds * rate);
    const int longestPeriod = (int) std::ceil (rate / withVibrato (f0, -0.7, 1.0, 0, 1.0)) + 2;

    for (const auto& [from, to] : { std::pair { lowVoice, highVoice }, std::pair { highVoice, lowVoice },
                                    std::pair { lowVoice, midVoice }, std::pair { midVoice, highVoice } })
    {
        const auto name = std::to_string (from) + " to " + std::to_string (to);
        const int latency = Engine::latencyFor (rate, to);
        auto lead = oneVoice (0, 0.0f, from);
        lead[voiceParamIndex (0, vpOn)] = 0.0f;
        const auto voice = oneVoice (0, -60.0f, from);

        for (const auto& raw : { lead, voice })
        {
            const bool isLead = raw[pHarmLead] > -1.0f;
            const auto what = name + (isLead ? ", lead" : ", voice");
            std::size_t allocations = 99;
            const auto switched = renderSwitching (in, raw, switchAt, to, &allocations);
            EXPECT_EQ (allocations, 0u) << what;
            for (float s : switched)
                ASSERT_TRUE (std::isfinite (s)) << what;

            auto unswitchedRaw = raw;
            unswitchedRaw[pInputRange] = (float) to;
            const auto unswitched = renderSwitching (in, unswitchedRaw, length, to);
            const double steadyStep = std::max (largestStep (renderSwitching (in, raw, length, from), 0, length),
                                                largestStep (unswitched, 0, length));
            EXPECT_LE (largestStep (switched, 0, length), steadyStep) << what;

            // Through silence, briefly: the quietest 64 samples near the switch are 26 dB down, and
            // soon after it the level is the unswitched one's.
            double quietest = 1.0;
            for (int w = switchAt; w < switchAt + 2048; w += 16)
                quietest = std::min (quietest, rms (switched, w, w + 64));
            const double before = rms (switched, switchAt - 4096, switchAt);
            EXPECT_LT (quietest, 0.05 * before) << what;
            const int back = switchAt + 512 + 2 * fade + 256;
            EXPECT_NEAR (toDb (rms (switched, back, back + 4096)), toDb (rms (unswitched, back, back + 4096)), 1.5)
                << what;

            const int lag = bestLag (switched, in, after, length, 2000);
            if (isLead)
            {
                EXPECT_EQ (lag, latency) << what;
            }
            else
            {
                EXPECT_GE (lag, latency) << what;
                EXPECT_LE (lag, latency + longestPeriod) << what;
            }
        }
    }
}

TEST (InputRange, TheLowRangeIsWhatTheEngineAlwaysDid)
{
    // The parameter at its default changes nothing; a fresh engine never fades.
    const double rate = 48000.0;
    const auto in = wavering (rate, (int) (0.8 * rate), 196.0);
    auto raw = defaultRaw (true, true, true);
    raw[pInputRange] = (float) lowVoice;
    auto a = std::make_unique<Engine>();
    a->prepare (rate, 2);
    auto b = std::make_unique<Engine>();
    b->prepare (rate, 2, lowVoice);
    const auto outA = render (*a, stereo (in), raw);
    raw[pInputRange] = std::nanf ("");
    const auto outB = render (*b, stereo (in), raw);
    EXPECT_EQ (outA, outB);
    EXPECT_EQ (a->getLatencySamples(), expectedLatency (rate));
}
