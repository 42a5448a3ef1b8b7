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

/** Where listening for the key stands. */
enum class KeyListenState : int
{
    idle,
    listening,
    decided,
    gaveUp
};

/** What the key listener publishes while it listens and when it decides. The state is stored after
    the values it covers, so a reader that loads the state first sees a whole decision. */
struct KeyDisplay
{
    std::atomic<int> keyState { (int) KeyListenState::idle };
    std::atomic<int> keySession { 0 }; // sessions started so far
    std::atomic<int> keyNotes { 0 };
    std::atomic<int> keyFound { -1 }; // KeyChoice code: the decision, or the best guess so far
    std::atomic<int> keyRunnerUp { -1 };
    std::atomic<float> keyConfidence { 0.0f };
    std::atomic<float> keySeconds { 0.0f }; // listening time at the decision
};

/** What the harmony engine publishes: levels at the end of each block, the chord when it changes
    (all relaxed), and the key it hears while listening. */
struct HarmonyDisplay : KeyDisplay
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
