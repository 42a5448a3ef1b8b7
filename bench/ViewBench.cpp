#include "DisplayFeed.h"

#include "ui/look/Finish.h"
#include "ui/gate/GateMeter.h"
#include "ui/mouth/MouthView.h"
#include "ui/render/StageRender.h"
#include "ui/stage/VoiceStage.h"
#include "ui/editor/WenderEditor.h"

#include "ParameterIds.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** Paints a view into an image as a window of the given display scale would. */
struct Screen
{
    Screen (juce::Component& c, float s)
        : image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * s),
                 juce::roundToInt ((float) c.getHeight() * s), true),
          scale (s)
    {}

    void paint (juce::Component& c)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        c.paint (g);
    }

    /** Paints only the given area, as a window repaints what was marked dirty. */
    void paint (juce::Component& c, const juce::RectangleList<int>& area)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (area);
        if (! g.isClipEmpty())
            c.paint (g);
    }

    juce::Image image;
    float scale;
};

/** One editor tick with the needle swinging: a level sweeping -50..-6 dB with the gate
    opening and closing, then the meter's paint: of the area the tick marked (as the
    editor's window paints it), or of the whole meter. */
void gateMeterTick (benchmark::State& state, bool wholeMeter)
{
    WenderProcessor processor;
    wender::ui::GateMeter meter (WenderEditor::contextFor (processor));
    meter.setSize (132, 357);
    Screen screen (meter, (float) state.range (0) / 100.0f);
    screen.paint (meter); // the face is cached from here on

    int tick = 0;
    for (auto _ : state)
    {
        const auto phase = std::sin (0.21f * (float) tick++);
        const auto level = std::pow (10.0f, (-28.0f + 22.0f * phase) / 20.0f);
        displayfeed::gate (processor.engine.display, level, phase > -0.3f ? 1.0f : 0.1f);
        if (meter.stepAnimation())
        {
            if (wholeMeter)
                screen.paint (meter);
            else
                screen.paint (meter, meter.getRepaintArea());
        }
        benchmark::DoNotOptimize (screen.image.getPixelAt (60, 200));
    }
}

/** One editor tick while singing: the voice glides between vowels with consonant bursts,
    so the trail, streams, shimmer and head all move; then the view's paint. */
void mouthViewTick (benchmark::State& state)
{
    WenderProcessor processor;
    wender::ui::MouthView view (WenderEditor::contextFor (processor));
    view.setSize (290, 429);
    view.getModel().seedRandom (1);
    Screen screen (view, (float) state.range (0) / 100.0f);
    screen.paint (view);

    int tick = 0;
    for (auto _ : state)
    {
        const auto t = 0.05 * (double) tick++;
        const auto from = (tick / 60) % 5, to = (from + 2) % 5;
        const auto a = 0.5 - 0.5 * std::cos (t);
        const auto& p = wender::ui::vowelTarget (from);
        const auto& q = wender::ui::vowelTarget (to);
        displayfeed::sing (processor.engine.display, a < 0.5 ? from : to, p.f1 + a * (q.f1 - p.f1),
                           p.f2 + a * (q.f2 - p.f2), 0.1f + 0.1f * (float) a);
        processor.engine.display.consonantActivity.store (tick % 20 < 3 ? 0.15f : 0.01f);
        view.stepAnimation();
        screen.paint (view);
        benchmark::DoNotOptimize (screen.image.getPixelAt (100, 200));
    }
}
/** A stage with four voices singing and the droplet list kept full. */
struct SingingStage
{
    SingingStage()
    {
        stage.setSize (634, 240);
        stage.getModel().seedRandom (1);
        for (int v = 1; v <= 4; ++v)
            processor.apvts.getParameter (wender::ids::voice (v, "on"))->setValueNotifyingHost (1.0f);
    }

    void tick (int t)
    {
        for (int v = 0; v < 4; ++v)
            processor.engine.display.voiceLevel[v].store ((t + 4 * v) % 12 == 0 ? 0.01f : 0.08f + 0.02f * (float) v);
        processor.engine.display.leadLevel.store (0.15f);
        stage.tick();
        for (int v = 0; (int) stage.getModel().getDroplets().size() < wender::ui::StageModel::maxDroplets;
             v = (v + 1) % 4)
            stage.getModel().spawnDroplets (v, 1, 2.4f, 0.24f);
    }

    WenderProcessor processor;
    wender::ui::VoiceStage stage { WenderEditor::contextFor (processor) };
};

/** One editor tick of the voice stage with four voices singing and 140 droplets, then
    its whole paint. */
void voiceStageTick (benchmark::State& state)
{
    SingingStage s;
    Screen screen (s.stage, (float) state.range (0) / 100.0f);
    s.tick (0);
    screen.paint (s.stage);

    int tick = 1;
    for (auto _ : state)
    {
        s.tick (tick++);
        screen.paint (s.stage);
        benchmark::DoNotOptimize (screen.image.getPixelAt (300, 100));
    }
}

/** The stage's light field alone: five glow sources over the whole stage, made at the
    display scale given in percent. */
void voiceStageField (benchmark::State& state)
{
    std::vector<wender::ui::stage::GlowSource> sources {
        { { 343.0f, 116.0f }, 0.8f, 90.0f, juce::Colour (0xffe8479b) },
        { { 200.0f, 80.0f }, 0.9f, 77.0f, juce::Colour (0xfff8ca10) },
        { { 480.0f, 70.0f }, 0.9f, 77.0f, juce::Colour (0xffe8479b) },
        { { 150.0f, 170.0f }, 0.9f, 77.0f, juce::Colour (0xff44bb55) },
        { { 560.0f, 50.0f }, 0.9f, 77.0f, juce::Colour (0xff9988ff) },
    };
    juce::Image image;
    wender::ui::stage::Scratch scratch; // kept between frames, as the stage keeps it
    float time = 0.0f;
    for (auto _ : state)
    {
        wender::ui::stage::renderLightField (image, 634.0f, 240.0f, (float) state.range (0) / 100.0f,
                                             time += 1.0f / 30.0f, sources, {}, &scratch);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}

/** The stage's paint with the field, grid and drops in place but nothing ticking: the
    paint's share of voiceStageTick. */
void voiceStagePaint (benchmark::State& state)
{
    SingingStage s;
    Screen screen (s.stage, (float) state.range (0) / 100.0f);
    for (int t = 0; t < 30; ++t)
        s.tick (t);
    for (auto _ : state)
    {
        screen.paint (s.stage);
        benchmark::DoNotOptimize (screen.image.getPixelAt (300, 100));
    }
}
} // namespace

// The argument is the display scale in percent.
BENCHMARK_CAPTURE (gateMeterTick, marked, false)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (gateMeterTick, whole, true)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (mouthViewTick)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (voiceStageTick)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (voiceStagePaint)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (voiceStageField)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
