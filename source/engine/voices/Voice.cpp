/*
 * Renders one harmony voice on two clocks. Once per control block, controlBlock settles the
 * voice's delay, looks up the lead pitch and note for that delayed moment, and leaves a pitch
 * ratio and a fade target. Per sample, renderSample in the header lets placeGrain add windowed
 * stretches of the lead to the voice's ring ahead of the read position, then reads and zeroes one
 * slot. The two halves meet in offset, ratio, fadeTarget and grainWait. prepare must run first,
 * because it allocates the ring and sets the coefficients that reset leaves alone.
 */
#include "voices/Voice.h"

#include "dsp/Double2.h"
#include "dsp/OnePole.h"
#include "dsp/Double4.h"
#include "dsp/SimdPath.h"

#include <algorithm>
#include <cmath>

namespace wender
{
namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double timingSpread[numVoices] { 2.0, 4.0, 4.0, 5.0 };  // ms
constexpr double timingBase[numVoices] { 8.0, 12.0, 16.0, 20.0 }; // ms
// Scaled by humanize in noteChange; voice 0 has no hold, so it takes a new note at once.
constexpr double holdMs[numVoices] { 0.0, 8.0, 4.0, 12.0 };
constexpr double rateSpread[numVoices] { -0.07, 0.05, -0.03, 0.09 };
constexpr double depthSpread[numVoices] { 0.1, -0.15, 0.2, -0.05 };
// Fixed seeds, restored by reset, make a voice repeat the same drift and timing draws after a
// reset.
constexpr std::uint64_t driftSeeds[numVoices] { 1234, 1311, 1388, 1465 };
constexpr std::uint64_t timingSeeds[numVoices] { 9001, 9032, 9063, 9094 };
} // namespace

void Voice::prepare (int voiceIndex, double rate, int ringSize, int latencySamples)
{
    index = voiceIndex;
    sampleRate = rate;
    latency = latencySamples;
    c15 = onePoleCoefficient (0.015, rate);
    fadeFall = onePoleCoefficient (0.004, rate);
    levelDecay = onePoleDecay (0.06, rate);
    // Stepped once per control block, not per sample, hence the extra block size argument.
    timingCoef = onePoleCoefficient (0.3, rate, controlBlockSize);
    // 25 ms counted in control blocks, rounded up: at 48 kHz 1200 / 32 = 37.5 gives 38.
    unvoicedLimit = (int) std::ceil (0.025 * rate / controlBlockSize);
    ring.allocate (ringSize);
    reset();
}

void Voice::reset() noexcept
{
    ring.clear();
    synthesisMark = -1.0;
    furthestWritten = -1;
    // No mark count matches -1, so the next placeGrain searches afresh instead of trusting the
    // kept result.
    searchedCount = -1;
    grainWait = noWait;
    gain = 0.0;
    fade = fadeTarget = 1.0;
    level = 0.0;
    ratio = 1.0;
    smoothedTarget = 0.0;
    haveTarget = false;
    currentNote = pendingNote = -1;
    holdLeft = 0;
    stretchIndex = 0;
    lastInterval = 0.0;
    unvoicedCount = 0;
    lastUsedEntry = -1;
    driftGen.seed (driftSeeds[index]);
    timingGen.seed (timingSeeds[index]);
    driftTarget = drift = 0.0;
    driftCountdown = 0;
    vibratoPhase = 0.0;
    offsetTarget = offset = timingDraw = 0.0;
    timingCountdown = 0;
    // Stands in for the lead's note until the first voiced lookup.
    lastLeadNote = 60.0;
}

// Only the grain scheduling starts over; gain, note, glide and random state carry on. The kept
// search must go because its bound was computed with the old latency.
void Voice::restart (std::int64_t now, int latencySamples) noexcept
{
    latency = latencySamples;
    clearRing (now);
    synthesisMark = -1.0;
    searchedCount = -1;
    grainWait = noWait;
}

void Voice::timing (const EngineParams& p) noexcept
{
    offsetTarget = 0.0;
    if (p.humanize > 0.25f)
    {
        // Maps humanize from 0.25..1 to 0..1; at or below 0.25 the target offset stays 0 and the
        // countdown stands still.
        const double h = (p.humanize - 0.25) / 0.75;
        if (--timingCountdown < 1)
        {
            const double u = timingGen.next();
            const double u2 = timingGen.next();
            timingDraw = 2.0 * std::min (u, 0.99999988) - 1.0;
            // A draw lasts 0.3 s plus up to half a second: u2 = 0.5 at 48 kHz gives 0.55 s, or 825
            // blocks.
            timingCountdown = (int) std::lround (sampleRate * (0.5 * u2 + 0.3) / controlBlockSize);
        }
        const double ms = std::min (25.0, (timingDraw + timingSpread[index]) * h + timingBase[index]);
        offsetTarget = ms * sampleRate / 1000.0;
    }
    // A practically silent voice can jump to its new delay unheard; a sounding one glides there,
    // as a jump would shift its read position in the lead abruptly.
    if (gain <= 1e-4)
        offset = offsetTarget;
    else
        offset += (offsetTarget - offset) * timingCoef;
}

// Returns the note to sing now. A changed note first waits as pendingNote until its hold runs out,
// so a short flicker back to the current note never sounds. Without a follower, on the first note
// or on a re-articulation, the new note is taken without a hold.
double Voice::noteChange (const VoiceBlock& block, double resolvedNote, bool rearticulate) noexcept
{
    const int resolved = (int) resolvedNote;
    if (! block.followerActive || currentNote < 0 || rearticulate)
    {
        currentNote = resolved;
        pendingNote = -1;
        stretchIndex = 0;
        return currentNote;
    }
    if (resolved == currentNote)
    {
        pendingNote = -1;
        return currentNote;
    }
    if (resolved != pendingNote)
    {
        // Another change during the hold starts the hold again. At humanize 1 and 48 kHz, voice 3
        // waits 12 ms = 576 samples, so the old note is returned for 18 more blocks.
        pendingNote = resolved;
        holdLeft = (int) std::lround (block.params->humanize * holdMs[index] * 0.001 * sampleRate / controlBlockSize);
    }
    if (holdLeft > 0)
    {
        --holdLeft;
        return currentNote;
    }
    const int jump = std::abs (pendingNote - currentNote);
    // Larger jumps pick a slower glide: 2 semitones use index 0, 5 use index 1 and 6 or more use
    // index 2.
    stretchIndex = jump <= 2 ? 0 : (jump < 6 ? 1 : 2);
    currentNote = pendingNote;
    pendingNote = -1;
    return currentNote;
}

void Voice::controlBlock (const VoiceBlock& block) noexcept
{
    const auto& p = *block.params;
    timing (p);
    grainWait = noWait; // the offset may have moved

    const std::int64_t back = offset >= 1.0 ? std::llround (offset) : 0;
    const auto lead = block.tracker->lookup (block.position - latency - back);
    const bool voiced = lead.pitch > 0.0;
    if (voiced)
        lastLeadNote = 12.0 * std::log2 (lead.pitch / 440.0) + 69.0;
    // Through unvoiced stretches this stays at the last voiced note.
    const double n = lastLeadNote;

    // The note meant for this voice's (possibly late) moment.
    const std::int64_t entry =
        block.blockIndex - std::min ((std::int64_t) (offset / controlBlockSize), (std::int64_t) 511);
    // This block's note is the fallback when the delayed entry predates the first block or holds
    // no note for this voice.
    int resolved = block.resolved[index];
    bool rearticulate = false;
    if (entry >= 0)
    {
        const auto& e = block.history->at (entry);
        if (e.note[index] >= 0)
            resolved = e.note[index];
        // When the offset shrinks, entry can advance by several blocks at once; scanning from the
        // last one used keeps a re-articulation in between from being lost.
        const std::int64_t first = std::max ({ lastUsedEntry + 1, entry - 511, (std::int64_t) 0 });
        for (std::int64_t i = first; i <= entry && ! rearticulate; ++i)
            rearticulate = block.history->at (i).rearticulate;
        lastUsedEntry = entry;
    }

    const double current = noteChange (block, resolved, rearticulate);

    double target = n;
    switch (p.mode)
    {
        case midiMode:
            // Keeps half of the lead's deviation from its nearest semitone: a lead at 60.2 over a
            // held 64 gives 64.1. Voices beyond the held notes follow the lead itself.
            target = index < p.heldCount ? p.heldNotes[index] + 0.5 * (n - std::round (n)) : n;
            break;
        case fixedMode:
            target = n + p.interval[index];
            break;
        default:
            target = current + 0.7 * (n - std::round (n));
            break;
    }

    // Fixed intervals follow the lead directly, since a glide would lag behind it. The first
    // target and a re-articulation also jump.
    if (p.mode != fixedMode && ! rearticulate && haveTarget)
        smoothedTarget += (target - smoothedTarget) * block.glideCoef[stretchIndex];
    else
        smoothedTarget = target;
    haveTarget = true;

    if (--driftCountdown < 1)
    {
        const double u = driftGen.next();
        const double u2 = driftGen.next();
        driftTarget = p.humanize * (2.0 * u - 1.0) * 14.0;
        // Lasts at least 200 blocks; the slow smoothing below turns the steps between targets into
        // a wander.
        driftCountdown = 200 + (int) std::floor (u2 * 500.0);
    }
    drift += 0.01 * (driftTarget - drift);

    vibratoPhase += (1.0 + p.humanize * rateSpread[index]) * p.vibratoRateHz * twoPi * controlBlockSize / sampleRate;
    if (vibratoPhase > twoPi)
        vibratoPhase -= twoPi;
    const double cents = p.detuneCents[index]
                         + (1.0 + p.humanize * depthSpread[index]) * p.vibrato * std::sin (vibratoPhase) * 45.0 + drift;
    const double finalNote = smoothedTarget + cents / 100.0;

    if (voiced)
    {
        // Stored as an interval from the lead, not as a note, so ratio keeps its last voiced value
        // while the lead has no pitch.
        lastInterval = finalNote - n;
        unvoicedCount = 0;
    }
    else
    {
        unvoicedCount = std::min (unvoicedCount + 1, unvoicedLimit);
    }
    // Limits the shift to two octaves either way.
    ratio = std::clamp (std::exp2 (lastInterval / 12.0), 0.25, 4.0);
    fadeTarget = unvoicedCount < unvoicedLimit ? 1.0 : 0.355;
}

void Voice::clearRing (std::int64_t from) noexcept
{
    // Everything a grain wrote ahead must go, or it plays when the voice restarts.
    const std::int64_t last = std::min (furthestWritten, from + ring.size() - 1);
    for (std::int64_t j = from; j <= last; ++j)
        ring[j] = 0.0f;
    furthestWritten = -1;
}

namespace
{
WENDER_LOOP_BODY void addGrainLoop (SampleRing& ring, const SampleRing& mono, std::int64_t j0, std::int64_t j1,
                                    double theta0, double step, double src, double phi, double gain) noexcept
{
    // ring[j] += mono(src) x (1 + cos theta) x gain for j = j0..j1, src and theta stepping on by
    // phi and step. The cosine runs as two rotations of twice the step, one for even and one
    // for odd offsets, side by side: one rotation would chain every sample to the one before.
    float* const out = ring.raw();
    const std::int64_t outMask = ring.indexMask();
    const float* const in = mono.raw();
    const std::int64_t inMask = mono.indexMask();

    double c = std::cos (theta0), sn = std::sin (theta0);
    const double cd = std::cos (step), sd = std::sin (step);
    std::int64_t j = j0;
    if (j1 > j0)
    {
        // The second lane starts one step further on, by the angle-sum formulas; both then turn by
        // two steps per pass.
        auto cs = Double2::pair (c, c * cd - sn * sd), ss = Double2::pair (sn, sn * cd + c * sd);
        const auto cd2 = Double2::broadcast (std::cos (2.0 * step)), sd2 = Double2::broadcast (std::sin (2.0 * step));
        const auto one = Double2::broadcast (1.0), g = Double2::broadcast (gain);
        for (; j < j1; j += 2)
        {
            const double s0 = src;
            const double s1 = src + phi;
            src = s1 + phi;
            const auto v =
                Double2::pair (SampleRing::read (in, inMask, s0), SampleRing::read (in, inMask, s1)) * (one + cs) * g;
            // A two-float write at the last slot would run past the buffer, so that pair is split
            // and its second half wraps to slot 0.
            if ((j & outMask) != outMask)
            {
                v.addToFloats (out + (j & outMask));
            }
            else
            {
                out[j & outMask] += (float) v.low();
                out[(j + 1) & outMask] += (float) v.high();
            }
            const auto nc = cs * cd2 - ss * sd2;
            ss = ss * cd2 + cs * sd2;
            cs = nc;
        }
        c = cs.low();
    }
    // An odd count leaves one sample: for 10..14 the pairs end at 13 and 14 is added here, with c
    // already at its angle.
    if (j == j1)
        out[j & outMask] += (float) (SampleRing::read (in, inMask, src) * (1.0 + c) * gain);
}

#if WENDER_HAS_AVX2_PATH
// The same loop in AVX encoding: no fused operations, so the same results.
WENDER_AVX2_KERNEL void addGrainAvx2 (SampleRing& ring, const SampleRing& mono, std::int64_t j0, std::int64_t j1,
                                      double theta0, double step, double src, double phi, double gain) noexcept
{
    addGrainLoop (ring, mono, j0, j1, theta0, step, src, phi, gain);
}
#endif
} // namespace

void Voice::addGrain (SampleRing& ring, const SampleRing& mono, std::int64_t j0, std::int64_t j1, double theta0,
                      double step, double src, double phi, double gain) noexcept
{
#if WENDER_HAS_AVX2_PATH
    if (simd::avx2Active())
        return addGrainAvx2 (ring, mono, j0, j1, theta0, step, src, phi, gain);
#endif
    addGrainLoop (ring, mono, j0, j1, theta0, step, src, phi, gain);
}

void Voice::analysisMark (const PitchMarks& marks, std::int64_t bound, std::int64_t& analysis, int& period) noexcept
{
    // The grain's spacing takes the period that starts at the mark, the one its later half
    // copies: the period ending there is a period older and a vibrato would be followed late.
    PitchMark m;
    int following = 0;
    if (marks.newestAtOrBefore (bound, m, &following))
    {
        analysis = m.position;
        // The mark's own period serves when none follows it yet, and the default when that is
        // missing too.
        period = following >= 1 ? following : (m.period >= 1 ? m.period : marks.getDefaultPeriod());
    }
    else
    {
        // With no mark at or before bound, bound itself acts as the mark.
        analysis = bound;
        period = marks.getDefaultPeriod();
    }
}

void Voice::placeGrain (std::int64_t now, const VoiceSampleSettings& s, const SampleRing& mono,
                        const PitchMarks& marks) noexcept
{
    const double phi = s.throatFactor;
    // Windows of half length Pa / phi spaced Pa / ratio apart add up to ratio / phi, which this
    // cancels: ratio 2 with phi 1 gives 0.5.
    const double amp = std::clamp (phi / ratio, 0.15, 2.0);
    grainWait = noWait;

    // Several grains can be due at one sample, as when a voice starts with a high ratio. If eight
    // do not suffice, grainWait is still noWait and the next sample goes on.
    for (int grains = 0; grains < 8; ++grains)
    {
        // The analysis mark lies L (plus timing offset) behind the synthesis mark, and never so
        // close to now that the grain would read input that has not arrived yet.
        // Most samples place no grain; the search for the same mark, offset and marks is kept.
        if (synthesisMark != searchedMark || offset != searchedOffset || marks.count() != searchedCount)
        {
            searchedMark = synthesisMark;
            searchedOffset = offset;
            searchedCount = marks.count();
            searchedBound = (std::int64_t) std::floor (std::floor (synthesisMark) - (latency + offset));
            analysisMark (marks, searchedBound, searchedAnalysis, searchedPeriod);
        }
        std::int64_t bound = searchedBound;
        std::int64_t analysis = searchedAnalysis;
        int Pa = searchedPeriod;
        bool searchSafe = false;
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            if (attempt > 0)
                analysisMark (marks, bound, analysis, Pa);
            // The grain reads up to Pa past its mark, so this keeps the furthest read position at
            // now - 2. An earlier mark may have a longer period and fail again, hence the retries;
            // after the last one, analysis simply sits at the limit for its Pa.
            const std::int64_t safe = now - Pa - 2;
            if (analysis <= safe)
            {
                searchSafe = attempt == 0;
                break;
            }
            bound = safe;
            analysis = safe;
        }

        // Each grain is two analysis periods of the lead, time-scaled by the throat factor and
        // spaced at the synthesis period; amp makes the overlapping windows sum to one.
        const double Ps = Pa / ratio;
        const double halfLength = Pa / phi;
        if (synthesisMark - halfLength > (double) now)
        {
            // The kept search stays safe as now advances, so until the window start (or a new
            // mark, offset or throat) every call would end here: grainDue answers alone.
            if (searchSafe)
            {
                grainWait = (std::int64_t) std::ceil (synthesisMark - halfLength);
                searchedPhi = phi;
            }
            return;
        }

        // Slots before now have already been played; writing there would sound one ring length
        // later. The slot at now is still unread, because renderSample places grains before
        // reading.
        const std::int64_t j0 = std::max ((std::int64_t) std::ceil (synthesisMark - halfLength), now);
        const std::int64_t j1 = (std::int64_t) std::floor (synthesisMark + halfLength);
        const double step = M_PI / halfLength;
        const double fromMark = (double) j0 - synthesisMark;
        // fromMark is negative before the mark, so the window angle runs from about -pi to pi and
        // peaks at the mark, where the source position equals analysis. The 0.5 completes the Hann
        // window.
        addGrain (ring, mono, j0, j1, fromMark * step, step, (double) analysis + fromMark * phi, phi, 0.5 * amp);
        furthestWritten = std::max (furthestWritten, j1);
        synthesisMark += Ps;
    }
}

} // namespace wender
