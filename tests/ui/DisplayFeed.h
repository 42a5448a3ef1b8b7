#pragma once

#include "WenderProcessor.h"
#include "engine/EngineDisplay.h"
#include "ui/mouth/VowelChart.h"

/** Plays the engine's side of the display values, so views can be driven without audio. */
namespace displayfeed
{
inline void setParameter (WenderProcessor& p, const juce::String& id, float normalised)
{
    p.apvts.getParameter (id)->setValueNotifyingHost (normalised);
}

/** The gate's detector level and gain, as the gate publishes them after a block. */
inline void gate (wender::EngineDisplay& d, float level, float gain)
{
    d.gateLevel.store (level);
    d.gateGain.store (gain);
}

/** The analyser hearing a voiced vowel of the given class with the given formants. */
inline void sing (wender::EngineDisplay& d, int vowelClass, double f1, double f2, float vowelActivity = 0.2f)
{
    d.frameLevel.store (0.05, std::memory_order_relaxed);
    d.voicedness.store (0.9f);
    d.consonance.store (0.05f);
    d.vowelActivity.store (vowelActivity);
    d.consonantActivity.store (0.01f);
    d.vowelIndex.store ((float) vowelClass * 0.25f);
    d.formantF1.store ((float) f1);
    d.formantF2.store ((float) f2);
    d.mouthF1.store ((float) f1);
    d.mouthF2.store ((float) f2);
}

/** Singing one of the chart's vowels on its own formants. */
inline void singVowel (wender::EngineDisplay& d, int vowelClass)
{
    const auto& t = wender::ui::vowelTarget (vowelClass);
    sing (d, vowelClass, t.f1, t.f2);
}

/** An unvoiced consonant: signal present, little voicing, strong high band. */
inline void consonant (wender::EngineDisplay& d, float consonantActivity)
{
    d.frameLevel.store (0.02, std::memory_order_relaxed);
    d.voicedness.store (0.05f);
    d.consonance.store (0.9f);
    d.vowelActivity.store (0.01f);
    d.consonantActivity.store (consonantActivity);
}

/** The analyser after the input fell silent: no frame energy, envelopes at rest. */
inline void silence (wender::EngineDisplay& d)
{
    d.frameLevel.store (0.0, std::memory_order_relaxed);
    d.voicedness.store (0.0f);
    d.consonance.store (0.0f);
    d.vowelActivity.store (0.0f);
    d.consonantActivity.store (0.0f);
    gate (d, 0.0f, d.gateGain.load());
}
} // namespace displayfeed
