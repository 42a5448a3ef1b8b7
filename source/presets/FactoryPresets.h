#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace wender
{
/** One (parameter identifier, value) pair, the value in the parameter's own units. */
struct PresetValue
{
    juce::String id;
    float value = 0.0f;
};

struct FactoryPreset
{
    const char* name = "";
    const char* category = "";
    std::vector<PresetValue> values;
};

/** The 24 factory presets; position = host program index. */
extern const std::vector<FactoryPreset> factoryPresets;

/** The five categories in browser order. */
extern const juce::StringArray presetCategories;
} // namespace wender
