// Loads the built plug-in bundles with JUCE's hosting classes and checks what a DAW sees.
#include <juce_audio_processors/juce_audio_processors.h>
#include "HostParameters.h"
#include "PrivateHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Runs one set of parameterised tests against both the VST3 and the LV2 bundle. SetUp scans the
// bundle into a single plug-in description, create() turns that into a live instance, and ours()
// lists its parameters in a fixed order, so a test can address them by index in either format.
// Program, parameter and state changes reach the host side asynchronously and, for LV2, only while
// audio runs. Tests therefore prepare the instance, make a change and call settle() before they
// read values or latency back. A test that needs something a format does not offer skips itself.
struct Format
{
    const char* name;
    const char* bundle; // the bundle this build made
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as Format. Without it, test listings and failures would show the struct's raw bytes
// instead of "VST3" or "LV2".
void PrintTo (const Format& f, std::ostream* os) { *os << f.name; }

/** Lets the plug-in's asynchronous notifications (latency, parameter edits) reach the host side. */
void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (150); }

/** Runs a few blocks: an LV2 host exchanges parameter values with the plug-in only while it processes.
    On a loaded machine the plug-in's notices can arrive late, so it goes on while the values move. */
void settle (juce::AudioPluginInstance& p)
{
    // processBlock works in place, so the buffer needs room for the larger of the input and output
    // counts, sidechain channels included.
    const int channels = juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels(), 2);
    juce::AudioBuffer<float> buffer (channels, 512);
    juce::MidiBuffer midi;
    // Takes in the parameters the format's wrapper adds as well as the plug-in's own 46, so
    // settle() also waits for those to stop moving.
    const auto values = [&p] {
        std::vector<float> v;
        for (auto* param : p.getParameters())
            v.push_back (param->getValue());
        return v;
    };
    auto last = values();
    // Gives up quietly after 24 rounds, about 3.6 seconds of dispatching at 150 ms each. Values
    // that never come to rest show up in the caller's own checks, not here.
    for (int i = 0; i < 24; ++i)
    {
        // The previous round left the plug-in's output in this buffer; without clearing it, that
        // output would be fed back in as input.
        buffer.clear();
        p.processBlock (buffer, midi);
        pump();
        auto now = values();
        // Two equal readings in the first rounds may only mean that a notice has not arrived yet.
        // The earliest return is therefore in the fourth round (i = 3), after about 600 ms of
        // dispatching.
        if (i >= 3 && now == last)
            return;
        last = std::move (now);
    }
}

/** Host program index of a preset: JUCE's LV2 host lists presets in its own order. */
int programIndex (juce::AudioPluginInstance& p, const juce::String& name)
{
    for (int i = 0; i < p.getNumPrograms(); ++i)
        if (p.getProgramName (i) == name)
            return i;
    // No program has exactly this name. The search is case-sensitive, and the first match wins if
    // a name occurs twice.
    return -1;
}

// An identifier that is compared as text and never fetched. It has to match the URI in the LV2
// bundle exactly, or the scan in SetUp finds no plug-in.
constexpr const char* lv2Uri = "https://thewender.audio/plugins/the-wender";

// GoogleTest builds a new fixture for each test and format, so scans and descriptions are not
// shared between tests. Instances from create() are locals of the test body and are gone before
// the format manager here is destroyed.
class HostedPlugin : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        bundle = juce::String (GetParam().bundle);
        // A fatal failure in SetUp keeps the test body from running, which is why the tests can
        // use types[0] without checking it. exists() also accepts a folder, which is what an LV2
        // bundle is.
        ASSERT_TRUE (juce::File (bundle).exists()) << bundle;

        formats.addDefaultFormats();
        for (auto* candidate : formats.getFormats())
            if (candidate->getName() == GetParam().name)
                format = candidate;
        // Still null if JUCE was built without hosting support for this format, or if the name in
        // Format differs from the one JUCE uses.
        ASSERT_NE (format, nullptr);

        // LV2 hosts find plug-ins by URI in the folders they scan, not by file.
        if (! isVst3())
            format->searchPathsForPlugins (
                juce::FileSearchPath (juce::File (bundle).getParentDirectory().getFullPathName()), true, false);
        // The VST3 format takes the bundle's path as its identifier, while the LV2 format takes
        // the URI and resolves it through the folders searched just before. That search has to
        // come first.
        format->findAllTypesForFile (types, isVst3() ? bundle : juce::String (lv2Uri));
        ASSERT_EQ (types.size(), 1);
    }

    // May be called more than once in a test, and each call gives an independent instance that the
    // caller owns. On failure it records the error and returns null. It cannot use ASSERT, which
    // needs a function returning void, so callers follow up with ASSERT_NE.
    std::unique_ptr<juce::AudioPluginInstance> create (double rate = 48000.0, int block = 512)
    {
        juce::String error;
        auto instance = formats.createPluginInstance (*types[0], rate, block, error);
        EXPECT_NE (instance, nullptr) << error;
        // An LV2 host must connect every port, the sidechain's included, before it runs the plug-in.
        if (instance != nullptr && ! isVst3())
            instance->enableAllBuses();
        return instance;
    }

    bool isVst3() const { return juce::String (GetParam().name) == "VST3"; }

    /** Our own 46 parameters in host order. A VST3 host lists them first (the wrapper's program,
        bypass and MIDI-controller parameters follow); JUCE's LV2 host sorts by URI, so those are found by name. */
    juce::Array<juce::AudioProcessorParameter*> ours (juce::AudioPluginInstance& p) const;

    juce::String bundle;
    juce::AudioPluginFormatManager formats;
    // Borrowed from the format manager, which owns it; it must not be deleted here.
    juce::AudioPluginFormat* format = nullptr;
    juce::OwnedArray<juce::PluginDescription> types;
};

// The order of this list defines the parameter indices used throughout the tests, such as 8 for
// harm_on and 45 for "Input Range".
const juce::StringArray expectedNames() { return wender::test::hostParameterNames(); }

// The VST3 branch keeps the host's own order, so comparing it with the expected names checks the
// order too. The LV2 branch builds the list from those names, so there only presence is tested,
// and the bundle's description is read separately for the order. A missing name shortens the LV2
// list and a repeated one lengthens it, hence the callers' check for 46 entries.
juce::Array<juce::AudioProcessorParameter*> HostedPlugin::ours (juce::AudioPluginInstance& p) const
{
    juce::Array<juce::AudioProcessorParameter*> list;
    if (isVst3())
    {
        for (auto* param : p.getParameters())
            if (list.size() < 46)
                list.add (param);
        return list;
    }
    for (const auto& name : expectedNames())
        for (auto* param : p.getParameters())
            if (param->getName (100) == name)
                list.add (param);
    return list;
}

/** Values on the plug-in's own steps, so host and plug-in agree on what was set. */
float onPluginSteps (juce::AudioProcessorParameter& param, int index, float v)
{
    // Picks out indices 21, 27, 33 and 39, the intervals of the four voices: each voice has six
    // parameters starting at 20, and the interval is the second. Their 29 steps are written in
    // because JUCE's LV2 host reports no step count.
    const bool interval = index >= 20 && index < 44 && (index - 20) % 6 == 1;
    const int steps = interval ? 29 : param.getNumSteps();
    // With 29 steps, 0.3 becomes round (8.4) / 28 = 0.2857. A count of 1 would divide by zero, and
    // a count of 1000 or more is taken to mean a continuous parameter, so both leave the value as
    // it is.
    if (steps > 1 && steps < 1000)
        return std::round (v * (float) (steps - 1)) / (float) (steps - 1);
    return v;
}
} // namespace

TEST_P (HostedPlugin, Identity)
{
    const auto& d = *types[0];
    EXPECT_EQ (d.name, "The Wender");
    EXPECT_EQ (d.manufacturerName, "The Wender");
    EXPECT_FALSE (d.isInstrument);
    if (isVst3())
    {
        EXPECT_EQ (d.category, "Fx|Pitch Shift");
        EXPECT_EQ (d.version, "1.0.0");
    }
    else
    {
        // Hosts list it under pitch plug-ins; without the class it was only "Plugin".
        EXPECT_TRUE (d.category.startsWith ("Pitch Shifter")) << d.category;
    }
    auto p = create();
    ASSERT_NE (p, nullptr);
    EXPECT_TRUE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
}

TEST_P (HostedPlugin, ParametersInOrderWithNames)
{
    auto p = create();
    ASSERT_NE (p, nullptr);
    // At least 46, not exactly, because the wrapper may add its own parameters.
    ASSERT_GE (p->getParameters().size(), 46);
    const auto names = expectedNames();
    const auto list = ours (*p);
    ASSERT_EQ (list.size(), 46);
    for (int i = 0; i < 46; ++i)
        EXPECT_EQ (list[i]->getName (100), names[i]) << i;
}

TEST_P (HostedPlugin, Lv2BundleDeclaresParametersInHostOrder)
{
    if (isVst3())
        GTEST_SKIP() << "LV2 only";

    // LV2 hosts read the order from the bundle's description.
    const auto ttl = juce::File (bundle).getChildFile ("dsp.ttl").loadFileAsString();
    // In Turtle, commas separate the values of one property and a semicolon ends it, so this cuts
    // out just the list of writable parameters.
    const auto writable =
        ttl.fromFirstOccurrenceOf ("patch:writable", false, false).upToFirstOccurrenceOf (";", false, false);
    juce::StringArray ids;
    // A token such as " plug:harm_on" becomes "harm_on". If the description is missing or has no
    // such list, there are no tokens and the size check below fails.
    for (auto token : juce::StringArray::fromTokens (writable, ",", ""))
        ids.add (token.trim().fromFirstOccurrenceOf ("plug:", false, false));

    ASSERT_EQ (ids.size(), 46);
    EXPECT_EQ (ids[0], "gate_thresh");
    EXPECT_EQ (ids[8], "harm_on");
    EXPECT_EQ (ids[20], "v1_on");
    EXPECT_EQ (ids[43], "v4_detune");
    EXPECT_EQ (ids[44], "harm_voicing");
    EXPECT_EQ (ids[45], "input_range");
}

TEST_P (HostedPlugin, VoiceIntervalsAreStepped)
{
    if (! isVst3())
        GTEST_SKIP() << "JUCE's LV2 host reads no step count";
    auto p = create();
    ASSERT_NE (p, nullptr);
    const auto list = ours (*p);
    ASSERT_EQ (list.size(), 46);
    for (int v = 0; v < 4; ++v)
    {
        // For v = 2 this is 20 + 12 + 1 = 33, "Voice 3 Interval".
        auto* interval = list[20 + 6 * v + 1];
        EXPECT_EQ (interval->getName (100), "Voice " + juce::String (v + 1) + " Interval");
        EXPECT_TRUE (interval->isDiscrete());
        // The whole numbers from -14 to 14, both ends included.
        EXPECT_EQ (interval->getNumSteps(), 29);
    }
}

TEST_P (HostedPlugin, ValueTexts)
{
    if (! isVst3())
        GTEST_SKIP() << "LV2 has no value-to-text call; the host formats numbers itself";

    auto p = create();
    ASSERT_NE (p, nullptr);
    const auto list = ours (*p);
    struct Case
    {
        int index;
        float normalised;
        const char* text;
    };
    // getText formats the value it is given without setting the parameter, so the cases do not
    // affect one another. Choices are spread evenly over 0 to 1: index 44 has four entries, so 1/3
    // is the second one, "Triads".
    const Case cases[] = {
        { 0, 0.167f, "-50.0 dB" },       { 1, 1.0f, "1.00 s" }, { 2, 1.0f, "-60.0 dB" }, { 6, 0.4f, "40%" },
        { 12, 60.0f / 66.0f, "0.0 dB" }, { 17, 0.5f, "80 ms" }, { 9, 1.0f, "MIDI" },     { 44, 1.0f / 3.0f, "Triads" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (list[c.index]->getText (c.normalised, 100), juce::String (c.text)) << c.index;
}

TEST_P (HostedPlugin, ProgramsListedAndApplied)
{
    auto p = create();
    ASSERT_NE (p, nullptr);
    ASSERT_EQ (p->getNumPrograms(), 24);
    // For VST3 the order matters as well as the spelling, since each name is compared at its own
    // index. For LV2 only presence is checked.
    const juce::StringArray names { "Thirds and fifths", "Third above",   "Third below",   "Sixth below",
                                    "Minor thirds",      "Blues",         "Gospel stack",  "Choir",
                                    "Power fifths",      "Octaves",       "MIDI keys",     "MIDI chord",
                                    "Double track",      "Deep throat",   "Small choir",   "Robot unison",
                                    "Talkbox lead",      "Bypass",        "Close harmony", "Lead on top",
                                    "R&B stack",         "Neo-soul 9ths", "Sixties stack", "Stadium doubles" };
    for (int i = 0; i < 24; ++i)
    {
        if (isVst3())
            EXPECT_EQ (p->getProgramName (i), names[i]) << i;
        else
            EXPECT_GE (programIndex (*p, names[i]), 0) << names[i];
    }

    const auto list = ours (*p);
    ASSERT_EQ (list.size(), 46);
    p->prepareToPlay (48000.0, 512);

    const int talkbox = programIndex (*p, "Talkbox lead");
    p->setCurrentProgram (talkbox); // harmony off, gate threshold 0.5, range 1, enunciate 0.7
    settle (*p);
    EXPECT_EQ (p->getCurrentProgram(), talkbox);
    EXPECT_EQ (list[8]->getValue(), 0.0f);
    EXPECT_NEAR (list[0]->getValue(), 0.5f, 1e-3);
    EXPECT_NEAR (list[2]->getValue(), 1.0f, 1e-3);
    EXPECT_NEAR (list[6]->getValue(), 0.7f, 1e-3);

    // Harmony was just checked to be off, so reading 1 afterwards proves that this program change
    // arrived and was not simply the starting value.
    p->setCurrentProgram (programIndex (*p, "Octaves")); // harmony back on, voice 2 an octave down
    settle (*p);
    EXPECT_EQ (list[8]->getValue(), 1.0f);
    // Index 27 is voice 2's interval (20 + 6 + 1). With a range of -14 to 14, an octave down is 2
    // / 28, about 0.071.
    EXPECT_NEAR (list[27]->getValue(), (-12.0f + 14.0f) / 28.0f, 1e-3);
}

TEST_P (HostedPlugin, StateRestoresEveryParameterInAFreshInstance)
{
    auto a = create();
    ASSERT_NE (a, nullptr);
    // A fixed seed makes a failure repeat with the same values.
    juce::Random random (99);
    const auto listA = ours (*a);
    ASSERT_EQ (listA.size(), 46);
    a->prepareToPlay (48000.0, 512);
    for (int i = 0; i < 46; ++i)
        listA[i]->setValueNotifyingHost (onPluginSteps (*listA[i], i, random.nextFloat()));
    settle (*a);

    juce::MemoryBlock state;
    a->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    // The first instance stays alive because its parameters are what the new one is compared with
    // at the end. The new one starts from defaults, so matching values can only come from the
    // state.
    auto b = create();
    ASSERT_NE (b, nullptr);
    b->prepareToPlay (48000.0, 512);
    b->setStateInformation (state.getData(), (int) state.getSize());
    settle (*b);
    const auto listB = ours (*b);
    for (int i = 0; i < 46; ++i)
    {
        // Continuous parameters snap to their 0.01 interval inside the plug-in: at most 0.0025 for a pan.
        EXPECT_NEAR (listB[i]->getValue(), listA[i]->getValue(), 0.003) << listA[i]->getName (100);
    }
}

TEST_P (HostedPlugin, RandomValuesReadBackAndRestoreAsAHostBenchChecks)
{
    // A host bench's state test: any normalised value on every parameter, read back what the
    // plug-in took, save, scatter again, restore: each reads what it read before saving.
    const std::vector<int> switches { 3, 7, 8, 20, 26, 32, 38 };
    // Pairs of parameter index and number of choices.
    const std::vector<std::pair<int, int>> choices { { 9, 4 }, { 10, 12 }, { 11, 9 }, { 44, 4 }, { 45, 3 } };
    for (int seed : { 1, 7, 42, 99, 2024 })
    {
        auto p = create();
        ASSERT_NE (p, nullptr);
        p->prepareToPlay (48000.0, 512);
        const auto list = ours (*p);
        ASSERT_EQ (list.size(), 46);

        juce::Random random (seed);
        // Unlike the previous test, these values are not moved onto the plug-in's steps first. The
        // plug-in has to snap them itself and tell the host the result.
        for (auto* param : list)
            param->setValue (random.nextFloat());
        settle (*p);
        std::vector<float> readBack;
        for (auto* param : list)
            readBack.push_back (param->getValue());

        // The host was told the steps the plug-in took.
        for (int i : switches)
            EXPECT_TRUE (readBack[(size_t) i] == 0.0f || readBack[(size_t) i] == 1.0f)
                << list[i]->getName (100) << " reads " << readBack[(size_t) i] << ", seed " << seed;
        for (const auto& [i, entries] : choices)
        {
            // With 4 choices the valid values are 0, 1/3, 2/3 and 1, so multiplying by 3 must give
            // a whole number. A reading of 0.5 would give 1.5 and fail.
            const float steps = readBack[(size_t) i] * (float) (entries - 1);
            EXPECT_NEAR (steps, std::round (steps), 1e-4) << list[i]->getName (100) << ", seed " << seed;
        }

        juce::MemoryBlock state;
        p->getStateInformation (state);
        ASSERT_GT (state.getSize(), 0u);

        // The generator carries on from where it was, so these values differ from the saved ones,
        // and a restore that did nothing would be noticed.
        for (auto* param : list)
            param->setValue (random.nextFloat());
        settle (*p);
        p->setStateInformation (state.getData(), (int) state.getSize());
        settle (*p);

        // Compared with what was read back before saving, not with the random numbers, since the
        // plug-in may have moved those to its nearest step.
        for (int i = 0; i < 46; ++i)
            EXPECT_NEAR (list[i]->getValue(), readBack[(size_t) i], 0.1) << list[i]->getName (100) << ", seed " << seed;
    }
}

TEST_P (HostedPlugin, HostBypassDelaysTheInputByTheReportedLatency)
{
    const double rate = 48000.0;
    const int blockSize = 512;
    auto p = create (rate, blockSize);
    ASSERT_NE (p, nullptr);
    p->prepareToPlay (rate, blockSize);
    auto* bypass = p->getBypassParameter();
    if (bypass == nullptr)
        GTEST_SKIP() << "this host offers no bypass for the format";

    // The default program sings harmony: only the bypass can make the output the input.
    bypass->setValueNotifyingHost (1.0f);
    settle (*p);
    const int latency = p->getLatencySamples();
    EXPECT_EQ (latency, 1465);

    const int channels = juce::jmax (p->getTotalNumInputChannels(), p->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> in, out;
    for (int block = 0; block < 16; ++block)
    {
        buffer.clear();
        for (int n = 0; n < blockSize; ++n)
        {
            // Time counts on from block to block, so the tones have no jump at a boundary: block 1
            // starts at sample 512.
            const double t = (block * blockSize + n) / rate;
            const auto x = (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)
                                    + 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 1375.0 * t));
            in.push_back (x);
            for (int ch = 0; ch < juce::jmin (2, p->getTotalNumInputChannels()); ++ch)
                buffer.setSample (ch, n, x);
        }
        p->processBlock (buffer, midi);
        for (int n = 0; n < blockSize; ++n)
            out.push_back (buffer.getSample (0, n));
    }

    double err = 0.0;
    // The first samples, as many as the latency, must be silent because settle() played only
    // silence. After that, out[1465] has to equal in[0], out[1466] in[1], and so on.
    for (size_t n = 0; n < out.size(); ++n)
        err = std::max (err, (double) std::abs (out[n] - (n < (size_t) latency ? 0.0f : in[n - (size_t) latency])));
    EXPECT_LT (err, 1e-6);
}

TEST_P (HostedPlugin, EachInputRangeReportsItsLatency)
{
    // What the host reads: prepared at each range and rate, and after the range changes while it runs.
    struct Case
    {
        double rate;
        int latency[3]; // low, mid, high voice
    };
    const Case cases[] {
        { 44100.0, { 1349, 948, 639 } },
        { 48000.0, { 1465, 1030, 692 } },
        { 96000.0, { 2914, 2044, 1368 } },
        { 192000.0, { 5811, 4072, 2720 } },
    };
    for (const auto& c : cases)
        for (int range = 0; range < 3; ++range)
        {
            auto p = create (c.rate, 512);
            ASSERT_NE (p, nullptr);
            const auto list = ours (*p);
            ASSERT_EQ (list.size(), 46);
            // Makes sure index 45 is the range parameter before it is driven; its three choices
            // sit at 0, 0.5 and 1.
            ASSERT_EQ (list[45]->getName (100), "Input Range");
            list[45]->setValueNotifyingHost ((float) range / 2.0f);
            p->prepareToPlay (c.rate, 512);
            settle (*p);
            EXPECT_EQ (p->getLatencySamples(), c.latency[range]) << c.rate << " Hz, range " << range;
        }

    auto p = create (48000.0, 512);
    ASSERT_NE (p, nullptr);
    const auto list = ours (*p);
    p->prepareToPlay (48000.0, 512);
    settle (*p);
    EXPECT_EQ (p->getLatencySamples(), 1465);
    // Starts from the default, range 0, so the first step is a real change and the last one
    // returns to the starting latency. Nothing is prepared again in between. cases[1] is the 48
    // kHz row.
    for (int range : { 2, 1, 0 })
    {
        list[45]->setValueNotifyingHost ((float) range / 2.0f);
        settle (*p);
        EXPECT_EQ (p->getLatencySamples(), cases[1].latency[range]) << "changed to range " << range;
    }
}

TEST_P (HostedPlugin, BusLayouts)
{
    if (! isVst3())
        GTEST_SKIP() << "JUCE's LV2 host keeps the ports the bundle declares";

    auto p = create();
    ASSERT_NE (p, nullptr);
    using Set = juce::AudioChannelSet;
    // The plug-in has two input buses, and JUCE rejects a layout with a different bus count before
    // asking the plug-in. The sidechain must therefore be listed, even though it is disabled.
    auto layoutOf = [] (Set in, Set out) {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.inputBuses.add (Set::disabled());
        l.outputBuses.add (out);
        return l;
    };
    EXPECT_TRUE (p->checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (p->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::mono())));
    // Ardour 7 asks for this and then hands over two channels: a stereo input it is.
    EXPECT_FALSE (p->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::stereo())));
    EXPECT_FALSE (p->checkBusesLayoutSupported (layoutOf (Set::create5point1(), Set::create5point1())));
}

TEST_P (HostedPlugin, AudioPassesThroughDelayedByTheReportedLatency)
{
    const double rate = 48000.0;
    const int blockSize = 512;
    auto p = create (rate, blockSize);
    ASSERT_NE (p, nullptr);
    p->prepareToPlay (rate, blockSize);
    // This is the plug-in's own preset, chosen like any other program, not the host's bypass
    // parameter that an earlier test switches on.
    p->setCurrentProgram (programIndex (*p, "Bypass"));
    settle (*p); // LV2 reports latency through an output port, read after a run
    const int latency = p->getLatencySamples();
    EXPECT_EQ (latency, 1465);

    const int channels = juce::jmax (p->getTotalNumInputChannels(), p->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> in, out;
    for (int block = 0; block < 16; ++block)
    {
        buffer.clear();
        for (int n = 0; n < blockSize; ++n)
        {
            const auto x =
                0.05f
                * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 330.0 * (block * blockSize + n) / rate);
            in.push_back (x);
            for (int ch = 0; ch < juce::jmin (2, p->getTotalNumInputChannels()); ++ch)
                buffer.setSample (ch, n, x);
        }
        p->processBlock (buffer, midi);
        for (int n = 0; n < blockSize; ++n)
            out.push_back (buffer.getSample (0, n));
    }
    p->releaseResources();

    double err = 0.0, level = 0.0;
    // Starting at the latency keeps the index into the input from going below zero. The extra 2000
    // samples leave out the start of the tone: with a latency of 1465, samples 3465 to 8191 are
    // compared.
    for (size_t n = (size_t) latency + 2000; n < out.size(); ++n)
    {
        err = std::max (err, (double) std::abs (out[n] - in[n - (size_t) latency]));
        level = std::max (level, (double) std::abs (out[n]));
    }
    // The tone peaks at 0.05, so about nine tenths of it must come through. This also fails if the
    // latency were so long that the loop above compared nothing.
    EXPECT_GT (level, 0.045);
    EXPECT_LT (err, 1e-4);
}

TEST_P (HostedPlugin, AMonoTrackComesOutCentredWithTheVoicesSpread)
{
    // A VST3 refuses mono in with stereo out (a host may ask for it and still hand over two
    // channels, which JUCE's wrapper then silences); LV2 ports are stereo. Either way a mono track
    // arrives with a second channel of digital silence.
    const double rate = 48000.0;
    const int blockSize = 512;
    for (auto preset : { "Bypass", "Gospel stack" })
    {
        auto p = create (rate, blockSize);
        ASSERT_NE (p, nullptr);
        if (isVst3())
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.inputBuses.add (juce::AudioChannelSet::disabled());
            layout.outputBuses.add (juce::AudioChannelSet::stereo());
            // A refused layout must leave the current one in place, so the plug-in still has two
            // input channels afterwards.
            EXPECT_FALSE (p->setBusesLayout (layout));
            EXPECT_EQ (p->getTotalNumInputChannels(), 2);
        }
        p->prepareToPlay (rate, blockSize);
        p->setCurrentProgram (programIndex (*p, preset));

        const int channels = juce::jmax (p->getTotalNumInputChannels(), p->getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        double level = 0.0, sideDifference = 0.0;
        for (int block = 0; block < 40; ++block)
        {
            buffer.clear();
            for (int n = 0; n < blockSize; ++n)
            {
                const double t = (block * blockSize + n) / rate;
                // Only the left channel gets the tone; the right one keeps the zeros from clear(),
                // which makes it the silent half of a mono track.
                buffer.setSample (0, n,
                                  (float) (0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)
                                           + 0.05 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * t)));
            }
            p->processBlock (buffer, midi);
            // Skips 5120 samples, well beyond the longest latency expected at 48 kHz, so that only
            // steady output is measured.
            if (block >= 10)
                for (int n = 0; n < blockSize; ++n)
                {
                    level = std::max (level, (double) std::abs (buffer.getSample (0, n)));
                    sideDifference = std::max (sideDifference,
                                               (double) std::abs (buffer.getSample (0, n) - buffer.getSample (1, n)));
                }
        }
        p->releaseResources();
        EXPECT_GT (level, 0.1) << preset;
        // The lead alone must be identical to the last bit on both sides, hence the exact zero.
        // With harmony voices, the sides have to differ clearly.
        if (juce::String (preset) == "Bypass")
            EXPECT_EQ (sideDifference, 0.0) << "the lead is not centred";
        else
            EXPECT_GT (sideDifference, 0.01) << "the voices are not spread";
    }
}

TEST_P (HostedPlugin, EditorOpensAtItsSizeWhilePlayingAndClosesCleanly)
{
    // JUCE 7.0.5's LV2 host fails an X request (BadAtom) embedding the LV2 editor under Xvfb;
    // Debian's jalv.gtk3 shows the same editor without complaint.
    if (! isVst3())
        GTEST_SKIP() << "JUCE's LV2 host cannot embed an LV2 editor here";

    auto p = create();
    ASSERT_NE (p, nullptr);
    ASSERT_TRUE (p->hasEditor());

    p->prepareToPlay (48000.0, 512);
    // Opening the editor again in the same instance shows whether closing it left anything behind.
    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 1200);
        EXPECT_EQ (editor->getHeight(), 690);
        settle (*p);
        // JUCE expects this call before the editor is destroyed. Otherwise the instance would
        // still hold the old pointer, and createEditorIfNeeded() would hand it out again in the
        // next round.
        p->editorBeingDeleted (editor.get());
        editor.reset();
        settle (*p);
    }
    p->releaseResources();
}

// The bundle paths are macros supplied by the build. The last argument names each run after its
// format, as in Formats/HostedPlugin.Identity/VST3, so one format can be selected with a test
// filter.
INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin,
                          ::testing::Values (Format { "VST3", WENDER_VST3_BUNDLE },
                                             Format { "LV2", WENDER_LV2_BUNDLE }),
                          [] (const ::testing::TestParamInfo<Format>& test) { return std::string (test.param.name); });

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // The plug-in keeps its editor settings in the user's folders: use private ones.
    const PrivateHome home ("wender-host-tests");
    // Stops before a plug-in is loaded, so a failed setup never falls back on the user's real
    // settings.
    if (! home.isValid())
        return 1;
    // Makes this thread JUCE's message thread, which pump() needs to deliver notifications. It has
    // to outlive the tests, and being declared after the private home it shuts down before that is
    // removed.
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
