/*
 * Checks which channel layouts the processor accepts, what it tells a host about itself, and the
 * basic behaviour of its audio path. The layout tests apply a bus layout, set parameters, then let
 * renderTone prepare the processor and collect both output channels, which rmsDb turns into
 * levels. Program 17 leaves just the delayed lead, so those tests can compare output with input
 * directly. The allocation test counts heap use around the process calls alone, and a companion
 * test proves that the counter works.
 */
#include "AllocationCounter.h"
#include "Signals.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_helpers;
using wender::test::sineAt;
using Set = juce::AudioChannelSet;

namespace
{
// The order of the input buses matters: the main input comes first and the sidechain second. A
// disabled sidechain is still added, as an empty set, so that the number of buses matches the
// processor's.
juce::AudioProcessor::BusesLayout layout (Set in, Set out, Set side)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.inputBuses.add (side);
    l.outputBuses.add (out);
    return l;
}

} // namespace

TEST (Layouts, AcceptedAndRefused)
{
    struct Case
    {
        const char* name;
        Set in, out, side;
        bool accepted;
    };
    const Case cases[] = {
        { "stereo, no sidechain", Set::stereo(), Set::stereo(), Set::disabled(), true },
        { "mono, no sidechain", Set::mono(), Set::mono(), Set::disabled(), true },
        { "stereo with mono sidechain", Set::stereo(), Set::stereo(), Set::mono(), true },
        { "mono with stereo sidechain", Set::mono(), Set::mono(), Set::stereo(), true },
        { "no main input, stereo out", Set::disabled(), Set::stereo(), Set::disabled(), true },
        { "no main input, sidechain", Set::disabled(), Set::stereo(), Set::stereo(), true },
        { "mono in, stereo out", Set::mono(), Set::stereo(), Set::disabled(), true },
        { "mono in, stereo out, mono sidechain", Set::mono(), Set::stereo(), Set::mono(), true },
        { "stereo in, mono out", Set::stereo(), Set::mono(), Set::disabled(), false },
        { "5.1 out", Set::create5point1(), Set::create5point1(), Set::disabled(), false },
        { "quad sidechain", Set::stereo(), Set::stereo(), Set::quadraphonic(), false },
        { "no output", Set::stereo(), Set::disabled(), Set::disabled(), false },
    };
    // One processor can serve all the rows, because the question is only asked and the layout is
    // not applied.
    WenderProcessor p;
    for (const auto& c : cases)
        EXPECT_EQ (p.checkBusesLayoutSupported (layout (c.in, c.out, c.side)), c.accepted) << c.name;
}

namespace
{
/** Runs a 220 Hz tone through the processor; the main input is given as its own channels. */
struct Rendered
{
    std::vector<float> left, right;
};

// Parameters and layout have to be set before the call, which prepares the processor itself. The
// buffer has two channels even for a mono input, since the stereo output is written into it. Whole
// blocks are rendered, so a total of 48000 gives 94 blocks, or 48128 samples.
Rendered renderTone (WenderProcessor& p, int inputChannels, bool silentRight, int total = 48000)
{
    const int block = 512;
    p.setRateAndBufferSizeDetails (48000.0, block);
    p.prepareToPlay (48000.0, block);
    Rendered r;
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += block)
    {
        // Processing is in place, so the buffer still holds the last output. Without clearing, the
        // right channel would feed it back in whenever the input is mono or its right side is
        // meant to be silent.
        buffer.clear();
        for (int n = 0; n < block; ++n)
            buffer.setSample (
                0, n, sineAt (48000.0, 220.0, start + n, 0.2f) + 0.05f * sineAt (48000.0, 440.0, start + n, 1.0f));
        if (inputChannels == 2 && ! silentRight)
            buffer.copyFrom (1, 0, buffer, 0, 0, block);
        p.processBlock (buffer, midi);
        r.left.insert (r.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        r.right.insert (r.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + block);
    }
    return r;
}

// Averages from the given sample on, to leave out the start-up; from must be less than the size,
// or the division is by zero. The tiny constant keeps the logarithm finite: pure silence gives
// -300 dB.
double rmsDb (const std::vector<float>& x, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        sum += (double) x[i] * x[i];
    return 10.0 * std::log10 (sum / (double) (x.size() - from) + 1e-30);
}
} // namespace

TEST (Layouts, AMonoTrackSitsInTheCentreAndTheVoicesWhereTheirPansPutThem)
{
    struct Case
    {
        const char* name;
        Set in;
        bool silentRight; // a mono track on a stereo input: the second channel is digital silence
    };
    const Case inputs[] = {
        { "mono in, stereo out", Set::mono(), false },
        { "stereo in with a silent right channel", Set::stereo(), true },
    };
    for (const auto& input : inputs)
    {
        // The lead alone: equal on both sides.
        WenderProcessor lead;
        ASSERT_TRUE (lead.setBusesLayout (layout (input.in, Set::stereo(), Set::disabled()))) << input.name;
        lead.setCurrentProgram (17); // "Bypass": only the delayed lead remains
        const auto centred = renderTone (lead, input.in.size(), input.silentRight);
        // Two silent channels would also be equal, so the level is checked first. The tone itself
        // lies near -17 dB, well above the limit.
        EXPECT_GT (rmsDb (centred.left, 4000), -30.0) << input.name;
        for (size_t i = 0; i < centred.left.size(); ++i)
            ASSERT_EQ (centred.left[i], centred.right[i]) << input.name << " at sample " << i;

        // One voice, the lead muted: the voice follows its pan.
        struct Pan
        {
            float pan;
            double leftMinusRightDb; // sign only: > 20 dB one way, or within 0.5 dB
        };
        for (const Pan pan : { Pan { -1.0f, 1.0 }, Pan { 0.0f, 0.0 }, Pan { 1.0f, -1.0 } })
        {
            WenderProcessor p;
            ASSERT_TRUE (p.setBusesLayout (layout (input.in, Set::stereo(), Set::disabled())));
            // Humanize and detune are at 0 and the second voice is off, so that the pan of voice 1
            // alone decides the balance between the sides.
            set (p, "harm_mode", 1.0f);
            set (p, "harm_lead", -60.0f);
            set (p, "harm_width", 100.0f);
            set (p, "harm_humanize", 0.0f);
            set (p, "v2_on", 0.0f);
            set (p, "v1_interval", 7.0f);
            set (p, "v1_detune", 0.0f);
            set (p, "v1_pan", pan.pan);
            const auto voice = renderTone (p, input.in.size(), input.silentRight);
            // The first quarter of a second is left out: it holds the silence of the latency and
            // the voice's onset.
            const double l = rmsDb (voice.left, 12000), r = rmsDb (voice.right, 12000);
            // At least one side has to sound, or the centre case would pass on silence with -300
            // dB on both sides.
            EXPECT_GT (std::max (l, r), -40.0) << input.name << " pan " << pan.pan;
            if (pan.leftMinusRightDb > 0.0)
                EXPECT_GT (l - r, 20.0) << input.name << " pan " << pan.pan;
            else if (pan.leftMinusRightDb < 0.0)
                EXPECT_GT (r - l, 20.0) << input.name << " pan " << pan.pan;
            else
                EXPECT_NEAR (l, r, 0.5) << input.name << " pan " << pan.pan;
        }
    }
}

TEST (Layouts, AStereoInputWithAQuietRightChannelStaysStereo)
{
    // The right channel carries another pitch at 0.001, which is 46 dB below the left but not
    // digital silence, so it must not be taken for a mono track's empty side.
    WenderProcessor p;
    p.setCurrentProgram (17);
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    double rightPeak = 0.0;
    for (int start = 0; start < 8192; start += 256)
    {
        for (int n = 0; n < 256; ++n)
        {
            buffer.setSample (0, n, sineAt (48000.0, 220.0, start + n, 0.2f));
            buffer.setSample (1, n, sineAt (48000.0, 330.0, start + n, 1e-3f));
        }
        p.processBlock (buffer, midi);
        // By sample 4096 the latency of 1465 samples has passed and the right tone is steady.
        if (start >= 4096)
            rightPeak = std::max (rightPeak, (double) buffer.getMagnitude (1, 0, 256));
    }
    // If the left channel were spread to both sides, the peak would be near 0.2 instead.
    EXPECT_NEAR (rightPeak, 1e-3, 1e-4);
}

TEST (Identity, WhatAHostAsks)
{
    WenderProcessor p;
    EXPECT_EQ (p.getName(), "The Wender");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 0.1);
    EXPECT_EQ (p.getBusCount (true), 2);
    EXPECT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_FALSE (p.getBus (true, 1)->isEnabledByDefault());
}

TEST (Audio, ReportsLatencyAndDelaysTheLeadByIt)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        WenderProcessor p;
        p.setCurrentProgram (17); // "Bypass": only the delayed lead remains
        p.setRateAndBufferSizeDetails (rate, 256);
        p.prepareToPlay (rate, 256);
        const int latency = p.getLatencySamples();
        EXPECT_EQ (latency, rate == 48000.0 ? 1465 : 1349);

        const int total = 8192;
        std::vector<float> in (total), out (total);
        for (int n = 0; n < total; ++n)
            in[(size_t) n] = sineAt (rate, 440.0, n, 0.05f);

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int start = 0; start < total; start += 256)
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, in.data() + start, 256);
            p.processBlock (buffer, midi);
            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + 256, out.begin() + start);
        }

        double err = 0.0;
        // Skips the silent latency and 2000 more samples for start-up. At 48000 Hz the first
        // comparison is out[3465] with in[2000]; a latency wrong by a single sample would shift
        // the sine and exceed the limit.
        for (int n = latency + 2000; n < total; ++n)
            err = std::max (err, (double) std::abs (out[(size_t) n] - in[(size_t) (n - latency)]));
        // The soft clipper bends a 0.05 signal by well under 0.1 %.
        EXPECT_LT (err, 1e-4) << rate;
    }
}

TEST (Audio, ProcessingAndBypassAllocateNothing)
{
    WenderProcessor p;
    p.setRateAndBufferSizeDetails (48000.0, 512);
    p.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Room for the events is reserved once, ahead of the loop.
    midi.ensureSize (256);
    juce::Random random (5);

    std::size_t allocations = 0;
    for (int mode = 0; mode < 4; ++mode)
    {
        set (p, "harm_mode", (float) mode);
        for (int v = 1; v <= 4; ++v)
            set (p, "v" + juce::String (v) + "_on", 1.0f);
        for (int block = 0; block < 40; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < 512; ++n)
                    buffer.setSample (
                        ch, n, sineAt (48000.0, 220.0, block * 512 + n, 0.3f) + 0.01f * (random.nextFloat() - 0.5f));
            midi.clear();
            // In each mode the chord is pressed in blocks 1, 11, 21 and 31 and released in 8, 18,
            // 28 and 38, with SysEx in 5, 15, 25 and 35. Bypass covers blocks 15 to 24, so it
            // begins with a SysEx message, sees a release and a new press, and ends with that
            // chord still held.
            if (block % 10 == 1)
            {
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
                midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 10);
                midi.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 100), 20);
            }
            if (block % 10 == 8)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            if (block % 10 == 5)
            {
                // A long SysEx message, as some controllers send, must not make the audio thread allocate.
                std::array<juce::uint8, 64> sysex {};
                midi.addEvent (juce::MidiMessage::createSysExMessage (sysex.data(), (int) sysex.size()), 3);
            }

            // Host bypass in the middle of each mode: switching in, staying, switching out.
            const bool bypassed = block >= 15 && block < 25;
            // Opened only once the audio and the events are ready, so that the test's own
            // allocations, such as those for the SysEx message, are not counted.
            allocation_counter::Scope scope;
            if (bypassed)
                p.processBlockBypassed (buffer, midi);
            else
                p.processBlock (buffer, midi);
            allocations += scope.allocations();
        }
    }
    EXPECT_EQ (allocations, 0u);
}

namespace
{
// Kept where the optimiser cannot see them, so the allocations below really happen.
void* volatile sink[3];
} // namespace

// A count of zero in the test above means something only if the counter notices new, malloc and
// JUCE's HeapBlock alike.
TEST (Audio, AllocationCounterSeesEveryKindOfAllocation)
{
    std::size_t seen = 0;
    {
        allocation_counter::Scope scope;
        sink[0] = new int (3);
        sink[1] = std::malloc (100);
        juce::HeapBlock<char> block (64);
        sink[2] = block.get();
        // Read while the scope is still open. The HeapBlock frees its own memory at the closing
        // brace, so sink[2] dangles afterwards and only the other two are released by hand.
        seen = scope.allocations();
    }
    delete static_cast<int*> (sink[0]);
    std::free (sink[1]);
    EXPECT_EQ (seen, 3u);
}
