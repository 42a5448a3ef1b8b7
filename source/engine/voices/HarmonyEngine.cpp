/*
 * Every input sample goes into the delay rings, then through the pitch tracker and the pitch
 * marks, from which the voices render their sound. Once per control block the delayed lead pitch
 * becomes one note per voice, taken from the chord follower where it offers one and from the
 * resolver otherwise. The sample counter pos ties the parts together: rings, marks, pitch stamps
 * and the control grid all run on it, and reset sets it back to zero along with them.
 */
#include "voices/HarmonyEngine.h"

#include "dsp/OnePole.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wender
{
namespace
{
double dbToGain (double db) noexcept { return db <= -59.5 ? 0.0 : std::pow (10.0, db / 20.0); }

// Turns a per-sample smoothing coefficient into one applied once per control block: n steps of g1
// leave (1 - g1)^n of the distance, so a single step must cover the rest. With g1 = 0.01 and 32
// samples that is 1 - 0.99^32, about 0.275. Times up to 0.5 ms jump straight to the target.
double glideCoefficient (double ms, double sampleRate) noexcept
{
    if (ms <= 0.5)
        return 1.0;
    const double g1 = onePoleCoefficient (ms * 0.001, sampleRate);
    return controlBlockSize * g1 > 1.0 ? 1.0 : 1.0 - std::pow (1.0 - g1, (double) controlBlockSize);
}
} // namespace

void HarmonyEngine::prepare (double rate)
{
    sampleRate = rate;
    range = lowVoice;
    latency = lookAheadFor (rate, range);
    const int ringSize = SampleRing::sizeFor (rate);
    mono.allocate (ringSize);
    for (auto& r : input)
        r.allocate (ringSize);
    tracker.prepare (rate);
    marks.prepare (rate, latency);
    chordFollower.prepare (rate);
    keyListener.prepare (rate);
    for (int k = 0; k < numVoices; ++k)
        voices[k].prepare (k, rate, ringSize, latency);
    c15 = onePoleCoefficient (0.015, rate);
    levelDecay = onePoleDecay (0.06, rate);
    reset();
}

void HarmonyEngine::setInputRange (int newRange) noexcept
{
    if (newRange < 0 || newRange >= numInputRanges || newRange == range)
        return;
    range = newRange;
    latency = lookAheadFor (sampleRate, range);
    tracker.setRange (inputRanges[range].lowestHz, inputRanges[range].highestHz);
    marks.setRange (longestPeriodFor (sampleRate, range), latency);
    for (auto& v : voices)
        v.restart (pos, latency);
}

void HarmonyEngine::reset() noexcept
{
    mono.clear();
    for (auto& r : input)
        r.clear();
    tracker.reset();
    marks.reset();
    resolver.reset();
    chordFollower.reset();
    history.reset();
    for (auto& v : voices)
        v.reset();
    pos = 0;
    blockIndex = -1;
    // NaN equals nothing, so the next control block works the glide coefficients out again, as it
    // must after a new sample rate.
    glideMsFor = std::numeric_limits<double>::quiet_NaN();
    leadGain = 0.0;
    leadFollower = 0.0;
    if (publishedChord != -1)
        shown.chordCode.store (-1, std::memory_order_relaxed);
    publishedChord = -1;
    for (auto& l : shown.voiceLevel)
        l.store (0.0f, std::memory_order_relaxed);
    shown.leadLevel.store (0.0f, std::memory_order_relaxed);
}

void HarmonyEngine::controlBlock (const EngineParams& params) noexcept
{
    ++blockIndex;
    // The lead is heard latency samples late, so its pitch is looked up for that same moment; the
    // tracker can then also draw on detections made after it.
    const auto lead = tracker.lookup (pos - latency);

    int resolved[numVoices];
    // The resolver runs even while the follower supplies the notes: its hysteresis stays current,
    // and a voice without a follower note has one to fall back on.
    resolver.resolve (params, lead.pitch, resolved);

    const LeadObservation observed { lead.pitch, lead.confidence, lead.rms };
    ChordFollowerResult follow;
    chordFollower.processBlock (params, observed, follow);
    keyListener.process (observed);

    auto& entry = history.at (blockIndex);
    for (int k = 0; k < numVoices; ++k)
        entry.note[k] = follow.active && follow.voiceNote[k] >= 0 ? follow.voiceNote[k] : resolved[k];
    entry.rearticulate = follow.active && follow.rearticulate;

    const int code = follow.active ? follow.chordCode : -1;
    if (code != publishedChord)
    {
        publishedChord = code;
        shown.chordCode.store (code, std::memory_order_relaxed);
    }

    VoiceBlock block;
    block.params = &params;
    block.tracker = &tracker;
    block.history = &history;
    block.position = pos;
    block.blockIndex = blockIndex;
    block.resolved = resolved;
    block.followerActive = follow.active;
    if (! (params.glideMs == glideMsFor)) // the same time gives the same coefficients: six library calls saved
    {
        const double glide[3] { 1.0, 1.3, 1.6 };
        for (int i = 0; i < 3; ++i)
            glideCoefs[i] = glideCoefficient (glide[i] * params.glideMs, sampleRate);
        glideMsFor = params.glideMs;
    }
    for (int i = 0; i < 3; ++i)
        block.glideCoef[i] = glideCoefs[i];
    for (auto& v : voices)
        v.controlBlock (block);
}

void HarmonyEngine::process (float* const* channels, int numChannels, int numSamples,
                             const EngineParams& params) noexcept
{
    const int nc = std::min (numChannels, 2);
    if (nc < 1 || numSamples < 1)
        return;

    VoiceSampleSettings settings[numVoices];
    double panL[numVoices], panR[numVoices];
    const double voicesGain = dbToGain (params.voicesDb);
    const double fadeRise = onePoleCoefficient (0.015 + 0.04 * params.humanize, sampleRate);
    for (int k = 0; k < numVoices; ++k)
    {
        // In midiMode voice k needs more than k held notes: with two held, voices 0 and 1 can
        // sound and the others get a target gain of zero.
        const bool on = params.voiceOn[k] && ! (params.mode == midiMode && params.heldCount <= k);
        settings[k].targetGain = on ? dbToGain (params.levelDb[k]) * voicesGain : 0.0;
        settings[k].throatFactor = std::exp2 (std::clamp ((double) params.throat[k], -1.0, 1.0) / 2.0);
        settings[k].fadeRise = fadeRise;

        // Equal-power pan, scaled so that the centre is unity: a = 0 gives an angle of pi/4 and
        // sqrt(2) * cos (pi/4) = 1 on both sides, while a = -1 gives 1.41 left and 0 right. With
        // one channel the pan is ignored.
        const double a = (double) params.width * params.pan[k];
        const double angle = a < -1.0 ? 0.0 : (std::min (a, 1.0) + 1.0) * M_PI / 4.0;
        panL[k] = nc > 1 ? std::sqrt (2.0) * std::cos (angle) : 1.0;
        panR[k] = nc > 1 ? std::sqrt (2.0) * std::sin (angle) : 1.0;
    }
    const double leadTarget = dbToGain (params.leadDb);
    if (pos == 0)
        leadGain = leadTarget; // the lead starts at its level; only later changes are smoothed

    for (int i = 0; i < numSamples; ++i)
    {
        const float x0 = channels[0][i];
        const float x1 = nc > 1 ? channels[1][i] : x0;
        const float m = nc > 1 ? (x0 + x1) * 0.5f : x0;
        mono[pos] = m;
        input[0][pos] = x0;
        input[1][pos] = nc > 1 ? x1 : m;

        tracker.push (m, pos);
        // The order matters: the marks need this sample in mono and the tracker's newest result,
        // and a control block here needs both before the voices render.
        marks.process (mono, tracker.latest(), pos);

        // The test is on pos, not i, so control blocks keep their grid however the caller splits
        // its buffers; the mask needs a power of two.
        if ((pos & (controlBlockSize - 1)) == 0)
            controlBlock (params);

        double left = 0.0, right = 0.0;
        for (int k = 0; k < numVoices; ++k)
        {
            const double v = voices[k].renderSample (pos, settings[k], mono, marks);
            left += panL[k] * v;
            right += panR[k] * v;
        }

        leadGain += (leadTarget - leadGain) * c15;
        const double l0 = input[0][pos - latency] * leadGain;
        const double l1 = input[1][pos - latency] * leadGain;
        // Peak level of the two channels' average: it rises at once and falls by the factor
        // levelDecay per sample.
        leadFollower = std::max (leadFollower * levelDecay, std::abs ((l0 + l1) * 0.5));

        channels[0][i] = (float) (left + l0);
        if (nc > 1)
            channels[1][i] = (float) (right + l1);
        ++pos;
    }

    for (int k = 0; k < numVoices; ++k)
        shown.voiceLevel[k].store ((float) voices[k].getLevel(), std::memory_order_relaxed);
    shown.leadLevel.store ((float) leadFollower, std::memory_order_relaxed);
}
} // namespace wender
