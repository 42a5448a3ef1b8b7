#pragma once

namespace wender
{
/** Host index of every parameter: the one place that declares the host order, which the rows of
    the parameter table (ParamTable.h) follow. The engine reads a block's raw values through these indices. */
enum ParamIndex : int
{
    pGateThresh = 0,
    pGateRelease,
    pGateRange,
    pGateOn,
    pEnhanceVowel,
    pEnhanceCons,
    pEnhanceEnunciate,
    pEnhanceOn,
    pHarmOn,
    pHarmMode,
    pHarmKey,
    pHarmScale,
    pHarmLead,
    pHarmVoices,
    pHarmHumanize,
    pHarmVibrato,
    pHarmVibratoRate,
    pHarmGlide,
    pHarmWidth,
    pOutput,
    pVoiceFirst, // v1_on; each voice has voiceParamCount entries from here
    pHarmVoicing = pVoiceFirst + 4 * 6,
    pInputRange,
    numParams
};

constexpr int numVoices = 4;
constexpr int voiceParamCount = 6;

enum VoiceParam : int
{
    vpOn = 0,
    vpInterval,
    vpLevel,
    vpPan,
    vpThroat,
    vpDetune
};

constexpr int voiceParamIndex (int voice, int which) { return pVoiceFirst + voice * voiceParamCount + which; }

/** One block's raw (denormalised) parameter values, indexed by ParamIndex. */
struct RawParams
{
    float v[numParams] {};
    float operator[] (int i) const { return v[i]; }
    float& operator[] (int i) { return v[i]; }
};
} // namespace wender
