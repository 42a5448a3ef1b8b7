#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace wender
{
/** What a host saves and restores: the parameter tree with the current program, in a JUCE binary
    XML blob. */
namespace state
{
/** The XML inside a state blob, or null when its envelope is bad: no JUCE binary XML
    header, no text, or text that is not valid UTF-8. */
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);

/** One PARAM child per parameter in host order; missing or non-finite values become defaults. */
juce::ValueTree inHostOrder (const juce::AudioProcessor& processor, const juce::ValueTree& source);

/** The root attribute naming the loaded user preset; absent while a factory program is current. */
inline constexpr const char* userPresetAttribute = "userPreset";

/** The parameter tree with the program and the loaded user preset's name, as a blob. */
void write (juce::AudioProcessorValueTreeState& parameters, int program, const juce::String& userPreset,
            juce::MemoryBlock& destData);

/** A saved session's tree, brought up to date with the current parameters; invalid when the blob
    is not a state of ours. */
juce::ValueTree readSession (const void* data, int sizeInBytes, const juce::Identifier& type);

/** Puts the session's values into the parameters, telling the host of every one that changes. */
void restore (const juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters,
              const juce::ValueTree& session);
} // namespace state
} // namespace wender
