#include "DisplayFeed.h"

#include "ParameterIds.h"
#include "ui/editor/WenderEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** Feeds one tick's worth of singing to the display values. */
void singTick (WenderProcessor& processor, int t)
{
    displayfeed::gate (processor.engine.display, 0.3f + 0.1f * std::sin (0.3f * (float) t), 1.0f);
    displayfeed::singVowel (processor.engine.display, (t / 12) % 5);
    for (int v = 0; v < 4; ++v)
        processor.engine.display.voiceLevel[v].store (((t + 5 * v) % 16) < 2 ? 0.01f : 0.08f);
    processor.engine.display.leadLevel.store (0.15f);
}

/** The editor's timer work for one tick while the lead sings, without painting. */
void editorTick (benchmark::State& state)
{
    WenderProcessor processor;
    WenderEditor editor (processor);
    editor.stopTimer();

    int t = 0;
    for (auto _ : state)
    {
        singTick (processor, t++);
        editor.timerCallback();
    }
}

/** The whole window painted from warm caches, as after an expose, at a display scale
    (percent) and window width. */
void editorWholePaint (benchmark::State& state)
{
    WenderProcessor processor;
    WenderEditor editor (processor);
    editor.stopTimer();
    const auto width = (int) state.range (1);
    editor.setSize (width, WenderEditor::heightFor (width));

    const auto scale = (float) state.range (0) / 100.0f;
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) editor.getWidth() * scale),
                       juce::roundToInt ((float) editor.getHeight() * scale), true);

    int t = 0;
    const auto paint = [&] {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor.paintEntireComponent (g, true);
    };
    paint();

    for (auto _ : state)
    {
        singTick (processor, t++);
        editor.timerCallback();
        paint();
    }
}
} // namespace

BENCHMARK (editorTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (editorWholePaint)
    ->Args ({ 100, 1200 })
    ->Args ({ 200, 1200 })
    ->Args ({ 100, 800 })
    ->Unit (benchmark::kMillisecond);
