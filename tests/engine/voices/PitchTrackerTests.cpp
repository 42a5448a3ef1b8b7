/*
 * Feeds signals of known pitch to the pitch tracker and the pitch mark placer and checks what they
 * report. Several tests go through a rig that writes each sample to a ring, offers it to the
 * tracker and then hands the newest result to the mark placer, so detections and mark periods can
 * be compared with the signal. One test drives the mark placer alone with a fixed result, and the
 * last two score sung notes through the corpus helpers. Positions are absolute sample counts that
 * start at 0.
 */
#include "voices/PitchMarks.h"
#include "voices/PitchTracker.h"
#include "Signals.h"
#include "voices/HarmonyEngine.h"
#include "SingingCorpus.h"
#include "ShownStage.h"

#include <gtest/gtest.h>

#include <random>

using namespace wender;
using namespace wender::test;

namespace
{
/** The tracker and the mark placer fed sample by sample, as the harmony engine feeds them. */
struct TrackerRig
{
    // The harmony engine is built here only to read its latency, which the mark placer is prepared
    // with. The ring has to be allocated for the rate before the first sample is written.
    explicit TrackerRig (double rate)
    {
        ShownHarmony h;
        h.prepare (rate);
        mono.allocate (SampleRing::sizeFor (rate));
        tracker.prepare (rate);
        marks.prepare (rate, h.getLatencySamples());
    }

    /** Feeds x; returns the results of the detections that ran. */
    std::vector<PitchResult> feed (const std::vector<float>& x)
    {
        std::vector<PitchResult> results;
        for (float s : x)
        {
            // The sample goes into the ring first because the mark placer is handed the ring
            // together with this position. The tracker runs next, so the marks already see a
            // detection that finished on this very sample.
            mono[pos] = s;
            if (tracker.push (s, pos))
                results.push_back (tracker.latest());
            marks.process (mono, tracker.latest(), pos);
            ++pos;
        }
        return results;
    }

    /** Periods of the marks placed at or after position from. */
    std::vector<int> periodsSince (std::int64_t from) const
    {
        // Marks are walked from the newest back and inserted at the front, so the result runs
        // oldest first. Marks before from are skipped, and at most 1000 are looked at.
        std::vector<int> p;
        for (int back = 0; back < marks.count() && back < 1000; ++back)
            if (marks.fromNewest (back).position >= from)
                p.insert (p.begin(), marks.fromNewest (back).period);
        return p;
    }

    SampleRing mono;
    PitchTracker tracker;
    PitchMarks marks;
    // Carries on across calls to feed, so a second signal starts at the position where the first
    // one ended.
    std::int64_t pos = 0;
};

std::vector<float> concat (std::vector<float> a, const std::vector<float>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST (PitchTracker, SteadyToneSettlesAndMarksEveryPeriod)
{
    TrackerRig rig (48000.0);
    const auto results = rig.feed (sine (48000.0, 48000, 200.0, 0.3));

    int voiced = 0;
    for (const auto& r : results)
    {
        if (! r.voiced)
            continue;
        // The first two voiced detections are not judged, the third and fourth may be up to 10
        // cents off, and from the fifth on the limit is 1 cent.
        ++voiced;
        if (voiced >= 3)
        {
            EXPECT_NEAR (cents (r.pitch, 200.0), 0.0, voiced >= 5 ? 1.0 : 10.0) << "detection " << voiced;
        }
    }
    // At most three detections in the whole second may be unvoiced.
    EXPECT_GT (voiced, (int) results.size() - 4);

    // 200 Hz at 48 kHz is a period of exactly 240 samples, so the last 24000 samples have room for
    // about 100 marks; asking for more than 90 allows for those not placed yet at the end.
    const auto periods = rig.periodsSince (24000);
    ASSERT_GT (periods.size(), 90u);
    for (int p : periods)
    {
        EXPECT_EQ (p, 240);
    }
}

TEST (PitchTracker, OctaveDropOnAWeakFrameIsHeldOff)
{
    // 200 Hz grows a 100 Hz subharmonic over 0.2 s. With noise no dip reaches the clean-periodicity
    // threshold, so the drop to 100 Hz is refused for eight detections; without noise it is taken at once.
    const auto detections = [] (double noiseLevel) {
        // A fixed seed repeats the same random sequence on each run, which matters because the
        // test expects an exact count of refusals.
        std::mt19937 rng (7);
        std::normal_distribution<double> noise (0.0, 1.0);
        std::vector<float> x (48000);
        for (int i = 0; i < 48000; ++i)
        {
            // Zero up to sample 24000, 0.5 at 28800 and held at 1 from 33600 on. As soon as it is
            // above zero, the tone repeats every 480 samples instead of every 240.
            const double sub = std::clamp ((i - 24000) / 9600.0, 0.0, 1.0);
            x[(size_t) i] =
                (float) (0.3 * std::sin (2.0 * pi * 200.0 * i / 48000.0)
                         + 0.3 * sub * std::sin (2.0 * pi * 100.0 * i / 48000.0) + noiseLevel * noise (rng));
        }
        TrackerRig rig (48000.0);
        return rig.feed (x);
    };

    struct Case
    {
        double noise;
        int refused;
    };
    for (const auto& c : { Case { 0.25, 8 }, Case { 0.0, 0 } })
    {
        const auto results = detections (c.noise);
        const auto firstLow = std::find_if (results.begin(), results.end(), [] (const PitchResult& r) {
            return r.voiced && std::abs (r.pitch - 100.0) < 5.0;
        });
        ASSERT_NE (firstLow, results.end());
        // Searches backwards from the first low detection, so it finds the high one closest to the
        // drop.
        const auto lastHigh =
            std::find_if (std::make_reverse_iterator (firstLow), results.rend(),
                          [] (const PitchResult& r) { return r.voiced && std::abs (r.pitch - 200.0) < 10.0; });
        ASSERT_NE (lastHigh, results.rend());
        if (c.noise > 0.0)
        {
            ASSERT_LT (lastHigh->confidence, 0.88) << "frames must be weak for the hold to apply";
        }

        int refused = 0;
        // base() of a reverse iterator points one past its element, so this range is the
        // detections strictly between the last 200 Hz and the first 100 Hz result. Without noise
        // the two are neighbours and the loop body does not run.
        for (auto it = lastHigh.base(); it != firstLow; ++it)
        {
            // A refused drop is reported as unvoiced rather than as the old pitch, yet its level
            // still shows that there was a signal.
            EXPECT_FALSE (it->voiced);
            EXPECT_GT (it->rms, 0.0);
            ++refused;
        }
        EXPECT_EQ (refused, c.refused) << "noise " << c.noise;
        // Once taken, the low pitch has to stay: a later return to 200 Hz or a single unvoiced
        // detection fails.
        for (auto it = firstLow; it != results.end(); ++it)
        {
            EXPECT_TRUE (it->voiced && std::abs (it->pitch - 100.0) < 5.0);
        }
    }
}

TEST (PitchTracker, OutOfRangeIsUnvoicedAndMarksFallBack)
{
    for (double f : { 60.0, 1200.0 })
    {
        TrackerRig rig (48000.0);
        for (const auto& r : rig.feed (sine (48000.0, 24000, f, 0.3)))
        {
            EXPECT_FALSE (r.voiced) << f;
        }
        // With no voiced result so far there is no period to remember, so marks step at the
        // default of 267 samples. Marks in the first 4000 samples are not judged.
        for (int p : rig.periodsSince (4000))
        {
            EXPECT_EQ (p, 267) << f;
        }
    }

    // After a voiced 200 Hz stretch marks keep its period for 40 ms, then take the default.
    TrackerRig rig (48000.0);
    // The two calls form one stream: position 24000 is where the 1200 Hz tone begins, and that
    // tone is outside the tracked range, so the voiced stretch ends there.
    rig.feed (sine (48000.0, 24000, 200.0, 0.3));
    rig.feed (sine (48000.0, 14400, 1200.0, 0.3));
    const auto periods = rig.periodsSince (24000);
    ASSERT_GT (periods.size(), 20u);
    EXPECT_EQ (periods.front(), 240);
    EXPECT_EQ (periods.back(), 267);
    // Index of the first default period, which is also the number of marks before the switch. The
    // last check makes sure that the switch happens once and the old period does not come back.
    const auto first267 = std::find (periods.begin(), periods.end(), 267) - periods.begin();
    EXPECT_GE (first267, 4) << "the remembered period holds for 40 ms (8 periods of 240 less the detector's lag)";
    EXPECT_TRUE (std::all_of (periods.begin() + first267, periods.end(), [] (int p) { return p == 267; }));
}

TEST (PitchTracker, LookupBridgesShortGapsOnly)
{
    struct Case
    {
        double gapMs;
        bool bridged;
    };
    for (const auto& c : { Case { 30.0, true }, Case { 100.0, false } })
    {
        // 30 ms is 1440 samples and 100 ms is 4800; the gap begins at sample 24000.
        const int gap = (int) (48000.0 * c.gapMs / 1000.0);
        const auto x = concat (concat (sine (48000.0, 24000, 200.0, 0.3), std::vector<float> ((size_t) gap, 0.0f)),
                               sine (48000.0, 24000, 200.0, 0.3));
        TrackerRig rig (48000.0);
        const auto results = rig.feed (x);
        const auto unvoiced =
            std::count_if (results.begin(), results.end(), [] (const PitchResult& r) { return ! r.voiced; });
        ASSERT_GT (unvoiced, 4) << "the detector itself must see the gap";

        // Asked after the whole signal was fed, so the tracker has seen the tone on both sides of
        // the gap. The middle is sample 24720 for the short gap and 26400 for the long one; a
        // pitch of 0 means the gap was not bridged.
        const auto mid = rig.tracker.lookup (24000 + gap / 2);
        EXPECT_EQ (mid.pitch > 0.0, c.bridged) << c.gapMs << " ms";
        if (c.bridged)
        {
            EXPECT_NEAR (mid.pitch, 200.0, 2.0);
        }
    }
}

TEST (PitchMarks, NoCorrelationPeakStepsAtTheExpectedPeriod)
{
    // A slow wave correlates less at every longer distance: no local maximum anywhere.
    ShownHarmony h;
    h.prepare (48000.0);
    SampleRing mono;
    mono.allocate (SampleRing::sizeFor (48000.0));
    PitchMarks marks;
    marks.prepare (48000.0, h.getLatencySamples());
    // The same voiced 200 Hz result is given for each sample, so the expected period is 240
    // whatever the signal does.
    const PitchResult voiced200 { 200.0, 0.95, 0.1, true };
    for (std::int64_t pos = 0; pos < 24000; ++pos)
    {
        // One cycle takes 40000 samples, so the 24000 fed here cover 0.6 of it and the wave never
        // repeats.
        mono[pos] = (float) std::sin (2.0 * pi * (double) pos / 40000.0);
        marks.process (mono, voiced200, pos);
    }
    ASSERT_GT (marks.count(), 50);
    for (int back = 0; back < 40; ++back)
    {
        EXPECT_EQ (marks.fromNewest (back).period, 240);
    }
    EXPECT_EQ (marks.lastChosen(), 240);
}

TEST (PitchTracker, HoldsOnHardSungNotes)
{
    // Synthetic sung notes with a known pitch, read the way the voices read it. After each
    // note's first 50 ms: in-range notes at least 97 % voiced, 99 % of those within 20 cents and
    // never an octave off; notes below 70 Hz or above 1000 Hz unvoiced.
    struct Case
    {
        const char* name;
        double rate;
        double f0;
        int vowel;
        // Level of the second harmonic in dB. +12 dB is about four times the amplitude, which
        // tempts a detector to read the octave above.
        double h2Db;
        double vibratoCents;
        bool rough;
        bool inRange;
    };
    using namespace wender::corpus;
    // Some cases sit close to the range limits: 75 Hz must be read and 65 Hz refused around the 70
    // Hz floor, 960 Hz read and 1100 Hz refused around the 1000 Hz ceiling.
    const Case cases[] {
        { "F4 Oh, second harmonic +12 dB", 48000.0, 349.2, oh, 12.0, 0.0, false, true },
        { "F4 Oh, +12 dB, vibrato 35 cents", 48000.0, 349.2, oh, 12.0, 35.0, false, true },
        { "540 Hz Ah, +12 dB", 48000.0, 540.0, ah, 12.0, 0.0, false, true },
        { "540 Hz Oh, +15 dB", 48000.0, 540.0, oh, 15.0, 0.0, false, true },
        { "600 Hz Eh, +12 dB", 48000.0, 600.0, eh, 12.0, 0.0, false, true },
        { "600 Hz Ah, +15 dB", 48000.0, 600.0, ah, 15.0, 0.0, false, true },
        { "660 Hz Ah, +12 dB", 48000.0, 660.0, ah, 12.0, 0.0, false, true },
        { "660 Hz Oh, +12 dB, rough", 48000.0, 660.0, oh, 12.0, 0.0, true, true },
        { "660 Hz Oh, +12 dB at 44.1 kHz", 44100.0, 660.0, oh, 12.0, 0.0, false, true },
        { "960 Hz Oh, +6 dB", 48000.0, 960.0, oh, 6.0, 0.0, false, true },
        { "G4 Ah, vibrato 35 cents", 48000.0, 392.0, ah, 0.0, 35.0, false, true },
        { "110 Hz Oo, vibrato 80 cents", 48000.0, 110.0, oo, 0.0, 80.0, false, true },
        { "220 Hz Ah, vibrato 80 cents, +6 dB", 48000.0, 220.0, ah, 6.0, 80.0, false, true },
        { "500 Hz Ee, vibrato 80 cents, +12 dB", 48000.0, 500.0, ee, 12.0, 80.0, false, true },
        { "75 Hz Oh", 48000.0, 75.0, oh, 0.0, 0.0, false, true },
        { "65 Hz Ah", 48000.0, 65.0, ah, 0.0, 0.0, false, false },
        { "65 Hz Oh", 48000.0, 65.0, oh, 0.0, 0.0, false, false },
        { "65 Hz Eh, rough", 48000.0, 65.0, eh, 0.0, 0.0, true, false },
        { "1100 Hz Ah", 48000.0, 1100.0, ah, 0.0, 0.0, false, false },
        { "1100 Hz Ee at 44.1 kHz", 44100.0, 1100.0, ee, 0.0, 0.0, false, false },
        { "1500 Hz Ee", 48000.0, 1500.0, ee, 0.0, 0.0, false, false },
        { "1500 Hz Ah, +6 dB", 48000.0, 1500.0, ah, 6.0, 0.0, false, false },
    };
    for (const auto& c : cases)
    {
        NoteSpec note;
        note.f0 = c.f0;
        note.vowel = c.vowel;
        note.h2Db = c.h2Db;
        note.vibratoCents = c.vibratoCents;
        if (c.rough)
        {
            note.jitter = 0.006;
            note.shimmerDb = 0.5;
            note.breathDb = -20.0;
        }
        const auto score = scoreTracker (synthesise (note, c.rate), c.rate);
        if (c.inRange)
        {
            // The frame count is asserted first, since shares taken over a handful of frames would
            // prove little.
            ASSERT_GT (score.voicedFrames, 300) << c.name;
            EXPECT_GE (score.voicedShare(), 0.97) << c.name;
            EXPECT_GE (score.within20Share(), 0.99) << c.name << ", worst " << score.worstCents << " cents";
            EXPECT_EQ (score.octaveErrors, 0) << c.name;
        }
        else
        {
            ASSERT_GT (score.outOfRangeFrames, 300) << c.name;
            EXPECT_EQ (score.voicedFrames, 0) << c.name;
            EXPECT_GE (score.outOfRangeShare(), 0.97) << c.name;
        }
    }
}

TEST (PitchTracker, LegatoStepsAreFollowed)
{
    // A third and an octave, up and down, with vibrato and breath: after each step's first
    // 50 ms the new note is read, not the old one or its octave.
    using namespace wender::corpus;
    for (double step : { 4.0, -3.0, 12.0, -12.0 })
    {
        for (double f0 : { 110.0, 247.0, 415.0 })
        {
            NoteSpec note;
            note.f0 = f0;
            // Semitones become a frequency ratio: 4 gives 1.26, -3 gives 0.84, and 12 and -12 give
            // 2 and 0.5. With the octave steps, clinging to the old note is itself an octave error
            // on the new one.
            note.stepRatio = std::pow (2.0, step / 12.0);
            note.vowel = f0 < 200.0 ? ah : eh;
            note.h2Db = 6.0;
            note.vibratoCents = 35.0;
            note.breathDb = -20.0;
            const auto score = scoreTracker (synthesise (note, 48000.0), 48000.0);
            EXPECT_GE (score.voicedShare(), 0.97) << f0 << " Hz, step " << step;
            EXPECT_GE (score.within20Share(), 0.99) << f0 << " Hz, step " << step;
            EXPECT_EQ (score.octaveErrors, 0) << f0 << " Hz, step " << step;
        }
    }
}
