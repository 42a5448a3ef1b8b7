#include "ProcessorState.h"

#include "ParameterIds.h"

#include <cmath>

namespace wender::state
{
namespace
{
/** Sessions saved before the voicing existed keep their parallel harmony. */
void addMissingVoicing (juce::ValueTree& session)
{
    if (session.getChildWithProperty ("id", ids::harmVoicing).isValid())
        return;

    juce::ValueTree voicing ("PARAM");
    voicing.setProperty ("id", ids::harmVoicing, nullptr);
    voicing.setProperty ("value", 0, nullptr);
    session.appendChild (voicing, nullptr);
}
} // namespace

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    // JUCE's XML parser can read past the end of text that is not valid UTF-8, and a state we
    // saved never holds such text.
    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0
        || ! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data) + 8,
                                                    juce::jmin (sizeInBytes - 8, length)))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

juce::ValueTree inHostOrder (const juce::AudioProcessor& processor, const juce::ValueTree& source)
{
    juce::ValueTree result (source.getType());
    result.copyPropertiesFrom (source, nullptr);

    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
            continue;

        const auto& id = ranged->getParameterID();
        const auto saved = source.getChildWithProperty ("id", id);
        // A value that is missing or not a finite number would poison the engine: use the default.
        auto value = (double) ranged->convertFrom0to1 (ranged->getDefaultValue());
        if (saved.isValid() && saved.hasProperty ("value"))
        {
            const auto v = (double) saved.getProperty ("value");
            if (std::isfinite (v))
                value = v;
        }

        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", value, nullptr);
        result.appendChild (child, nullptr);
    }
    return result;
}

void write (juce::AudioProcessorValueTreeState& parameters, int program, const juce::String& userPreset,
            juce::MemoryBlock& destData)
{
    auto tree = parameters.copyState();
    tree.setProperty ("program", program, nullptr);
    if (userPreset.isNotEmpty())
        tree.setProperty (userPresetAttribute, userPreset, nullptr);
    else
        tree.removeProperty (userPresetAttribute, nullptr);
    if (auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

juce::ValueTree readSession (const void* data, int sizeInBytes, const juce::Identifier& type)
{
    auto xml = readStateXml (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (type))
        return {};

    auto session = juce::ValueTree::fromXml (*xml);
    if (session.isValid())
        addMissingVoicing (session);
    return session;
}

void restore (const juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters,
              const juce::ValueTree& session)
{
    const auto restored = inHostOrder (processor, session);
    parameters.replaceState (restored);

    // The tree skips a parameter whose raw value already equals the saved one, but what a host
    // reads can still differ (a float between its steps): set every one that does, which also
    // tells the host.
    for (const auto& child : restored)
        if (auto* p = parameters.getParameter (child.getProperty ("id").toString()))
        {
            const float target = p->convertTo0to1 ((float) (double) child.getProperty ("value"));
            if (p->getValue() != target)
                p->setValueNotifyingHost (target);
        }
}
} // namespace wender::state
