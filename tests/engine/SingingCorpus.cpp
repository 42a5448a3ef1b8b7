/*
 * Synthesises sung notes whose true pitch is known at each sample, and measures how well pitch
 * tracking and harmony voices follow them. synthesise returns a Take: the audio, its pitch contour
 * and the stretches of each note that count. scoreTracker feeds a take sample by sample to a
 * tracker and mark placer and compares their answers with the contour, while medianIntervalCents
 * does so for an already rendered voice. Output at time s belongs to input at s minus the latency,
 * and both measurements depend on that shift.
 */
#include "SingingCorpus.h"

#include "voices/HarmonyEngine.h"
#include "Signals.h"
#include "ShownStage.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>

namespace wender::corpus
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// One index picks the same formant in all three arrays: centre and bandwidth in Hz, and a linear
// weight.
struct VowelShape
{
    const char* name;
    double f[4];
    double bw[4];
    double gain[4];
};

constexpr VowelShape vowels[numVowels] {
    { "Ah", { 730, 1090, 2440, 3400 }, { 90, 110, 160, 250 }, { 1.0, 0.5, 0.25, 0.1 } },
    { "Eh", { 530, 1840, 2480, 3500 }, { 80, 110, 160, 250 }, { 1.0, 0.45, 0.25, 0.1 } },
    { "Ee", { 300, 2290, 3010, 3700 }, { 60, 120, 170, 250 }, { 1.0, 0.35, 0.3, 0.1 } },
    { "Oh", { 570, 840, 2410, 3400 }, { 80, 100, 160, 250 }, { 1.0, 0.45, 0.15, 0.08 } },
    { "Oo", { 300, 870, 2240, 3300 }, { 60, 90, 150, 250 }, { 1.0, 0.3, 0.08, 0.05 } },
};

/** The vowel's parallel resonators: (1 - r) / (1 - 2 r cos w0 z^-1 + r^2 z^-2) each, weighted. */
std::complex<double> formantResponse (const VowelShape& v, double f, double rate)
{
    std::complex<double> sum = 0.0;
    const auto z1 = std::polar (1.0, -2.0 * pi * f / rate);
    for (int i = 0; i < 4; ++i)
    {
        // The pole radius comes from the bandwidth: 90 Hz at 48 kHz gives about 0.9941. A positive
        // bandwidth keeps it below 1, so the denominator can't reach zero. Summing complex values
        // keeps the phase between the formants.
        const double r = std::exp (-pi * v.bw[i] / rate);
        const double c = 2.0 * r * std::cos (2.0 * pi * v.f[i] / rate);
        sum += v.gain[i] * (1.0 - r) / (1.0 - c * z1 + r * r * z1 * z1);
    }
    return sum;
}

using test::Resonator;

// Positive when f is the higher: 440 against 220 gives 1200. Both must be above zero, so callers
// test for an unvoiced 0 first.
double centsBetween (double f, double reference) { return 1200.0 * std::log2 (f / reference); }
} // namespace

const char* vowelName (int vowel) { return vowels[std::clamp (vowel, 0, numVowels - 1)].name; }

Take synthesise (const NoteSpec& spec, double rate)
{
    // At 48 kHz, a plain note of 0.5 s has its onset at 4800, its release at 4800 + 960 + 24000 =
    // 29760, its end at 31200 and a total of 45600 samples. A legato take adds a second sustain of
    // 24000 before the release.
    const int pre = (int) std::lround (0.1 * rate);
    const int attack = (int) std::lround (0.02 * rate);
    const int release = (int) std::lround (0.03 * rate);
    const int post = (int) std::lround (0.3 * rate);
    const int sustain = (int) std::lround (spec.seconds * rate);
    const int glide = (int) std::lround (0.04 * rate);
    const int skip = (int) std::lround (0.05 * rate);
    const bool legato = spec.stepRatio != 1.0;

    Take take;
    const int onset = pre;
    const int step = onset + attack + sustain; // legato: the second note begins here
    const int releaseAt = legato ? step + sustain : step;
    const int end = releaseAt + release;
    const int total = end + post;
    // Each entry holds the onset and the counted stretch. Counting starts 50 ms in, past the 20 ms
    // attack or the 40 ms glide, and stops before the release or the next note.
    take.notes.push_back ({ onset, onset + skip, legato ? step : releaseAt });
    if (legato)
        take.notes.push_back ({ step, step + skip, releaseAt });

    // The same spec and rate repeat the same take. Adding or moving a draw changes everything
    // drawn after it.
    std::mt19937 rng (spec.seed);
    std::normal_distribution<double> normal (0.0, 1.0);
    std::uniform_real_distribution<double> uniform (0.0, 1.0);
    const double vibratoPhase = 2.0 * pi * uniform (rng);

    // The sung contour (what the singer aims at), then the envelope.
    take.f0.assign ((size_t) total, 0.0f);
    // The contour and the reported pitch stay 0 outside the note, and the scoring reads a positive
    // pitch as sounding.
    std::vector<double> contour ((size_t) total, 0.0), envelope ((size_t) total, 0.0);
    for (int i = onset; i < end; ++i)
    {
        double base = spec.f0;
        if (legato && i >= step)
        {
            // The glide eases in the exponent, so it is even in cents: halfway through, a ratio of
            // 1.5 has reached 1.5 to the power 0.5, about 1.225.
            const double s = std::min (1.0, (i - step) / (double) glide);
            base *= std::pow (spec.stepRatio, 0.5 * (1.0 - std::cos (pi * s)));
        }
        const double vib = spec.vibratoCents * std::sin (2.0 * pi * spec.vibratoHz * (i - onset) / rate + vibratoPhase);
        contour[(size_t) i] = base * std::pow (2.0, vib / 1200.0);
        take.f0[(size_t) i] = (float) contour[(size_t) i];
        double e = 1.0;
        if (i < onset + attack)
            e = 0.5 * (1.0 - std::cos (pi * (i - onset) / attack));
        else if (i >= releaseAt)
            e = 0.5 * (1.0 + std::cos (pi * (i - releaseAt) / release));
        envelope[(size_t) i] = e;
    }

    // Harmonics of a glottal source falling 6 dB per octave, each through the formant filters
    // (level and phase), the second set h2Db over the first. Each period draws its own length
    // and level when there is jitter and shimmer.
    const auto& vowel = vowels[std::clamp (spec.vowel, 0, numVowels - 1)];
    // The 0.45 limit keeps harmonics below half the sample rate; at 48 kHz the 8000 Hz limit is
    // the lower one.
    const double top = std::min (8000.0, 0.45 * rate);
    // NaN means the second harmonic keeps the level the vowel gives it.
    const double h2Gain = std::isnan (spec.h2Db) ? 1.0 : std::pow (10.0, spec.h2Db / 20.0);
    std::vector<std::complex<double>> coef;
    std::vector<double> voiced ((size_t) total, 0.0), noise ((size_t) total, 0.0);
    // The phase counts cycles from 0 to 1, and the first period is sung without jitter or shimmer.
    double phase = 0.0, periodScale = 1.0, periodLevel = 1.0;
    Resonator breath[4];
    // The open glottis damps the tract: aspiration sees formants twice as wide.
    for (int k = 0; k < 4; ++k)
        breath[k].set (vowel.f[k], 2.0 * vowel.bw[k], rate);
    double lastBreath = 0.0;

    for (int i = onset; i < end; ++i)
    {
        const double f = contour[(size_t) i];
        // The harmonics are recomputed every 32 samples to save work. Counting from the onset
        // makes the first pass fill the coefficients before they are used.
        if (((i - onset) & 31) == 0)
        {
            // A 220 Hz note gets 8000 / 220, so 36 harmonics; a note above the limit still gets
            // its fundamental.
            const int K = std::max (1, (int) (top / f));
            coef.assign ((size_t) K, 0.0);
            std::complex<double> first;
            for (int k = 1; k <= K; ++k)
            {
                const auto v = formantResponse (vowel, k * f, rate) / (double) k;
                coef[(size_t) k - 1] = v;
                if (k == 1)
                    first = v;
            }
            // Only the size is replaced and the formant phase stays. The scaling below treats all
            // harmonics alike, so the ratio to the first survives.
            if (K >= 2 && ! std::isnan (spec.h2Db))
                coef[1] = std::polar (std::abs (first) * h2Gain, std::arg (coef[1]));

            // A singer holds the loudness, whichever harmonics the formants favour: unit power.
            double power = 0.0;
            // Half the squared size is the power of one sine. A lone harmonic of size 2 has power
            // 2 and is scaled to 1.414, which has power 1.
            for (const auto& c : coef)
                power += 0.5 * std::norm (c);
            for (auto& c : coef)
                c /= std::sqrt (power);
        }

        phase += f * periodScale / rate;
        if (phase >= 1.0)
        {
            // Keeping the fraction stops the pitch drifting. New period values are drawn only
            // here: with jitter 0.006, a draw of 1 makes the next period 0.6 % longer. The true
            // contour does not include this.
            phase -= std::floor (phase);
            periodScale = 1.0 / (1.0 + spec.jitter * normal (rng));
            periodLevel = std::pow (10.0, spec.shimmerDb * normal (rng) / 20.0);
        }
        // Multiplying by z each time turns w into the next harmonic's rotation without another
        // sine call. The sum takes the imaginary part of c times w, a sine with the harmonic's
        // level and phase.
        const auto z = std::polar (1.0, 2.0 * pi * phase);
        auto w = z;
        double y = 0.0;
        for (const auto& c : coef)
        {
            y += c.real() * w.imag() + c.imag() * w.real();
            w *= z;
        }
        voiced[(size_t) i] = y * periodLevel * envelope[(size_t) i];

        // Aspiration: noise through the same formants, strongest while the glottis is open, and
        // radiated from the lips like the harmonics (a first difference, +6 dB per octave).
        double n = 0.0;
        // The weight runs from 1.0 at the start of a cycle to 0.2 halfway through.
        const double src = normal (rng) * (0.6 + 0.4 * std::cos (2.0 * pi * phase));
        for (int k = 0; k < 4; ++k)
            n += vowel.gain[k] * breath[k].process (src);
        noise[(size_t) i] = (n - lastBreath) * envelope[(size_t) i];
        // The difference needs the value before the envelope, or the fades would leak into it.
        lastBreath = n;
    }

    double voicedEnergy = 0.0, noiseEnergy = 0.0;
    for (int i = onset; i < end; ++i)
    {
        voicedEnergy += voiced[(size_t) i] * voiced[(size_t) i];
        noiseEnergy += noise[(size_t) i] * noise[(size_t) i];
    }
    // Matches the noise energy to the voice over the whole note, then applies the breath level:
    // -20 dB leaves the noise at a tenth of the voice's RMS.
    const double noiseGain =
        noiseEnergy > 0.0 ? std::sqrt (voicedEnergy / noiseEnergy) * std::pow (10.0, spec.breathDb / 20.0) : 0.0;
    // The small floor avoids dividing by zero. Noise is mixed in before the peak is taken, so the
    // finished audio reaches exactly the requested peak.
    double peak = 1e-12;
    for (int i = onset; i < end; ++i)
    {
        voiced[(size_t) i] += noiseGain * noise[(size_t) i];
        peak = std::max (peak, std::abs (voiced[(size_t) i]));
    }
    take.audio.assign ((size_t) total, 0.0f);
    for (int i = 0; i < total; ++i)
        take.audio[(size_t) i] = (float) (voiced[(size_t) i] * spec.peak / peak);
    return take;
}

// Counts are summed, not averaged, so longer takes weigh more in ratios worked out later. The lock
// times are kept one by one, including the -1 of a note that didn't lock.
void TrackerScore::add (const TrackerScore& o)
{
    voicedFrames += o.voicedFrames;
    reportedVoiced += o.reportedVoiced;
    within20 += o.within20;
    octaveErrors += o.octaveErrors;
    outOfRangeFrames += o.outOfRangeFrames;
    outOfRangeOk += o.outOfRangeOk;
    worstCents = std::max (worstCents, o.worstCents);
    lockMs.insert (lockMs.end(), o.lockMs.begin(), o.lockMs.end());
    marks += o.marks;
    marksOk += o.marksOk;
}

namespace
{
/** Feeds a tracker and mark placer as the harmony engine does; sized once per sample rate and range. */
struct Rig
{
    Rig (double r, int inputRange) : rate (r), range (inputRange)
    {
        // This engine exists only to tell the latency for the rate and range; the range must be
        // set before it is asked.
        test::ShownHarmony h;
        h.prepare (rate);
        h.setInputRange (range);
        latency = h.getLatencySamples();
        mono.allocate (SampleRing::sizeFor (rate));
        tracker.prepare (rate);
        tracker.setRange (lowestVoicedIn (range), highestVoicedIn (range));
        marks.prepare (rate, h.getLatencySamples());
        marks.setRange (longestPeriodFor (rate, range), latency);
    }
    double rate;
    int range;
    int latency = 0;
    SampleRing mono;
    PitchTracker tracker;
    PitchMarks marks;
};
} // namespace

// The range indexes the table directly, so callers must pass a valid one.
double lowestVoicedIn (int range) { return inputRanges[range].lowestHz; }
double highestVoicedIn (int range) { return inputRanges[range].highestHz; }

TrackerScore scoreTracker (const Take& take, double rate, int range)
{
    // Rigs are kept per thread and reused, so threads don't share tracker state. The pointers stay
    // good when the vector grows because each rig is allocated separately.
    thread_local std::vector<std::unique_ptr<Rig>> rigs;
    Rig* rig = nullptr;
    for (auto& r : rigs)
        if (r->rate == rate && r->range == range)
            rig = r.get();
    if (rig == nullptr)
    {
        rigs.push_back (std::make_unique<Rig> (rate, range));
        rig = rigs.back().get();
    }
    const double lowest = lowestVoicedIn (range), highest = highestVoicedIn (range);
    const auto inRange = [lowest, highest] (double f) { return f >= lowest && f <= highest; };
    // All three must be cleared, or the previous take's samples, pitches and marks would count
    // towards this one.
    rig->mono.clear();
    rig->tracker.reset();
    rig->marks.reset();

    TrackerScore score;
    const int L = rig->latency;
    const int n = (int) take.audio.size();
    const int lockHold = (int) std::lround (0.02 * rate);
    // Gives the note that holds moment t, or -1. Lock timing starts at the onset, while marks are
    // judged only in the counted stretch.
    const auto noteAt = [&] (std::int64_t t, bool fromOnset) -> int {
        for (size_t k = 0; k < take.notes.size(); ++k)
            if (t >= (fromOnset ? take.notes[k].onset : take.notes[k].countFrom) && t < take.notes[k].countTo)
                return (int) k;
        return -1;
    };

    // The lookup bridges unvoiced stretches of up to 40 ms on purpose, so an excursion out of the
    // range (a deep vibrato at its edge) is judged only where it is further than that from any
    // in-range moment.
    const int bridge = (int) std::lround (0.04 * rate);
    std::vector<int> farFromRange ((size_t) n, 0);
    {
        // The far-off start values make everything before the first in-range moment, and in the
        // second pass after the last, count as far. At 48 kHz, with in-range pitch ending at 10000
        // and returning at 16000, samples 11921 to 14079 are far.
        int last = -1000000;
        for (int i = 0; i < n; ++i)
        {
            if (take.f0[(size_t) i] > 0.0f && inRange (take.f0[(size_t) i]))
                last = i;
            farFromRange[(size_t) i] = i - last > bridge;
        }
        last = 1000000000;
        for (int i = n - 1; i >= 0; --i)
        {
            if (take.f0[(size_t) i] > 0.0f && inRange (take.f0[(size_t) i]))
                last = i;
            farFromRange[(size_t) i] = farFromRange[(size_t) i] && last - i > bridge;
        }
    }

    // The first holds when the present run of right answers began, the second the lock time in ms;
    // -1 means none yet.
    std::vector<std::int64_t> lockStart (take.notes.size(), -1);
    std::vector<double> lock (take.notes.size(), -1.0);
    std::int64_t marksSeen = 0;
    for (std::int64_t pos = 0; pos < n; ++pos)
    {
        const float x = take.audio[(size_t) pos];
        // The order matters: the sample goes into the ring and the tracker first, so the marks
        // work from both as they stand at this position.
        rig->mono[pos] = x;
        rig->tracker.push (x, pos);
        rig->marks.process (rig->mono, rig->tracker.latest(), pos);

        // Every new mark in a scored stretch of an in-range note: is its period the true one?
        for (; marksSeen < rig->marks.count(); ++marksSeen)
        {
            // Turns an oldest-first count into a newest-first index: with 10 marks and 7 seen, the
            // next is 2 back from the newest.
            const int back = (int) (rig->marks.count() - 1 - marksSeen);
            if (back > 1000)
                continue;
            const auto& m = rig->marks.fromNewest (back);
            if (m.period < 1 || noteAt (m.position - m.period, false) < 0 || noteAt (m.position, false) < 0)
                continue;
            // Averaging the logarithms gives the geometric mean pitch over the mark's period, so
            // vibrato weighs evenly in cents.
            double logSum = 0.0;
            for (std::int64_t j = m.position - m.period; j < m.position; ++j)
                logSum += std::log (take.f0[(size_t) j]);
            const double truth = std::exp (logSum / m.period);
            if (! inRange (truth))
                continue;
            const double truePeriod = rate / truth;
            ++score.marks;
            // The tolerance is 3 % but at least 1.5 samples, which takes over below 50 samples: a
            // 1000 Hz period at 48 kHz is 48 samples, and 3 % of it only 1.44.
            if (std::abs (m.period - truePeriod) <= std::max (1.5, 0.03 * truePeriod))
                ++score.marksOk;
        }

        if ((pos & 31) != 0 || pos < L)
            continue;
        // The answer for moment t is read once t + L samples are in, the delay the harmony engine
        // works with.
        const std::int64_t t = pos - L;
        const int k = noteAt (t, true);
        if (k < 0)
            continue;
        const double truth = take.f0[(size_t) t];
        const double reported = rig->tracker.lookup (t).pitch;
        const double err = reported > 0.0 ? centsBetween (reported, truth) : 0.0;
        const bool right = reported > 0.0 && std::abs (err) <= 20.0;

        if (lock[(size_t) k] < 0.0 && inRange (truth))
        {
            // One wrong or missing answer restarts the run, which must last 20 ms. The lock time
            // is the start of the run: at 48 kHz, right from 960 samples after the onset gives 20
            // ms, not 40.
            if (! right)
                lockStart[(size_t) k] = -1;
            else if (lockStart[(size_t) k] < 0)
                lockStart[(size_t) k] = t;
            if (lockStart[(size_t) k] >= 0 && t - lockStart[(size_t) k] >= lockHold)
                lock[(size_t) k] = 1000.0 * (double) (lockStart[(size_t) k] - take.notes[(size_t) k].onset) / rate;
        }

        // Within 20 cents of a range limit either answer is right: the tracker's own estimate
        // decides, and it is only that accurate.
        const bool nearEdge =
            std::abs (centsBetween (truth, lowest)) < 20.0 || std::abs (centsBetween (truth, highest)) < 20.0;
        if (t < take.notes[(size_t) k].countFrom || nearEdge)
            continue;
        if (inRange (truth))
        {
            // Missed frames count here but not below, so the gap between the two counts shows
            // dropouts, and the error figures cover only reported pitches.
            ++score.voicedFrames;
            if (reported > 0.0)
            {
                ++score.reportedVoiced;
                score.within20 += right ? 1 : 0;
                score.octaveErrors += std::abs (err) > 600.0 ? 1 : 0;
                score.worstCents = std::max (score.worstCents, std::abs (err));
            }
        }
        else if (farFromRange[(size_t) t])
        {
            ++score.outOfRangeFrames;
            score.outOfRangeOk += reported <= 0.0 ? 1 : 0;
        }
    }
    // A note whose pitch is out of range as counting starts isn't expected to lock and gets no
    // entry.
    for (size_t k = 0; k < take.notes.size(); ++k)
        if (inRange (take.f0[(size_t) take.notes[k].countFrom]))
            score.lockMs.push_back (lock[k]);
    return score;
}

double medianIntervalCents (const std::vector<float>& voice, const Take& take, double rate, int latency, int note,
                            double expectedSemitones)
{
    const auto& span = take.notes[(size_t) note];
    std::vector<double> errors;
    int frames = 0;
    const int hop = (int) std::lround (0.005 * rate);
    for (int s = span.countFrom + latency;; s += hop)
    {
        // The window covers the input moment s - latency onwards; the truth is averaged over the
        // stretch the estimator compares (window plus one period).
        const double expected = take.f0[(size_t) (s - latency)] * std::pow (2.0, expectedSemitones / 12.0);
        const int period = (int) std::ceil (rate / expected);
        // The window holds at least 2.5 periods, which exceeds 20 ms below 125 Hz: at 100 Hz it is
        // 25 ms.
        const int length = std::max ((int) std::lround (0.02 * rate), (int) std::lround (2.5 * rate / expected));
        // The spare two periods keep the window and the truth averaged below inside the counted
        // stretch; this is also how the loop ends.
        if (s - latency + length + 2 * period >= span.countTo)
            break;
        ++frames;
        // The search reaches a factor of 1.5 each way, so an estimate an octave off can't be
        // returned as a match.
        const double f = test::estimatePitch (voice, rate, s, length, expected / 1.5, expected * 1.5);
        if (f <= 0.0)
            continue;
        double logSum = 0.0;
        const int n = length + period;
        for (int j = 0; j < n; ++j)
            logSum += std::log2 (take.f0[(size_t) (s - latency + j)]);
        const double truthCents = 1200.0 * logSum / n;
        // Both pitches are in cents above 1 Hz, so that reference cancels and only the deviation
        // from the wanted interval remains.
        errors.push_back (1200.0 * std::log2 (f) - truthCents - 100.0 * expectedSemitones);
    }
    // Too few estimates give NaN instead of a flattering median: 4 pitches from 10 frames fail, 5
    // pass. A note too short for one window also ends here.
    if (errors.empty() || (int) errors.size() * 2 < frames)
        return std::numeric_limits<double>::quiet_NaN();
    // Only the middle element needs its sorted place; with an even count it is the upper of the
    // two.
    std::nth_element (errors.begin(), errors.begin() + (long) errors.size() / 2, errors.end());
    return errors[errors.size() / 2];
}

std::string describe (const NoteSpec& spec)
{
    char text[160];
    char h2[32];
    if (std::isnan (spec.h2Db))
        std::snprintf (h2, sizeof (h2), "H2 natural");
    else
        std::snprintf (h2, sizeof (h2), "H2 %+.0f dB", spec.h2Db);
    // Reads like "220.0 Hz Ah H2 natural vib 0 c rough step up". Jitter alone decides "rough", and
    // a ratio of 1 names no step.
    std::snprintf (text, sizeof (text), "%.1f Hz %s %s vib %.0f c%s%s", spec.f0, vowelName (spec.vowel), h2,
                   spec.vibratoCents, spec.jitter > 0.0 ? " rough" : "",
                   spec.stepRatio != 1.0 ? (spec.stepRatio > 1.0 ? " step up" : " step down") : "");
    return text;
}
} // namespace wender::corpus
