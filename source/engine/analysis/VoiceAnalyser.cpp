/*
 * Runs the lead through frame analysis and band enhancement in place, one sample at a time, and
 * publishes the results for display. Each sample goes to the analyser first, as the mean of the
 * two channels in stereo, and is then split, given a control update if one is due, and recombined.
 * The update reads whatever the latest frame left behind, so several updates can share one frame.
 * Formants and voicing are published at control updates, band activities once per block.
 */
#include "analysis/VoiceAnalyser.h"

#include "analysis/VowelClass.h"
#include "dsp/Double4.h"
#include "dsp/SimdPath.h"

#include <algorithm>

namespace wender
{
namespace
{
/** Both channels through the crossover and the equaliser side by side. */
template <typename Publish>
WENDER_LOOP_BODY void stereoLoop (FrameAnalyser& frames, Enhancer& enhancer, std::atomic<double>& frameLevel,
                                  float* left, float* right, int numSamples, const Publish& publish) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const double l = left[i], r = right[i];
        double sum = 0.0;
        sum += l;
        sum += r;
        // The level is stored when a frame has just run. Relaxed order is enough because no other
        // data is published through this value.
        if (frames.push ((float) (sum / 2)))
            frameLevel.store (frames.rms, std::memory_order_relaxed);

        double in[2] { l, r };
        enhancer.splitStereo (Double2::load (in));
        // updateDue advances its counter, so it must be called exactly once per sample. An update
        // here, between split and combine, already shapes the current sample, and its spacing
        // doesn't depend on the block size.
        if (enhancer.updateDue())
        {
            enhancer.update (frames);
            publish();
        }
        double out[2];
        enhancer.combineStereo().store (out);
        left[i] = (float) out[0];
        right[i] = (float) out[1];
    }
}

#if WENDER_HAS_AVX2_PATH
// The same loop in AVX encoding: no fused operations, so the same results.
template <typename Publish>
WENDER_AVX2_KERNEL void stereoLoopAvx2 (FrameAnalyser& frames, Enhancer& enhancer, std::atomic<double>& frameLevel,
                                        float* left, float* right, int numSamples, const Publish& publish) noexcept
{
    stereoLoop (frames, enhancer, frameLevel, left, right, numSamples, publish);
}
#endif
} // namespace

void VoiceAnalyser::prepare (double sampleRate)
{
    // This call allocates its tables, so prepare belongs outside the audio callback.
    frames.prepare (sampleRate);
    enhancer.prepare (sampleRate);
    reset();
}

void VoiceAnalyser::reset() noexcept
{
    frames.reset();
    enhancer.reset();
    // The same neutral formants that the tracker returns to on reset, so the display doesn't keep
    // showing the previous voice.
    shown.formantF1.store (500.0f);
    shown.formantF2.store (1500.0f);
    shown.formantF3.store (2500.0f);
}

void VoiceAnalyser::process (float* const* channels, int numChannels, int numSamples,
                             const EnhanceSettings& settings) noexcept
{
    // The limit matches the enhancer's per-channel state. With no channels, the return comes
    // before beginBlock and leaves the settings and display values alone.
    numChannels = std::min (numChannels, Enhancer::maxChannels);
    if (numChannels <= 0)
        return;

    enhancer.beginBlock (settings.vowel, settings.consonant, settings.enunciate);

    if (numChannels == 2)
        processStereo (channels[0], channels[1], numSamples);
    else
        processMono (channels[0], numSamples);

    // Read after the loop, so these are the gains times the band envelopes at the block's last
    // sample.
    shown.vowelActivity.store ((float) enhancer.vowelActivity());
    shown.consonantActivity.store ((float) enhancer.consonantActivity());
}

void VoiceAnalyser::processMono (float* samples, int numSamples) noexcept
{
    double in[1], out[1];
    for (int i = 0; i < numSamples; ++i)
    {
        in[0] = samples[i];
        double sum = 0.0;
        sum += in[0];
        if (frames.push ((float) sum))
            shown.frameLevel.store (frames.rms, std::memory_order_relaxed);

        enhancer.split (in, 1);
        if (enhancer.updateDue())
        {
            enhancer.update (frames);
            publish();
        }
        enhancer.combine (out, 1);
        samples[i] = (float) out[0];
    }
}

void VoiceAnalyser::processStereo (float* left, float* right, int numSamples) noexcept
{
    // The loop is a free function template, so publish reaches it as a callable. It captures this
    // and is used only during the call.
    const auto publishNow = [this] { publish(); };
#if WENDER_HAS_AVX2_PATH
    if (simd::avx2Active())
        return stereoLoopAvx2 (frames, enhancer, shown.frameLevel, left, right, numSamples, publishNow);
#endif
    stereoLoop (frames, enhancer, shown.frameLevel, left, right, numSamples, publishNow);
}

void VoiceAnalyser::publish() noexcept
{
    shown.formantF1.store ((float) enhancer.displayFormant (0));
    shown.formantF2.store ((float) enhancer.displayFormant (1));
    shown.formantF3.store ((float) enhancer.displayFormant (2));
    shown.mouthF1.store ((float) enhancer.mouthFormant (0));
    shown.mouthF2.store ((float) enhancer.mouthFormant (1));
    shown.voicedness.store ((float) enhancer.getVoicedness());
    shown.consonance.store ((float) enhancer.getConsonance());

    const auto& tracker = frames.getTracker();
    // The vowel is classed from the tracker's smoothed F1 and F2, not from the enhancer's display
    // formants, and holds while unvoiced frames leave the tracker untouched. The index is scaled
    // in steps of 0.25: index 2 is shown as 0.5.
    shown.vowelIndex.store ((float) nearestVowel (tracker.smoothed (0), tracker.smoothed (1)) * 0.25f);
}
} // namespace wender
