#pragma once

#include "ParamIndex.h"

namespace wender
{
/** The per-block parameter snapshot handed to the harmony engine. */
struct EngineParams
{
    int mode = 0;   // 0 Scale, 1 Fixed, 2 Chord, 3 MIDI
    int key = 0;    // 0 = C ... 11 = B
    int scale = 0;  // row of the scale table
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
