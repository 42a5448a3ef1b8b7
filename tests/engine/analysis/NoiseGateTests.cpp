/*
 * Checks the gate's opening and closing levels and its attenuation by comparing output and input
 * RMS of a steady tone. The gate carries its state from one passThrough() call to the next, which
 * the hysteresis test relies on: its steps must run in the order given.
 */
#include "analysis/NoiseGate.h"
#include "Signals.h"
#include "ShownStage.h"

#include <gtest/gtest.h>

using namespace wender;
using namespace wender::test;

namespace
{
constexpr double rate = 48000.0;

/** Runs a sine of the given amplitude through the gate; returns the last 10 ms's output RMS over the input RMS. */
double passThrough (NoiseGate& gate, double amplitude, int length, float threshold, float range)
{
    auto x = sine (rate, length, 1000.0, amplitude);
    // The gate works in place, so the untouched input is kept for the ratio.
    const auto input = x;
    float* ch[1] = { x.data() };
    for (int start = 0; start < length; start += 256)
    {
        ch[0] = x.data() + start;
        gate.process (ch, 1, std::min (256, length - start), threshold, 0.0f, range);
    }
    // At 1 kHz, 480 samples are ten whole cycles, so the RMS does not depend on where the window
    // starts. The length must be at least 480, and long enough for the gain to settle first.
    return rms (x.data() + length - 480, 480) / rms (input.data() + length - 480, 480);
}
} // namespace

TEST (Gate, HysteresisHoldsStateBetweenHalfAndFullThreshold)
{
    ShownGate gate;
    gate.prepare (rate);
    const float threshold = 0.5f; // -30 dB: u = 0.0316
    const double u = std::pow (10.0, -30.0 / 20.0);

    EXPECT_NEAR (passThrough (gate, 0.3 * u, 9600, threshold, 1.0f), 0.001, 0.0005);   // closed from reset
    // 0.75 u lies between the closing level of 0.5 u and the opening level of u. The same
    // amplitude passes in full further down, once 2 u has opened the gate.
    EXPECT_NEAR (passThrough (gate, 0.75 * u, 24000, threshold, 1.0f), 0.001, 0.0005); // stays closed
    EXPECT_FALSE (gate.isOpen());

    EXPECT_NEAR (passThrough (gate, 2.0 * u, 9600, threshold, 1.0f), 1.0, 0.01);
    EXPECT_TRUE (gate.isOpen());
    EXPECT_NEAR (passThrough (gate, 0.75 * u, 48000, threshold, 1.0f), 1.0, 0.01); // stays open
    EXPECT_TRUE (gate.isOpen());
    EXPECT_GT (gate.gateGain.load(), 0.99f);

    EXPECT_NEAR (passThrough (gate, 0.3 * u, 24000, threshold, 1.0f), 0.001, 0.0005);
    EXPECT_FALSE (gate.isOpen());
    // The tolerance is a tenth of the threshold, not of the level: 0.2 u to 0.4 u passes.
    EXPECT_NEAR (gate.gateLevel.load(), 0.3 * u, 0.1 * u);
}

TEST (Gate, RangeZeroNeverAttenuates)
{
    ShownGate gate;
    gate.prepare (rate);
    // One gate takes all three amplitudes in turn, from very quiet to loud, and must leave each
    // unchanged.
    for (double amplitude : { 1e-4, 1e-3, 0.5 })
        EXPECT_NEAR (passThrough (gate, amplitude, 9600, 1.0f, 0.0f), 1.0, 1e-6) << amplitude;
    EXPECT_EQ (gate.gateGain.load(), 1.0f);
}

TEST (Gate, RangeOneFloorsNearMinus60Db)
{
    ShownGate gate;
    gate.prepare (rate);
    // The amplitude of 0.001 is far below the closing level of about 0.0158, so the gate stays
    // shut throughout.
    const double ratio = passThrough (gate, 0.001, 48000, 0.5f, 1.0f);
    EXPECT_NEAR (toDb (ratio), -60.0, 0.5);
}
