#include "WenderProcessor.h"
#include "ui/presets/PresetBrowser.h"
#include "ui/look/Finish.h"
#include "ui/editor/WenderEditor.h"

#include "PointerEvents.h"

#include <benchmark/benchmark.h>

namespace
{
/** Paints the browser into an image as a window of the given display scale would. */
void paintAt (juce::Image& image, wender::ui::PresetBrowser& browser, float scale, juce::Rectangle<int> area = {})
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    if (! area.isEmpty())
        g.reduceClipRegion (area);
    browser.paint (g);
}

/** open() on a browser that has never painted, through the end of its first paint: the
    backdrop layer is made inside the timing, as when the editor first shows it. */
void openToFirstPaint (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / 100.0f;
    WenderProcessor processor;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (1200 * scale), juce::roundToInt (690 * scale), true);

    for (auto _ : state)
    {
        state.PauseTiming();
        auto browser = std::make_unique<wender::ui::PresetBrowser> (WenderEditor::contextFor (processor));
        browser->setSize (1200, 690);
        state.ResumeTiming();

        browser->open();
        paintAt (image, *browser, scale);
        benchmark::DoNotOptimize (image.getPixelAt (600, 300));

        state.PauseTiming();
        browser.reset();
        state.ResumeTiming();
    }
}

/** open() again once the backdrop is cached, through its paint. */
void reopen (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / 100.0f;
    WenderProcessor processor;
    wender::ui::PresetBrowser browser (WenderEditor::contextFor (processor));
    browser.setSize (1200, 690);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (1200 * scale), juce::roundToInt (690 * scale), true);
    browser.open();
    paintAt (image, browser, scale);

    for (auto _ : state)
    {
        browser.open();
        paintAt (image, browser, scale);
        benchmark::DoNotOptimize (image.getPixelAt (600, 300));
    }
}

/** The pointer moves from one tile to another: the hover changes and the browser paints
    what it marked (as the editor's window paints it), or the whole browser. */
void hoverRepaint (benchmark::State& state, bool whole)
{
    const auto scale = (float) state.range (0) / 100.0f;
    WenderProcessor processor;
    wender::ui::PresetBrowser browser (WenderEditor::contextFor (processor));
    browser.setSize (1200, 690);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (1200 * scale), juce::roundToInt (690 * scale), true);
    browser.open();
    paintAt (image, browser, scale);

    const juce::Point<float> spots[] = { browser.tileOnScreen (browser.getTiles()[1]).getCentre(),
                                         browser.tileOnScreen (browser.getTiles()[6]).getCentre() };
    int i = 0;
    for (auto _ : state)
    {
        browser.mouseMove (pointerAt (browser, spots[i++ & 1]));
        if (whole)
            paintAt (image, browser, scale);
        else
            for (const auto& area : browser.getRepaintArea())
                paintAt (image, browser, scale, area);
        benchmark::DoNotOptimize (image.getPixelAt (600, 300));
    }
}
} // namespace

// The argument is the display scale in percent.
BENCHMARK (openToFirstPaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK (reopen)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (hoverRepaint, marked, false)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (hoverRepaint, whole, true)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
