#pragma once

#include "ParamIndex.h"

namespace wender
{
/** Samples per control block: pitch, intervals, chords and voice targets move once a block. */
inline constexpr int controlBlockSize = 32;
static_assert ((controlBlockSize & (controlBlockSize - 1)) == 0, "control blocks are found by masking");

/** The "harm_mode" choices, in their stored order. */
enum HarmonyMode : int
{
    scaleMode = 0,
    fixedMode = 1,
    chordMode = 2,
    midiMode = 3
};

/** The per-block parameter snapshot handed to the harmony engine. */
struct EngineParams
{
    int mode = scaleMode; // a HarmonyMode
    int key = 0;          // 0 = C ... 11 = B
    int scale = 0;        // row of the scale table
    float leadDb = 0.0f;
    float voicesDb = -3.0f;
    float humanize = 0.25f;
    float vibrato = 0.0f;
    float vibratoRateHz = 5.5f;
    float glideMs = 40.0f;
    float width = 0.8f;
    int voicing = 1; // 0 Parallel, 1 Triads, 2 Sevenths, 3 Ninths
    bool voiceOn[numVoices] {};
    int interval[numVoices] {};
    float levelDb[numVoices] {};
    float pan[numVoices] {};
    float throat[numVoices] {};
    float detuneCents[numVoices] {};
    int heldNotes[16] {};
    int heldCount = 0;
};
} // namespace wender
