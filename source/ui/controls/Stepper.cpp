/*
 * Shows an integer parameter between a minus and a plus button and changes it by clicks or the
 * mouse wheel. Input goes through step, which clamps and sends the new number to the parameter;
 * the attachment's callback then updates the shown value and repaints, so host changes and clicks
 * take the same path. Buttons and window come from a cached layer, with the text drawn over it.
 */
#include "Stepper.h"

#include "ui/look/DrawingKit.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"

namespace wender
{

Stepper::Stepper (juce::AudioProcessorValueTreeState& state, const juce::String& paramID,
                  std::function<juce::String (int)> text)
    : textFunction (std::move (text)), parameter (state.getParameter (paramID))
{
    // With an unknown parameter ID no attachment is made: the control stays at 0 and step does
    // nothing.
    if (parameter != nullptr)
    {
        attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float v) {
            value = juce::roundToInt (v);
            repaint();
        });
        // Brings value to the parameter's current setting now, rather than at its next change.
        attachment->sendInitialUpdate();
    }
}

Stepper::~Stepper() { attachment.reset(); }

void Stepper::step (int delta)
{
    if (parameter == nullptr || attachment == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    const auto next = juce::jlimit ((int) range.start, (int) range.end, value + delta);

    // At an end of the range the clamped number equals the current one, so no empty gesture
    // reaches the host: at a maximum of 12, +1 gives 12 again. The value member is left to the
    // callback.
    if (next != value)
        attachment->setValueAsCompleteGesture ((float) next);
}

void Stepper::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // The hit areas are 26 pixels wide, a little more than the painted buttons, which end at 22.5.
    // A click between them does nothing.
    if (e.position.x < buttonWidth)
        step (-1);
    else if (e.position.x > (float) getWidth() - buttonWidth)
        step (+1);
}

void Stepper::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Tiny movements are ignored, and a larger one counts as a single step whatever its size.
    if (isEnabled() && std::abs (wheel.deltaY) > 0.01f)
        step (wheel.deltaY > 0.0f ? +1 : -1);
}

void Stepper::paintFrame (juce::Graphics& g) const
{
    const auto& colours = palette();
    const auto enabled = isEnabled();
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto e = juce::jmax (0.0f, h - 9.0f);

    juce::Path minus, plus;
    minus.addRoundedRectangle (1.5f, 4.5f, 21.0f, e, 5.0f);
    // Mirrors the minus button: 21 wide and 1.5 from the right edge, with its centre at w - 12,
    // where both bars of the plus sign cross.
    plus.addRoundedRectangle (w - 22.5f, 4.5f, 21.0f, e, 5.0f);
    drawPlate (g, minus, false, false);
    drawPlate (g, plus, false, false);

    const auto cy = 4.5f + e / 2.0f;
    g.setColour (colours.cream.withAlpha ((juce::uint8) (enabled ? 0xe6 : 0x59)));
    g.fillRect (juce::Rectangle<float> (8.5f, cy - 0.75f, 7.0f, 1.5f));
    g.fillRect (juce::Rectangle<float> (w - 15.5f, cy - 0.75f, 7.0f, 1.5f));
    g.fillRect (juce::Rectangle<float> (w - 12.75f, cy - 3.5f, 1.5f, 7.0f));

    const juce::Rectangle<float> window (27.0f, 3.0f, juce::jmax (0.0f, w - 54.0f), juce::jmax (0.0f, h - 6.0f));
    g.setColour (colours.well());
    g.fillRoundedRectangle (window, 4.0f);
    g.setColour (colours.shade().withAlpha ((juce::uint8) 0xe6));
    g.drawRoundedRectangle (window, 4.0f, 1.0f);
}

void Stepper::paint (juce::Graphics& g)
{
    const auto& colours = palette();
    const auto enabled = isEnabled();
    frame.draw (g, getLocalBounds(), (colours.dark ? 1 : 0) | (enabled ? 2 : 0),
                [this] (juce::Graphics& lg) { paintFrame (lg); });

    if (textFunction)
    {
        const auto w = (float) getWidth(), h = (float) getHeight();
        // Must match the window in paintFrame, or the text drifts off its background.
        const juce::Rectangle<float> window (27.0f, 3.0f, juce::jmax (0.0f, w - 54.0f), juce::jmax (0.0f, h - 6.0f));
        g.setColour (colours.cream.withAlpha ((juce::uint8) (enabled ? 0xf2 : 0x66)));
        g.setFont (monoFont (10.0f));
        g.drawText (textFunction (value), window, juce::Justification::centred, true);
    }
}

} // namespace wender
