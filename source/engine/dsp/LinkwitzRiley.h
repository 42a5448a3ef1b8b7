#pragma once

#include "dsp/Biquad.h"

namespace wender
{
/** Fourth-order Linkwitz-Riley crossover for up to two channels: two identical Butterworth
    low-passes in cascade for the low band, two high-passes for the high band. */
class LinkwitzRiley
{
public:
    static constexpr int maxChannels = 2;

    void setCrossover (double frequency, double sampleRate) noexcept
    {
        lp = BiquadCoefficients::lowPass (frequency, sampleRate);
        hp = BiquadCoefficients::highPass (frequency, sampleRate);
        lpPair = lp;
        hpPair = hp;
    }

    void reset() noexcept
    {
        for (auto& s : state)
            s.reset();
    }

    void split (int channel, double x, double& low, double& high) noexcept
    {
        low = state[1].process (channel, lp, state[0].process (channel, lp, x));
        high = state[3].process (channel, hp, state[2].process (channel, hp, x));
    }

    /** Both channels at once. */
    void split (Double2 x, Double2& low, Double2& high) noexcept
    {
        low = state[1].process (lpPair, state[0].process (lpPair, x));
        high = state[3].process (hpPair, state[2].process (hpPair, x));
    }

private:
    BiquadCoefficients lp, hp;
    BiquadCoefficientPair lpPair, hpPair;
    BiquadStatePair state[4];
};
} // namespace wender
