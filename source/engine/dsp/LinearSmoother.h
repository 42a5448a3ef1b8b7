#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace wender
{
/** A value that ramps linearly to its target over a fixed number of samples.
    Steps exactly like a linear juce::SmoothedValue<float>. */
class LinearSmoother
{
public:
    /** Sets the ramp length and jumps to the current target. */
    void reset (int numSteps) noexcept
    {
        stepsToTarget = numSteps;
        setCurrentAndTargetValue (target);
    }

    void setCurrentAndTargetValue (float value) noexcept
    {
        target = current = value;
        countdown = 0;
    }

    void setTargetValue (float value) noexcept
    {
        if (value == target)
            return;

        if (stepsToTarget <= 0)
        {
            setCurrentAndTargetValue (value);
            return;
        }

        target = value;
        countdown = stepsToTarget;
        step = (target - current) / (float) countdown;
    }

    float getNextValue() noexcept
    {
        if (countdown <= 0)
            return target;

        --countdown;
        if (countdown > 0)
            current += step;
        else
            current = target;
        return current;
    }

    float getCurrentValue() const noexcept { return current; }
    float getTargetValue() const noexcept { return target; }

    /** Equality within float rounding, the test a ramp's owner uses before retargeting. */
    static bool approximatelyEqual (float a, float b) noexcept
    {
        const float diff = std::abs (a - b);
        const float scale = std::max (std::abs (a), std::abs (b));
        return diff <= std::max (std::numeric_limits<float>::min(), std::numeric_limits<float>::epsilon() * scale);
    }

private:
    float current = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    int countdown = 0;
    int stepsToTarget = 0;
};
} // namespace wender
