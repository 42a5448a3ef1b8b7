/*
 * Combines a rotary knob with a caption and a value text for one parameter. The slider attachment
 * moves the knob and the parameter together; this class listens to the knob, turns each new value
 * into the parameter's own text and repaints. Layout and painting share the same measures, 12
 * pixels above the knob or 1.36 diameters down to the text below it, so they must change together.
 */
#include "StackedKnob.h"

#include "ui/look/DrawingKit.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"

namespace wender
{

StackedKnob::StackedKnob (juce::AudioProcessorValueTreeState& s, const juce::String& id, const juce::String& caption,
                          float knobDiameter, bool above, int knobSteps)
    : state (s), paramID (id), label (caption), captionAbove (above)
{
    knob.diameter = knobDiameter;
    knob.steps = knobSteps >= 2 ? knobSteps : 0;
    // A negative proportion tells the knob to take its first value at once instead of gliding to
    // it.
    knob.shownProportion = -1.0;

    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.setMouseDragSensitivity (140);
    if (knobSteps >= 2)
        knob.setRange (0.0, 1.0, 1.0 / (knobSteps - 1));
    knob.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    knob.setVelocityBasedMode (false);
    knob.setScrollWheelEnabled (true);
    // These are 225 and 495 degrees, the same 270-degree sweep that WenderKnob paints from -135 to
    // 135.
    knob.setRotaryParameters (3.9269907f, 8.6393795f, true);

    addAndMakeVisible (knob);
    knob.setTooltip (label);

    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, paramID, knob);

    if (auto* parameter = state.getParameter (paramID))
        knob.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()),
                                        juce::ModifierKeys::altModifier);

    // Listening starts after the attachment has set the first value, so the text is filled in by
    // hand here.
    knob.addListener (this);
    updateValueText();
}

StackedKnob::~StackedKnob()
{
    knob.removeListener (this);
    attachment.reset();
}

void StackedKnob::updateValueText()
{
    // getText expects a 0 to 1 value, hence the conversion back; the text is limited to 16
    // characters.
    if (auto* parameter = state.getParameter (paramID))
        valueText = parameter->getText (parameter->convertTo0to1 ((float) knob.getValue()), 16);

    knob.setTooltip (label + "  " + valueText);
    repaint();
}

void StackedKnob::sliderValueChanged (juce::Slider*) { updateValueText(); }
// The held look can change without a change of value, so both ends of a drag need their own
// repaint.
void StackedKnob::sliderDragStarted (juce::Slider*) { repaint(); }
void StackedKnob::sliderDragEnded (juce::Slider*) { repaint(); }

void StackedKnob::resized()
{
    // The knob's scale marks reach 0.675 diameters from its centre, which a side of 1.36 diameters
    // just encloses. A 50-pixel knob gets 68 pixels.
    const auto side = juce::roundToInt (1.36f * knob.diameter);
    const auto x = juce::roundToInt ((float) getWidth() / 2.0f - 0.68f * knob.diameter);
    knob.setBounds (x, captionAbove ? 12 : 0, side, side);
}

void StackedKnob::paint (juce::Graphics& g)
{
    const auto ink = palette().ink();
    const auto width = (float) getWidth(), height = (float) getHeight();
    const auto held = knob.isHeld();

    if (captionAbove)
    {
        const juce::Rectangle<float> area (0.0f, 0.0f, width, juce::jmin (height, 12.0f));

        if (held)
        {
            g.setColour (ink);
            g.setFont (monoFont (9.0f));
            g.drawText (valueText, area, juce::Justification::centred, false);
        }
        else
        {
            drawEmbossedText (g, label.toUpperCase(), captionFont (8.0f), area, ink.withAlpha ((juce::uint8) 0xf2),
                              juce::Justification::centred);
        }
        return;
    }

    const auto y0 = 1.36f * knob.diameter;
    const auto rest = juce::jmax (0.0f, height - y0);
    // Caption and value share what is left below the knob, caption first. With a diameter of 50
    // and a height of 93, 25 pixels remain: 13 for the caption and 12 for the value.
    const auto captionHeight = juce::jmin (rest, 13.0f);
    drawEmbossedText (g, label.toUpperCase(), captionFont (9.0f), { 0.0f, y0, width, captionHeight }, ink,
                      juce::Justification::centred);

    g.setColour (held ? ink : ink.withAlpha ((juce::uint8) 0xd1));
    g.setFont (held ? labelFont (10.0f) : monoFont (8.5f));
    g.drawText (valueText,
                juce::Rectangle<float> (0.0f, y0 + captionHeight, width, juce::jmin (rest - captionHeight, 12.0f)),
                juce::Justification::centred, false);
}

} // namespace wender
