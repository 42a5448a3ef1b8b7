/*
 * Draws a round button with a logo and uses it to switch the shared finish setting. A press starts
 * a timer: if it fires while the button is still down, the finish goes back to following the
 * system and the coming click is swallowed; an earlier release stops the timer and the click picks
 * a fixed finish.
 */
#include "WenderBadge.h"

#include "ui/look/DrawingKit.h"
#include "ui/look/Finish.h"
#include "ui/look/Logos.h"
#include "ui/look/Palette.h"

namespace wender
{

WenderBadge::WenderBadge() : juce::Button ("finish") {}

void WenderBadge::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    const auto drop = shouldDrawButtonAsDown ? 1.0f : 0.0f;
    const juce::Rectangle<float> area (2.0f, 2.0f, juce::jmax (0.0f, (float) getWidth() - 4.0f),
                                       juce::jmax (0.0f, (float) getHeight() - 4.0f));
    const auto diameter = juce::jmin (area.getWidth(), area.getHeight());
    const auto circle =
        juce::Rectangle<float> (diameter, diameter).withCentre (area.getCentre()).translated (0.0f, drop);

    juce::Path shape;
    shape.addEllipse (circle);
    drawPlate (g, shape, false, shouldDrawButtonAsDown);

    const auto logos = Logos::shared();
    const auto& mark = logos->mark (palette().dark);

    // Without a valid image only the plate is shown; this also keeps the division below away from
    // a zero height.
    if (! mark.isValid())
        return;

    // The height is fixed and the width follows the image's proportions. In a 50-pixel circle the
    // mark is 23 high, and one twice as wide as high would be 46 wide.
    const auto markHeight = 0.46f * circle.getHeight();
    const auto markWidth = markHeight * (float) mark.getWidth() / (float) mark.getHeight();

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (1.0f);
    g.drawImage (mark, juce::Rectangle<float> (markWidth, markHeight).withCentre (circle.getCentre()),
                 juce::RectanglePlacement::stretchToFit);
}

void WenderBadge::mouseDown (const juce::MouseEvent& e)
{
    // A hold released outside the button brings no click to clear the flag, so each press starts
    // by clearing it.
    held = false;
    startTimer (holdMilliseconds);
    juce::Button::mouseDown (e);
}

void WenderBadge::mouseUp (const juce::MouseEvent& e)
{
    stopTimer();
    juce::Button::mouseUp (e);
}

void WenderBadge::timerCallback()
{
    // JUCE timers repeat, so stopping here makes it fire once per press.
    stopTimer();

    // Dragging off the button ends its down state, which cancels the hold.
    if (! isDown())
        return;

    held = true;
    Finish::shared()->setMode (FinishMode::followSystem);
}

void WenderBadge::clicked()
{
    if (held)
    {
        // The release that ends a hold does not toggle.
        held = false;
        return;
    }

    const auto finish = Finish::shared();

    switch (finish->getMode())
    {
        case FinishMode::light:
            finish->setMode (FinishMode::dark);
            break;
        case FinishMode::dark:
            finish->setMode (FinishMode::light);
            break;
        case FinishMode::followSystem:
            // While following, the finish on screen is the system's, so a dark system leads to
            // light and a light one to dark.
            finish->setMode (Finish::systemIsDark() ? FinishMode::light : FinishMode::dark);
            break;
    }
}

} // namespace wender
