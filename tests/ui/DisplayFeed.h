#pragma once

#include "WenderProcessor.h"
#include "ui/mouth/VowelChart.h"

/** Plays the engine's side of the display values, so views can be driven without audio. */
namespace displayfeed
{
inline void setParameter (WenderProcessor& p, const juce::String& id, float normalised)
{
    p.apvts.getParameter (id)->setValueNotifyingHost (normalised);
}

/** The gate's detector level and gain, as the gate publishes them after a block. */
inline void gate (WenderProcessor& p, float level, float gain)
{
    p.engine.display.gateLevel.store (level);
    p.engine.display.gateGain.store (gain);
}

/** The analyser hearing a voiced vowel of the given class with the given formants. */
inline void sing (WenderProcessor& p, int vowelClass, double f1, double f2, float vowelActivity = 0.2f)
{
    auto& a = p.engine.display;
    a.frameLevel.store (0.05, std::memory_order_relaxed);
    a.voicedness.store (0.9f);
    a.consonance.store (0.05f);
    a.vowelActivity.store (vowelActivity);
    a.consonantActivity.store (0.01f);
    a.vowelIndex.store ((float) vowelClass * 0.25f);
    a.formantF1.store ((float) f1);
    a.formantF2.store ((float) f2);
    a.mouthF1.store ((float) f1);
    a.mouthF2.store ((float) f2);
}

/** Singing one of the chart's vowels on its own formants. */
inline void singVowel (WenderProcessor& p, int vowelClass)
{
    const auto& t = wender::ui::vowelTarget (vowelClass);
    sing (p, vowelClass, t.f1, t.f2);
}

/** An unvoiced consonant: signal present, little voicing, strong high band. */
inline void consonant (WenderProcessor& p, float consonantActivity)
{
    auto& a = p.engine.display;
    a.frameLevel.store (0.02, std::memory_order_relaxed);
    a.voicedness.store (0.05f);
    a.consonance.store (0.9f);
    a.vowelActivity.store (0.01f);
    a.consonantActivity.store (consonantActivity);
}

/** The analyser after the input fell silent: no frame energy, envelopes at rest. */
inline void silence (WenderProcessor& p)
{
    auto& a = p.engine.display;
    a.frameLevel.store (0.0, std::memory_order_relaxed);
    a.voicedness.store (0.0f);
    a.consonance.store (0.0f);
    a.vowelActivity.store (0.0f);
    a.consonantActivity.store (0.0f);
    gate (p, 0.0f, p.engine.display.gateGain.load());
}
} // namespace displayfeed
