/*
 * Drives the gate meter from both of its sides and checks what comes out. Pointer events go in at
 * one end, and the tests follow them to the threshold parameter and to the gestures the host sees.
 * At the other end, levels and gains are placed in the engine's display feed, and stepAnimation
 * carries them into the meter's model, its repaint area and finally its picture. Nothing moves
 * between ticks, so a test changes the feed or a parameter first, then steps, then looks. Rendered
 * images are compared pixel by pixel, against a second meter or against an earlier or complete
 * paint.
 */
#include "DisplayFeed.h"
#include "HostView.h"
#include "PointerEvents.h"
#include "SettingsFixture.h"

#include "ui/look/DrawingKit.h"
#include "ui/look/Palette.h"
#include "ui/gate/GateMeter.h"
#include "ui/gate/GateMeterFace.h"
#include "ui/editor/WenderEditor.h"

using wender::ui::GateMeter;

namespace
{
const juce::String thresh ("gate_thresh"), gateOn ("gate_on"), gateRange ("gate_range");

/** A meter at the editor's size on its own processor. */
struct MeterRig
{
    // The tests rely on these sizes: at 357 the scale is 251 high, and each unit of height taken
    // away shortens it, until nothing is left at 106.
    explicit MeterRig (int height = 357) { meter.setSize (132, height); }

    // The pointer's x stays at 60, well inside the width of 132, because the tests vary only its
    // height.
    void press (float y) { meter.mouseDown (pointerAt (meter, { 60.0f, y })); }
    void drag (float y) { meter.mouseDrag (pointerAt (meter, { 60.0f, y })); }
    void release (float y) { meter.mouseUp (pointerAt (meter, { 60.0f, y })); }
    void click (float y)
    {
        press (y);
        release (y);
    }

    /** As JUCE 7 delivers it: down, up, down, up, then the double-click. */
    void doubleClick (float y)
    {
        click (y);
        press (y);
        release (y);
        meter.mouseDoubleClick (pointerAt (meter, { 60.0f, y }, 2));
    }

    /** Ticks until the meter stops asking for repaints; -1 when it never does. */
    int ticksUntilStill (int limit = 400)
    {
        // stepAnimation both advances the meter and tells whether it needs painting, so this loop
        // moves the model as it counts. The first tick that asks for nothing is included in the
        // count, which makes 1 the smallest result.
        for (int tick = 1; tick <= limit; ++tick)
            if (! meter.stepAnimation())
                return tick;
        return -1;
    }

    // The tests compare this raw value with normalised ones, such as the parameter's
    // getDefaultValue, so the two must coincide for this parameter.
    float threshold() { return processor.apvts.getRawParameterValue (thresh)->load(); }

    // At a scale of 1 one image pixel is one component unit, so tests can look up pixels by the
    // meter's own coordinates.
    juce::Image render() { return meter.createComponentSnapshot (meter.getLocalBounds(), true, 1.0f); }

    // Must stay declared before the meter. Members are built in order and destroyed in reverse, so
    // the meter is made from a finished processor and is gone before the processor is.
    WenderProcessor processor;
    GateMeter meter { WenderEditor::contextFor (processor) };
};

/** Summed red and green over a ring around the lamp, left of it where no text lies. */
int lampHalo (const juce::Image& image)
{
    int sum = 0;
    for (int y = 2; y < 33; ++y)
        for (int x = 1; x < 18; ++x)
        {
            // The lamp's centre is at (18, 17), and the halves move the measurement to the pixel's
            // centre. Pixel (5, 17) lies 12.5 left and 0.5 down, about 12.5 away, and counts;
            // pixel (10, 17) is about 7.5 away and belongs to the lamp itself. The loops stop at x
            // = 17, which keeps the left half of the ring.
            const auto r = std::hypot ((float) x + 0.5f - 18.0f, (float) y + 0.5f - 17.0f);
            if (r > 9.5f && r < 15.5f)
            {
                const auto p = image.getPixelAt (x, y);
                sum += p.getRed() + p.getGreen();
            }
        }
    return sum;
}
} // namespace

TEST (GateMeter, ClicksSetTheThresholdUnderThePointer)
{
    // The scale runs from y = 64 (0 dB) to y = 64 + 251 (-60 dB) at the editor's size.
    struct Case
    {
        float y;
        float value;
        const char* readout;
    };
    // The value falls in a straight line from 1 at the top of the scale to 0 at its end, and the
    // readout is 60 * value - 60. Three quarters down, at y = 252.25, that gives 0.25 and "-45".
    const Case cases[] = {
        { 64.0f, 1.0f, "0" },
        { 315.0f, 0.0f, "-60" },
        { 20.0f, 1.0f, "0" },    // above the scale: clamps to 0 dB
        { 350.0f, 0.0f, "-60" }, // below it: clamps to -60 dB
        { 64.0f + 125.5f, 0.5f, "-30" },
        { 64.0f + 251.0f * 0.75f, 0.25f, "-45" },
    };

    for (const auto& c : cases)
    {
        // A new rig for each row: the default readout has to be there before the click, and the
        // host's record must hold this click alone.
        MeterRig rig;
        HostView host (rig.processor);
        EXPECT_EQ (rig.meter.thresholdReadout(), "-50") << "the default";

        rig.click (c.y);

        EXPECT_NEAR (rig.threshold(), c.value, 1e-4f) << "y " << c.y;
        EXPECT_EQ (rig.meter.thresholdReadout(), c.readout) << "y " << c.y;
        EXPECT_TRUE (host.isOneGesture (thresh)) << host;
        EXPECT_EQ (host.touched(), juce::StringArray { thresh }) << host;
    }
}

TEST (GateMeter, DragIsOneGestureEndingWhereThePointerLeft)
{
    MeterRig rig;
    HostView host (rig.processor);

    rig.press (300.0f);
    EXPECT_TRUE (rig.meter.isDragging());
    for (auto y : { 280.0f, 200.0f, 120.0f, 64.0f + 251.0f * 0.2f })
        rig.drag (y);
    rig.release (64.0f + 251.0f * 0.2f);

    EXPECT_FALSE (rig.meter.isDragging());
    EXPECT_TRUE (host.isOneGesture (thresh)) << host;
    // One change from the press and one from each of the four drags. The release at the last
    // dragged position adds none.
    EXPECT_EQ (host.changes (thresh), 5);
    EXPECT_NEAR (host.lastValue (thresh), 0.8f, 1e-4f);
    // The pointer left a fifth of the way down, so the value is 0.8, and 0.8 * 60 - 60 = -12.
    EXPECT_EQ (rig.meter.thresholdReadout(), "-12");
}

TEST (GateMeter, DoubleClickResetsInAGestureOfItsOwn)
{
    MeterRig rig;
    HostView host (rig.processor);

    // The clicks inside the double-click first move the threshold to about 0.86, the value at y =
    // 100, so finding the default afterwards proves that the reset happened.
    rig.doubleClick (100.0f);

    const auto* parameter = rig.processor.apvts.getParameter (thresh);
    EXPECT_NEAR (rig.threshold(), parameter->getDefaultValue(), 1e-6f);
    EXPECT_EQ (rig.meter.thresholdReadout(), "-50");

    // Gestures never nest, every begin has its end, and the reset is the last bracket:
    // begin, set to the default, end.
    int depth = 0, deepest = 0;
    for (const auto& e : host.events)
    {
        // A begin opens a bracket, an end closes one, and a change leaves the depth alone. A depth
        // back at 0 with a maximum of 1 means that the brackets were balanced and never
        // overlapped.
        depth += e.kind == HostView::Kind::begin ? 1 : (e.kind == HostView::Kind::end ? -1 : 0);
        deepest = std::max (deepest, depth);
    }
    EXPECT_EQ (depth, 0) << host;
    EXPECT_EQ (deepest, 1) << host;

    // Has to stop the test when it fails, since the indexes below reach back three events from the
    // end.
    ASSERT_GE (host.events.size(), 3u);
    const auto n = host.events.size();
    EXPECT_EQ (host.events[n - 3].kind, HostView::Kind::begin) << host;
    EXPECT_EQ (host.events[n - 2].kind, HostView::Kind::change) << host;
    EXPECT_NEAR (host.events[n - 2].value, parameter->getDefaultValue(), 1e-6f) << host;
    EXPECT_EQ (host.events[n - 1].kind, HostView::Kind::end) << host;
}

TEST (GateMeter, WithoutAScaleDragsChangeNothing)
{
    // At a height of 106 or less the scale has no height: no level lies under the pointer.
    for (auto height : { 106, 90, 0 })
    {
        MeterRig rig (height);
        HostView host (rig.processor);
        // Still the default value, which is why the reset by double-click may count as a change
        // and yet leave the threshold where it was.
        const auto before = rig.threshold();

        rig.press (40.0f);
        rig.drag (10.0f);
        rig.release (10.0f);
        rig.doubleClick (50.0f);

        // The press, the drag and the clicks within the double-click must add no change at all;
        // the one counted is the double-click's reset, which needs no position.
        EXPECT_EQ (host.changes (thresh), 1) << "only the reset, height " << height << "\n" << host;
        // Turning a height into a level over a scale of no height would divide by zero, and a NaN
        // or an infinity could end up in the parameter.
        EXPECT_TRUE (std::isfinite (rig.threshold()));
        EXPECT_NEAR (rig.threshold(), before, 1e-6f);
        EXPECT_EQ (rig.meter.thresholdReadout(), "-50");
        rig.render(); // paints without a scale
    }
}

TEST (GateMeter, StatusWordAndLampFollowTheGateSwitchAndGain)
{
    struct Case
    {
        bool on;
        float gain;
        int ticks;
        const char* word;
        bool glows;
    };
    const Case cases[] = {
        { true, 1.0f, 20, "OPEN", true },
        { true, 0.6f, 1, "OPEN", true },   // openness 0.35 after one tick
        { true, 0.5f, 20, "SHUT", false }, // 0.5 is not above 0.5
        { true, 0.01f, 20, "SHUT", false },
        { false, 1.0f, 20, "BYPASSED", false }, // openness heads for 1 while bypassed, yet the lamp is dark
        { false, 0.01f, 20, "BYPASSED", false },
    };

    for (const auto& c : cases)
    {
        MeterRig rig;
        // The switch and the feed are both set before the first tick, so the ticks that follow see
        // just one state of the gate.
        displayfeed::setParameter (rig.processor, gateOn, c.on ? 1.0f : 0.0f);
        displayfeed::gate (rig.processor.engine.display, 0.1f, c.gain);
        for (int i = 0; i < c.ticks; ++i)
            rig.meter.stepAnimation();

        EXPECT_EQ (rig.meter.statusWord(), c.word) << c.on << " " << c.gain;
        if (! c.on)
        {
            // Even with a gain of 0.01 the openness rises while bypassed. The dark lamp checked
            // below therefore comes from the switch and not from a low openness.
            EXPECT_GT (rig.meter.getModel().getOpenness(), 0.99f);
        }

        // The lamp's halo against the same meter with the lamp dark.
        MeterRig dark;
        // Subtracting the halo of a bypassed meter removes the background both share and leaves
        // what the glow adds.
        displayfeed::setParameter (dark.processor, gateOn, 0.0f);
        const auto halo = lampHalo (rig.render()) - lampHalo (dark.render());
        // The two checks together leave no middle ground: a lit lamp must add more than 200, and a
        // dark one must add exactly nothing. A faint halo of 100 fails whichever was expected.
        EXPECT_EQ (halo > 200, c.glows) << c.on << " " << c.gain << " halo " << halo;
        EXPECT_EQ (halo == 0, ! c.glows) << c.on << " " << c.gain << " halo " << halo;
    }
}

TEST (GateMeter, LampGlowsOnlyAbove002)
{
    const auto lampAt = [] (float o) {
        juce::Image image (juce::Image::ARGB, 40, 36, true);
        juce::Graphics g (image);
        // An opaque ground in the well colour, so the glow shows as a change in red and green. The
        // image is just large enough to hold the whole ring that lampHalo samples.
        g.fillAll (wender::palette().well());
        wender::ui::gatemeter::drawLamp (g, o);
        return lampHalo (image);
    };

    const auto unlit = lampAt (0.0f);
    EXPECT_EQ (lampAt (0.01f), unlit);
    // The limit itself is still dark: at 0.02 the sum must equal the unlit one exactly, not just
    // come close.
    EXPECT_EQ (lampAt (0.02f), unlit);
    EXPECT_GT (lampAt (0.1f), unlit);
    EXPECT_GT (lampAt (1.0f), lampAt (0.5f));
}

using GateMeterFace = SettingsFixture;

// The suite has a name of its own because GoogleTest wants all tests of one suite to share a
// fixture class, and the plain GateMeter tests use none.
TEST_F (GateMeterFace, RendersOnceWhileTheNeedleMovesAndAgainOnAFinishChange)
{
    const auto finish = wender::Finish::shared();
    // Fixes the finish before the first paint, so the later switch to dark is certain to be a
    // change.
    finish->setMode (wender::FinishMode::light);

    MeterRig rig;
    displayfeed::gate (rig.processor.engine.display, 0.3f, 1.0f);

    const auto first = rig.render();
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_TRUE (rig.meter.stepAnimation());
        rig.render();
    }
    EXPECT_GT (rig.meter.getModel().getNeedle(), 0.5f);
    // Eleven renders so far, one before the loop and ten within it, have drawn the face once.
    EXPECT_EQ (rig.meter.getFaceLayer().getRenderCount(), 1);

    // The needle is painted over the cached face: the pictures differ.
    const auto moved = rig.render();
    int differing = 0;
    for (int y = 0; y < moved.getHeight(); ++y)
        for (int x = 0; x < moved.getWidth(); ++x)
            differing += moved.getPixelAt (x, y) != first.getPixelAt (x, y) ? 1 : 0;
    // Without this the count above could also be met by a meter that never redraws its needle.
    EXPECT_GT (differing, 100);

    finish->setMode (wender::FinishMode::dark);
    rig.render();
    rig.render();
    // The first render after the switch draws the face again, and the second already reuses it, so
    // the count goes up by one and not by two.
    EXPECT_EQ (rig.meter.getFaceLayer().getRenderCount(), 2);
}

TEST (GateMeter, SwitchedOffGateReadsAsSilence)
{
    MeterRig rig;
    displayfeed::gate (rig.processor.engine.display, 0.5f, 1.0f);
    for (int i = 0; i < 30; ++i)
        rig.meter.stepAnimation();
    // A level of 0.5 is about -6 dB, or 0.9 of the way up a scale of 60 dB. The needle has to be
    // well up before its fall can mean anything.
    ASSERT_GT (rig.meter.getModel().getNeedle(), 0.8f);

    // The gate stops publishing when switched off; its last level stays behind.
    displayfeed::setParameter (rig.processor, gateOn, 0.0f);
    const auto still = rig.ticksUntilStill();

    EXPECT_GT (still, 0);
    EXPECT_LE (still, 121);
    EXPECT_LT (rig.meter.getModel().getNeedle(), 0.001f);
    // The feed still holds the old level, so the needle fell because of the switch alone.
    EXPECT_EQ (rig.processor.engine.display.gateLevel.load(), 0.5f);
}

TEST (GateMeter, RepaintsWhenTheGateIsSwitchedEvenWithItsGainUnchanged)
{
    // With no range the gain stays 1 whatever the gate does: only the switch changes the word.
    MeterRig rig;
    displayfeed::setParameter (rig.processor, gateRange, 0.0f);
    displayfeed::gate (rig.processor.engine.display, 0.0f, 1.0f);
    // The meter must come to rest first. Otherwise a repaint in the loop below could be left over
    // from the start and would say nothing about the switch.
    ASSERT_GT (rig.ticksUntilStill(), 0);
    ASSERT_EQ (rig.meter.statusWord(), "OPEN");

    // The gate starts out on, so each of these values differs from the one before it and has to
    // cause one repaint.
    for (auto on : { 0.0f, 1.0f, 0.0f })
    {
        displayfeed::setParameter (rig.processor, gateOn, on);
        EXPECT_TRUE (rig.meter.stepAnimation()) << on;
        EXPECT_EQ (rig.meter.statusWord(), on > 0.5f ? "OPEN" : "BYPASSED");
        // A second tick must ask for nothing: the switch is worth a single repaint, not a run of
        // them.
        EXPECT_FALSE (rig.meter.stepAnimation()) << "nothing else moved";
    }
}

TEST (GateMeter, RepaintsOnAThresholdChangeAndWhileDragging)
{
    MeterRig rig;
    ASSERT_GT (rig.ticksUntilStill(), 0);

    displayfeed::setParameter (rig.processor, thresh, 0.4f);
    EXPECT_TRUE (rig.meter.stepAnimation());
    EXPECT_FALSE (rig.meter.stepAnimation());

    rig.press (200.0f);
    // This tick takes up the threshold change the press has made, and its result is not checked.
    // The next one then has nothing but the drag itself to repaint for.
    rig.meter.stepAnimation();
    EXPECT_TRUE (rig.meter.stepAnimation()) << "held still, but dragging";
    rig.release (200.0f);
    // Lets the meter take note that the drag has ended; the tick after it has to be quiet.
    rig.meter.stepAnimation();
    EXPECT_FALSE (rig.meter.stepAnimation());
}

TEST (GateMeter, StopsRepaintingWithin4SecondsOfSilence)
{
    MeterRig rig;
    for (auto level : { 0.9f, 0.05f, 0.3f, 1.0f, 0.01f, 0.5f })
        for (int i = 0; i < 8; ++i)
        {
            // The level of 0.01 also comes with a low gain, so the openness is moving along with
            // the needle and the hold mark when silence sets in.
            displayfeed::gate (rig.processor.engine.display, level, level > 0.02f ? 1.0f : 0.2f);
            rig.meter.stepAnimation();
        }

    displayfeed::silence (rig.processor.engine.display);
    const auto still = rig.ticksUntilStill();
    EXPECT_GT (still, 0);
    // 121 ticks of 33 ms are 3993 ms, just inside the four seconds.
    EXPECT_LE (still, 121) << "33 ms ticks";

    // Coming to rest once is not enough. For 300 more ticks, about ten seconds, the meter must not
    // ask to be painted again.
    for (int i = 0; i < 300; ++i)
        ASSERT_FALSE (rig.meter.stepAnimation()) << "tick " << i;
}

TEST (GateMeter, PeakHoldFallsSlowlyAndSilenceDrawsNoMark)
{
    MeterRig rig;
    const auto silent = rig.render();

    displayfeed::gate (rig.processor.engine.display, 0.5f, 1.0f);
    // A single tick at 0.5 is enough for the hold to catch the peak. The level then drops at once,
    // so the twenty ticks below show the hold's own fall.
    rig.meter.stepAnimation();
    displayfeed::gate (rig.processor.engine.display, 0.01f, 1.0f);
    for (int i = 0; i < 20; ++i)
        rig.meter.stepAnimation();

    // After 20 ticks the hold has fallen by 0.985^20, about 2.6 dB, while the needle dropped.
    EXPECT_NEAR (20.0f * std::log10 (rig.meter.getModel().getHoldPeak()), 20.0f * std::log10 (0.5f) - 2.63f, 0.05f);
    // The held level as a position on the scale: about -8.65 dB gives (60 - 8.65) / 60, or 0.86.
    // The needle must have dropped at least 0.3 below that.
    const auto heldAt = (20.0f * std::log10 (rig.meter.getModel().getHoldPeak()) + 60.0f) / 60.0f;
    EXPECT_LT (rig.meter.getModel().getNeedle(), heldAt - 0.3f);

    // The hold mark sits left of the scale column at the held level.
    const auto m = wender::ui::gatemeter::Geometry::of (132.0f, 357.0f);
    // Half a unit comes off because a pixel's centre lies half a unit below its top edge; rounding
    // then picks the row the mark runs through.
    const auto y = juce::roundToInt (m.levelY (20.0f * std::log10 (rig.meter.getModel().getHoldPeak())) - 0.5f);
    const auto x = juce::roundToInt (m.scale.getX() - 7.0f);
    EXPECT_NE (rig.render().getPixelAt (x, y), silent.getPixelAt (x, y));

    // Nothing held, or held below the scale: no mark.
    const auto marks = [&m] (float hold) {
        // Drawn over a fully transparent image, so a pixel with any alpha belongs to the mark.
        juce::Image image (juce::Image::ARGB, 132, 357, true);
        juce::Graphics g (image);
        wender::ui::gatemeter::drawHoldMark (g, m, hold);
        int drawn = 0;
        for (int py = 0; py < image.getHeight(); ++py)
            for (int px = 0; px < image.getWidth(); ++px)
                drawn += image.getPixelAt (px, py).getAlpha() > 0 ? 1 : 0;
        return drawn;
    };
    EXPECT_EQ (marks (0.0f), 0);
    // 0.0009 is about -60.9 dB, just under the -60 dB where the scale ends.
    EXPECT_EQ (marks (0.0009f), 0);
    EXPECT_GT (marks (0.5f), 5);
}

TEST (GateMeter, GlassAreaHoldsEveryMarkTheGlassMakes)
{
    // Reflection and glass drawn over nothing: every pixel they touch lies in the area
    // the meter blends them in.
    for (auto height : { 357, 200, 107 })
    {
        const auto m = wender::ui::gatemeter::Geometry::of (132.0f, (float) height);
        juce::Image image (juce::Image::ARGB, 132, height, true);
        {
            // The inner scope ends the Graphics before the pixels are read back.
            juce::Graphics g (image);
            wender::ui::gatemeter::drawReflection (g, m);
            wender::drawGlass (g, { 0.0f, 0.0f, 132.0f, (float) height });
        }

        const auto area = wender::ui::gatemeter::glassArea (m);
        int outside = 0, inside = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 132; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    (area.containsPoint ({ x, y }) ? inside : outside)++;

        EXPECT_EQ (outside, 0) << "height " << height;
        // Makes sure something was drawn, since an empty image would have no pixels outside the
        // area either.
        EXPECT_GT (inside, 1000) << "height " << height;
    }
}

TEST (GateMeter, RepaintingOnlyWhatMovedGivesTheWholePicture)
{
    // A screen that is painted only where each tick asks must always show what a fresh
    // paint of the whole meter shows.
    for (auto scale : { 1.0f, 2.0f })
    {
        MeterRig rig;
        // The image is sized in physical pixels while the meter paints in its own units. At a
        // scale of 2 an edge of the repaint area must still cover all the pixels it touches.
        juce::Image screen (juce::Image::ARGB, juce::roundToInt (132 * scale), juce::roundToInt (357 * scale), true);
        // The scale is applied before the clip, so the repaint area can be handed over in the
        // meter's own coordinates. Without an area the whole meter is painted.
        const auto paint = [&] (juce::Image& image, const juce::RectangleList<int>* area) {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            if (area != nullptr)
                g.reduceClipRegion (*area);
            g.fillAll (juce::Colour (0xff3d1d0c)); // the panel the window paints under the meter
            rig.meter.paint (g);
        };
        // The one complete paint this image gets. From here on it keeps old pixels wherever a tick
        // does not ask for new ones.
        paint (screen, nullptr);

        int partial = 0;
        // Out of every 36 ticks the first 12 are silent and the rest follow a ramp that climbs 1
        // dB per tick from -45 to -9 dB and starts over every 37. Tick 12, for example, feeds -33
        // dB. Since 36 and 37 differ, the ramp meets the silences at changing levels.
        for (int tick = 0; tick < 160; ++tick)
        {
            // Bursts and gaps: the needle rises and falls, the hold mark falls, the gate opens and shuts.
            const auto level = (tick / 12) % 3 == 0 ? 0.0f : std::pow (10.0f, (-45.0f + (float) (tick % 37)) / 20.0f);
            displayfeed::gate (rig.processor.engine.display, level, level > 0.01f ? 1.0f : 0.05f);

            // The comparison below also runs when no repaint was asked for, so a tick that wrongly
            // claims to be still is caught too.
            if (rig.meter.stepAnimation())
            {
                paint (screen, &rig.meter.getRepaintArea());
                partial += rig.meter.getRepaintArea().getBounds() != rig.meter.getLocalBounds() ? 1 : 0;
            }

            juce::Image whole (juce::Image::ARGB, screen.getWidth(), screen.getHeight(), true);
            paint (whole, nullptr);

            int differing = 0;
            juce::Rectangle<int> where;
            for (int y = 0; y < whole.getHeight(); ++y)
                for (int x = 0; x < whole.getWidth(); ++x)
                    if (whole.getPixelAt (x, y) != screen.getPixelAt (x, y))
                    {
                        ++differing;
                        where = where.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : where.getUnion ({ x, y, 1, 1 });
                    }
            ASSERT_EQ (differing, 0) << "scale " << scale << " tick " << tick << " in " << where.toString()
                                     << " repainted " << rig.meter.getRepaintArea().getBounds().toString();
        }

        // Asking for the whole meter each time would pass the comparison above, so a fair share of
        // the 160 ticks has to get by with less.
        EXPECT_GT (partial, 60) << "most ticks repaint only what moved";
    }
}

TEST (GateMeter, PaintsAtAnySize)
{
    // No size at all, too small for the fixed parts, the last height without a scale, the first
    // with one, and far larger than in the editor.
    for (auto size : { juce::Point<int> (0, 0), { 10, 10 }, { 132, 106 }, { 132, 107 }, { 400, 1000 } })
    {
        MeterRig rig;
        rig.meter.setSize (size.x, size.y);
        displayfeed::gate (rig.processor.engine.display, 0.3f, 1.0f);
        for (int i = 0; i < 5; ++i)
            rig.meter.stepAnimation();

        juce::Image image (juce::Image::ARGB, 400, 1000, true);
        juce::Graphics g (image);
        rig.meter.paint (g);
        // Apart from this bound, the test asks only that stepping and painting get through at each
        // size.
        EXPECT_TRUE (rig.meter.getRepaintArea().getBounds().getWidth() <= juce::jmax (0, size.x)) << size.toString();
    }
}
