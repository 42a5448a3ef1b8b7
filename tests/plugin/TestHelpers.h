/*
 * Helpers for reading and moving the processor's parameters by identifier, in their own units.
 * snapshot results can be compared as whole maps.
 */
#pragma once

#include "WenderProcessor.h"
#include "presets/FactoryPresets.h"

#include <map>

namespace testing_helpers
{
/** Every parameter's denormalised value, by identifier. */
inline std::map<juce::String, float> snapshot (WenderProcessor& p)
{
    std::map<juce::String, float> values;
    for (auto* param : p.getParameters())
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*> (param))
            values[r->getParameterID()] = r->convertFrom0to1 (r->getValue());
    return values;
}

// Takes the value in the parameter's own units and converts it to 0..1. The id must exist, because
// getParameter returns null for an unknown one.
inline void set (WenderProcessor& p, const juce::String& id, float value)
{
    auto* r = p.apvts.getParameter (id);
    r->setValueNotifyingHost (r->convertTo0to1 (value));
}

inline float get (WenderProcessor& p, const juce::String& id)
{
    auto* r = p.apvts.getParameter (id);
    return r->convertFrom0to1 (r->getValue());
}

/** Moves every parameter away from its default, deterministically. */
inline void scramble (WenderProcessor& p, int seed)
{
    // The same seed gives the same values.
    juce::Random random (seed);
    for (auto* param : p.getParameters())
        param->setValueNotifyingHost (random.nextFloat());
}
} // namespace testing_helpers
