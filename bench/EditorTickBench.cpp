// One animated tick of the whole editor while the lead sings: the engine plays a sung melody
// (four harmony voices on), the editor's timer runs once, and only what the tick marked dirty
// is painted, as a host's window paints it. The time is the thread's CPU time for the tick and
// the paint; the audio is not timed, as it runs on its own thread in a host.
#include "RepaintRecorder.h"
#include "SungMelody.h"

#include "ParameterIds.h"
#include "WenderProcessor.h"
#include "ui/editor/WenderEditor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace
{
struct SingingEditor
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;
    static constexpr int samplesPerTick = 1584; // 33 ms

    SingingEditor() : melody (wender::bench::sungMelody (sampleRate))
    {
        for (int v = 1; v <= 4; ++v)
            processor.apvts.getParameter (wender::ids::voice (v, "on"))->setValueNotifyingHost (1.0f);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        editor.stopTimer();
        editor.setSize (WenderEditor::canvasWidth, WenderEditor::canvasHeight);
        editor.setVisible (true);
        recorder = new RepaintRecorder (editor);
        editor.setCachedComponentImage (recorder); // the editor owns it
    }

    ~SingingEditor() { editor.setCachedComponentImage (nullptr); }

    /** One tick's worth of the melody through the processor, as the audio thread plays it. */
    void sing()
    {
        for (int done = 0; done < samplesPerTick; done += blockSize)
        {
            const auto n = juce::jmin (blockSize, samplesPerTick - done);
            buffer.setSize (2, n, false, false, true);
            for (int i = 0; i < n; ++i)
            {
                const auto s = melody[position];
                position = (position + 1) % melody.size();
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s);
            }
            midi.clear();
            processor.processBlock (buffer, midi);
        }
    }

    juce::Rectangle<int> boundsOf (juce::Component& c) { return editor.getLocalArea (&c, c.getLocalBounds()); }

    WenderProcessor processor;
    WenderEditor editor { processor };
    RepaintRecorder* recorder = nullptr;
    std::vector<float> melody;
    size_t position = 0;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

/** This thread's CPU time: on a loaded machine the wall clock also counts other programs. */
struct Clock
{
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;

    static time_point now() noexcept
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point (duration ((std::int64_t) t.tv_sec * 1000000000 + t.tv_nsec));
    }
};

double microseconds (Clock::duration d) { return std::chrono::duration<double, std::micro> (d).count(); }

/** The editor's window at a display scale: the tick's work and the paint of what it marked,
    timed. With split set the paint is made in four passes, one per part of the window (voice
    stage, mouth view, gate meter, the rest), each timed: the same pixels, a little more
    overhead. */
struct Window
{
    Window (SingingEditor& e, float displayScale)
        : s (e), scale (displayScale),
          image (juce::Image::ARGB, juce::roundToInt ((float) e.editor.getWidth() * displayScale),
                 juce::roundToInt ((float) e.editor.getHeight() * displayScale), true),
          parts { e.boundsOf (e.editor.getVoiceStage()), e.boundsOf (e.editor.getMouthView()),
                  e.boundsOf (e.editor.getGateMeter()) }
    {}

    void paint (const juce::RectangleList<int>& area)
    {
        if (area.isEmpty())
            return;
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (area);
        s.editor.paintEntireComponent (g, true);
    }

    /** One timed tick; returns its CPU time in seconds. Kept out of line so a profiler can
        count this work alone (callgrind --toggle-collect='*Window::tick*'). */
    [[gnu::noinline]] double tick (bool split)
    {
        s.recorder->area.clear();

        const auto start = Clock::now();
        s.editor.timerCallback();
        const auto ticked = Clock::now();
        timer += microseconds (ticked - start);

        const auto dirty = s.recorder->area;
        if (split)
        {
            auto rest = dirty;
            for (size_t p = 0; p < 3; ++p)
            {
                auto area = dirty;
                area.clipTo (parts[p]);
                rest.subtract (parts[p]);
                const auto from = Clock::now();
                paint (area);
                painted[p] += microseconds (Clock::now() - from);
            }
            const auto from = Clock::now();
            paint (rest);
            painted[3] += microseconds (Clock::now() - from);
        }
        else
        {
            paint (dirty);
        }
        const auto end = Clock::now();

        for (const auto& r : dirty)
            pixels += (double) r.getWidth() * r.getHeight();
        return std::chrono::duration<double> (end - start).count();
    }

    SingingEditor& s;
    float scale;
    juce::Image image;
    juce::Rectangle<int> parts[3];
    double timer = 0.0, painted[4] {}, pixels = 0.0;
};

/** The tick at the display scale given in percent, its paint split by part or not. */
void editorSingingTick (benchmark::State& state)
{
    SingingEditor s;
    Window window (s, (float) state.range (0) / 100.0f);
    const auto split = state.range (1) != 0;

    // The first paint makes every cached layer, as when the window opens; warm up the
    // animations until the views sing too.
    window.paint (s.editor.getLocalBounds());
    for (int i = 0; i < 30; ++i)
    {
        s.sing();
        s.editor.timerCallback();
    }
    window.paint (s.editor.getLocalBounds());

    for (auto _ : state)
    {
        s.sing();
        state.SetIterationTime (window.tick (split));
    }

    const auto perTick = [&state] (double v) { return benchmark::Counter (v, benchmark::Counter::kAvgIterations); };
    state.counters["tick_us"] = perTick (window.timer);
    state.counters["dirty_px"] = perTick (window.pixels);
    if (split)
    {
        state.counters["stage_us"] = perTick (window.painted[0]);
        state.counters["mouth_us"] = perTick (window.painted[1]);
        state.counters["gate_us"] = perTick (window.painted[2]);
        state.counters["rest_us"] = perTick (window.painted[3]);
    }
    benchmark::DoNotOptimize (window.image.getPixelAt (600, 300));
}

/** One tick of an open editor with nothing playing and nothing edited: what an idle editor
    costs on every one of its 30 ticks a second (bench/idle-editor.sh measures the whole
    standalone). */
void editorIdleTick (benchmark::State& state)
{
    SingingEditor s;
    Window window (s, 1.0f);
    window.paint (s.editor.getLocalBounds());
    for (int i = 0; i < 30; ++i)
        s.editor.timerCallback();

    for (auto _ : state)
        state.SetIterationTime (window.tick (false));

    state.counters["dirty_px"] = benchmark::Counter (window.pixels, benchmark::Counter::kAvgIterations);
}
} // namespace

// Arguments: the display scale in percent, and whether the paint is split by part.
BENCHMARK (editorSingingTick)
    ->Args ({ 100, 0 })
    ->Args ({ 100, 1 })
    ->Args ({ 200, 0 })
    ->ArgNames ({ "scale", "split" })
    ->UseManualTime()
    ->Unit (benchmark::kMicrosecond);

// The same 150 ticks every run, for instruction counts that compare between builds:
// valgrind --tool=callgrind --toggle-collect='*Window::tick*' ... --benchmark_filter=editorSingingTick/fixed
BENCHMARK (editorSingingTick)
    ->Name ("editorSingingTick/fixed")
    ->Args ({ 100, 0 })
    ->ArgNames ({ "scale", "split" })
    ->Iterations (150)
    ->UseManualTime()
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (editorIdleTick)->UseManualTime()->Unit (benchmark::kMicrosecond);
