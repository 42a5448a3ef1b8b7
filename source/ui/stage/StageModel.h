#pragma once

#include "ui/render/StageRender.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace wender::ui
{

/** The stage's values as read from the parameters: what places and sizes the drops. */
struct StageValues
{
    int mode = 0;
    struct Voice
    {
        bool on = false;
        float interval = 0.0f, level = 0.0f, pan = 0.0f;
    };
    std::array<Voice, 4> voices {};
};

/** The voice stage without its component: the plot's geometry and hit tests, and the
    animation the editor's tick advances (glows, flashes, the droplets and the lead's
    light). Plain state, so tests and pictures drive it without a window. */
class StageModel
{
public:
    static constexpr int numVoices = 4;
    static constexpr int maxDroplets = 140;
    // The plot's top left corner inside the stage.
    static constexpr float left = 86.0f, top = 40.0f;
    static constexpr float tickSeconds = 1.0f / 30.0f;

    struct Droplet
    {
        juce::Point<float> position, previous, velocity;
        float life = 0.0f;
        float maxLife = 0.0f;
        float size = 0.0f;
        int voice = 0;
    };

    /** What up and down means in a mode, and its range. */
    struct Axis
    {
        bool level = false; // up and down is level (MIDI mode)
        float low = -7.0f, high = 7.0f;
    };

    StageModel();

    static Axis axisFor (int mode) noexcept;

    void setSize (float width, float height) noexcept;
    void setValues (const StageValues& v) noexcept { values = v; }
    const StageValues& getValues() const noexcept { return values; }

    float plotWidth() const noexcept;
    float plotHeight() const noexcept;
    /** The height in the plot of a value on the axis. */
    float valueY (float value, const Axis&) const noexcept;

    juce::Point<float> voicePosition (int voice) const;
    float dropRadius (int voice) const;
    /** The voice whose drop (with a margin) holds the point, the top one first; -1 if none. */
    int voiceAt (juce::Point<float>) const;

    /** The pan and the vertical value a drag to the point sets: pan snaps to the centre,
        intervals to whole steps. */
    std::pair<float, float> dragValuesAt (juce::Point<float>, const Axis&) const noexcept;

    /** One editor tick: glows follow the voices' and lead's levels, attacks throw
        droplets, droplets move toward their drop and fade. Returns true while anything
        still moves or glows. */
    bool advance (const std::array<float, numVoices>& voiceLevels, float leadLevel);

    void spawnDroplets (int voice, int count, float speed, float size);

    /** Fixes the droplets' random generator, so tests and pictures repeat; the editor
        keeps the default seed. */
    void seedRandom (juce::int64 seed) { random.setSeed (seed); }

    /** The lead's centre and its drop's radius. */
    juce::Point<float> leadCentre() const noexcept;
    float leadRadius() const noexcept { return leadGlow * 5.0f + 9.0f; }
    /** Gathers the lead's drop points and returns the area its drop is rendered over. */
    juce::Rectangle<float> gatherLead (std::vector<stage::DropPoint>&) const;
    /** Gathers an on voice's drop points (nothing for an off one) and returns the area its
        drop is rendered over, within the bounds. */
    juce::Rectangle<float> gatherDrop (int voice, std::vector<stage::DropPoint>&, juce::Rectangle<float> bounds) const;

    const std::vector<Droplet>& getDroplets() const noexcept { return droplets; }
    float getGlow (int voice) const noexcept { return glow[(size_t) voice]; }
    float getFlash (int voice) const noexcept { return flash[(size_t) voice]; }
    float getLeadGlow() const noexcept { return leadGlow; }
    float getTime() const noexcept { return time; }

private:
    StageValues values;
    float width = 0.0f, height = 0.0f;
    std::vector<Droplet> droplets;
    std::array<float, numVoices> glow {}, lastLevel {}, flash {};
    float leadGlow = 0.0f;
    float time = 0.0f;
    juce::Random random { 7 };
};

} // namespace wender::ui
