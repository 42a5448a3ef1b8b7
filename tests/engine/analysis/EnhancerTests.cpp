#include "Signals.h"
#include "analysis/VoiceAnalyser.h"
#include "ShownStage.h"

#include <gtest/gtest.h>

#include <memory>

using namespace wender;
using namespace wender::test;

namespace
{
constexpr double rate = 48000.0;

/** An independent fourth-order Linkwitz-Riley split at 3.5 kHz, direct form I. */
struct ReferenceCrossover
{
    struct Section
    {
        double b0, b1, b2, a1, a2;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double run (double x)
        {
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    Section lp[2], hp[2];

    ReferenceCrossover()
    {
        const double w = 2.0 * M_PI * 3500.0 / rate, c = std::cos (w), alpha = std::sin (w) / 1.4142, a0 = 1.0 + alpha;
        for (auto& s : lp)
            s = { (1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0 };
        for (auto& s : hp)
            s = { (1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0 };
    }

    double low (double x) { return lp[1].run (lp[0].run (x)); }
    double high (double x) { return hp[1].run (hp[0].run (x)); }
};

std::vector<float> enhance (std::vector<float> x, const EnhanceSettings& settings, VoiceAnalyser& analyser)
{
    for (size_t start = 0; start < x.size(); start += 512)
    {
        float* ch[1] = { x.data() + start };
        analyser.process (ch, 1, (int) std::min ((size_t) 512, x.size() - start), settings);
    }
    return x;
}

/** Both channels through a fresh analyser, in blocks of 512. */
std::pair<std::vector<float>, std::vector<float>> enhanceStereo (std::vector<float> left, std::vector<float> right,
                                                                 const EnhanceSettings& settings)
{
    auto analyser = std::make_unique<ShownAnalyser>();
    analyser->prepare (rate);
    for (size_t start = 0; start < left.size(); start += 512)
    {
        float* ch[2] = { left.data() + start, right.data() + start };
        analyser->process (ch, 2, (int) std::min ((size_t) 512, left.size() - start), settings);
    }
    return { left, right };
}
} // namespace

TEST (Enhancer, NeutralSettingsGiveTheCrossoverRecombination)
{
    auto analyser = std::make_unique<ShownAnalyser>();
    analyser->prepare (rate);

    auto input = vowel (rate, 48000, 300, { 570.0, 840.0, 2800.0 }, { 80.0, 100.0, 150.0 }, 0.4);
    const auto noise = whiteNoise (48000, 0.1, 11);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] += noise[i];

    const auto out = enhance (input, { 2.0f / 3.0f, 2.0f / 3.0f, 0.0f }, *analyser);
    ReferenceCrossover ref;
    double worst = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
    {
        const double expected = ref.low (input[i]) + ref.high (input[i]);
        worst = std::max (worst, std::abs (out[i] - expected));
    }
    EXPECT_LT (worst, 2e-5);
    EXPECT_GT (analyser->voicedness.load(), 0.3f); // the analyser really ran and found the vowel
}

TEST (Enhancer, ConsonantBandKeepsTheFloorOfItsCut)
{
    auto analyser = std::make_unique<ShownAnalyser>();
    analyser->prepare (rate);

    // A quiet 9 kHz tone lies in the consonant band, and the analyser hears it as silence
    // (below its 1e-4 frame level), so consonance stays at 0 and only the floor acts.
    const auto input = sine (rate, 24000, 9000.0, 0.001);
    const auto out = enhance (input, { 2.0f / 3.0f, 0.0f, 0.0f }, *analyser);
    ASSERT_EQ (analyser->consonance.load(), 0.0f);

    const double gain = 1.0 + (std::pow (10.0, -24.0 / 20.0) - 1.0) * 0.35; // 0.672
    ReferenceCrossover ref;
    double worst = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
    {
        const double expected = ref.low (input[i]) + gain * ref.high (input[i]);
        if (i >= 4800)
            worst = std::max (worst, std::abs (out[i] - expected));
    }
    EXPECT_LT (worst, 2e-6);
    EXPECT_NEAR (toDb (rms (out.data() + 12000, 12000) / rms (input.data() + 12000, 12000)), toDb (gain),
                 0.1); // the low band adds a little
}

TEST (Enhancer, EnunciationWarpsTheFormantsAwayFromNeutral)
{
    auto analyser = std::make_unique<ShownAnalyser>();
    analyser->prepare (rate);

    // At the neutral vowel the warp does nothing.
    enhance (std::vector<float> (4800, 0.0f), { 2.0f / 3.0f, 2.0f / 3.0f, 1.0f }, *analyser);
    EXPECT_FLOAT_EQ (analyser->mouthF1.load(), 500.0f);
    EXPECT_FLOAT_EQ (analyser->mouthF2.load(), 1500.0f);

    // An open "Ah" is pushed further open and further back.
    enhance (vowel (rate, 96000, 200, { 730.0, 1090.0, 2800.0 }, { 80.0, 100.0, 150.0 }),
             { 2.0f / 3.0f, 2.0f / 3.0f, 1.0f }, *analyser);
    const double f1 = analyser->formantF1.load(), f2 = analyser->formantF2.load();
    EXPECT_NEAR (analyser->mouthF1.load(), f1 * std::pow (f1 / 500.0, 0.45), 0.01 * f1);
    EXPECT_NEAR (analyser->mouthF2.load(), f2 * std::pow (f2 / 1500.0, 0.45), 0.01 * f2);
    EXPECT_GT (analyser->mouthF1.load(), f1 * 1.1);
    EXPECT_LT (analyser->mouthF2.load(), f2 * 0.95);
    EXPECT_GT (analyser->vowelActivity.load(), 0.0f);
}

TEST (Enhancer, ChannelsAreEnhancedAlikeAndApart)
{
    // The two channels run through their filters side by side. They share the analysis of their
    // mean, so swapping them must swap the outputs exactly, and two equal channels must each
    // come out exactly as the one channel of a mono lead does.
    const EnhanceSettings settings { 0.8f, 0.3f, 0.7f };
    auto a = vowel (rate, 24000, 200, { 730.0, 1090.0, 2800.0 }, { 80.0, 100.0, 150.0 }, 0.4);
    const auto noise = whiteNoise (24000, 0.05, 3);
    const auto b = vowel (rate, 24000, 260, { 300.0, 2300.0, 3000.0 }, { 80.0, 100.0, 150.0 }, 0.3);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] += noise[i];

    const auto ab = enhanceStereo (a, b, settings);
    const auto ba = enhanceStereo (b, a, settings);
    EXPECT_EQ (ab.first, ba.second);
    EXPECT_EQ (ab.second, ba.first);
    EXPECT_NE (ab.first, a); // something was done

    auto mono = std::make_unique<ShownAnalyser>();
    mono->prepare (rate);
    const auto single = enhance (a, settings, *mono);
    const auto both = enhanceStereo (a, a, settings);
    EXPECT_EQ (both.first, single);
    EXPECT_EQ (both.second, single);
}
