// Paint cost of each knob and small control, at display scales 1 and 2, drawn into an
// image as the editor's window would draw it. Settings go to a private home folder.
#include "WenderProcessor.h"
#include "ui/controls/Bar.h"
#include "ui/controls/Chips.h"
#include "ui/controls/Lamp.h"
#include "ui/controls/LampTab.h"
#include "ui/controls/StackedKnob.h"
#include "ui/controls/Stepper.h"
#include "ui/look/Finish.h"
#include "ui/look/ValueTexts.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

namespace
{
// The function-local static is built on the first call, which comes from inside a running
// benchmark and not from static initialisation. Every benchmark here then gets the same instance,
// so a parameter one of them sets keeps its value for those that run later.
WenderProcessor& processor()
{
    static WenderProcessor p;
    return p;
}

/** Paints the component into a reused image at the scale given by the benchmark's first
    argument. With the second argument 1 every paint is a cold one: the cached layer is
    made again, as after a change of state, size or finish. */
void paintLoop (benchmark::State& state, juce::Component& c, juce::Component& cached)
{
    // Both arguments are read here, so a benchmark that ends in this loop must be registered with
    // two of them, scale first and then cold.
    const auto scale = (float) state.range (0);
    const auto cold = state.range (1) != 0;
    // The image takes its size from the component, so callers must set the bounds before they
    // call. A 132 by 83 component at scale 2 gets 265 by 166 pixels. The extra column holds, at
    // scale 1, the pixel by which a cold paint widens the component.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale) + 1,
                       juce::roundToInt ((float) c.getHeight() * scale), true);
    const auto width = cached.getWidth();
    int i = 0;

    for (auto _ : state)
    {
        // The counter goes up before its low bit is taken, so the widths run width + 1, width,
        // width + 1 and so on. Each call therefore differs from the size before it, the first one
        // included. Setting an unchanged size would not count as a resize and would leave the
        // layer warm.
        if (cold)
            cached.setSize (width + (++i & 1), cached.getHeight());

        // Without the clear, translucent pixels would build up over those of the previous paint.
        // Its cost, like that of the resize, is part of the measured time.
        image.clear (image.getBounds());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        c.paintEntireComponent (g, true);
    }

    // The rate is paints per second of measured time, and inverting it gives seconds per paint:
    // 1000 paints in 0.02 s are 50000 a second, so 0.00002 s, shown with a decimal prefix as 20u.
    state.counters["us_per_paint"] =
        benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                            benchmark::Counter::OneK::kIs1000);
}

// For controls that are resized themselves to force a cold paint, so the painted and the resized
// component are one.
void paintLoop (benchmark::State& state, juce::Component& c) { paintLoop (state, c, c); }

void knob (benchmark::State& state, float diameter, bool captionAbove, int w, int h)
{
    // The whole stack is painted, but a cold run resizes only the inner knob, so the outer bounds
    // stay as set here.
    wender::StackedKnob k (processor().apvts, "harm_humanize", "Humanize", diameter, captionAbove, 0);
    k.setBounds (0, 0, w, h);
    paintLoop (state, k, k.getKnob());
}

void BM_Knob24 (benchmark::State& s) { knob (s, 24.0f, true, 48, 45); }
void BM_Knob34 (benchmark::State& s) { knob (s, 34.0f, false, 79, 75); }
void BM_Knob40 (benchmark::State& s) { knob (s, 40.0f, false, 132, 83); }
void BM_Knob50 (benchmark::State& s) { knob (s, 50.0f, false, 96, 96); }

void BM_ModeChips (benchmark::State& state)
{
    wender::Chips c (processor().apvts, "harm_mode", wender::modeNames, 9.0f, true);
    c.setBounds (0, 0, 330, 28);
    paintLoop (state, c);
}

void BM_KeyChips (benchmark::State& state)
{
    wender::Chips c (processor().apvts, "harm_key", wender::keyNames, 9.0f, false);
    c.setBounds (0, 0, 422, 26);
    paintLoop (state, c);
}

/** A chip row's paint after its lit chip moved, by a click or from the host: the row's
    layer is made again with the same size, finish and scale. */
void chipsAfterChange (benchmark::State& state, const juce::String& id, const juce::StringArray& names, bool upperCase,
                       int width, int height)
{
    // Unlike the plain paint loop, this one never resizes the chips. The parameter change alone
    // has to bring about the new layer, and the image needs no spare column.
    wender::Chips c (processor().apvts, id, names, 9.0f, upperCase);
    c.setBounds (0, 0, width, height);
    auto* parameter = processor().apvts.getParameter (id);
    const auto scale = (float) state.range (0);
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                       juce::roundToInt ((float) height * scale), true);
    int i = 0;

    // The index steps through 1, 2 and so on, then wraps to 0, so successive iterations choose
    // different chips. Setting the parameter is timed together with the paint.
    for (auto _ : state)
    {
        // On the message thread the attachment takes the new value at once.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) (++i % names.size())));
        image.clear (image.getBounds());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        c.paintEntireComponent (g, true);
    }

    // The counter still holds the last index sent. If the row shows another one, the loop was
    // repainting an unchanged row and its time would mean nothing, so the run is reported as an
    // error.
    if (c.getSelected() != i % names.size())
        state.SkipWithError ("the chips did not follow the parameter");
}

void BM_ModeChipsAfterClick (benchmark::State& s)
{
    chipsAfterChange (s, "harm_mode", wender::modeNames, true, 330, 28);
}
void BM_KeyChipsAfterClick (benchmark::State& s) { chipsAfterChange (s, "harm_key", wender::keyNames, false, 422, 26); }

void BM_Bar (benchmark::State& state)
{
    wender::Bar b (processor().apvts, "v1_pan", wender::voiceColours[0], true,
                   [] (double v) { return wender::panText (v); });
    b.setBounds (0, 0, 102, 30);
    paintLoop (state, b);
}

void BM_Stepper (benchmark::State& state)
{
    // The text is always made for scaleMode, whatever mode the shared processor is in.
    wender::Stepper s (processor().apvts, "v1_interval",
                       [] (int v) { return wender::intervalText (v, wender::scaleMode); });
    s.setBounds (0, 0, 150, 30);
    paintLoop (state, s);
}

void BM_LampOn (benchmark::State& state)
{
    // Set before the lamp is built and on every run, because the shared processor may hold another
    // value by then. The unlit case uses voice 2, so the two leave each other's parameter alone.
    processor().apvts.getParameter ("v1_on")->setValueNotifyingHost (1.0f);
    wender::Lamp l (processor().apvts, "v1_on", wender::voiceColours[0], "1");
    l.setBounds (0, 0, 34, 30);
    paintLoop (state, l);
}

void BM_LampOff (benchmark::State& state)
{
    processor().apvts.getParameter ("v2_on")->setValueNotifyingHost (0.0f);
    wender::Lamp l (processor().apvts, "v2_on", wender::voiceColours[1], "2");
    l.setBounds (0, 0, 34, 30);
    paintLoop (state, l);
}

void BM_LampTab (benchmark::State& state)
{
    wender::LampTab t (processor().apvts, "harm_on", "Harmony");
    t.setTag ("03");
    // The width is worked out from the same caption the tab was given, so the two must change
    // together.
    t.setBounds (0, 0, wender::LampTab::idealWidth (true, "Harmony"), 24);
    paintLoop (state, t);
}
} // namespace

// The product gives four runs: scale 1 warm, scale 1 cold, scale 2 warm and scale 2 cold.
BENCHMARK (BM_Knob24)
    ->ArgsProduct ({ { 1, 2 }, { 0, 1 } })
    ->ArgNames ({ "scale", "cold" })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Knob34)
    ->ArgsProduct ({ { 1, 2 }, { 0, 1 } })
    ->ArgNames ({ "scale", "cold" })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Knob40)
    ->ArgsProduct ({ { 1, 2 }, { 0, 1 } })
    ->ArgNames ({ "scale", "cold" })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Knob50)
    ->ArgsProduct ({ { 1, 2 }, { 0, 1 } })
    ->ArgNames ({ "scale", "cold" })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ModeChips)
    ->ArgsProduct ({ { 1, 2 }, { 0, 1 } })
    ->ArgNames ({ "scale", "cold" })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_KeyChips)
    ->ArgsProduct ({ { 1, 2 }, { 0, 1 } })
    ->ArgNames ({ "scale", "cold" })
    ->Unit (benchmark::kMicrosecond);
// There is no cold argument, since every iteration already changes the lit chip.
BENCHMARK (BM_ModeChipsAfterClick)->Arg (1)->Arg (2)->ArgName ("scale")->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_KeyChipsAfterClick)->Arg (1)->Arg (2)->ArgName ("scale")->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Bar)
    ->ArgsProduct ({ { 1, 2 }, { 0, 1 } })
    ->ArgNames ({ "scale", "cold" })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Stepper)
    ->ArgsProduct ({ { 1, 2 }, { 0, 1 } })
    ->ArgNames ({ "scale", "cold" })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LampOn)
    ->ArgsProduct ({ { 1, 2 }, { 0, 1 } })
    ->ArgNames ({ "scale", "cold" })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LampOff)
    ->ArgsProduct ({ { 1, 2 }, { 0, 1 } })
    ->ArgNames ({ "scale", "cold" })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LampTab)
    ->ArgsProduct ({ { 1, 2 }, { 0, 1 } })
    ->ArgNames ({ "scale", "cold" })
    ->Unit (benchmark::kMicrosecond);
