/*
 * Tests the small controls in both directions between pointer, parameter and host. SyntheticMouse
 * plays clicks, drags and wheel moves, and the host's record then shows which parameter was
 * touched, how often it changed and whether that was one complete gesture. The other way, hostSets
 * changes a parameter and the control must follow. The drawing tests take snapshots and compare
 * them with plates drawn directly, with the display's pixel grid or with colours mixed from the
 * palette.
 */
#include "ControlFixture.h"

#include "ui/controls/Bar.h"
#include "ui/controls/Chips.h"
#include "ui/controls/Lamp.h"
#include "ui/controls/LampTab.h"
#include "ui/controls/Stepper.h"
#include "ui/look/DrawingKit.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"
#include "ui/look/ValueTexts.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace wender;

using SmallControls = ControlFixture;

TEST_F (SmallControls, TheLitChipSendsNothingAnotherChipOneCompleteGesture)
{
    Chips chips (processor.apvts, "harm_mode", wender::modeNames, 9.0f, true);
    chips.setBounds (0, 0, 204, 20); // four chips of 48 with gaps of 4
    int changes = 0;
    chips.onChange = [&changes] { ++changes; };
    SyntheticMouse mouse (chips);
    EXPECT_EQ (chips.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // Nothing has set harm_mode yet, so the test counts on chip 0 being lit. A click on the lit
    // chip must not even open an empty gesture.
    mouse.click ({ 10.0f, 10.0f });
    EXPECT_TRUE (host.events.empty()) << host;

    // Chip 0 ends at 48 and chip 1 starts at 52, so 50 belongs to neither.
    mouse.click ({ 50.0f, 10.0f }); // in the gap between chips 0 and 1
    EXPECT_TRUE (host.events.empty()) << host;

    // Two steps of 52 reach the left edge of chip 2 at 104, and ten more land inside it. The
    // parameter holds the chip's index, hence the value 2 below.
    mouse.click ({ 52.0f + 52.0f + 10.0f, 10.0f });
    EXPECT_TRUE (host.isOneGesture ("harm_mode")) << host;
    EXPECT_EQ (host.touched(), juce::StringArray ("harm_mode"));
    EXPECT_EQ (host.changes ("harm_mode"), 1);
    EXPECT_FLOAT_EQ (valueOf ("harm_mode"), 2.0f);
    EXPECT_EQ (chips.getSelected(), 2);
    EXPECT_EQ (changes, 1);

    // A host change moves the light and tells the owner.
    hostSets ("harm_mode", 3.0f);
    EXPECT_EQ (chips.getSelected(), 3);
    EXPECT_EQ (changes, 2);

    // Dragging or releasing elsewhere changes nothing more.
    host.clear();
    // Chip 3 covers 156 to 204 and is lit, so the press itself sends nothing. The drag and release
    // end on chip 0, which would become selected if either of them picked a chip.
    mouse.press ({ 203.0f, 10.0f });
    mouse.dragTo ({ 5.0f, 10.0f });
    mouse.release ({ 5.0f, 10.0f });
    EXPECT_TRUE (host.events.empty()) << host;
}

// The row re-uses the plates it drew before a selection change: after changes back and
// forth, disabled and at both scales, it must look as its plates and labels drawn in place.
TEST_F (SmallControls, ChipsFromKeptPlatesLookAsDrawnInPlace)
{
    Chips chips (processor.apvts, "harm_key", wender::keyNames, 9.0f, false);
    chips.setBounds (0, 0, 423, 26); // chips fall differently within a pixel

    // Draws every plate and label afresh, with nothing kept between calls. It asks chipBounds for
    // the same scale as the snapshot, so both pictures place the chips alike. The lit label has
    // full opacity even when the row is disabled, while the others drop from 0xbf to 0x66.
    const auto drawnInPlace = [&chips] (float scale) {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (423 * scale), juce::roundToInt (26 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setFont (wender::labelFont (10.5f));
        for (int i = 0; i < wender::keyNames.size(); ++i)
        {
            const auto area = chips.chipBounds (i, scale);
            const auto lit = i == chips.getSelected();
            juce::Path chip;
            chip.addRoundedRectangle (area, juce::jmin (8.0f, area.getHeight() / 2.0f));
            wender::drawPlate (g, chip, lit, false);
            g.setColour (wender::palette().cream.withAlpha ((juce::uint8) (lit                 ? 0xff
                                                                           : chips.isEnabled() ? 0xbf
                                                                                               : 0x66)));
            g.drawText (wender::keyNames[i], area, juce::Justification::centred, false);
        }
        return image;
    };

    // One row goes through all ten combinations, so a plate kept from an earlier key, enabled
    // state or scale would show as a difference. Key 3 comes back after key 7 to draw a selection
    // that was already shown once.
    for (const auto scale : { 1.0f, 2.0f })
        for (const auto& [key, enabled] : { std::pair (3.0f, true), std::pair (7.0f, true), std::pair (3.0f, true),
                                            std::pair (0.0f, false), std::pair (7.0f, false) })
        {
            hostSets ("harm_key", key);
            chips.setEnabled (enabled);
            const auto shot = chips.createComponentSnapshot (chips.getLocalBounds(), true, scale);
            const auto expected = drawnInPlace (scale);
            // The loops below read both images at the same coordinates, so a difference in size
            // must end the test here.
            ASSERT_EQ (shot.getBounds(), expected.getBounds());

            // The largest difference in one channel over the whole picture, so a single wrong
            // pixel counts in full instead of vanishing in an average.
            int worst = 0;
            for (int y = 0; y < shot.getHeight(); ++y)
                for (int x = 0; x < shot.getWidth(); ++x)
                {
                    // Premultiplied, so faint pixels compare by what they add.
                    const auto a = shot.getPixelAt (x, y).getPixelARGB(), b = expected.getPixelAt (x, y).getPixelARGB();
                    worst =
                        std::max ({ worst, std::abs (a.getAlpha() - b.getAlpha()), std::abs (a.getRed() - b.getRed()),
                                    std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
                }
            EXPECT_LE (worst, 3) << "scale " << scale << ", key " << key << (enabled ? "" : ", disabled");
        }
}

// Chips are drawn on the display's pixel grid, all falling alike so the row shares its plates,
// yet none strays by more than half a display pixel from its place in the row or its click area.
TEST_F (SmallControls, ChipsFallAlikeOnTheDisplayGrid)
{
    // The row is re-used for all widths and scales, so its layout must follow each setBounds and
    // each scale asked for.
    Chips chips (processor.apvts, "harm_key", wender::keyNames, 9.0f, false);

    for (const auto& [width, scale] : { std::pair (422, 1.0f), std::pair (423, 1.0f), std::pair (423, 1.25f),
                                        std::pair (431, 0.9f), std::pair (423, 2.0f), std::pair (400, 1.5f) })
    {
        chips.setBounds (0, 0, width, 26);
        // The chips and the gaps of 4 between them fill the width, with one gap fewer than chips,
        // so adding 4 makes all steps equal. With twelve chips a width of 422 gives 426 / 12 =
        // 35.5 units.
        const auto step = ((float) width + 4.0f) / (float) wender::keyNames.size();
        // chipBounds answers in component units. Multiplying by the scale turns them into display
        // pixels, where the grid checks apply.
        const auto first = chips.chipBounds (0, scale) * scale;
        SCOPED_TRACE (juce::String (width) + " at scale " + juce::String (scale));

        for (int i = 0; i < wender::keyNames.size(); ++i)
        {
            const auto drawn = chips.chipBounds (i, scale) * scale;
            // The fraction of a pixel at which the left edge falls. Chips can share one plate
            // image only if this fraction and the width are the same for all, so both are compared
            // with chip 0.
            const auto phase = drawn.getX() - std::floor (drawn.getX());
            EXPECT_NEAR (phase, first.getX() - std::floor (first.getX()), 1e-3f) << "chip " << i;
            EXPECT_NEAR (drawn.getWidth(), first.getWidth(), 1e-3f) << "chip " << i;
            EXPECT_NEAR (drawn.getWidth(), std::round (drawn.getWidth()), 1e-3f) << "chip " << i;

            // The row's own layout: the chip's left edge half a unit in, one unit narrower than its step.
            EXPECT_LE (std::abs (drawn.getX() - (step * (float) i + 0.5f) * scale), 0.5f + 1e-3f) << "chip " << i;
            // A step holds the gap of 4 and half a unit left free on either side of the plate,
            // which leaves step - 5. At width 422 that is 30.5 units.
            EXPECT_LE (std::abs (drawn.getWidth() - (step - 5.0f) * scale), 0.5f + 1e-3f) << "chip " << i;
            // chipAt takes component units, so the scale is divided out again. The drawn centre
            // must hit the same chip, or the picture and the click areas have drifted apart.
            EXPECT_EQ (chips.chipAt (drawn.getCentreX() / scale), i);
        }
    }
}

TEST_F (SmallControls, DisabledChipsKeepTheLitLabelBrightAndDimTheRest)
{
    Chips chips (processor.apvts, "harm_key", wender::keyNames, 9.0f, false);
    // Twelve chips of 20 with gaps of 4, the last gap left off, which puts chip 1 at 24 to 44.
    chips.setBounds (0, 0, 12 * 24 - 4, 20);
    // Finds the brightest pixel inside one chip, weighted by its opacity so that a bright but
    // nearly clear pixel counts for little. The label is drawn in cream, so the result follows its
    // strength.
    const auto brightest = [&chips] (int chip) {
        const auto shot = chips.createComponentSnapshot (chips.getLocalBounds());
        const auto area = chips.chipBounds (chip).toNearestInt();
        float best = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                best =
                    juce::jmax (best, shot.getPixelAt (x, y).getBrightness() * shot.getPixelAt (x, y).getFloatAlpha());
        return best;
    };

    // The key has not been set, so chip 0 is taken to be the lit one and chip 1 stands for the
    // rest.
    const auto litOn = brightest (0), otherOn = brightest (1);
    chips.setEnabled (false);
    const auto litOff = brightest (0), otherOff = brightest (1);

    EXPECT_NEAR (litOff, litOn, 0.01f);
    EXPECT_LT (otherOff, otherOn - 0.05f);

    SyntheticMouse mouse (chips);
    // This lands on chip 1, which is not lit and would send a gesture if the row were enabled.
    mouse.click ({ 30.0f, 10.0f });
    EXPECT_TRUE (host.events.empty()) << host;
}

TEST_F (SmallControls, LampAndTabClicksToggleInOneGesture)
{
    Lamp lamp (processor.apvts, "v2_on", wender::voiceColours[1], "2");
    LampTab tab (processor.apvts, "gate_on", "Gate");
    lamp.setBounds (0, 0, 30, 26);
    tab.setBounds (0, 0, 90, 22);

    // Holds the control by reference as a plain button, so the lamp and the tab go through the
    // same steps.
    struct Case
    {
        juce::Button& button;
        const char* id;
    };
    for (const auto& c : { Case { lamp, "v2_on" }, Case { tab, "gate_on" } })
    {
        c.button.setVisible (true);
        SyntheticMouse mouse (c.button);
        const auto at = c.button.getLocalBounds().getCentre().toFloat();

        // Two clicks switch the value over and back, so both directions are covered whatever state
        // the parameter starts in.
        for (int press = 0; press < 2; ++press)
        {
            const auto before = valueOf (c.id);
            host.clear();
            mouse.click (at);
            EXPECT_TRUE (host.isOneGesture (c.id)) << host;
            EXPECT_EQ (host.changes (c.id), 1);
            EXPECT_EQ (host.touched(), juce::StringArray (c.id));
            // The parameter is either 0 or 1, so a toggle gives 1 minus the old value.
            EXPECT_FLOAT_EQ (valueOf (c.id), 1.0f - before);
            EXPECT_EQ (c.button.getToggleState(), valueOf (c.id) > 0.5f);
        }
    }

    EXPECT_EQ (tab.getTooltip(), "Switch gate in or out");
    EXPECT_EQ (tab.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (lamp.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (SmallControls, StepperStepsOnlyInsideItsRange)
{
    enum Action
    {
        plus,
        minus,
        middle,
        wheel
    };
    struct Case
    {
        int start;
        Action action;
        float wheelDelta;
        int expected;
    };
    // The interval runs from -14 to 14, and a step beyond either end must leave it alone. A wheel
    // move of 0.005 is too small to count, while 0.02 makes one step in its direction.
    const Case cases[] = {
        { 14, plus, 0.0f, 14 },   { -14, minus, 0.0f, -14 }, { 0, middle, 0.0f, 0 },      { 3, plus, 0.0f, 4 },
        { 3, minus, 0.0f, 2 },    { 0, wheel, 0.005f, 0 },   { 0, wheel, -0.005f, 0 },    { 0, wheel, 0.02f, 1 },
        { 0, wheel, -0.02f, -1 }, { 14, wheel, 0.02f, 14 },  { -14, wheel, -0.02f, -14 },
    };

    Stepper stepper (processor.apvts, "v1_interval",
                     [] (int v) { return wender::intervalText (v, wender::scaleMode); });
    stepper.setBounds (0, 0, 120, 24);
    SyntheticMouse mouse (stepper);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("from " + juce::String (c.start) + ", action " + juce::String ((int) c.action) + ", wheel "
                      + juce::String (c.wheelDelta));
        hostSets ("v1_interval", (float) c.start);
        // Stops here if the stepper did not follow the host, since the expected values below are
        // counted from this start.
        ASSERT_EQ (stepper.getValue(), c.start);

        switch (c.action)
        {
            case plus:
                // On a width of 120, x = 110 lies in the plus end, 10 in the minus end and 60 in
                // the middle, where a click does nothing.
                mouse.click ({ 110.0f, 12.0f });
                break;
            case minus:
                mouse.click ({ 10.0f, 12.0f });
                break;
            case middle:
                mouse.click ({ 60.0f, 12.0f });
                break;
            case wheel:
                mouse.wheel ({ 60.0f, 12.0f }, c.wheelDelta);
                break;
        }

        EXPECT_EQ (stepper.getValue(), c.expected);
        EXPECT_FLOAT_EQ (valueOf ("v1_interval"), (float) c.expected);

        if (c.expected == c.start)
        {
            // An unchanged value is not enough: a gesture opened and closed without a change would
            // still reach the host. The log is not cleared in this loop, so the check relies on
            // hostSets leaving no events of earlier cases behind.
            EXPECT_TRUE (host.events.empty()) << host;
        }
        else
        {
            EXPECT_TRUE (host.isOneGesture ("v1_interval") && host.changes ("v1_interval") == 1) << host;
        }
    }

    // Disabled (MIDI mode), it steps neither by click nor by wheel.
    hostSets ("v1_interval", 0.0f);
    stepper.setEnabled (false);
    mouse.click ({ 110.0f, 12.0f });
    // This is far more than the 0.02 that steps an enabled stepper, so only the disabled state can
    // hold the value at 0.
    mouse.wheel ({ 60.0f, 12.0f }, -0.5f);
    EXPECT_EQ (stepper.getValue(), 0);
    EXPECT_TRUE (host.events.empty()) << host;
}

TEST_F (SmallControls, BarDragAndResetAreGestures)
{
    Bar bar (processor.apvts, "v1_level", wender::voiceColours[0], false,
             [] (double v) { return wender::levelText (v); });
    bar.setBounds (0, 0, 132, 22);
    auto& slider = bar.getSlider();
    // The slider covers the whole bar, so positions given to it are the same as positions on the
    // bar.
    EXPECT_EQ (slider.getBounds(), bar.getLocalBounds());
    EXPECT_EQ (slider.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));

    SyntheticMouse mouse (slider);
    // Two moves within one press must still make one gesture, opened by the press and closed by
    // the release, not one for each move.
    mouse.press ({ 60.0f, 11.0f });
    mouse.dragTo ({ 30.0f, 11.0f });
    mouse.dragTo ({ 20.0f, 11.0f });
    mouse.release ({ 20.0f, 11.0f });
    EXPECT_TRUE (host.isOneGesture ("v1_level")) << host;
    EXPECT_LT (valueOf ("v1_level"), -3.0f);

    host.clear();
    mouse.click ({ 20.0f, 11.0f }, juce::ModifierKeys::altModifier);
    EXPECT_TRUE (host.isOneGesture ("v1_level")) << host;
    // The drag left the level below -3, so a value of exactly 0 can only come from the reset.
    EXPECT_FLOAT_EQ (valueOf ("v1_level"), 0.0f);

    // The pointer is over the slider and not the bar beneath it, so the bar has to hand its
    // tooltip on.
    bar.setTooltip ("Voice 1 level");
    EXPECT_EQ (slider.getTooltip(), "Voice 1 level");
}

TEST_F (SmallControls, BarFillByPixel)
{
    const auto& colours = wender::palette();
    const auto well = colours.well();
    const auto colour = wender::voiceColours[2];
    constexpr int w = 204, h = 24; // m = 200: pixel columns map to proportions by (x - 2) / 200

    struct Case
    {
        const char* id;
        bool bipolar;
        float value;
        bool enabled;
        float probeX;
        juce::Colour expected;
    };
    // The expected colours are mixed as the bar paints them, a translucent fill over the well: the
    // voice colour at 0xb2 when enabled, cream at 0x1f when disabled.
    const auto lit = well.overlaidWith (colour.withAlpha ((juce::uint8) 0xb2));
    const auto faint = well.overlaidWith (colours.cream.withAlpha ((juce::uint8) 0x1f));
    // The one-pixel mark spans 101.5 to 102.5, so each of its two columns is half covered.
    const auto mark = well.overlaidWith (colours.cream.withAlpha ((juce::uint8) 0x26));
    // By the mapping above, the probes at 52, 102 and 152 stand for proportions 0.25, 0.5 and
    // 0.75. A level of -27 must therefore end its fill somewhere between a quarter and three
    // quarters of the width.
    const Case cases[] = {
        // Bipolar at its midpoint: no fill either side, only the centre mark.
        { "v3_pan", true, 0.0f, true, 52.0f, well },
        { "v3_pan", true, 0.0f, true, 152.0f, well },
        { "v3_pan", true, 0.0f, true, 102.0f, mark },
        // Bipolar at its minimum: the left half fills, the right half stays empty.
        { "v3_pan", true, -1.0f, true, 52.0f, lit },
        { "v3_pan", true, -1.0f, true, 152.0f, well },
        { "v3_pan", true, 1.0f, true, 152.0f, lit },
        // From the left edge: the fill ends at the value.
        { "v3_level", false, -27.0f, true, 52.0f, lit },
        { "v3_level", false, -27.0f, true, 152.0f, well },
        // Disabled: a faint cream fill.
        { "v3_pan", true, -1.0f, false, 52.0f, faint },
        { "v3_level", false, 6.0f, false, 152.0f, faint },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.value) + (c.enabled ? "" : " disabled") + ", x "
                      + juce::String (c.probeX));
        hostSets (c.id, c.value);
        // A new bar is made for each case after the value is set, so it has to show the parameter
        // as it finds it, without waiting for a change.
        Bar bar (processor.apvts, c.id, colour, c.bipolar, {});
        bar.setBounds (0, 0, w, h);
        bar.setEnabled (c.enabled);
        const auto shot = bar.createComponentSnapshot (bar.getLocalBounds());
        const auto seen = pixelAt (shot, c.probeX, h / 2.0f);
        EXPECT_TRUE (near (seen, c.expected)) << describe (seen) << " expected " << describe (c.expected);
    }
}
