#pragma once

#include "chords/Chord.h"
#include "ParamIndex.h"

namespace wender
{
enum VoiceRole : int
{
    voiceChordTone = 0,
    voiceBass,
    voiceUnison, // sings the melody note
    voiceOctave, // sings the melody note whole octaves away
    voiceCopy    // sings the note of the voice before it
};

/** What one harmony voice sings outside the search: its note and the note a clash repair moved it from. */
struct VoiceSlot
{
    int note = -1;
    int remembered = -1;
};

/** The active voices in order (highest interval first) with their roles and targets around melody note m. */
struct VoicePlan
{
    int count = 0;
    int order[numVoices] {};
    int role[numVoices] {};     // per voice index
    int target[numVoices] {};   // per voice index
    int doubling[numVoices] {}; // note of a unison or octave doubler
    int copyOf[numVoices] {};   // voice index a copy follows
    int side[numVoices] {};     // sign of the interval
    int interval[numVoices] {};
    int position[numVoices] {}; // place in the order, -1 when off

    void build (const Chord& chord, int m, const bool* voiceOn, const int* intervals) noexcept;

    bool isSearched (int k) const noexcept { return role[k] == voiceChordTone || role[k] == voiceBass; }
    bool isDoubler (int k) const noexcept { return role[k] == voiceUnison || role[k] == voiceOctave; }

    /** Note on a side of m: above for side > 0, below for side < 0, m itself for side 0. */
    static bool onSide (int note, int m, int side) noexcept
    {
        return side > 0 ? note > m : (side < 0 ? note < m : note == m);
    }
};

/** Target set snap of m moved by a number of set steps. */
int stepInTargetSet (const Chord& chord, int m, int steps) noexcept;
} // namespace wender
