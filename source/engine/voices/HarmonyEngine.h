#pragma once

#include "chords/ChordFollower.h"
#include "chords/KeyListener.h"
#include "EngineDisplay.h"
#include "EngineParams.h"
#include "InputRange.h"
#include "voices/IntervalResolver.h"
#include "voices/PitchMarks.h"
#include "voices/PitchTracker.h"
#include "dsp/SampleRing.h"
#include "voices/TargetHistory.h"
#include "voices/Voice.h"

#include <cstdint>

namespace wender
{
/** Pitch tracking, interval resolution, chord following and voice rendering.
    Processes the lead in place: on return the buffer holds lead (delayed by the latency) plus voices. */
class HarmonyEngine
{
public:
    /** Publishes levels, the chord and the key heard into the given block, which must outlive it. */
    explicit HarmonyEngine (HarmonyDisplay& display) noexcept : shown (display), keyListener (display) {}

    /** Sizes every ring from the sample rate, for the low range (the longest look-ahead); the
        only place that allocates. Starts at the low range. */
    void prepare (double sampleRate);
    void reset() noexcept;

    /** Tracks the given InputRange from the next sample on, with its look-ahead: the lead's delay
        and the voices' reading point move at once, so the caller fades the output through the
        change. The input and pitch history stay; allocates nothing. */
    void setInputRange (int range) noexcept;
    int getInputRange() const noexcept { return range; }

    int getLatencySamples() const noexcept { return latency; }

    void process (float* const* channels, int numChannels, int numSamples, const EngineParams& params) noexcept;

    // Read-only views for tests and tools.
    const PitchTracker& getTracker() const noexcept { return tracker; }
    const PitchMarks& getMarks() const noexcept { return marks; }
    const Voice& getVoice (int k) const noexcept { return voices[k]; }

    /** Listening for the key; it goes on across reset(), which only starts the sound over. */
    KeyListener& getKeyListener() noexcept { return keyListener; }
    int getRingSize() const noexcept { return mono.size(); }

    /** Samples processed since the last reset; control work runs where this is a multiple of 32. */
    std::int64_t getPosition() const noexcept { return pos; }

private:
    void controlBlock (const EngineParams& params) noexcept;

    HarmonyDisplay& shown;
    double sampleRate = 48000.0;
    int range = lowVoice;
    int latency = 0;

    SampleRing mono, input[2];
    PitchTracker tracker;
    PitchMarks marks;
    IntervalResolver resolver;
    ChordFollower chordFollower;
    KeyListener keyListener;
    TargetHistory history;
    Voice voices[numVoices];

    std::int64_t pos = 0;
    std::int64_t blockIndex = -1;
    int publishedChord = -1;

    double c15 = 0.0, levelDecay = 0.0;
    double glideMsFor = 0.0; // the glide time glideCoefs were made for (NaN: none yet)
    double glideCoefs[3] {};
    double leadGain = 0.0, leadFollower = 0.0;
};
} // namespace wender
