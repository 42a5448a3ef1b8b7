/*
 * Draws a press button whose lamp brightness is set from outside through setLit. The plate and
 * caption come from a cached layer keyed by finish, hover and press, and the lamp is painted
 * directly over it. A pulse therefore repaints the control without drawing the plate again.
 */
#include "ListenButton.h"

#include "ui/look/DrawingKit.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"

namespace wender
{

ListenButton::ListenButton() : juce::Button ("listen")
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip ("Listen to the singing and set the key and scale from it. Press again to stop.");
}

void ListenButton::setLit (bool shouldBeLit, float brightness)
{
    // An unlit lamp always has level 0, whatever brightness is passed, so repeated calls to switch
    // it off compare equal below and cause no repaint.
    const auto level = shouldBeLit ? juce::jlimit (0.0f, 1.0f, brightness) : 0.0f;
    if (shouldBeLit == lit && level == glow)
        return;
    lit = shouldBeLit;
    glow = level;
    repaint();
}

void ListenButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto key =
        (palette().dark ? 1 : 0) | (shouldDrawButtonAsHighlighted ? 2 : 0) | (shouldDrawButtonAsDown ? 4 : 0);
    // The key leaves out lit and glow on purpose: anything drawn inside the layer would freeze
    // until hover, press or finish changed.
    plate.draw (g, getLocalBounds(), key,
                [this, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown] (juce::Graphics& lg) {
                    paintPlate (lg, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
                });

    // The lamp: dim when idle, breathing between half and full light while listening.
    const auto& colours = palette();
    const auto h = (float) getHeight();
    const juce::Rectangle<float> lamp (9.0f, (h - 8.0f) * 0.5f, 8.0f, 8.0f);
    if (lit)
    {
        // A glow of 0 gives level 0.5, 0.5 gives 0.75 and 1 gives 1. The halo follows at 0.8 of
        // that, so a level of 0.75 draws it at 0.6 opacity.
        const auto level = 0.5f + 0.5f * glow;
        juce::Path dot;
        dot.addEllipse (lamp);
        drawShadow (g, dot, juce::DropShadow (colours.yellow.withAlpha (0.8f * level), 6, {}));
        g.setColour (colours.yellow.withAlpha (level));
    }
    else
    {
        g.setColour (colours.yellow.withAlpha ((juce::uint8) 0x33));
    }
    g.fillEllipse (lamp);
}

void ListenButton::paintPlate (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) const
{
    const auto w = juce::jmax (0.0f, (float) getWidth() - 2.0f);
    const auto h = juce::jmax (0.0f, (float) getHeight() - 2.0f);
    drawTabPlate (g, { 1.0f, 1.0f, w, h }, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    const auto& colours = palette();

    // The lamp ends at x = 17, so the caption starts 5 pixels after it and stops 4 pixels short of
    // the control's right edge.
    const juce::Rectangle<float> label (22.0f, 1.0f, juce::jmax (0.0f, w - 24.0f), h);
    g.setFont (captionFont (10.0f));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.drawText (caption, label.translated (0.0f, 1.0f), juce::Justification::centredLeft, false);
    g.setColour (colours.cream.withAlpha ((juce::uint8) 0xe6));
    g.drawText (caption, label, juce::Justification::centredLeft, false);
}

} // namespace wender
