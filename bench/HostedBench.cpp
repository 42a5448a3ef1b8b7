// The built VST3 loaded through JUCE's hosting classes, as the host tests load it, beside the engine
// driven directly: the same sung melody, the same settings (every stage on, four voices in Fixed mode),
// 512-sample blocks. Only the instance's process call is timed.
#include "BlockLoop.h"
#include "Engine.h"
#include "PrivateHome.h"
#include "Signals.h"
#include "EngineDriver.h"
#include "SungMelody.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace
{
using namespace wender::bench;

const int hostedIntervals[wender::numVoices] { 4, 7, -5, -12 };

double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

/** The settings as plain engine values. */
wender::RawParams engineSettings()
{
    using namespace wender;
    auto raw = test::defaultRaw (true, true, true);
    raw[pHarmMode] = 1.0f;
    for (int v = 0; v < numVoices; ++v)
    {
        raw[voiceParamIndex (v, vpOn)] = 1.0f;
        raw[voiceParamIndex (v, vpInterval)] = (float) hostedIntervals[v];
    }
    return raw;
}

/** The same settings through the host's parameters, by the plug-in's own value texts. The wrapper
    lists our 45 parameters first, in engine order. */
bool applyHostSettings (juce::AudioPluginInstance& p)
{
    const auto& params = p.getParameters();
    if (params.size() < wender::numParams)
        return false;
    const auto set = [&] (int index, const juce::String& text) {
        auto* param = params[index];
        param->setValueNotifyingHost (param->getValueForText (text));
        return param->getCurrentValueAsText().startsWith (text);
    };
    bool ok = set (wender::pHarmMode, "Fixed");
    for (int v = 0; v < wender::numVoices; ++v)
    {
        ok = set (wender::voiceParamIndex (v, wender::vpOn), "On") && ok;
        ok = set (wender::voiceParamIndex (v, wender::vpInterval), juce::String (hostedIntervals[v])) && ok;
    }
    return ok;
}

std::unique_ptr<juce::AudioPluginInstance> loadVst3 (juce::AudioPluginFormatManager& formats, juce::String& error)
{
    formats.addDefaultFormats();
    for (auto* format : formats.getFormats())
        if (format->getName() == "VST3")
        {
            juce::OwnedArray<juce::PluginDescription> types;
            format->findAllTypesForFile (types, WENDER_VST3_BUNDLE);
            if (types.size() == 1)
                return formats.createPluginInstance (*types[0], rate, block, error);
        }
    error = "no VST3 plug-in in " WENDER_VST3_BUNDLE;
    return nullptr;
}

/** One pass of the lead through a contender in 512-sample stereo blocks; returns the thread CPU
    seconds inside its process calls and keeps the output. */
template <typename Process>
double pass (const std::vector<float>& lead, std::vector<float>& outLeft, Process&& process)
{
    juce::AudioBuffer<float> buffer (2, block);
    double total = 0.0;
    outLeft.resize (lead.size());
    for (size_t start = 0; start + block <= lead.size(); start += block)
    {
        for (int ch = 0; ch < 2; ++ch)
            std::copy (lead.begin() + (long) start, lead.begin() + (long) (start + block), buffer.getWritePointer (ch));
        const double t0 = threadSeconds();
        process (buffer);
        total += threadSeconds() - t0;
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + block, outLeft.begin() + (long) start);
    }
    return total;
}

/** Hosted and direct side by side, each iteration one pass of each; best pass of each. The
    direct engine also plays the older engine benchmark's input (a looped 2 s vowel with vibrato),
    which separates the input's share of a difference from the host's. */
void BM_HostedVsEngine (benchmark::State& state)
{
    juce::AudioPluginFormatManager formats;
    juce::String error;
    auto hosted = loadVst3 (formats, error);
    if (hosted == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }
    hosted->setNonRealtime (false);
    hosted->prepareToPlay (rate, block);
    if (! applyHostSettings (*hosted))
    {
        state.SkipWithError ("the hosted parameters did not take the settings");
        return;
    }
    juce::MidiBuffer midi;

    auto engine = std::make_unique<wender::Engine>();
    engine->prepare (rate, 2);
    const auto raw = engineSettings();
    const auto direct = [&] (wender::Engine& e, juce::AudioBuffer<float>& buffer) {
        float* const* channels = buffer.getArrayOfWritePointers();
        wender::AudioIO io { channels, 2, channels, 2, nullptr, 0, block };
        e.process (io, raw);
    };

    auto older = std::make_unique<wender::Engine>();
    older->prepare (rate, 2);
    const auto melody = sungMelody (rate);
    auto vowel = wender::test::sungVowel (rate, 96000,
                                          [] (int i) { return wender::test::withVibrato (196.0, 0.3, 5.0, i, rate); });
    std::vector<float> vowelLoop (melody.size());
    for (size_t i = 0; i < vowelLoop.size(); ++i)
        vowelLoop[i] = vowel[i % vowel.size()];

    double bestHosted = 1e30, bestEngine = 1e30, bestOlder = 1e30, maxDiff = 0.0;
    std::vector<float> hostedOut, engineOut, olderOut;
    for (auto _ : state)
    {
        bestHosted = std::min (bestHosted, pass (melody, hostedOut, [&] (auto& b) { hosted->processBlock (b, midi); }));
        bestEngine = std::min (bestEngine, pass (melody, engineOut, [&] (auto& b) { direct (*engine, b); }));
        bestOlder = std::min (bestOlder, pass (vowelLoop, olderOut, [&] (auto& b) { direct (*older, b); }));
        for (size_t i = 0; i < hostedOut.size(); ++i)
            maxDiff = std::max (maxDiff, (double) std::abs (hostedOut[i] - engineOut[i]));
    }
    hosted->releaseResources();

    const double seconds = (double) (melody.size() / block * block) / rate;
    state.counters["hostedX"] = seconds / bestHosted;
    state.counters["engineX"] = seconds / bestEngine;
    state.counters["engineVowelX"] = seconds / bestOlder;
    state.counters["hostedOverEngine"] = bestHosted / bestEngine;
    // The two renders must agree, or the comparison is of different work.
    state.counters["maxOutputDiff"] = maxDiff;
}
} // namespace

BENCHMARK (BM_HostedVsEngine)->Iterations (6)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    const PrivateHome home ("wender-hosted-bench");
    if (! home.isValid())
        return 1;
    benchmark::Initialize (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
