#include "Signals.h"
#include "HarmonyDriver.h"
#include "ShownStage.h"

#include <gtest/gtest.h>

#include <complex>

using namespace wender;
using namespace wender::test;

namespace
{
/** Amplitude of the component at f in x[start, start + n), Hann-windowed. */
double componentAt (const std::vector<float>& x, double rate, double f, int start, int n)
{
    std::complex<double> acc;
    double wsum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * pi * i / (n - 1));
        acc += w * (double) x[(size_t) (start + i)] * std::polar (1.0, -2.0 * pi * f * i / rate);
        wsum += w;
    }
    return 2.0 * std::abs (acc) / wsum;
}

std::vector<float> silenceThen (int silent, std::vector<float> x)
{
    x.insert (x.begin(), (size_t) silent, 0.0f);
    return x;
}
} // namespace

TEST (GrainSafety, GrainsNeverReadInputThatHasNotArrived)
{
    // A loud 11 kHz marker fills the input ring first; a sung vowel follows. A grain reading past
    // "now" would pick up marker samples left in the ring one lap earlier.
    constexpr double rate = 48000.0;
    struct Case
    {
        const char* name;
        double f0;
        int interval;
        double throat;
    };
    for (const auto& c : { Case { "octave down on 110 Hz", 110.0, -12, 0.0 },
                           Case { "octave down, throat -100 % on 75 Hz", 75.0, -12, -1.0 },
                           Case { "unison, throat -100 % on 75 Hz", 75.0, 0, -1.0 } })
    {
        // The same vowel after silence instead of the marker gives the floor to compare with.
        const auto render = [&] (bool withMarker) {
            auto in = withMarker ? sine (rate, 14400, 11000.0, 0.5) : std::vector<float> (14400, 0.0f);
            const auto vowel = steadyVowel (rate, 43200, c.f0);
            in.insert (in.end(), vowel.begin(), vowel.end());
            ShownHarmony engine;
            engine.prepare (rate);
            auto p = plainParams();
            p.voiceOn[1] = true;
            p.interval[1] = c.interval;
            p.throat[1] = (float) c.throat;
            return renderMono (engine, in, p);
        };
        const auto out = render (true);
        const auto floorOut = render (false);

        // Output 0.35 to 0.6 s: the voice sings the vowel while the ring still holds the marker.
        const double marker = componentAt (out, rate, 11000.0, 16800, 12000);
        const double floorLevel = componentAt (floorOut, rate, 11000.0, 16800, 12000);
        EXPECT_LT (marker, 2.0 * floorLevel + 1e-7) << c.name;
        EXPECT_GT (rms (out, 16800, 28800), 0.05) << c.name;

        const double target = c.f0 * std::pow (2.0, c.interval / 12.0);
        const double measured = medianPitch (out, rate, 24000, 57600, target / 1.5, target * 1.5, 4800);
        EXPECT_NEAR (cents (measured, target), 0.0, 10.0) << c.name;
    }
}

TEST (GrainSafety, RestartedVoicePlaysNoStaleGrain)
{
    // Low lead, throat -100 %: grains reach far ahead of now. The voice goes idle while the lead
    // sings, the lead stops, and the voice comes back on over silence: it must stay silent.
    constexpr double rate = 48000.0;
    auto in = steadyVowel (rate, 43200, 90.0);
    in.resize (72000, 0.0f);

    ShownHarmony engine;
    engine.prepare (rate);
    auto p = plainParams();
    p.voiceOn[3] = true;
    p.interval[3] = 12; // dense grains, so the newest always reaches more than 1.2 periods ahead
    p.throat[3] = -1.0f;
    bool idleBeforeRestart = false;
    const auto out = renderMono (engine, in, p, 480, [&] (int start, EngineParams& q) {
        q.voiceOn[3] = start < 24000 || start >= 48000;
        if (start == 48000 - 480)
            idleBeforeRestart = engine.getVoice (3).isIdle();
    });
    ASSERT_TRUE (idleBeforeRestart);
    EXPECT_GT (rms (out, 12000, 24000), 0.02);
    EXPECT_EQ (peakAbs (out, 48000, 72000), 0.0);
}

TEST (GrainSafety, HighSampleRatesBehaveAsNinetySixKilohertz)
{
    // Low lead, throat -100 %, humanize 100 % (25 ms late): the deepest back-read and the
    // furthest write-ahead there are. Rings sized from the rate keep 192 and 384 kHz like 96 kHz.
    struct Result
    {
        double onsetMs, pitch, levelDb;
    };
    const auto run = [] (double rate) {
        const int n = (int) (rate * 1.2);
        const auto in = silenceThen ((int) (rate * 0.2), steadyVowel (rate, n - (int) (rate * 0.2), 72.0));
        ShownHarmony engine;
        engine.prepare (rate);
        auto p = plainParams();
        p.humanize = 1.0f;
        p.voiceOn[3] = true;
        p.interval[3] = -12;
        p.throat[3] = -1.0f;
        const auto out = renderMono (engine, in, p, (int) (rate / 100.0));

        int onset = 0;
        while (onset < n && std::abs (out[(size_t) onset]) < 1e-4f)
            ++onset;
        // Judge pitch on a copy decimated to 12 kHz (block averages are enough for a 36 Hz voice).
        const int d = (int) (rate / 12000.0);
        std::vector<float> low ((size_t) (n / d));
        for (size_t i = 0; i < low.size(); ++i)
        {
            double s = 0.0;
            for (int j = 0; j < d; ++j)
                s += out[i * (size_t) d + (size_t) j];
            low[i] = (float) (s / d);
        }
        return Result { 1000.0 * (onset - rate * 0.2) / rate,
                        medianPitch (low, 12000.0, 6000, (int) low.size(), 24.0, 54.0, 2400),
                        20.0 * std::log10 (rms (out, (int) (rate * 0.6), n)) };
    };

    ShownHarmony probe;
    for (const auto& [rate, ring] :
         { std::pair { 44100.0, 16384 }, std::pair { 48000.0, 16384 }, std::pair { 96000.0, 32768 },
           std::pair { 192000.0, 65536 }, std::pair { 384000.0, 131072 } })
    {
        probe.prepare (rate);
        EXPECT_EQ (probe.getRingSize(), ring) << rate;
    }

    const auto reference = run (96000.0);
    EXPECT_NEAR (cents (reference.pitch, 36.0), 0.0, 20.0);
    for (double rate : { 192000.0, 384000.0 })
    {
        const auto r = run (rate);
        EXPECT_NEAR (r.onsetMs, reference.onsetMs, 1.0) << rate;
        EXPECT_NEAR (cents (r.pitch, 36.0), 0.0, 20.0) << rate;
        EXPECT_NEAR (r.levelDb, reference.levelDb, 1.0) << rate;
    }
}

TEST (GrainSafety, BeforeTheFirstMarksAVoiceReadsOnlyWhatHasArrived)
{
    // The lead starts at sample 0. Until a grain's reach (L plus the default period) the voice has
    // nothing to read and must stay silent instead of reaching for marks placed after it.
    constexpr double rate = 48000.0;
    const auto in = steadyVowel (rate, 24000, 150.0);
    ShownHarmony engine;
    engine.prepare (rate);
    auto p = plainParams();
    for (int k = 0; k < numVoices; ++k)
    {
        p.voiceOn[k] = true;
        p.interval[k] = 3 * k - 5;
    }
    const auto out = renderMono (engine, in, p, 64);
    const int L = engine.getLatencySamples();
    const int reach = (int) std::ceil (267.0 * std::sqrt (2.0)) + 2;
    EXPECT_EQ (peakAbs (out, 0, L - 2 * reach), 0.0);
    EXPECT_GT (rms (out, 2 * L, 24000), 0.05);
}
