#pragma once

#include "EngineParams.h"

#include <atomic>

namespace wender
{
/** What the gate publishes at the end of each block it runs. */
struct GateDisplay
{
    std::atomic<float> gateLevel { 0.0f };
    std::atomic<float> gateGain { 0.0f };
};

/** What the vowel analyser and enhancer publish while they run. */
struct AnalyserDisplay
{
    std::atomic<float> formantF1 { 500.0f };
    std::atomic<float> formantF2 { 1500.0f };
    std::atomic<float> formantF3 { 2500.0f };
    std::atomic<float> mouthF1 { 0.0f };
    std::atomic<float> mouthF2 { 0.0f };
    std::atomic<float> voicedness { 0.0f };
    std::atomic<float> consonance { 0.0f };
    std::atomic<float> vowelActivity { 0.0f };
    std::atomic<float> consonantActivity { 0.0f };
    std::atomic<float> vowelIndex { 0.0f };
    std::atomic<double> frameLevel { 0.0 }; // relaxed
};

/** What the harmony engine publishes: levels at the end of each block, the chord when it changes.
    All relaxed. */
struct HarmonyDisplay
{
    std::atomic<float> voiceLevel[numVoices] {};
    std::atomic<float> leadLevel { 0.0f };
    std::atomic<int> chordCode { -1 };
};

/** Every value the engine publishes for the editor, written on the audio thread and read
    lock-free on the message thread. Each stage writes only its own part, given to it at
    construction; the editor only reads. */
struct EngineDisplay : GateDisplay, AnalyserDisplay, HarmonyDisplay
{
    std::atomic<bool> heldNotes[128] {};
    std::atomic<int> lastMidiMillis { 0 };
    std::atomic<bool> sidechainInUse { false };
};
} // namespace wender
