/*
 * Checks the "input_range" choice from the host's side: it cannot be automated, presets leave it
 * alone, it travels with the saved state, and it decides the latency. The tests set the parameter,
 * call prepare and then push a sung vowel through renderThrough, while save and load carry the
 * state from one processor to another. LatencyListener stands in for the host and notes the
 * latency at each notice of a change. The last test removes the parameter from a saved state to
 * imitate a session from before it existed, and compares the audio bit for bit.
 */
#include "Signals.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace testing_helpers;

namespace
{
/** Records what the processor tells its host about itself. */
struct LatencyListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor* p, const ChangeDetails& details) override
    {
        // Notices about other changes are skipped. The latency is read inside the callback, so the
        // list holds what a host asking at that moment would get.
        if (details.latencyChanged)
            told.push_back (p->getLatencySamples());
    }
    std::vector<int> told;
};

/** Renders a sung vowel through the processor in 512-sample stereo blocks. */
std::vector<float> renderThrough (WenderProcessor& p, double rate)
{
    const auto in = wender::test::sungVowel (
        rate, (int) (0.8 * rate), [rate] (int i) { return wender::test::withVibrato (196.0, 0.5, 5.0, i, rate); });
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < in.size(); start += 512)
    {
        // The last block may be short: at 44100 Hz there are 35280 samples, which is 68 blocks of
        // 512 and one of 464.
        const int n = (int) std::min ((size_t) 512, in.size() - start);
        // The final argument keeps the memory already allocated when the block shrinks; the old
        // contents need no keeping, as both channels are overwritten.
        buffer.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, in.data() + start, n);
        p.processBlock (buffer, midi);
        // The channels follow each other block by block, left then right, so the result is twice
        // as long as the input and suits comparing two renders, not listening.
        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n);
    }
    return out;
}

void prepare (WenderProcessor& p, double rate)
{
    p.setRateAndBufferSizeDetails (rate, 512);
    p.prepareToPlay (rate, 512);
}

juce::MemoryBlock save (WenderProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void load (WenderProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}
} // namespace

TEST (InputRange, AChoiceOfThreeThatHostsCannotAutomate)
{
    WenderProcessor p;
    auto* range = dynamic_cast<juce::AudioParameterChoice*> (p.apvts.getParameter ("input_range"));
    ASSERT_NE (range, nullptr);
    EXPECT_EQ (range->choices, juce::StringArray ({ "Low voice", "Mid voice", "High voice" }));
    EXPECT_EQ (range->getIndex(), 0);
    EXPECT_FALSE (range->isAutomatable());
    for (auto* other : p.getParameters())
        if (other != range)
        {
            EXPECT_TRUE (other->isAutomatable()) << other->getName (100);
        }
}

TEST (InputRange, PresetsNeitherSetNorResetIt)
{
    // The low range, 0, is the default, so a preset that reset the parameter would go unnoticed
    // there; only the other two can show it.
    for (float range : { 1.0f, 2.0f })
    {
        WenderProcessor p;
        set (p, "input_range", range);
        for (int program = 0; program < p.getNumPrograms(); ++program)
        {
            p.setCurrentProgram (program);
            EXPECT_EQ (get (p, "input_range"), range) << p.getProgramName (program);
        }

        // Auditioning: the state is kept, a preset tried, the state put back.
        const auto kept = save (p);
        p.setCurrentProgram (3);
        load (p, kept);
        EXPECT_EQ (get (p, "input_range"), range);

        // A preset that named it would still not set it.
        wender::applyPresetValues (p, p.apvts, { { "input_range", 0.0f }, { "harm_key", 4.0f } });
        EXPECT_EQ (get (p, "input_range"), range);
        // The key did change, which proves that the values were applied and the range alone was
        // passed over.
        EXPECT_EQ (get (p, "harm_key"), 4.0f);
    }
}

TEST (InputRange, TheHostIsToldTheLatencyOfTheRange)
{
    struct Case
    {
        double rate;
        int latency[3];
    };
    // In time, a range costs about the same at each rate: the low one is 1465 / 48000 = 30.5 ms
    // and 5811 / 192000 = 30.3 ms. The high one takes less than half of that, 692 / 48000 = 14.4
    // ms.
    const Case cases[] {
        { 44100.0, { 1349, 948, 639 } },
        { 48000.0, { 1465, 1030, 692 } },
        { 96000.0, { 2914, 2044, 1368 } },
        { 192000.0, { 5811, 4072, 2720 } },
    };
    for (const auto& c : cases)
    {
        // Prepared at a range.
        for (int range = 0; range < 3; ++range)
        {
            WenderProcessor p;
            set (p, "input_range", (float) range);
            prepare (p, c.rate);
            EXPECT_EQ (p.getLatencySamples(), c.latency[range]) << c.rate << " range " << range;
        }

        // Changed while running: told on the message thread, and the engine follows.
        WenderProcessor p;
        LatencyListener listener;
        p.addListener (&listener);
        prepare (p, c.rate);
        // The processor starts at range 0, so each entry differs from the one before it and has to
        // cause a new notice; the last one jumps over the middle range.
        for (int range : { 2, 1, 0, 2 })
        {
            set (p, "input_range", (float) range);
            p.sendSnappedValues();
            // The host's figure is checked before audio runs, the engine's own range and latency
            // only after a render, since the engine takes up the change while processing.
            EXPECT_EQ (p.getLatencySamples(), c.latency[range]) << c.rate << " range " << range;
            ASSERT_FALSE (listener.told.empty());
            EXPECT_EQ (listener.told.back(), c.latency[range]);
            renderThrough (p, c.rate);
            EXPECT_EQ (p.engine.getInputRange(), range);
            EXPECT_EQ (p.engine.getLatencySamples(), c.latency[range]);
        }
        // The listener is declared after the processor and so is destroyed before it; it must be
        // taken off first.
        p.removeListener (&listener);
    }
}

TEST (InputRange, AnOlderSessionLoadsTheLowRangeAndRendersAsBefore)
{
    WenderProcessor source;
    scramble (source, 11);
    // Set after scramble, so that these two values are the ones saved: the harmony is on and the
    // range is low.
    set (source, "harm_on", 1.0f);
    set (source, "input_range", 0.0f);
    const auto lowBlob = save (source);
    auto xml = juce::AudioProcessor::getXmlFromBinary (lowBlob.getData(), (int) lowBlob.getSize());
    ASSERT_NE (xml, nullptr);
    auto* child = xml->getChildByAttribute ("id", "input_range");
    ASSERT_NE (child, nullptr);
    // The blob made from this differs from lowBlob only in lacking the range. The second argument
    // deletes the element as well as detaching it.
    xml->removeChildElement (child, true);
    juce::MemoryBlock olderBlob;
    juce::AudioProcessor::copyXmlToBinary (*xml, olderBlob);

    // A session saved at the low range, loaded afresh: the reference.
    WenderProcessor reference;
    load (reference, lowBlob);
    prepare (reference, 48000.0);
    const auto expected = renderThrough (reference, 48000.0);

    // The older session, loaded into an instance that was singing at the high range.
    WenderProcessor p;
    // Starting from the high range matters: a load that ignored the missing entry would leave 2
    // here, whereas a fresh processor would show 0 either way.
    set (p, "input_range", 2.0f);
    prepare (p, 48000.0);
    renderThrough (p, 48000.0);
    EXPECT_EQ (p.getLatencySamples(), 692);
    load (p, olderBlob);
    EXPECT_EQ (get (p, "input_range"), 0.0f);
    // The reference was prepared after its load too; preparing again gives both renders the same
    // starting point and clears what the high range left behind.
    prepare (p, 48000.0);
    EXPECT_EQ (p.getLatencySamples(), 1465);
    const auto rendered = renderThrough (p, 48000.0);
    ASSERT_EQ (rendered.size(), expected.size());
    // Compares the bits, which is stricter than comparing floats: 0.0 and -0.0 would count as
    // different. The sizes were asserted equal first, so neither vector is read past its end.
    EXPECT_EQ (std::memcmp (rendered.data(), expected.data(), sizeof (float) * expected.size()), 0);
}
