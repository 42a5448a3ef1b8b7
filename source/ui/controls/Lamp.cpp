/*
 * Draws an on/off button as a coloured rounded lamp and ties its toggle state to a parameter. The
 * attachment carries changes both ways, and painting goes through a layer keyed by finish, toggle
 * state and hover, so the blurred glow is made again only for a new look.
 */
#include "Lamp.h"

#include "ui/look/DrawingKit.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"

namespace wender
{

Lamp::Lamp (juce::AudioProcessorValueTreeState& state, const juce::String& paramID, juce::Colour lampColour,
            const juce::String& lampText)
    : colour (lampColour), text (lampText)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, paramID, *this);
}

// Detaches from the parameter first, while the button that the attachment refers to is still
// whole.
Lamp::~Lamp() { attachment.reset(); }

void Lamp::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto on = getToggleState();
    // One bit per input gives eight distinct looks; colour and text need no bits, as they are set
    // once in the constructor.
    const auto key = (palette().dark ? 1 : 0) | (on ? 2 : 0) | (shouldDrawButtonAsHighlighted ? 4 : 0);
    layer.draw (g, getLocalBounds(), key, [this, on, shouldDrawButtonAsHighlighted] (juce::Graphics& lg) {
        paintLamp (lg, on, shouldDrawButtonAsHighlighted);
    });
}

void Lamp::paintLamp (juce::Graphics& g, bool on, bool shouldDrawButtonAsHighlighted) const
{
    const auto lamp = juce::Rectangle<float> (26.0f, 22.0f)
                          .withPosition (((float) getWidth() - 26.0f) / 2.0f, ((float) getHeight() - 22.0f) / 2.0f);
    juce::Path shape;
    shape.addRoundedRectangle (lamp, 5.0f);

    if (on)
    {
        drawShadow (g, shape, juce::DropShadow (colour.withAlpha ((juce::uint8) 0x99), 6, {}));
        g.setColour (colour.withAlpha (1.0f));
    }
    else
    {
        // The cast selects the byte overload of withAlpha: about 30 percent when hovered, 18
        // percent otherwise.
        g.setColour (colour.withAlpha ((juce::uint8) (shouldDrawButtonAsHighlighted ? 0x4c : 0x2e)));
    }
    g.fillPath (shape);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (on ? 0x59 : 0x1f)));
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    g.setColour (on ? juce::Colour (0xff120904u) : palette().ink().withAlpha ((juce::uint8) 0x8c));
    g.setFont (labelFont (12.0f));
    g.drawText (text, lamp, juce::Justification::centred, false);
}

} // namespace wender
