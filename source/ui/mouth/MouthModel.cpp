/*
 * Eases the analyser's values into the state the mouth view shows. Each advance stores the new
 * targets, moves the point and opening, grows or shrinks the trail, steps both particle streams
 * and runs the blink. The const getters then expose that state, and isMoving tells the caller
 * whether another tick would still change the picture.
 */
#include "MouthModel.h"

#include <algorithm>
#include <cmath>

namespace wender::ui
{

MouthModel::MouthModel()
{
    // One spare slot, because advance appends before it trims.
    trail.reserve (maxTrail + 1);
    vowelStream.particles.reserve (128);
    consonantStream.particles.reserve (128);
}

void MouthModel::stepStream (Stream& stream, float glow)
{
    // A damped spring: from rest with glow 1, the velocity and the level both become 0.1716 after
    // one step.
    stream.velocity = ((glow - stream.level) * 0.22f + stream.velocity) * 0.78f;
    stream.level = juce::jlimit (0.0f, 1.0f, stream.level + stream.velocity);

    if (stream.level > 0.05f)
    {
        const auto r = random.nextFloat();
        // The chance of a new particle rises with the level, up to 0.75 per step.
        if (0.5f * stream.level + 0.25f > r)
            stream.particles.push_back ({ random.nextFloat() * 0.6f + 0.2f, 0.0f });
    }

    for (auto& particle : stream.particles)
        particle.second += random.nextFloat() * 0.02f + 0.012f;

    // The limit sinks with the level, so a fading stream sheds its particles and a silent one ends
    // up empty.
    const auto gone = stream.level - 0.02f;
    stream.particles.erase (
        std::remove_if (stream.particles.begin(), stream.particles.end(),
                        [gone] (const std::pair<float, float>& particle) { return particle.second >= gone; }),
        stream.particles.end());
}

bool MouthModel::isMoving() const noexcept
{
    return active || ! trail.empty() || blink > 0 || shimmer > 0.005f
           || std::abs (vowelStream.velocity) + std::abs (consonantStream.velocity) > 0.0005f
           || ! vowelStream.particles.empty() || ! consonantStream.particles.empty();
}

bool MouthModel::advance (const Heard& heard)
{
    active = heard.active;
    voiced += (heard.voicedness - voiced) * 0.4f;
    consonant += (heard.consonance - consonant) * 0.4f;
    vowelGlow = juce::jlimit (0.0f, 1.0f, heard.vowelActivity * 4.0f);
    consonantGlow = juce::jlimit (0.0f, 1.0f, heard.consonantActivity * 6.0f);
    vowel = juce::roundToInt (heard.vowelIndex * 4.0f);
    shownF1 = heard.formantF1;
    shownF2 = heard.formantF2;

    const auto singing = isSinging();
    juce::Point<float> goal (0.06f, 0.45f);
    auto goalOpening = 0.1f;

    if (singing)
    {
        const auto at = chartPosition (heard.mouthF1, heard.mouthF2);
        goal = at.toFloat();
        // For a chart position of (0.2, 0.1) this is 0.89 * 0.965, about 0.86.
        goalOpening = (float) ((1.0 - 0.55 * at.x) * juce::jlimit (0.0, 1.0, (1.0 - at.y) * 1.35 - 0.25));
    }
    else if (active)
    {
        goal = { 0.12f, 0.45f };
    }

    point += (goal - point) * 0.3f;
    opening += (goalOpening - opening) * 0.3f;

    if (singing)
    {
        // Stored as (y, x), the reverse of the point.
        trail.emplace_back (point.y, point.x);
        if (trail.size() > maxTrail)
            trail.erase (trail.begin());
    }
    else if (! trail.empty())
    {
        // Drops the oldest entry per tick, so a full trail clears in 28 ticks.
        trail.erase (trail.begin());
    }

    stepStream (vowelStream, vowelGlow);
    stepStream (consonantStream, consonantGlow);

    time += 1.0f / 30.0f;
    shimmer += ((singing ? vowelGlow : 0.0f) - shimmer) * 0.25f;

    if (blink < 1)
    {
        // A blink starts with a chance of 1 in 120 per tick and lasts four ticks.
        if (random.nextInt (120) == 0)
            blink = 4;
    }
    else
    {
        --blink;
    }

    return isMoving();
}

ChartState MouthModel::chartState() const noexcept
{
    ChartState state;
    state.point = point;
    // Points into this model, so the state must not outlive it.
    state.trail = &trail;
    state.vowel = vowel;
    state.singing = isSinging();
    return state;
}

Readout MouthModel::readout() const { return makeReadout (isSinging(), vowel, shownF1, shownF2); }

} // namespace wender::ui
