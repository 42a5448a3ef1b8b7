/*
 * Turns one host block into output: it picks the main input or the sidechain, runs gate, analyser,
 * harmony and output gain in place, and blends in the delayed dry input for bypass. The process
 * method cuts long blocks into parts and gives each part its own share of the MIDI queue. Each
 * part is first written to the dry ring, then processed, mixed and faded, and only then does
 * dryPos move on. An unsupported sample rate leaves the engine stopped, and the input is then
 * passed through without delay.
 */
#include "Engine.h"

#include "dsp/Double2.h"
#include "ParamSnapshot.h"
#include "dsp/ScopedFlushDenormals.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wender
{
namespace
{
// Input beyond this (+120 dBFS) is no audio but a fault upstream; near the float limit it
// would overflow inside the stages into infinity and then NaN, so it is held here.
constexpr float maxInputMagnitude = 1.0e6f;

// A NaN sample fails the comparison, so it does not count towards the peak.
float peakOf (const float* const* channels, int numChannels, int numSamples) noexcept
{
    float peak = 0.0f;
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            if (std::abs (channels[ch][i]) > peak)
                peak = std::abs (channels[ch][i]);
    return peak;
}
// Only exact zeros count, so the faintest noise is sound. An empty run is silent.
bool isDigitalSilence (const float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        if (samples[i] != 0.0f)
            return false;
    return true;
}
} // namespace

// Prepares with the members' starting values, so that a block arriving before the host's first
// prepare meets a defined state.
Engine::Engine() { prepare (sampleRate, engineChannels); }

bool Engine::supportsRate (double rate) noexcept
{
    return rate >= minSampleRate && rate <= maxSampleRate; // false for NaN too
}

// Needs no prepared engine, so the processor can ask at any time. An unsupported rate gives 0,
// which matches the undelayed pass-through, and an index outside the table is held at its nearest
// end.
int Engine::latencyFor (double rate, int inputRange) noexcept
{
    return supportsRate (rate) ? lookAheadFor (rate, std::clamp (inputRange, 0, numInputRanges - 1)) : 0;
}

// Allocates the dry rings, so it must not run at the same time as process. The stages are prepared
// before their latency is read, and reset comes last because it uses the new ring and fade
// lengths.
void Engine::prepare (double rate, int numOutputChannels, int inputRange)
{
    engineChannels = std::clamp (numOutputChannels, 1, maxChannels);

    // The stages keep their last good constants; nothing runs them until a supported rate.
    running = supportsRate (rate);
    if (! running)
    {
        latency = 0;
        reset();
        return;
    }

    sampleRate = rate;
    gate.prepare (rate);
    analyser.prepare (rate);
    harmony.prepare (rate);
    // Read before the wanted range is set, because the ring is sized from it. A range chosen later
    // must not need a longer delay than this one.
    const int longestLatency = harmony.getLatencySamples();
    harmony.setInputRange (std::clamp (inputRange, 0, numInputRanges - 1));
    latency = harmony.getLatencySamples();
    rangeWanted = harmony.getInputRange();
    rangeFadeLength = std::max (1, (int) std::round (rangeFadeSeconds * rate));

    // A power of two lets a mask do the wrapping: a sum of 2500 would give 4096 and the mask 4095.
    // The extra maxSubBlock is needed because a whole part is written before its delayed samples
    // are read, and it must not overwrite them.
    std::int64_t size = 1024;
    while (size < (std::int64_t) longestLatency + maxSubBlock)
        size *= 2;
    for (auto& ring : dry)
        ring.assign ((size_t) size, 0.0f);
    dryMask = size - 1;
    bypassStep = (float) (1.0 / std::max (1.0, std::round (bypassFadeSeconds * rate)));
    reset();
}

// Puts bypass and range fades at their end points, so nothing is left half faded, and marks the
// engine fresh so the next range change needs no fade. These come before the early return, so they
// also hold while stopped. Queued MIDI events stay in the queue.
void Engine::reset() noexcept
{
    mainSilentSamples = sidechainSilentSamples = 0;
    display.sidechainInUse.store (false);
    bypassMix = bypassTarget ? 1.0f : 0.0f;
    rangeFade = rangeFadeLength;
    fresh = true;
    if (! running)
        return;

    gate.reset();
    analyser.reset();
    harmony.reset();
    // The gain ramp lasts 30 ms, which is 1440 samples at 48 kHz.
    outputGain.reset ((int) std::floor (0.03 * sampleRate));
    for (auto& ring : dry)
        std::fill (ring.begin(), ring.end(), 0.0f);
    dryPos = 0;
}

// Resets, then holds the stages still until the first nonzero sample. A stopped engine does not
// wait, since process passes its input straight through.
void Engine::startOver() noexcept
{
    reset();
    waitingForSound = running;
}

// Returns true when the block has been dealt with here, and false when the caller must process it
// whole, which happens when sound begins at sample 0.
bool Engine::waitForSound (const AudioIO& io, const RawParams& raw, bool bypassed) noexcept
{
    const int n = std::max (io.numSamples, 0);
    const auto soundAt = [n] (const float* const* channels, int numChannels) {
        // Each channel is searched only up to the earliest sound found so far, so the result is
        // the first nonzero sample over all the channels given.
        int first = n;
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < first; ++i)
                if (channels[ch][i] != 0.0f)
                    first = i;
        return first;
    };
    const int numIn = io.in != nullptr ? std::clamp (io.numIn, 0, maxChannels) : 0;
    const int numSide = io.side != nullptr ? std::clamp (io.numSide, 0, maxChannels) : 0;
    const int first = std::min (soundAt (io.in, numIn), soundAt (io.side, numSide));

    // Up to the first sound the stages would only turn silence into silence.
    const int numOut = io.out != nullptr ? std::max (io.numOut, 0) : 0;
    // Clearing this stretch loses nothing even when input and output share channels, because the
    // inputs read here are zero up to that sample.
    for (int ch = 0; ch < numOut; ++ch)
        std::memset (io.out[ch], 0, sizeof (float) * (size_t) first);
    // The stages and dryPos do not advance in a silent block, so the length of the silence cannot
    // change the later result. MIDI is still applied, so a note pressed during the silence is held
    // when the sound arrives. An empty block also ends here and keeps waiting.
    if (first == n)
    {
        applyAllQueuedMidi();
        params = makeEngineParams (raw, display.heldNotes);
        return true;
    }
    // Must be cleared before process is called below, or that call would come straight back here.
    waitingForSound = false;
    if (first == 0)
        return false;

    // The rest of the block from the first sound; earlier events take effect where it starts.
    for (int i = 0; i < numQueued; ++i)
        midiQueue[i].sample = std::max (0, midiQueue[i].sample - first);
    float* out[maxChannels] {};
    const float* in[maxChannels] {};
    const float* side[maxChannels] {};
    AudioIO rest;
    rest.numOut = std::min (numOut, maxChannels);
    for (int ch = 0; ch < rest.numOut; ++ch)
        out[ch] = io.out[ch] + first;
    for (int ch = 0; ch < numIn; ++ch)
        in[ch] = io.in[ch] + first;
    for (int ch = 0; ch < numSide; ++ch)
        side[ch] = io.side[ch] + first;
    rest.out = out;
    rest.in = numIn > 0 ? in : nullptr;
    rest.numIn = numIn;
    rest.side = numSide > 0 ? side : nullptr;
    rest.numSide = numSide;
    rest.numSamples = n - first;
    process (rest, raw, bypassed);
    return true;
}

// Runs the harmony stage in place, in segments split at the queued MIDI events, so that a note
// changes the voices at its control block and not at the start of the part.
void Engine::runHarmony (float* const* channels, int numChannels, int numSamples, const RawParams& raw) noexcept
{
    const auto origin = harmony.getPosition();
    applyQueuedMidi (origin, 0);

    // Copied after the events at the start were applied, so the first segment already has their
    // notes. With harmony off the stage still runs with its voices off and the lead at 0 dB, which
    // keeps the lead at the delay the bypass crossfade relies on.
    auto harmonyParams = params;
    if (! (raw[pHarmOn] > 0.5f))
    {
        for (auto& on : harmonyParams.voiceOn)
            on = false;
        harmonyParams.leadDb = 0.0f;
    }

    // Run up to the control block of each queued event, then apply it; without events, one call.
    float* segment[maxChannels] {};
    for (int done = 0; done < numSamples;)
    {
        // The lower bound makes each pass advance by at least one sample, and the upper one keeps
        // it inside the part. With 256 samples and done at 0, an event block starting at 96 gives
        // a segment of 96, and one starting at 300 gives 256.
        const int next = nextQueued < numQueued ? (int) std::clamp<std::int64_t> (queuedBlockStart (nextQueued, origin),
                                                                                  done + 1, numSamples)
                                                : numSamples;
        for (int ch = 0; ch < numChannels; ++ch)
            segment[ch] = channels[ch] + done;
        harmony.process (segment, numChannels, next - done, harmonyParams);
        done = next;

        // Only the held notes are refreshed between segments. Copying all of params would bring
        // back the voices and lead level that were overridden above.
        applyQueuedMidi (origin, done);
        harmonyParams.heldCount = params.heldCount;
        std::copy (std::begin (params.heldNotes), std::end (params.heldNotes), std::begin (harmonyParams.heldNotes));
    }
}

// Fills the outputs with the signal the stages will work on, taken from the sidechain when the
// main input has gone quiet.
void Engine::routeInput (const AudioIO& io, int n, int numOut) noexcept
{
    const int numIn = io.in != nullptr ? std::min (io.numIn, numOut) : 0;

    // The sidechain is read before any output channel is written: it may share them.
    if (io.side != nullptr && io.numSide > 0)
    {
        // The threshold of 1e-5 is -100 dBFS, so low noise does not count as a signal.
        const bool mainActive = numIn > 0 && peakOf (io.in, numIn, n) > 1e-5f;
        const bool sideActive = peakOf (io.side, io.numSide, n) > 1e-5f;
        // Half a second decides: at 48 kHz the sidechain takes over once the main input has been
        // quiet for more than 24000 samples and the sidechain for fewer. Sound on the main input
        // sets its counter to 0 and wins back the route in the same part. The counters stop at two
        // seconds, so long silence cannot overflow them.
        const int half = (int) (sampleRate * 0.5);
        mainSilentSamples = mainActive ? 0 : std::min (mainSilentSamples + n, 4 * half);
        sidechainSilentSamples = sideActive ? 0 : std::min (sidechainSilentSamples + n, 4 * half);
        display.sidechainInUse.store (mainSilentSamples > half && sidechainSilentSamples < half);
    }
    else
    {
        display.sidechainInUse.store (false);
    }

    const bool fromSidechain = display.sidechainInUse.load() && n >= 1 && numOut >= 1;
    const float* const* source = fromSidechain ? io.side : io.in;
    int numSource = fromSidechain ? io.numSide : numIn;

    // A mono track on a stereo input arrives with a second channel of digital silence:
    // read it as mono, so the lead sits in the centre rather than hard left.
    if (numSource == 2 && n > 0 && isDigitalSilence (source[1], n) && ! isDigitalSilence (source[0], n))
        numSource = 1;

    for (int start = 0; start < n; start += chunkSize)
    {
        // A chunk is staged for all channels before any output is written, so an output that
        // shares memory with another channel's input cannot overwrite it before it is read.
        const int count = std::min (chunkSize, n - start);
        const int staged = std::min (numOut, maxChannels);
        for (int ch = 0; ch < staged; ++ch)
        {
            // Without a source this is -1 and the channel is cleared.
            const int from = std::min (ch, numSource - 1); // one source channel feeds both
            if (from >= 0)
                std::memcpy (scratch[ch], source[from] + start, sizeof (float) * (size_t) count);
            else
                std::memset (scratch[ch], 0, sizeof (float) * (size_t) count);
        }
        for (int ch = 0; ch < staged; ++ch)
            std::memcpy (io.out[ch] + start, scratch[ch], sizeof (float) * (size_t) count);
    }

    for (int ch = maxChannels; ch < numOut; ++ch)
        std::memset (io.out[ch], 0, sizeof (float) * (size_t) n);
}

// The entry point for each host block. It takes pending requests, deals with a stopped or waiting
// engine, and then hands the audio to processPart in one piece or in several.
void Engine::process (const AudioIO& io, const RawParams& raw, bool bypassed) noexcept
{
    const ScopedFlushDenormals flushDenormals;

    const int n = std::max (io.numSamples, 0);
    const int numOut = io.out != nullptr ? std::max (io.numOut, 0) : 0;
    takeRequests();

    // MIDI is applied even while stopped, so a note-off that arrives now is not lost.
    if (! running)
    {
        applyAllQueuedMidi();
        params = makeEngineParams (raw, display.heldNotes);
        passThrough (io, n, numOut);
        return;
    }

    // Only the first maxChannels outputs carry sound.
    for (int ch = maxChannels; ch < numOut; ++ch)
        std::memset (io.out[ch], 0, sizeof (float) * (size_t) n);

    if (waitingForSound && waitForSound (io, raw, bypassed))
        return;

    rangeWanted = inputRangeOf (raw[pInputRange]);
    // Nothing has been rendered since the reset, so the range can change at once without a fade.
    // The latency must be read again with it, because mixDry uses it to find the matching dry
    // samples.
    if (fresh && rangeWanted != harmony.getInputRange())
    {
        harmony.setInputRange (rangeWanted);
        latency = harmony.getLatencySamples();
    }

    const int numOutUsed = std::min (numOut, maxChannels);
    const int numIn = io.in != nullptr ? std::clamp (io.numIn, 0, maxChannels) : 0;
    const int numSide = io.side != nullptr ? std::clamp (io.numSide, 0, maxChannels) : 0;

    // A short block with no range change under way needs no splitting, and its MIDI queue is used
    // as it stands.
    if (n <= maxSubBlock && rangeSettled())
    {
        AudioIO part = io;
        part.numOut = numOutUsed;
        part.numIn = numIn;
        part.numSide = numSide;
        part.numSamples = n;
        processPart (part, raw, bypassed);
        return;
    }

    // The events are set aside because midiQueue is refilled for each part and emptied again by
    // runStages.
    const int numBlockMidi = numQueued;
    std::copy (midiQueue, midiQueue + numBlockMidi, blockMidi);
    int nextBlockMidi = 0;

    for (int start = 0; start < n;)
    {
        int count = std::min (maxSubBlock, n - start);
        if (rangeWanted != harmony.getInputRange())
        {
            // The range changes where the output has faded to silence; a part ends there.
            if (rangeFade == 0)
            {
                harmony.setInputRange (rangeWanted);
                latency = harmony.getLatencySamples();
            }
            else
            {
                // With 100 fade samples left, this part is at most 100 long and ends on silence.
                // The next pass finds the counter at 0 and changes the range there.
                count = std::min (count, rangeFade);
            }
        }
        // The last part takes all the remaining events, even those placed beyond the end of the
        // block, so none is dropped.
        const bool last = start + count == n;

        // The part's own events, at their positions within it: each still takes effect at the
        // control block that holds its sample.
        numQueued = 0;
        for (; nextBlockMidi < numBlockMidi && (last || blockMidi[nextBlockMidi].sample < start + count);
             ++nextBlockMidi)
        {
            midiQueue[numQueued] = blockMidi[nextBlockMidi];
            // For a part starting at 512, an event at 700 moves to 188. One placed before the
            // part's start takes effect at 0.
            midiQueue[numQueued].sample = std::max (0, midiQueue[numQueued].sample - start);
            ++numQueued;
        }

        float* out[maxChannels] {};
        const float* in[maxChannels] {};
        const float* side[maxChannels] {};
        for (int ch = 0; ch < numOutUsed; ++ch)
            out[ch] = io.out[ch] + start;
        for (int ch = 0; ch < numIn; ++ch)
            in[ch] = io.in[ch] + start;
        for (int ch = 0; ch < numSide; ++ch)
            side[ch] = io.side[ch] + start;

        AudioIO part;
        part.out = out;
        part.numOut = numOutUsed;
        part.in = numIn > 0 ? in : nullptr;
        part.numIn = numIn;
        part.side = numSide > 0 ? side : nullptr;
        part.numSide = numSide;
        part.numSamples = count;
        processPart (part, raw, bypassed);
        start += count;
    }
}

// The plain load keeps the usual case cheap. The exchange then takes the command and clears it in
// one step, so a command stored in between is taken rather than wiped, and a newer one replaces an
// older one not yet read.
void Engine::takeRequests() noexcept
{
    if (requests.keyListen.load (std::memory_order_relaxed) == (int) KeyListenCommand::none)
        return;
    switch ((KeyListenCommand) requests.keyListen.exchange ((int) KeyListenCommand::none))
    {
        case KeyListenCommand::start:
            harmony.getKeyListener().start();
            break;
        case KeyListenCommand::stop:
            harmony.getKeyListener().stop();
            break;
        case KeyListenCommand::none:
            break;
    }
}

void Engine::processPart (const AudioIO& io, const RawParams& raw, bool bypassed) noexcept
{
    // The input is kept before the stages overwrite it (input and output may share channels).
    writeDry (io, io.numSamples, io.numOut);
    runStages (io, raw);
    // The dry signal is mixed in before the range fade, so the fade also hides the jump in its
    // delay. Both steps count from the start of the part, which is why dryPos advances only
    // afterwards. An empty part leaves the engine fresh.
    mixDry (io.out, io.numOut, io.numSamples, bypassed);
    fadeForRange (io.out, io.numOut, io.numSamples);
    dryPos += io.numSamples;
    fresh = fresh && io.numSamples == 0;
}

// The range must match and the fade must be back at full level, so the rise after a change still
// counts as unsettled.
bool Engine::rangeSettled() const noexcept
{
    return rangeWanted == harmony.getInputRange() && rangeFade == rangeFadeLength;
}

void Engine::fadeForRange (float* const* channels, int numChannels, int n) noexcept
{
    if (rangeSettled())
        return;

    // Down to silence while another range is wanted, then back up: the lead's delay jumps
    // in between, where nothing is heard.
    const bool down = rangeWanted != harmony.getInputRange();
    // If the fade is 480 samples long, the first one down has gain 479/480 and the last has 0.
    // When the old range is wanted again halfway, the counter climbs from where it stands, without
    // a jump.
    const float scale = 1.0f / (float) rangeFadeLength;
    for (int i = 0; i < n; ++i)
    {
        rangeFade = down ? std::max (0, rangeFade - 1) : std::min (rangeFadeLength, rangeFade + 1);
        const float g = (float) rangeFade * scale;
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] *= g;
    }
}

// Runs the stages in a fixed order on the output channels, each reading what the one before it
// left there.
void Engine::runStages (const AudioIO& io, const RawParams& raw) noexcept
{
    const int n = io.numSamples;
    const int numOut = io.numOut;

    routeInput (io, n, numOut);

    // One bad sample from upstream would otherwise poison every recursive filter for good.
    for (int ch = 0; ch < numOut; ++ch)
        for (int i = 0; i < n; ++i)
        {
            // The test is negated so that NaN enters too. A sample of -2e6 becomes -1e6, while NaN
            // and infinity become 0.
            const float x = io.out[ch][i];
            if (! (std::abs (x) <= maxInputMagnitude))
                io.out[ch][i] = std::isfinite (x) ? std::copysign (maxInputMagnitude, x) : 0.0f;
        }

    // The host may offer more outputs than were prepared; the extra ones are cleared at the end.
    const int numProcessed = std::min (numOut, engineChannels);
    nextQueued = 0;
    if (n == 0 || numProcessed == 0)
    {
        // Nothing to time the events against: they all apply now.
        applyAllQueuedMidi();
        params = makeEngineParams (raw, display.heldNotes);
        return;
    }

    params = makeEngineParams (raw, display.heldNotes);

    if (raw[pGateOn] > 0.5f)
        gate.process (io.out, numProcessed, n, raw[pGateThresh], raw[pGateRelease], raw[pGateRange]);

    if (raw[pEnhanceOn] > 0.5f)
        analyser.process (io.out, numProcessed, n, { raw[pEnhanceVowel], raw[pEnhanceCons], raw[pEnhanceEnunciate] });

    runHarmony (io.out, numProcessed, n, raw);
    // Events that runHarmony did not reach are applied now, before the queue is emptied, so they
    // are not lost.
    for (; nextQueued < numQueued; ++nextQueued)
        apply (midiQueue[nextQueued].action, midiQueue[nextQueued].note, midiQueue[nextQueued].millis);
    numQueued = nextQueued = 0;

    applyOutputStage (io.out, numProcessed, n, raw[pOutput]);

    for (int ch = numProcessed; ch < numOut; ++ch)
        std::memset (io.out[ch], 0, sizeof (float) * (size_t) n);
}

// Adds no delay, in line with the latency of 0 set for an unsupported rate. Staging through
// scratch allows for shared channels, as in routeInput.
void Engine::passThrough (const AudioIO& io, int n, int numOut) noexcept
{
    // The main input as it came (a mono input feeds every output); the sidechain is not used.
    const int numIn = io.in != nullptr ? std::min (io.numIn, maxChannels) : 0;
    const int staged = std::min (numOut, maxChannels);
    for (int start = 0; start < n; start += chunkSize)
    {
        const int count = std::min (chunkSize, n - start);
        for (int ch = 0; ch < staged; ++ch)
            for (int i = 0; i < count; ++i)
            {
                const float x = numIn > 0 ? io.in[std::min (ch, numIn - 1)][start + i] : 0.0f;
                scratch[ch][i] = std::isfinite (x) ? x : 0.0f;
            }
        for (int ch = 0; ch < staged; ++ch)
            std::memcpy (io.out[ch] + start, scratch[ch], sizeof (float) * (size_t) count);
    }
    for (int ch = maxChannels; ch < numOut; ++ch)
        std::memset (io.out[ch], 0, sizeof (float) * (size_t) n);
    display.sidechainInUse.store (false);
}

void Engine::writeDry (const AudioIO& io, int n, int numOut) noexcept
{
    // The main input as it came; a mono input feeds every output, as it does when processed.
    const int numIn = io.in != nullptr ? std::min (io.numIn, maxChannels) : 0;
    for (int ch = 0; ch < numOut; ++ch)
    {
        float* ring = dry[ch].data();
        const float* source = numIn > 0 ? io.in[std::min (ch, numIn - 1)] : nullptr;
        for (int i = 0; i < n; ++i)
        {
            const float x = source != nullptr ? source[i] : 0.0f;
            // The position keeps counting up and the mask wraps it. Values that are not finite are
            // stored as 0, so bypass does not play them back.
            ring[(dryPos + i) & dryMask] = std::isfinite (x) ? x : 0.0f;
        }
    }
}

// Moves the output towards the delayed dry input or back, one step per sample. A bypass switched
// again during the fade turns round at the current mix.
void Engine::mixDry (float* const* channels, int numChannels, int n, bool bypassed) noexcept
{
    bypassTarget = bypassed;
    const float target = bypassed ? 1.0f : 0.0f;
    if (bypassMix == 0.0f && target == 0.0f)
        return;

    // Negative for the first samples after a reset, which the mask handles: with a ring of 4096
    // and a latency of 2000, position -2000 reads index 2096, still zero from the reset.
    const std::int64_t back = dryPos - latency;
    // Exact comparison works because the fade is clamped to land on 0 or 1.
    if (bypassMix == 1.0f && target == 1.0f)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float* ring = dry[ch].data();
            for (int i = 0; i < n; ++i)
                channels[ch][i] = ring[(back + i) & dryMask];
        }
        return;
    }

    // Both outputs carry the lead at the same delay, so a linear crossfade keeps its level.
    for (int i = 0; i < n; ++i)
    {
        bypassMix = bypassed ? std::min (1.0f, bypassMix + bypassStep) : std::max (0.0f, bypassMix - bypassStep);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float d = dry[ch][(size_t) ((back + i) & dryMask)];
            channels[ch][i] = (1.0f - bypassMix) * channels[ch][i] + bypassMix * d;
        }
    }
}

void Engine::applyOutputStage (float* const* channels, int numChannels, int numSamples, float outputDb) noexcept
{
    // At 0 dB the gain is 1 and at -20 dB it is 0.1; -100 dB and below mean full silence.
    const float target = outputDb > -100.0f ? (float) std::pow (10.0, outputDb / 20.0) : 0.0f;
    if (! LinearSmoother::approximatelyEqual (target, outputGain.getTargetValue()))
        outputGain.setTargetValue (target);

    // Rational tanh approximation: exactly +-1 at |y| = 3.
    if (numChannels == 2)
    {
        // Both channels side by side.
        float* left = channels[0];
        float* right = channels[1];
        const auto c27 = Double2::broadcast (27.0), c9 = Double2::broadcast (9.0);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto s = Double2::broadcast (outputGain.getNextValue());
            // The limit is needed because the curve grows past 1 beyond 3: at 6 it would give
            // 378/351, about 1.08.
            const auto y = Double2::clamp (s * Double2::pair (left[i], right[i]), -3.0, 3.0);
            // For y = 1 this gives 28/36, about 0.78, and for y = 3 it gives 108/108.
            const auto z = y * (c27 + y * y) / (c27 + c9 * y * y);
            left[i] = (float) z.low();
            right[i] = (float) z.high();
        }
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        // Taken once per sample and shared by the channels, so the ramp runs at the same speed
        // whatever their number.
        const double s = outputGain.getNextValue();
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const double y = std::clamp (s * channels[ch][i], -3.0, 3.0);
            channels[ch][i] = (float) (y * (27.0 + y * y) / (27.0 + 9.0 * y * y));
        }
    }
}
} // namespace wender
