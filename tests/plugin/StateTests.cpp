/*
 * Saves processors into binary state blobs, loads them back and compares parameter values and
 * program. Tests that need altered state go from save through xmlOf to the XML tree, edit it, and
 * return through blobFrom to load. The saved children follow the processor's parameter order; the
 * first test asserts this, and the exact restore test relies on it to pair children with
 * parameters by index.
 */
#include "TestHelpers.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

namespace
{
juce::MemoryBlock save (WenderProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    // Gives null when the header is not the expected one or the text does not parse.
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

juce::MemoryBlock blobFrom (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

void load (WenderProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}
} // namespace

TEST (State, FreshInstanceBlob)
{
    WenderProcessor p;
    const auto block = save (p);
    // Eight bytes are the header alone: the four characters checked next and a 32-bit text length.
    // BadBlobsAreIgnored builds the same header by hand.
    ASSERT_GT (block.getSize(), 8u);
    EXPECT_EQ (juce::String ((const char*) block.getData(), 4), "VC2!");

    auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("WenderFX"));
    EXPECT_EQ (xml->getStringAttribute ("program"), "0");
    // One child per parameter. Adding a parameter means changing this count and the one in the
    // exact restore test.
    EXPECT_EQ (xml->getNumChildElements(), 46);

    int index = 0;
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_TRUE (child->hasTagName ("PARAM"));
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[index++]);
        EXPECT_EQ (child->getStringAttribute ("id"), param->getParameterID());
    }
}

TEST (State, RoundTripRestoresEveryParameterAndTheProgram)
{
    WenderProcessor source;
    source.setCurrentProgram (6);
    // Scrambling after choosing the program gives values that are not the program's own, so a
    // restore that merely selected program 6 again would fail.
    scramble (source, 42);
    const auto block = save (source);

    WenderProcessor restored;
    load (restored, block);
    EXPECT_EQ (restored.getCurrentProgram(), 6);
    const auto a = snapshot (source), b = snapshot (restored);
    for (const auto& [id, value] : a)
        EXPECT_NEAR (b.at (id), value, 1e-5) << id;
}

TEST (State, MissingVoicingLoadsParallelPresentVoicingIsRestored)
{
    WenderProcessor source;
    set (source, "harm_voicing", 3);
    auto xml = xmlOf (save (source));

    WenderProcessor withVoicing;
    // The untouched XML is loaded first as a control: 3 comes back here, so the 0 found below is
    // due to the removed child.
    load (withVoicing, blobFrom (*xml));
    EXPECT_EQ (get (withVoicing, "harm_voicing"), 3.0f);

    for (auto* child = xml->getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (child->getStringAttribute ("id") == "harm_voicing")
        {
            xml->removeChildElement (child, true);
            // The child has just been deleted, so the loop must end before it asks that child for
            // its next element.
            break;
        }
    WenderProcessor older;
    load (older, blobFrom (*xml));
    EXPECT_EQ (get (older, "harm_voicing"), 0.0f);
}

TEST (State, ProgramAttributeIsClamped)
{
    struct Case
    {
        const char* program;
        int expected;
    };
    // Programs run from 0 to 23. 99 comes back as 23 and -4 as 0, while 12 is within range and
    // stays.
    for (const auto& c : { Case { "99", 23 }, Case { "-4", 0 }, Case { "12", 12 } })
    {
        WenderProcessor p;
        auto xml = xmlOf (save (p));
        xml->setAttribute ("program", c.program);
        load (p, blobFrom (*xml));
        EXPECT_EQ (p.getCurrentProgram(), c.expected) << c.program;
    }
}

TEST (State, BadBlobsAreIgnored)
{
    WenderProcessor reference;
    const auto good = save (reference);
    auto wrongRoot = xmlOf (good);
    wrongRoot->setTagName ("SomethingElse");

    juce::MemoryBlock wrongMagic (good);
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    juce::MemoryBlock badXml;
    {
        // The text breaks off inside the PARAM element. Had any of it been applied, program 3 or
        // the harm_key value would show up as a change.
        const juce::String text ("<WenderFX program=\"3\"><PARAM id=\"harm_key\" value=\"4\"");
        badXml.append ("VC2!", 4);
        const auto len = (juce::uint32) text.getNumBytesAsUTF8();
        badXml.append (&len, 4);
        // The length excludes the terminating zero, but the zero is copied too, hence len + 1.
        // Header and length are thus in order and the XML is the one thing wrong.
        badXml.append (text.toRawUTF8(), len + 1);
    }

    // Just the header, with no text after it.
    const juce::MemoryBlock tooShort (good.getData(), 8);

    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
    };
    const Case cases[] = { { "too short", tooShort },
                           { "wrong magic", wrongMagic },
                           { "bad xml", badXml },
                           { "wrong root", blobFrom (*wrongRoot) },
                           { "empty", {} } };

    for (const auto& c : cases)
    {
        WenderProcessor p;
        // Program 5 with scrambled values differs from a fresh instance, so a load that reset the
        // processor would be noticed as well as one that applied the blob.
        p.setCurrentProgram (5);
        scramble (p, 3);
        const auto before = snapshot (p);
        load (p, c.blob);
        EXPECT_EQ (p.getCurrentProgram(), 5) << c.name;
        EXPECT_EQ (snapshot (p), before) << c.name;
    }
}

TEST (State, NonFiniteValuesFallBackToDefaults)
{
    WenderProcessor fresh;
    const auto defaults = snapshot (fresh);

    for (const char* bad : { "nan", "inf", "-inf" })
    {
        WenderProcessor p;
        auto xml = xmlOf (save (p));
        for (auto* child : xml->getChildIterator())
            child->setAttribute ("value", bad);
        // The blob was taken from an instance at its defaults. Moving the values away before
        // loading means the load itself has to bring the defaults back.
        scramble (p, 11);
        load (p, blobFrom (*xml));

        const auto after = snapshot (p);
        for (const auto& [id, value] : defaults)
        {
            EXPECT_TRUE (std::isfinite (after.at (id))) << bad << " " << id;
            EXPECT_NEAR (after.at (id), value, 1e-4) << bad << " " << id;
        }

        // The audio thread reads the same values.
        for (const auto& [id, value] : after)
            EXPECT_TRUE (std::isfinite (p.apvts.getRawParameterValue (id)->load())) << id;
    }
}

namespace
{
// Records the last value the processor announced for each parameter index. It registers itself on
// construction and removes itself on destruction, so the processor must outlive it. The map has no
// lock and suits changes made on the test's own thread.
struct ToldValues : juce::AudioProcessorListener
{
    explicit ToldValues (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~ToldValues() override { processor.removeListener (this); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        last[index] = value;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    std::map<int, float> last;
};
} // namespace

TEST (State, RestoreSetsEveryParameterToExactlyItsSavedValueAndTellsTheHost)
{
    // A host that writes values straight into the parameters leaves the tree's raw values
    // equal to the saved ones, the case a plain tree restore skips.
    for (int seed : { 1, 2, 3 })
    {
        WenderProcessor p;
        scramble (p, seed);
        const auto block = save (p);
        const auto saved = xmlOf (block);

        // The same seed as scramble would produce the saved values again and leave nothing to
        // restore.
        juce::Random random (seed + 100);
        for (auto* param : p.getParameters())
            param->setValue (random.nextFloat());

        std::vector<float> before;
        for (auto* param : p.getParameters())
            before.push_back (param->getValue());

        // Attached after the parameters were moved, so what it records comes from the load.
        ToldValues host (p);
        load (p, block);

        int index = 0, changed = 0;
        for (auto* child : saved->getChildIterator())
        {
            auto* param = dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[index]);
            const auto id = param->getParameterID();
            const float expected = param->convertTo0to1 ((float) child->getDoubleAttribute ("value"));
            EXPECT_EQ (param->getValue(), expected) << id << " seed " << seed;
            // A random move can land on the saved value, for example on a switch with two
            // positions. No notification is demanded for such a parameter, so just the differing
            // ones are counted and checked.
            if (before[(size_t) index] != expected)
            {
                ++changed;
                ASSERT_EQ (host.last.count (index), 1u) << id << " seed " << seed;
                EXPECT_EQ (host.last[index], expected) << id << " seed " << seed;
            }
            ++index;
        }
        EXPECT_EQ (index, 46);
        EXPECT_GT (changed, 30) << "the fixture must move most parameters";
    }
}

TEST (State, SwitchesSetOffTheirStepsRestoreAsSaved)
{
    // The case a host bench caught: a switch set to 0.79, saved, moved, restored.
    for (const char* id : { "enhance_on", "harm_on", "v1_on", "gate_on", "v4_on" })
    {
        WenderProcessor p;
        auto* s = p.apvts.getParameter (id);
        s->setValueNotifyingHost (0.79f);
        const float before = s->getValue();
        const auto block = save (p);
        s->setValueNotifyingHost (0.6f);
        s->setValueNotifyingHost (0.2f);
        load (p, block);
        // 0.79 must already read back as the full step 1.0 before saving, and the restore must
        // return to that value and not to the number first sent.
        EXPECT_EQ (before, 1.0f) << id;
        EXPECT_EQ (s->getValue(), before) << id;
    }
}
