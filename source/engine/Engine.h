#pragma once

#include "EngineDisplay.h"
#include "EngineParams.h"
#include "EngineRequests.h"
#include "InputRange.h"
#include "voices/HarmonyEngine.h"
#include "dsp/LinearSmoother.h"
#include "analysis/NoiseGate.h"
#include "analysis/VoiceAnalyser.h"

#include <cstdint>
#include <vector>

namespace wender
{
/** Channel pointers for one host block. Buffers may alias: a host hands the
    main input, the sidechain and the main output in one set of channels. */
struct AudioIO
{
    float* const* out = nullptr; // main output channels, processed in place
    int numOut = 0;
    const float* const* in = nullptr; // main input channels; none when the bus is disabled
    int numIn = 0;
    const float* const* side = nullptr; // sidechain channels; none when absent or disabled
    int numSide = 0;
    int numSamples = 0;
};

/** What a MIDI event does to the held-note table. */
enum class NoteAction : std::uint8_t
{
    on,
    off,
    allOff, // controllers 120 and 123
    pedalDown,
    pedalUp // controller 64 below 64, or 121 (reset all controllers)
};

/** The whole audio-thread engine: frame, analyser, gate, enhancer and harmony.
    Plain C++ so tests and tools can drive it without a host. */
class Engine
{
public:
    static constexpr int maxChannels = 2;

    /** Rates the stages are built for. Outside them the engine passes its input through
        unchanged, with no latency. */
    static constexpr double minSampleRate = 22050.0;
    static constexpr double maxSampleRate = 384000.0;
    static bool supportsRate (double sampleRate) noexcept;

    /** Length of the switch between processed and bypassed output. */
    static constexpr double bypassFadeSeconds = 0.02;

    /** Length of each half of a change of input range: the output fades to silence, the range
        changes, and it fades back. */
    static constexpr double rangeFadeSeconds = 0.01;

    Engine();

    /** Derives every rate constant and resets all stages, starting at the given InputRange;
        numOutputChannels is the main output's width. Everything is sized for the low range, so
        a later change of range allocates nothing. Allocation happens here only. */
    void prepare (double sampleRate, int numOutputChannels, int inputRange = lowVoice);

    /** The latency the engine has at a rate and InputRange: what the host must be told. */
    static int latencyFor (double sampleRate, int inputRange) noexcept;

    /** The InputRange the stages run at. A block that asks for another fades the output out,
        changes there, and fades back in; straight after prepare or a reset it changes at once. */
    int getInputRange() const noexcept { return harmony.getInputRange(); }

    /** Starts every stage over exactly as after prepare() (delay lines, pitch history and marks,
        voices, smoothers, the chord follower), without allocating: the same input then gives the
        same output, whatever played before. Held notes stay held. */
    void reset() noexcept;

    /** Starts over as reset() does, then holds every stage as it is, giving silence, until the
        first input sample that is not zero, where it starts: what comes out then depends only on
        the input from that sample on, not on how much silence came first nor where the host's
        blocks fall. For a host that starts a bounce or its transport. */
    void startOver() noexcept;

    /** Samples of look-ahead the host must compensate: 0 while passing through. */
    int getLatencySamples() const noexcept { return latency; }

    /** False after a prepare at a rate outside the supported range. */
    bool isRunning() const noexcept { return running; }

    // MIDI applied at once, in event order, before process() of the same block.
    void noteOn (int note, std::uint32_t millis) noexcept;
    void noteOff (int note, std::uint32_t millis) noexcept;
    void allNotesOff (std::uint32_t millis) noexcept;

    /** MIDI for the coming process() call, in event order, at its sample position in that block:
        it takes effect at the 32-sample control block that holds the sample. */
    void queueMidi (int samplePosition, NoteAction action, int note, std::uint32_t millis) noexcept;

    /** One host block. While bypassed the stages keep running (so returning is seamless),
        but the output is the main input delayed by the latency; the switch either way is
        a short crossfade. */
    void process (const AudioIO& io, const RawParams& raw, bool bypassed = false) noexcept;

    /** The snapshot handed to the harmony engine in the last block. */
    const EngineParams& getLastParams() const noexcept { return params; }
    int getEngineChannels() const noexcept { return engineChannels; }

    /** Pitch tracking and marks of the harmony stage, for tests and tools. */
    const PitchTracker& getTracker() const noexcept { return harmony.getTracker(); }
    const PitchMarks& getMarks() const noexcept { return harmony.getMarks(); }

    /** Every value published for the editor; the stages write it, readers only load. */
    EngineDisplay display;

    /** What the editor asks for besides parameters; taken at the start of each block. */
    EngineRequests requests;

private:
    void takeRequests() noexcept;
    void processPart (const AudioIO& io, const RawParams& raw, bool bypassed) noexcept;
    bool waitForSound (const AudioIO& io, const RawParams& raw, bool bypassed) noexcept;
    void runStages (const AudioIO& io, const RawParams& raw) noexcept;
    void passThrough (const AudioIO& io, int numSamples, int numOut) noexcept;
    void writeDry (const AudioIO& io, int numSamples, int numOut) noexcept;
    void mixDry (float* const* channels, int numChannels, int numSamples, bool bypassed) noexcept;
    void apply (NoteAction action, int note, std::uint32_t millis) noexcept;
    void applyAllQueuedMidi() noexcept;
    std::int64_t queuedBlockStart (int index, std::int64_t origin) const noexcept;
    void applyQueuedMidi (std::int64_t origin, int until) noexcept;
    void runHarmony (float* const* channels, int numChannels, int numSamples, const RawParams& raw) noexcept;
    void routeInput (const AudioIO& io, int numSamples, int numOut) noexcept;
    void applyOutputStage (float* const* channels, int numChannels, int numSamples, float outputDb) noexcept;
    bool rangeSettled() const noexcept;
    void fadeForRange (float* const* channels, int numChannels, int numSamples) noexcept;

    NoiseGate gate { display };
    VoiceAnalyser analyser { display };
    HarmonyEngine harmony { display };

    double sampleRate = 48000.0;
    int latency = 0;
    bool running = true;
    int engineChannels = 2;
    bool waitingForSound = false;
    int mainSilentSamples = 0;
    int sidechainSilentSamples = 0;
    LinearSmoother outputGain;
    EngineParams params;

    // Keys down and the sustain pedal; a key released under the pedal stays held until it lifts.
    bool keyDown[128] {};
    bool pedalDown = false;

    struct QueuedMidi
    {
        int sample;
        NoteAction action;
        int note;
        std::uint32_t millis;
    };
    static constexpr int maxQueuedMidi = 512;
    QueuedMidi midiQueue[maxQueuedMidi] {};
    int numQueued = 0;
    int nextQueued = 0;

    // A block's queue while it is processed in parts, each part handed its own events.
    QueuedMidi blockMidi[maxQueuedMidi] {};

    // Staging for copies between channels that may alias each other.
    static constexpr int chunkSize = 256;
    float scratch[maxChannels][chunkSize] {};

    // The host's main input, kept for the bypassed output. A block longer than maxSubBlock is
    // processed in parts so the ring never has to hold more than latency + maxSubBlock samples.
    static constexpr int maxSubBlock = 8192;
    std::vector<float> dry[maxChannels];
    std::int64_t dryMask = 0;
    std::int64_t dryPos = 0;
    float bypassMix = 0.0f; // 0 processed, 1 bypassed
    float bypassStep = 1.0f;
    bool bypassTarget = false;

    // A change of input range: the range the parameter asks for, and the output's gain on the
    // way through silence, rangeFade / rangeFadeLength.
    int rangeWanted = lowVoice;
    int rangeFade = 1;
    int rangeFadeLength = 1;
    bool fresh = true; // nothing processed since the last reset: a new range needs no fade
};
} // namespace wender
