#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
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

/** Returns every ranged parameter of the sound to its default, then sets each pair in order.
    Identifiers that name no parameter are skipped, and so are the singer's own settings (the
    input range): a preset neither sets nor resets them. */
void applyPresetValues (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& state,
                        const std::vector<PresetValue>& values);

/** The five categories in browser order; plain literals, as the preset table is built during
    static initialisation. */
inline constexpr std::array<const char*, 5> presetCategories { "Harmony", "Stacks", "MIDI", "Character", "Clean" };
} // namespace wender
