// The built VST3 and LV2 in Ardour 7, headless: a sung lead on a mono or stereo track, bounced
// through the session's master bus as a user would, and the session saved and reopened.
#include "Ardour.h"
#include "ArdourSession.h"
#include "Signals.h"
#include "WenderProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
constexpr double rate = 48000.0;
const juce::String sessionName = "wender";

struct DawCase
{
    const char* format; // "VST3" or "LV2"
    int trackChannels;
    int fileChannels; // a mono file on a stereo track leaves its second channel silent
};

std::string caseName (const testing::TestParamInfo<DawCase>& info)
{
    const auto& c = info.param;
    return std::string (c.format) + (c.trackChannels == 1 ? "_MonoTrack" : "_StereoTrack")
           + (c.fileChannels == 1 ? "_MonoFile" : "_StereoFile");
}

/** A sung phrase: a glottal source with vibrato and jitter through formants, three notes with
    glides between them, then a breath of silence. The stereo file's right channel is the same
    lead 6 dB down, so each channel's own level shows. */
juce::AudioBuffer<float> leadFile (int channels)
{
    const int length = (int) (rate * 3.0);
    const double notes[] = { 220.0, 246.94, 196.0 };
    juce::Random jitter (7);
    const auto voice = wender::test::sungVowel (rate, length, [&] (int i) {
        if (i > length - (int) (0.3 * rate))
            return 0.0;
        const double f0 = notes[std::min (2, i / (int) (0.9 * rate))];
        return wender::test::withVibrato (f0, 0.3, 5.5, i, rate) * (1.0 + 0.002 * (jitter.nextDouble() - 0.5));
    });
    juce::AudioBuffer<float> file (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            file.setSample (ch, i, voice[(size_t) i] * (ch == 0 ? 1.0f : 0.5f));
    return file;
}

std::vector<float> channelOf (const juce::AudioBuffer<float>& b, int ch)
{
    return { b.getReadPointer (ch), b.getReadPointer (ch) + b.getNumSamples() };
}

/** The lag (in samples, within ±maxLag) at which out best matches reference. */
int bestLag (const std::vector<float>& out, const std::vector<float>& reference, int maxLag)
{
    int best = 0;
    double bestSum = -1.0e30;
    const int n = (int) std::min (out.size(), reference.size());
    for (int lag = -maxLag; lag <= maxLag; ++lag)
    {
        double sum = 0.0;
        for (int i = maxLag; i < n - maxLag; ++i)
            sum += (double) out[(size_t) i] * reference[(size_t) (i - lag)];
        if (sum > bestSum)
        {
            bestSum = sum;
            best = lag;
        }
    }
    return best;
}

double largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    double largest = 0.0;
    for (int ch = 0; ch < std::min (a.getNumChannels(), b.getNumChannels()); ++ch)
        for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
            largest = std::max (largest, (double) std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return largest;
}

/** Why two bounces of one session differ when Ardour, not the plug-in, made them differ; empty
    otherwise. Ardour 7 now and then places an LV2's bounce a few samples off (16 and 408 seen) and
    its exporter now and then writes a stray sample at the start of every 2048-sample chunk of one
    channel. */
std::optional<std::string> ardourFault (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    constexpr double quiet = 3.2e-5; // -90 dBFS
    if (wender::test::toDb (largestDifference (a, b)) < -90.0)
        return std::nullopt;
    bool onlyAtChunkStarts = true;
    for (int ch = 0; ch < std::min (a.getNumChannels(), b.getNumChannels()); ++ch)
        for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
            if (std::abs (a.getSample (ch, i) - b.getSample (ch, i)) > quiet && i % 2048 != 0)
                onlyAtChunkStarts = false;
    if (onlyAtChunkStarts)
        return "stray samples at the exporter's chunk starts";

    const int shift = bestLag (channelOf (b, 0), channelOf (a, 0), 2000);
    double largest = 0.0;
    for (int ch = 0; ch < std::min (a.getNumChannels(), b.getNumChannels()); ++ch)
        for (int i = 4000; i < a.getNumSamples() - 4000; ++i)
            if ((i - shift) % 2048 != 0 && i % 2048 != 0)
                largest = std::max (largest, (double) std::abs (b.getSample (ch, i) - a.getSample (ch, i - shift)));
    if (shift != 0 && largest < quiet)
        return "placed " + std::to_string (shift) + " samples apart";
    return std::nullopt;
}

/** Parameter values by name, from the lines "param NAME=VALUE" the session scripts print. */
std::map<juce::String, double> parameters (const juce::String& output)
{
    std::map<juce::String, double> values;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("param "))
            values[line.substring (6).upToLastOccurrenceOf ("=", false, false)] =
                line.fromLastOccurrenceOf ("=", false, false).getDoubleValue();
    return values;
}

int presetCount (const juce::String& output)
{
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("presets "))
            return line.substring (8).getIntValue();
    return -1;
}

/** Each parameter's normalised value after the factory preset, as a VST3 host shows it. */
std::map<juce::String, double> expectedParameters (const juce::String& preset, bool onlyAutomatable)
{
    WenderProcessor processor;
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        if (processor.getProgramName (i) == preset)
            processor.setCurrentProgram (i);
    std::map<juce::String, double> values;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->isAutomatable() || ! onlyAutomatable)
                values[ranged->getName (100)] = ranged->getValue();
    return values;
}

/** The plug-in's parameters as an LV2 saved them into the session at its last save: Ardour keeps
    the state a plug-in gives it, one folder per save, the newest with the highest number. */
std::map<juce::String, double> savedLv2Parameters (const juce::File& session)
{
    juce::File newest;
    int newestNumber = -1;
    for (const auto& entry : juce::RangedDirectoryIterator (session.getChildFile ("plugins"), true, "state.ttl"))
    {
        const int number =
            entry.getFile().getParentDirectory().getFileName().retainCharacters ("0123456789").getIntValue();
        if (number > newestNumber)
        {
            newestNumber = number;
            newest = entry.getFile();
        }
    }
    const auto text = newest.loadFileAsString();
    const auto encoded =
        text.fromFirstOccurrenceOf ("StateString> \"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    juce::MemoryBlock state;
    if (encoded.isEmpty() || ! state.fromBase64Encoding (encoded))
        return {};

    WenderProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    std::map<juce::String, double> values;
    for (auto* p : restored.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values[ranged->getName (100)] = ranged->getValue();
    return values;
}

class InArdour : public testing::TestWithParam<DawCase>
{
protected:
    void SetUp() override
    {
        const auto& c = GetParam();
        work = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("wender-daw-" + caseName ({ c, 0 }), "");
        ASSERT_TRUE (work.createDirectory());
        ardour = std::make_unique<Ardour> (work.getChildFile ("ardour"));
        ASSERT_EQ (ardour->setUpError(), "");
        session = work.getChildFile (sessionName); // Ardour names its audio folder after it
    }

    void TearDown() override
    {
        // Kept for a look when something failed.
        if (! HasFailure())
            work.deleteRecursively();
    }

    Ardour::Run script (const char* name, juce::StringArray args)
    {
        args.insert (0, sessionName);
        args.insert (0, session.getFullPathName());
        auto run = ardour->lua (name, args);
        EXPECT_TRUE (run.ok) << name << ":\n" << run.output;
        return run;
    }

    /** A bounce by a new Ardour process: empty, with a failure, when none came out complete. */
    std::optional<juce::AudioBuffer<float>> bounce()
    {
        juce::String log;
        auto result = ardour->exportSession (session, sessionName, lead.getNumSamples(), log);
        if (! result.has_value())
            ADD_FAILURE() << "no complete bounce:\n" << log;
        return result;
    }

    /** A bounce that a second new process repeats to the sample: up to four are made until two
        agree, as long as they differ only in what Ardour does wrong (see ardourFault). */
    std::optional<juce::AudioBuffer<float>> repeatedBounce()
    {
        std::vector<juce::AudioBuffer<float>> made;
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            auto next = bounce();
            if (! next.has_value())
                return next;
            for (const auto& earlier : made)
            {
                if (wender::test::toDb (largestDifference (earlier, *next)) < -90.0)
                    return next;
                const auto fault = ardourFault (earlier, *next);
                if (! fault.has_value())
                {
                    ADD_FAILURE() << "two bounces of the session differ";
                    return next;
                }
                std::cout << "Ardour's bounces differ (" << *fault << "); bouncing again" << std::endl;
            }
            made.push_back (std::move (*next));
        }
        ADD_FAILURE() << "no two of four bounces agree";
        return std::nullopt;
    }

    juce::AudioBuffer<float> lead;
    juce::File work, session;
    std::unique_ptr<Ardour> ardour;
};

TEST_P (InArdour, LeadAtUnityVoicesSingBouncesRepeatAndTheSessionReopens)
{
    const auto& c = GetParam();
    const bool vst3 = juce::String (c.format) == "VST3";

    // Ardour's scan finds the plug-in and it goes on the track.
    const auto created = script ("new-session.lua", { c.format, juce::String (c.trackChannels) });
    ASSERT_TRUE (created.ok);

    lead = leadFile (c.fileChannels);
    const int length = lead.getNumSamples();
    ASSERT_EQ (placeAudio (session, sessionName, lead, rate), "");

    // Every stage but the lead off: the lead comes through at unity on both channels, on time.
    const auto bypass = script ("set-preset.lua", { "Bypass" });
    ASSERT_TRUE (bypass.ok);
    EXPECT_EQ (presetCount (bypass.output), 24) << "presets listed by Ardour";
    const auto leadOnly = repeatedBounce();
    ASSERT_TRUE (leadOnly.has_value());
    ASSERT_EQ (leadOnly->getNumChannels(), 2);
    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE ("channel " + std::to_string (ch + 1));
        const auto out = channelOf (*leadOnly, ch);
        // A mono file's lead sits in the centre; a stereo file keeps each channel's own.
        const auto in = channelOf (lead, c.fileChannels == 2 ? ch : 0);
        const double inLevel = wender::test::rms (in, 4800, length - 4800);
        ASSERT_GT (inLevel, 0.01);
        const auto levelDb = wender::test::toDb (wender::test::rms (out, 4800, length - 4800) / inLevel);
        const auto offset = bestLag (out, in, 200);
        std::cout << "lead, channel " << ch + 1 << ": " << juce::String (levelDb, 2) << " dB, " << offset
                  << " samples off" << std::endl;
        EXPECT_NEAR (levelDb, 0.0, 0.5) << "lead level";
        EXPECT_EQ (offset, 0) << "lead offset in samples";
    }

    // A factory preset from Ardour's list: the voices sing.
    const char* preset = "Third above";
    const auto voiced = script ("set-preset.lua", { preset });
    ASSERT_TRUE (voiced.ok);
    // Each bounce is a new Ardour process opening the saved session: two agree to the sample.
    const auto first = repeatedBounce();
    ASSERT_TRUE (first.has_value());
    auto voices = *first;
    for (int ch = 0; ch < 2; ++ch)
        voices.addFrom (ch, 0, *leadOnly, ch, 0, length, -1.0f);
    const double leadLevel = wender::test::rms (channelOf (lead, 0), 4800, length - 4800);
    const auto voicesDb =
        wender::test::toDb (wender::test::rms (channelOf (voices, 0), 4800, length - 4800) / leadLevel);
    std::cout << "voices against the lead: " << juce::String (voicesDb, 1) << " dB" << std::endl;
    EXPECT_GT (voicesDb, -20.0) << "the preset leaves the sound as it was";

    // Bounced twice in one process, the plug-in carrying on from the first bounce into the second:
    // the same to the sample, and the same as a new process's.
    std::optional<std::pair<juce::AudioBuffer<float>, juce::AudioBuffer<float>>> takes;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        juce::String log;
        takes = ardour->exportTwice (session, sessionName, length, log);
        ASSERT_TRUE (takes.has_value()) << "no two complete bounces:\n" << log;
        // Ardour's placement again (see repeatedBounce): only a difference in place is tried again.
        const auto fault = ardourFault (*first, takes->first),
                   faultBetweenTakes = ardourFault (takes->first, takes->second);
        if (! fault.has_value() && ! faultBetweenTakes.has_value())
            break;
        std::cout << "Ardour's bounces differ (" << fault.value_or (faultBetweenTakes.value_or (""))
                  << "); bouncing twice again" << std::endl;
    }
    EXPECT_LT (wender::test::toDb (largestDifference (takes->first, takes->second)), -90.0)
        << "a second bounce differs";
    EXPECT_LT (wender::test::toDb (largestDifference (*first, takes->first)), -90.0) << "bounces in one process differ";
    std::cout << "largest difference, second bounce in one process: "
              << juce::String (wender::test::toDb (largestDifference (takes->first, takes->second)), 1)
              << " dBFS; one process against a new one: "
              << juce::String (wender::test::toDb (largestDifference (*first, takes->first)), 1) << " dBFS"
              << std::endl;

    // Every parameter as the preset set it, after reopening: for a VST3 as Ardour shows it; an
    // LV2's parameters are not ports, and Ardour's Lua cannot read them, so from the plug-in's
    // own state in the saved session (its sound above shows it restored that state).
    // Ardour lists a VST3's parameters that can be automated, and so not the input range.
    const auto expected = expectedParameters (preset, vst3);
    const auto shown = vst3 ? parameters (script ("show-session.lua", {}).output) : savedLv2Parameters (session);
    ASSERT_FALSE (shown.empty());
    for (const auto& [name, value] : expected)
    {
        const auto found = shown.find (name);
        ASSERT_NE (found, shown.end()) << name << " is not among the parameters";
        EXPECT_NEAR (found->second, value, 1.0e-3) << name;
    }
}

INSTANTIATE_TEST_SUITE_P (Table, InArdour,
                          testing::Values (DawCase { "VST3", 1, 1 }, DawCase { "VST3", 2, 1 }, DawCase { "VST3", 2, 2 },
                                           DawCase { "LV2", 1, 1 }, DawCase { "LV2", 2, 1 }, DawCase { "LV2", 2, 2 }),
                          caseName);
} // namespace
