#pragma once

#include "VowelChart.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace wender::ui
{

/** The mouth view without its component: the head's pose, the chart's point and trail,
    the meters' streams and the blink, advanced by the editor's tick from what the
    analyser published. Plain state, so tests and pictures drive it without a window. */
class MouthModel
{
public:
    /** The analyser's values for one tick; a switched-off enhancer reads as silence. */
    struct Heard
    {
        bool active = false;
        float voicedness = 0.0f, consonance = 0.0f, vowelActivity = 0.0f, consonantActivity = 0.0f;
        float vowelIndex = 0.0f, formantF1 = 500.0f, formantF2 = 1500.0f, mouthF1 = 0.0f, mouthF2 = 0.0f;
    };

    struct Stream
    {
        float level = 0.0f;
        float velocity = 0.0f;
        std::vector<std::pair<float, float>> particles; // (x, progress)
    };

    static constexpr size_t maxTrail = 28;

    MouthModel();

    /** One editor tick. Returns true while anything shown still moves. */
    bool advance (const Heard&);

    /** Fixes the tick's random generator, so tests and pictures come out the same
        every run; the editor leaves it randomly seeded. */
    void seedRandom (juce::int64 seed) { random.setSeed (seed); }

    /** True while a voiced signal is present. */
    bool isSinging() const noexcept { return active && voiced > 0.15f; }
    bool isActive() const noexcept { return active; }
    bool eyeClosed() const noexcept { return blink > 0; }
    int getVowel() const noexcept { return vowel; }
    juce::Point<float> getPoint() const noexcept { return point; }
    const std::vector<std::pair<float, float>>& getTrail() const noexcept { return trail; }
    const Stream& getVowelStream() const noexcept { return vowelStream; }
    const Stream& getConsonantStream() const noexcept { return consonantStream; }
    float getShimmer() const noexcept { return shimmer; }
    float getOpening() const noexcept { return opening; }
    float getVoiced() const noexcept { return voiced; }
    float getVowelGlow() const noexcept { return vowelGlow; }
    float getTime() const noexcept { return time; }

    /** True while anything shown moves or has yet to settle. */
    bool isMoving() const noexcept;

    /** The chart's view of the state. */
    ChartState chartState() const noexcept;

    /** The readout's texts and levels. */
    Readout readout() const;

private:
    void stepStream (Stream&, float glow);

    juce::Point<float> point { 0.1f, 0.5f };
    float opening = 0.0f;
    float consonant = 0.0f;
    float voiced = 0.0f;
    float vowelGlow = 0.0f;
    float consonantGlow = 0.0f;
    float time = 0.0f;
    float shownF1 = 500.0f, shownF2 = 1500.0f;
    int vowel = 0;
    int blink = 0;
    bool active = false;
    std::vector<std::pair<float, float>> trail;
    float shimmer = 0.0f;
    Stream vowelStream, consonantStream;
    juce::Random random;
};

} // namespace wender::ui
