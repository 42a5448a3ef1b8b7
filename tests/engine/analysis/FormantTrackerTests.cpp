/*
 * Checks how the formant tracker assigns candidate resonances to its three formants and how it
 * moves its smoothed values towards them. Each test passes frequency and bandwidth pairs to
 * choose() with a count of preceding unvoiced frames, then reads the result back; the tracker
 * keeps its history between calls, so their order matters.
 */
#include "analysis/FormantTracker.h"

#include <gtest/gtest.h>

using namespace wender;

TEST (FormantTracker, SmoothsThroughAMedianAndJumpsAfterUnvoicedFrames)
{
    const FormantCandidate vowel[3] = { { 700.0, 80.0 }, { 1100.0, 90.0 }, { 2600.0, 120.0 } };

    FormantTracker smoothing;
    smoothing.choose (vowel, 3, 0);
    EXPECT_DOUBLE_EQ (smoothing.smoothed (0), 500.0); // median of 700, 500, 500
    EXPECT_DOUBLE_EQ (smoothing.lastFrequency (0), 700.0);
    smoothing.choose (vowel, 3, 0);
    // The median of 700, 700 and 500 is now 700, and the value moves 0.6 of the way there: 500 to
    // 620. F2 likewise falls from 1500 to 1260.
    EXPECT_DOUBLE_EQ (smoothing.smoothed (0), 500.0 + 0.6 * 200.0);
    EXPECT_DOUBLE_EQ (smoothing.smoothed (1), 1500.0 - 0.6 * 400.0);

    FormantTracker jumping;
    jumping.choose (vowel, 3, 12);
    EXPECT_DOUBLE_EQ (jumping.smoothed (0), 700.0);
    EXPECT_DOUBLE_EQ (jumping.smoothed (1), 1100.0);
    EXPECT_DOUBLE_EQ (jumping.smoothed (2), 2600.0);
    EXPECT_DOUBLE_EQ (jumping.lastBandwidth (2), 120.0);
}

TEST (FormantTracker, PrefersPlausibleNarrowFormantsOverSpuriousPoles)
{
    const FormantCandidate candidates[5] = {
        { 160.0, 700.0 }, { 650.0, 70.0 }, { 1150.0, 90.0 }, { 1200.0, 850.0 }, { 2700.0, 130.0 },
    };
    FormantTracker tracker;
    tracker.choose (candidates, 5, 12);
    EXPECT_DOUBLE_EQ (tracker.smoothed (0), 650.0);
    EXPECT_DOUBLE_EQ (tracker.smoothed (1), 1150.0);
    EXPECT_DOUBLE_EQ (tracker.smoothed (2), 2700.0);

    // Without a third candidate the last F3 carries over.
    tracker.choose (candidates + 1, 2, 12);
    // The offset call passed only 650 and 1150, so 2700 can come only from the call before.
    EXPECT_DOUBLE_EQ (tracker.smoothed (2), 2700.0);
}
