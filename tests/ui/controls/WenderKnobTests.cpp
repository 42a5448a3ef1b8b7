/*
 * Tests the knob and the stacked unit around it: what a drag or reset sends to the host, how the
 * needle trails the value, and what is drawn. The needle's place is shownProportion and the
 * value's is targetProportion(). The tests move the needle by calling stepAnimation themselves or
 * by painting a snapshot, so no timer is involved and each step can be checked exactly.
 */
#include "ControlFixture.h"

#include "ui/controls/StackedKnob.h"
#include "ui/look/DrawingKit.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"

using wender::StackedKnob;

namespace
{
/** A stacked knob sized as the editor sizes one, with the caption below unless asked. */
std::unique_ptr<StackedKnob> makeKnob (WenderProcessor& p, const juce::String& id, const juce::String& label,
                                       bool captionAbove = false, float diameter = 40.0f, int steps = 0)
{
    auto knob = std::make_unique<StackedKnob> (p.apvts, id, label, diameter, captionAbove, steps);
    knob->setBounds (0, 0, 80, 90);
    knob->setVisible (true);
    return knob;
}

juce::Point<float> centreOf (const wender::WenderKnob& knob) { return knob.getLocalBounds().getCentre().toFloat(); }
} // namespace

using Knob = ControlFixture;

TEST_F (Knob, DragIsOneGestureAndTheTextFollows)
{
    auto unit = makeKnob (processor, "harm_humanize", "Humanize");
    auto& knob = unit->getKnob();
    SyntheticMouse mouse (knob);
    const auto c = centreOf (knob);

    // 140 pixels cover the range: 35 up is a quarter, 70 up half.
    mouse.press (c);
    EXPECT_TRUE (knob.isHeld());
    mouse.dragTo (c.translated (0.0f, -35.0f));
    mouse.dragTo (c.translated (0.0f, -70.0f));
    mouse.release (c.translated (0.0f, -70.0f));

    EXPECT_FALSE (knob.isHeld());
    EXPECT_TRUE (host.allOneGesture()) << host;
    EXPECT_EQ (host.touched(), juce::StringArray ("harm_humanize"));
    // One change for each of the two moves. The release is at the last drag position and must not
    // add a third.
    EXPECT_EQ (host.changes ("harm_humanize"), 2);
    // The drag starts from the default of 25, and half of the 100-wide range adds 50.
    EXPECT_NEAR (valueOf ("harm_humanize"), 75.0f, 0.01f);
    EXPECT_EQ (unit->getValueText(), "75 %");
    EXPECT_EQ (knob.getTooltip(), "Humanize  75 %");
}

TEST_F (Knob, DoubleClickAndAltClickRestoreTheDefault)
{
    struct Case
    {
        const char* id;
        const char* label;
        float away;
        float defaultValue;
        const char* text;
        int steps;
    };
    // Each case starts away from its default. Voicing is the stepped one, with four positions, of
    // which value 1 reads Triads.
    const Case cases[] = {
        { "harm_humanize", "Humanize", 90.0f, 25.0f, "25 %", 0 },
        { "output", "Output", -18.0f, 0.0f, "0.0 dB", 0 },
        { "harm_voicing", "Voicing", 3.0f, 1.0f, "Triads", 4 },
    };

    for (const auto& c : cases)
    {
        for (const auto alt : { false, true })
        {
            SCOPED_TRACE (juce::String (c.id) + (alt ? " alt-click" : " double-click"));
            auto unit = makeKnob (processor, c.id, c.label, false, 40.0f, c.steps);
            hostSets (c.id, c.away);
            // Makes sure the knob has left its default, as otherwise the reset would prove
            // nothing.
            EXPECT_NE (unit->getValueText(), c.text);

            SyntheticMouse mouse (unit->getKnob());
            const auto at = centreOf (unit->getKnob());
            if (alt)
                mouse.click (at, juce::ModifierKeys::altModifier);
            else
                mouse.doubleClick (at);

            EXPECT_FLOAT_EQ (valueOf (c.id), c.defaultValue);
            EXPECT_EQ (unit->getValueText(), c.text);
            EXPECT_EQ (unit->getKnob().getTooltip(), juce::String (c.label) + "  " + c.text);
            EXPECT_EQ (host.touched(), juce::StringArray (c.id));

            // Each press opens and closes its own gesture; only the reset carries a value.
            EXPECT_TRUE (host.wellFormed (c.id)) << host;
            const auto gestures = host.gestures (c.id);
            ASSERT_FALSE (gestures.empty());
            EXPECT_EQ (gestures.back().changes, 1) << host;
            // A double-click holds two presses and so may give several gestures. Those before the
            // last must be empty, or the host would record a value on the way to the reset.
            for (size_t i = 0; i + 1 < gestures.size(); ++i)
                EXPECT_EQ (gestures[i].changes, 0) << host;
            if (alt)
            {
                EXPECT_TRUE (host.isOneGesture (c.id)) << host;
            }
        }
    }
}

TEST_F (Knob, NeedleEasesTowardsAHostChangeAndSnapsWhenClose)
{
    auto unit = makeKnob (processor, "output", "Output");
    auto& knob = unit->getKnob();
    // Proportions run from 0 to 1, so -1 marks a needle that has not been placed yet.
    EXPECT_DOUBLE_EQ (knob.shownProportion, -1.0);

    // The first paint snaps to the value.
    unit->createComponentSnapshot (unit->getLocalBounds());
    // The output runs from -24 to 12, so its default of 0 lies 24 of 36 units along.
    EXPECT_DOUBLE_EQ (knob.shownProportion, 24.0 / 36.0);
    EXPECT_FALSE (knob.stepAnimation());

    hostSets ("output", 12.0f);
    EXPECT_DOUBLE_EQ (knob.shownProportion, 24.0 / 36.0) << "a host change does not jump the needle";

    int eases = 0;
    for (;;)
    {
        const auto before = knob.shownProportion;
        // The host moved the value to the maximum, so the target is 1. The distance is taken
        // before the step, because it decides whether that step eases or snaps.
        const auto remaining = 1.0 - before;
        ASSERT_TRUE (knob.stepAnimation());

        if (remaining < 0.0015)
        {
            EXPECT_DOUBLE_EQ (knob.shownProportion, 1.0);
            break;
        }

        // Each ease covers 30 percent of the way, so the first one takes the distance from 0.3333
        // to 0.2333.
        EXPECT_NEAR (1.0 - knob.shownProportion, 0.7 * remaining, 1e-12);
        ++eases;
        // Keeps a needle that never arrives from looping forever.
        ASSERT_LT (eases, 100);
    }

    // From a third of the range away: 0.7^k / 3 falls below 0.0015 after 16 eases.
    EXPECT_EQ (eases, 16);
    // The needle is on its target, so the step reports that nothing moved.
    EXPECT_FALSE (knob.stepAnimation());
    EXPECT_DOUBLE_EQ (knob.shownProportion, 1.0);
}

TEST_F (Knob, NeedleIsExactWhileHeld)
{
    auto unit = makeKnob (processor, "output", "Output");
    auto& knob = unit->getKnob();
    EXPECT_TRUE (knob.stepAnimation()) << "the first step snaps from -1";

    SyntheticMouse mouse (knob);
    const auto c = centreOf (knob);
    mouse.press (c);
    // 35 pixels down is a quarter of the 140 that cover the range, so the target falls from 0.6667
    // to 0.4167.
    mouse.dragTo (c.translated (0.0f, 35.0f));
    EXPECT_TRUE (knob.stepAnimation());
    // One step must reach the target in full. With easing the needle would still be 70 percent of
    // the way off.
    EXPECT_DOUBLE_EQ (knob.shownProportion, knob.targetProportion());
    EXPECT_NEAR (knob.shownProportion, 24.0 / 36.0 - 0.25, 1e-6);

    // A host change while held shows at once too, in paint as in a tick.
    processor.apvts.getParameter ("output")->setValueNotifyingHost (0.0f);
    // No stepAnimation call comes before this, so the paint itself has to move the needle to 0.
    unit->createComponentSnapshot (unit->getLocalBounds());
    EXPECT_DOUBLE_EQ (knob.shownProportion, 0.0);
    mouse.release (c.translated (0.0f, 35.0f));
}

TEST_F (Knob, HeldCaptionAboveShowsTheValueInMonospace)
{
    auto unit = makeKnob (processor, "harm_glide", "Glide", true);
    // Cuts out the top 12 rows, where the caption sits when it is above the knob.
    const auto strip = [&unit] {
        auto shot = unit->createComponentSnapshot (unit->getLocalBounds());
        return shot.getClippedImage ({ 0, 0, unit->getWidth(), 12 });
    };
    // Draws the expected text on a clear image of the strip's size, with the same fonts and
    // colours as the unit should use.
    const auto reference = [&unit] (const std::function<void (juce::Graphics&)>& draw) {
        juce::Image image (juce::Image::ARGB, unit->getWidth(), 12, true);
        juce::Graphics g (image);
        draw (g);
        return image;
    };
    // Counts the pixels that differ by more than one level, so zero means the whole strip matches.
    const auto differing = [] (const juce::Image& a, const juce::Image& b) {
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += near (a.getPixelAt (x, y), b.getPixelAt (x, y), 1) ? 0 : 1;
        return count;
    };
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) unit->getWidth(), 12.0f);
    const auto ink = wender::palette().ink();

    const auto caption = reference ([&] (juce::Graphics& g) {
        wender::drawEmbossedText (g, "GLIDE", wender::captionFont (8.0f), area, ink.withAlpha ((juce::uint8) 0xf2),
                                  juce::Justification::centred);
    });
    const auto value = reference ([&] (juce::Graphics& g) {
        g.setColour (ink);
        g.setFont (wender::monoFont (9.0f));
        g.drawText ("40 ms", area, juce::Justification::centred, false);
    });
    ASSERT_GT (differing (caption, value), 20) << "the two captions must look different";

    EXPECT_EQ (unit->getValueText(), "40 ms");
    EXPECT_EQ (differing (strip(), caption), 0);

    SyntheticMouse mouse (unit->getKnob());
    // The press alone must swap the caption for the value, with no drag, and the release must
    // bring the caption back.
    mouse.press (centreOf (unit->getKnob()));
    EXPECT_EQ (differing (strip(), value), 0);
    mouse.release (centreOf (unit->getKnob()));
    EXPECT_EQ (differing (strip(), caption), 0);
}

// The brightness probes at rows 8 and 120 are both 56 pixels from the centre row, so they lie
// equally deep inside the disc and only the shading sets them apart.
TEST_F (Knob, WoodTextureIsADiscShadedTopToBottom)
{
    const auto& wood = wender::WenderKnob::woodTexture();
    EXPECT_EQ (&wood, &wender::WenderKnob::woodTexture()) << "one texture for every knob";
    EXPECT_EQ (wood.getWidth(), 128);
    EXPECT_EQ (wood.getHeight(), 128);
    EXPECT_EQ (wood.getPixelAt (0, 0).getAlpha(), 0) << "corners lie outside the disc";
    EXPECT_EQ (wood.getPixelAt (64, 64).getAlpha(), 255);
    // Darker at the bottom than at the top.
    EXPECT_GT (wood.getPixelAt (64, 8).getBrightness(), wood.getPixelAt (64, 120).getBrightness());
}

TEST_F (Knob, ValueArcKeepsASliverAtTheMinimum)
{
    // At the minimum the proportion is 0 and an arc drawn strictly to the value would have no
    // length.
    hostSets ("output", -24.0f);
    auto unit = makeKnob (processor, "output", "Output", false, 50.0f);
    auto& knob = unit->getKnob();
    const auto shot = knob.createComponentSnapshot (knob.getLocalBounds());

    // The arc starts at -135 degrees on radius 0.52 D: its opaque ink shows there.
    const auto m = knob.getLocalBounds().getCentre().toFloat();
    // With a diameter of 50 this is 26, just outside the knob's own radius of 25.
    const auto r = 0.52f * 50.0f;
    // One degree past the start, so the probe falls on the sliver itself and not on its very end.
    const auto a = juce::degreesToRadians (-134.0f);
    // Angles count clockwise from straight up and y grows downwards, hence the sine for x and the
    // subtracted cosine for y.
    const auto onArc = pixelAt (shot, m.x + r * std::sin (a), m.y - r * std::cos (a));
    EXPECT_GT (onArc.getAlpha(), 200) << describe (onArc);

    // Further round, only the faint track.
    const auto b = juce::degreesToRadians (-90.0f);
    // At -90 degrees the probe is straight left of the centre, well beyond the sliver.
    const auto onTrack = pixelAt (shot, m.x + r * std::sin (b), m.y - r * std::cos (b));
    EXPECT_LT (onTrack.getAlpha(), 0x40) << describe (onTrack);
}
