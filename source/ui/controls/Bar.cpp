/*
 * Draws a horizontal value bar while a fully transparent slider on top handles the dragging. The
 * attachment ties that slider to the parameter, and each change of the slider's value repaints the
 * bar, so paint() takes the value and range from the slider and keeps no copy.
 */
#include "Bar.h"

#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"

namespace wender
{

Bar::Bar (juce::AudioProcessorValueTreeState& state, const juce::String& paramID, juce::Colour fill, bool fromCentre,
          std::function<juce::String (double)> text)
    : colour (fill), bipolar (fromCentre), textFunction (std::move (text))
{
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Transparent rather than invisible: a slider hidden with setVisible would receive no mouse
    // events.
    slider.setAlpha (0.0f);
    slider.setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    // The bar's fill brightens under the mouse; the slider's repaint shows it.
    slider.setRepaintsOnMouseActivity (true);
    addAndMakeVisible (slider);

    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, paramID, slider);
    slider.onValueChange = [this] { repaint(); };

    // The default is stored as 0 to 1 and the slider works in real units, so it is converted. Alt
    // with a single click resets the value as well.
    if (auto* parameter = state.getParameter (paramID))
        slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()),
                                          juce::ModifierKeys::altModifier);
}

// The attachment refers to the slider and must go first, whatever the order of the members.
Bar::~Bar() { attachment.reset(); }

void Bar::setTooltip (const juce::String& newTooltip)
{
    juce::SettableTooltipClient::setTooltip (newTooltip);
    slider.setTooltip (newTooltip);
}

void Bar::resized() { slider.setBounds (getLocalBounds()); }

void Bar::paint (juce::Graphics& g)
{
    const auto& colours = palette();
    const auto enabled = isEnabled();
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto value = slider.getValue();
    const auto start = slider.getMinimum(), end = slider.getMaximum();
    // A range with no extent would divide by zero, so it counts as position 0.
    const auto p = (float) (end > start ? (value - start) / (end - start) : 0.0);
    const auto origin = bipolar ? 0.5f : 0.0f;
    const auto m = juce::jmax (0.0f, w - 4.0f);

    const juce::Rectangle<float> track (0.0f, 3.0f, w, juce::jmax (0.0f, h - 6.0f));
    g.setColour (colours.well());
    g.fillRoundedRectangle (track, 4.0f);
    g.setColour (colours.shade().withAlpha ((juce::uint8) 0xe6));
    g.drawRoundedRectangle (track, 4.0f, 1.0f);

    const auto hot = slider.isMouseOver() || slider.isMouseButtonDown();
    g.setColour (! enabled ? colours.cream.withAlpha ((juce::uint8) 0x1f)
                           : colour.withAlpha ((juce::uint8) (hot ? 0xe6 : 0xb2)));
    // The fill runs between the value and the origin, inset by 2 pixels. With a width of 104, m is
    // 100: a bipolar bar at 0.25 fills from 27 to 52, at 0.75 from 52 to 77. At the origin the
    // fill is empty and is not drawn.
    const juce::Rectangle<float> fill (juce::jmin (p, origin) * m + 2.0f, 5.0f, std::abs (p - origin) * m,
                                       juce::jmax (0.0f, h - 10.0f));
    if (! fill.isEmpty())
        g.fillRoundedRectangle (fill, 3.0f);

    if (bipolar)
    {
        g.setColour (colours.cream.withAlpha ((juce::uint8) 0x4c));
        // The line is one pixel wide and starts half a pixel early, which centres it on the origin
        // of the fill: 51.5 to 52.5 in the same example.
        g.fillRect (juce::Rectangle<float> (m / 2.0f + 1.5f, 7.0f, 1.0f, juce::jmax (0.0f, h - 10.0f) - 4.0f));
    }

    if (textFunction)
    {
        g.setColour (colours.cream.withAlpha ((juce::uint8) (enabled ? 0xf2 : 0x73)));
        g.setFont (monoFont (9.5f));
        // Drawn last so that the text stays readable over the fill. Text that is too long is cut
        // off without an ellipsis.
        g.drawText (textFunction (value),
                    juce::Rectangle<float> (7.0f, 3.0f, juce::jmax (0.0f, w - 14.0f), juce::jmax (0.0f, h - 6.0f)),
                    juce::Justification::centredLeft, false);
    }
}

} // namespace wender
