/*
 * Runs the enhancer over the audio in place while analysing a mono mix of the same input, and
 * publishes the results through atomics. Each sample goes to the frame analyser first, then
 * through the enhancer's split, a control update when one is due, and combine. Formants are
 * published at those updates, the two activity values once a block.
 */
#include "VoiceAnalyser.h"

#include "VowelClass.h"

#include <algorithm>

namespace wender
{
void VoiceAnalyser::prepare (double sampleRate)
{
    frames.prepare (sampleRate);
    enhancer.prepare (sampleRate);
    reset();
}

void VoiceAnalyser::reset() noexcept
{
    frames.reset();
    enhancer.reset();
    // The same neutral formants the enhancer resets to, so the display agrees with it before the
    // first update.
    formantF1.store (500.0f);
    formantF2.store (1500.0f);
    formantF3.store (2500.0f);
}

void VoiceAnalyser::process (float* const* channels, int numChannels, int numSamples, const EnhanceSettings& settings) noexcept
{
    numChannels = std::min (numChannels, Enhancer::maxChannels);
    // Also guards the division by numChannels in the mono mix.
    if (numChannels <= 0)
        return;

    // Must precede the first split: after a reset, this is where the crossover gets its
    // coefficients.
    enhancer.beginBlock (settings.vowel, settings.consonant, settings.enunciate);

    double in[Enhancer::maxChannels] {}, out[Enhancer::maxChannels] {};
    for (int i = 0; i < numSamples; ++i)
    {
        double sum = 0.0;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            in[ch] = channels[ch][i];
            sum += in[ch];
        }

        // Pushed before the update check, so an update due on this sample sees the newest frame.
        if (frames.push ((float) (sum / numChannels)))
            frameLevel.store (frames.rms, std::memory_order_relaxed);

        enhancer.split (in, numChannels);
        if (enhancer.updateDue())
        {
            enhancer.update (frames);
            publish();
        }
        enhancer.combine (out, numChannels);

        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] = (float) out[ch];
    }

    vowelActivity.store ((float) enhancer.vowelActivity());
    consonantActivity.store ((float) enhancer.consonantActivity());
}

void VoiceAnalyser::publish() noexcept
{
    formantF1.store ((float) enhancer.displayFormant (0));
    formantF2.store ((float) enhancer.displayFormant (1));
    formantF3.store ((float) enhancer.displayFormant (2));
    mouthF1.store ((float) enhancer.mouthFormant (0));
    mouthF2.store ((float) enhancer.mouthFormant (1));
    voicedness.store ((float) enhancer.getVoicedness());
    consonance.store ((float) enhancer.getConsonance());

    const auto& tracker = frames.getTracker();
    vowelIndex.store ((float) nearestVowel (tracker.smoothed (0), tracker.smoothed (1)) * 0.25f);
}
} // namespace wender
