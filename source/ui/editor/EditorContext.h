#pragma once

#include "engine/EngineDisplay.h"
#include "engine/EngineRequests.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace wender::ui
{
/** What the preset field and browser may do to the plug-in: read and set the program, and
    keep and put back the whole state around an audition. */
struct PresetActions
{
    std::function<int()> currentProgram;
    std::function<void (int)> setProgram;
    std::function<void (juce::MemoryBlock&)> saveState;
    std::function<void (const juce::MemoryBlock&)> restoreState;
    /** Tells the host the program changed, so its own display follows. */
    std::function<void()> announceProgram;
    /** The loaded user preset's name; empty while a factory program is current. */
    std::function<juce::String()> userPresetName;
};

/** What the latency readout shows: the host's rate, the reported latency, and whether the
    engine runs at that rate or passes through. */
struct LatencyFacts
{
    std::function<double()> sampleRate;
    std::function<int()> latencySamples;
    std::function<bool()> engineRunning;
};

/** All the views may reach of the plug-in: the parameters, the engine's published values
    (read only), the requests it takes besides parameters (LISTEN), the preset actions and the latency. The editor frame builds it from the
    processor, so no view depends on the processor itself. */
struct EditorContext
{
    juce::AudioProcessorValueTreeState& state;
    const EngineDisplay& display;
    EngineRequests& requests;
    PresetActions presets;
    LatencyFacts latency;
};
} // namespace wender::ui
