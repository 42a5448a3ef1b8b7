/*
 * Pins the latency, in samples, that a newly prepared engine reports at four sample rates.
 */
#include "Engine.h"

#include <gtest/gtest.h>

using wender::Engine;

TEST (Latency, FollowsTheSampleRate)
{
    struct Case
    {
        double rate;
        int expected;
    };
    // 1465 samples at 48 kHz is about 30.5 ms.
    for (const auto& c : { Case { 48000.0, 1465 }, Case { 44100.0, 1349 }, Case { 96000.0, 2914 }, Case { 22050.0, 683 } })
    {
        Engine e;
        e.prepare (c.rate, 2);
        EXPECT_EQ (e.getLatencySamples(), c.expected) << c.rate;
    }
}
