#pragma once

#include "Biquad.h"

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
    }

    void reset() noexcept
    {
        for (auto& ch : state)
            for (auto& s : ch)
                s.reset();
    }

    void split (int channel, double x, double& low, double& high) noexcept
    {
        auto* s = state[channel];
        low = s[1].process (lp, s[0].process (lp, x));
        high = s[3].process (hp, s[2].process (hp, x));
    }

private:
    BiquadCoefficients lp, hp;
    BiquadState state[maxChannels][4];
};
} // namespace wender
