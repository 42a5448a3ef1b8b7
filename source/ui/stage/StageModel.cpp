/*
 * Turns voice settings into drop positions and sizes, turns pointer positions back into settings,
 * and runs the animation one tick at a time. The size and values must be set first, since hit
 * tests, droplet spawning and gathering all go through the same position and radius calculations.
 * Each tick updates glow, flash and droplets from the measured levels, and the gather methods then
 * turn that state into points and areas for rendering without changing it.
 */
#include "StageModel.h"

#include "engine/EngineParams.h"

#include <algorithm>
#include <cmath>

namespace wender::ui
{

StageModel::StageModel()
{
    // The list never holds more than the cap, so it never grows while animating.
    droplets.reserve (maxDroplets);
}

StageModel::Axis StageModel::axisFor (int m) noexcept
{
    if (m == midiMode)
        return { true, -36.0f, 6.0f };
    if (m == fixedMode)
        return { false, -12.0f, 12.0f };
    return { false, -7.0f, 7.0f };
}

void StageModel::setSize (float w, float h) noexcept
{
    width = w;
    height = h;
}

// The plot leaves 34 units free on the right; the clamps keep a small or unset stage at zero
// instead of a negative width.
float StageModel::plotWidth() const noexcept { return juce::jmax (0.0f, juce::jmax (0.0f, width - left) - 34.0f); }

float StageModel::plotHeight() const noexcept { return juce::jmax (0.0f, juce::jmax (0.0f, height - top) - 48.0f); }

// Unlike voicePosition, this does not clamp, so a value beyond the axis lands outside the plot.
float StageModel::valueY (float v, const Axis& axis) const noexcept
{
    const auto ph = plotHeight();
    return top + ph - ((v - axis.low) / (axis.high - axis.low)) * ph;
}

juce::Point<float> StageModel::voicePosition (int voice) const
{
    const auto axis = axisFor (values.mode);
    const auto& v = values.voices[(size_t) voice];
    const auto value = axis.level ? v.level : v.interval;
    const auto n = juce::jlimit (0.0f, 1.0f, (value - axis.low) / (axis.high - axis.low));
    return { left + plotWidth() * (v.pan + 1.0f) * 0.5f, top + plotHeight() * (1.0f - n) };
}

// The radius follows level in every mode: 11 at -36 or below, 14.5 at -15, and 18 from 6 up.
float StageModel::dropRadius (int voice) const
{
    const auto n = (values.voices[(size_t) voice].level + 36.0f) / 42.0f;
    return n < 0.0f ? 11.0f : 11.0f + 7.0f * juce::jmin (n, 1.0f);
}

// Searches backwards because the voices are painted in ascending order, so the highest index lies
// on top.
int StageModel::voiceAt (juce::Point<float> point) const
{
    for (int v = numVoices - 1; v >= 0; --v)
        if (voicePosition (v).getDistanceFrom (point) <= dropRadius (v) + 6.0f)
            return v;
    return -1;
}

// Divides by the plot's width and height, so both must be above zero; mouseDrag checks this before
// calling. With a plot 200 high and an axis of -7 to 7, y = 80 gives 0.8 of the range, 4.2, which
// rounds to step 4.
std::pair<float, float> StageModel::dragValuesAt (juce::Point<float> point, const Axis& axis) const noexcept
{
    const auto pw = plotWidth(), ph = plotHeight();
    auto pan = juce::jlimit (-1.0f, 1.0f, (point.x - left) / pw * 2.0f - 1.0f);
    // The snap covers 2 % of the plot's width on either side of the centre.
    if (std::abs (pan) < 0.04f)
        pan = 0.0f;

    auto v = juce::jlimit (axis.low, axis.high, (axis.high - axis.low) * ((top + ph - point.y) / ph) + axis.low);
    if (! axis.level)
        v = (float) juce::roundToInt (v);
    return { pan, v };
}

bool StageModel::advance (const std::array<float, numVoices>& voiceLevels, float leadLevel)
{
    bool busy = false;

    for (size_t i = 0; i < (size_t) numVoices; ++i)
    {
        // An off voice counts as silent, so its glow fades out instead of freezing.
        const auto e = values.voices[i].on ? voiceLevels[i] : 0.0f;
        const auto g = juce::jlimit (0.0f, 1.0f, e * 6.0f);
        // Glow closes 60 % of the gap per tick when rising but 12 % when falling, so it lights
        // fast and dies slowly.
        glow[i] += (g - glow[i]) * (g > glow[i] ? 0.6f : 0.12f);

        // An attack is a jump against the previous tick: after 0.1 the level must exceed 0.185.
        // lastLevel may therefore be updated only after this test.
        if (e > 0.02f && e > lastLevel[i] * 1.7f + 0.015f)
        {
            spawnDroplets ((int) i, 7, 4.8f, 0.3f);
            flash[i] = 1.0f;
        }

        const auto r = random.nextFloat();
        if (juce::jmin (e * 4.0f, 0.7f) > r)
            spawnDroplets ((int) i, 1, 2.4f, 0.24f);

        lastLevel[i] = e;
        flash[i] = juce::jmax (flash[i] - 0.06f, 0.0f);
        busy = busy || glow[i] > 0.005f || flash[i] > 0.0f;
    }

    leadGlow += (juce::jlimit (0.0f, 1.0f, leadLevel * 5.0f) - leadGlow) * 0.3f;
    time += tickSeconds;

    juce::Point<float> targets[numVoices];
    for (int i = 0; i < numVoices; ++i)
        targets[i] = voicePosition (i);

    for (auto& d : droplets)
    {
        const auto target = targets[d.voice];
        d.previous = d.position;
        // Each droplet is pulled toward its drop's current centre, so it follows a voice being
        // dragged; the two factors together keep about 80 % of the speed per tick.
        const auto v = (d.velocity + (target - d.position) * 0.035f) * 0.86f;
        d.position += v;
        d.velocity = v * 0.93f;
        d.life -= tickSeconds;
    }
    droplets.erase (std::remove_if (droplets.begin(), droplets.end(), [] (const Droplet& d) { return d.life <= 0.0f; }),
                    droplets.end());

    return ! droplets.empty() || leadGlow > 0.005f || busy;
}

void StageModel::spawnDroplets (int voice, int count, float speed, float size)
{
    const auto c = voicePosition (voice);
    const auto r = dropRadius (voice);

    // At the cap the rest of a burst is dropped, which keeps the reserved storage from growing.
    for (int n = 0; n < count && (int) droplets.size() < maxDroplets; ++n)
    {
        const auto a = random.nextFloat();
        const auto s = random.nextFloat();
        const auto l = random.nextFloat();
        const auto z = random.nextFloat();
        const auto theta = a * juce::MathConstants<float>::twoPi;
        const auto f = s * 0.6f + 0.6f;
        const juce::Point<float> direction (std::cos (theta), std::sin (theta));

        Droplet d;
        d.position = d.previous = c + direction * (r * 0.6f);
        d.velocity = direction * (f * speed);
        d.life = d.maxLife = l * 0.7f + 0.9f;
        d.size = size * r * (z * 0.6f + 0.7f);
        d.voice = voice;
        droplets.push_back (d);
    }
}

juce::Point<float> StageModel::leadCentre() const noexcept
{
    return { left + plotWidth() * 0.5f, valueY (0.0f, axisFor (values.mode)) };
}

juce::Rectangle<float> StageModel::gatherLead (std::vector<stage::DropPoint>& points) const
{
    const auto centre = leadCentre();
    const auto R = leadRadius();
    points.clear();
    points.push_back ({ centre, R * 0.75f });
    for (int j = 0; j < 2; ++j)
    {
        const auto angle = (float) j * 3.1f + ((float) j * 0.4f + 1.1f) * time;
        const auto distance = R * (leadGlow * 0.3f + 0.1f);
        points.push_back ({ centre + juce::Point<float> (std::cos (angle), std::sin (angle)) * distance, R * 0.42f });
    }
    return juce::Rectangle<float> (5.0f * R, 5.0f * R).withCentre (centre);
}

juce::Rectangle<float> StageModel::gatherDrop (int i, std::vector<stage::DropPoint>& list,
                                               juce::Rectangle<float> bounds) const
{
    list.clear();
    // The list is already cleared here, so an off voice leaves no stale points behind.
    if (! values.voices[(size_t) i].on)
        return {};

    const auto centre = voicePosition (i);
    const auto r = dropRadius (i);
    list.push_back ({ centre, 0.76f * r });
    for (int k = 0; k < 3; ++k)
    {
        const auto angle = (float) i + (float) k * 2.09f + ((float) k * 0.35f + 0.9f) * time;
        const auto distance = r * (glow[(size_t) i] * 0.34f + 0.12f);
        list.push_back ({ centre + juce::Point<float> (std::cos (angle), std::sin (angle)) * distance, 0.42f * r });
    }
    for (const auto& d : droplets)
        if (d.voice == i)
        {
            // Smoothstep over the remaining life: full size at birth, half at half-life, and zero
            // at the end.
            const auto t = juce::jlimit (0.0f, 1.0f, d.life / d.maxLife);
            list.push_back ({ d.position, t * t * (3.0f - 2.0f * t) * d.size });
        }

    juce::Rectangle<float> area;
    for (const auto& p : list)
    {
        const auto side = 5.0f * p.radius;
        const auto square = juce::Rectangle<float> (side, side).withCentre (p.centre);
        area = area.isEmpty() ? square : area.getUnion (square);
    }
    return area.expanded (0.6f * r).getIntersection (bounds);
}

} // namespace wender::ui
