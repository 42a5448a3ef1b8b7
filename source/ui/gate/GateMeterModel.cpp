/*
 * Turns each tick's level and gain into a falling peak, a slower falling hold mark, a sprung
 * needle and an eased lamp.
 */
#include "GateMeterModel.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace wender::ui
{

GateMeterModel::Step GateMeterModel::advance (float level, float gain, bool on) noexcept
{
    gateGain = gain;
    peak = juce::jmax (peak * 0.86f, on ? level : 0.0f);
    holdPeak = holdPeak < peak ? peak : holdPeak * 0.985f;

    const auto target =
        peak > 0.0f ? juce::jlimit (0.0f, 1.0f, (juce::jmax (20.0f * std::log10 (peak), -60.0f) + 60.0f) / 60.0f)
                    : 0.0f;

    const auto lastNeedle = needle;
    // The kept velocity lets the needle overshoot. From rest with target 1 it moves to 0.112, then
    // to about 0.290.
    needleVelocity = ((target - needle) * 0.16f + needleVelocity) * 0.7f;
    needle = juce::jlimit (0.0f, 1.03f, needle + needleVelocity);

    const auto lastOpenness = openness;
    const auto goal = ! on ? 1.0f : (gateGain > 0.5f ? 1.0f : 0.0f);
    openness += (goal - openness) * 0.35f;

    return { std::abs (needle - lastNeedle) > 0.0001f, std::abs (openness - lastOpenness) > 0.001f };
}

} // namespace wender::ui
