/*
 * Paints buttons and combo boxes by hand and colours popup menus and tooltips through JUCE's
 * colour table. The paint methods read palette() on each call, while applyPalette copies colours
 * into the table, where they stay until it runs again. A button's background and chevron come from
 * separate calls that must move together when pressed, and the combo box's arrow and label bounds
 * depend on each other's margins.
 */
#include "LookAndFeel.h"

#include "DrawingKit.h"
#include "Fonts.h"
#include "Palette.h"

namespace wender::ui
{

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                        bool shouldDrawButtonAsDown)
{
    const auto bounds = button.getLocalBounds().toFloat();
    // The 1.5 pixel margin holds the 1 pixel pressed shift plus the outer half of the outline. A
    // 24 x 18 button gets a 21 x 15 pill with a corner radius of 7.5; the clamp keeps tiny buttons
    // from giving negative sizes.
    const juce::Rectangle<float> pill (1.5f, 1.5f, juce::jmax (0.0f, bounds.getWidth() - 3.0f),
                                       juce::jmax (0.0f, bounds.getHeight() - 3.0f));

    juce::Path shape;
    shape.addRoundedRectangle (pill, 0.5f * juce::jmin (pill.getWidth(), pill.getHeight()));

    if (shouldDrawButtonAsDown)
        shape.applyTransform (juce::AffineTransform::translation (0.0f, 1.0f));

    drawPlate (g, shape, false, shouldDrawButtonAsDown);
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool shouldDrawButtonAsDown)
{
    const auto cx = 0.5f * (float) button.getWidth();
    const auto cy = 0.5f * (float) button.getHeight() + (shouldDrawButtonAsDown ? 1.0f : 0.0f);
    // The button's own text is not drawn. The name "prev" mirrors the chevron to point left; other
    // names get one pointing right.
    const auto d = button.getName() == "prev" ? -1.0f : 1.0f;

    juce::Path chevron;
    chevron.startNewSubPath (cx - 1.8f * d, cy - 3.5f);
    chevron.lineTo (cx + 1.8f * d, cy);
    chevron.lineTo (cx - 1.8f * d, cy + 3.5f);

    g.setColour (palette().cream.withAlpha ((juce::uint8) 0xe6));
    g.strokePath (chevron, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

juce::Font LookAndFeel::getPopupMenuFont() { return labelFont (12.0f); }

void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto& p = palette();
    const auto w = (float) width, h = (float) height;
    const juce::Rectangle<float> body (0.0f, 0.0f, w, h);

    g.setColour (p.well());
    g.fillRoundedRectangle (body, 5.0f);
    g.setColour (p.shade().withAlpha ((juce::uint8) 0xe6));
    g.drawRoundedRectangle (body, 5.0f, 1.0f);

    if (box.hasKeyboardFocus (true))
    {
        g.setColour (p.cream.withAlpha ((juce::uint8) 0x0d));
        g.fillRoundedRectangle (body, 5.0f);
    }

    juce::Path arrow;
    arrow.addTriangle (w - 15.5f, 0.5f * h - 1.5f, w - 8.5f, 0.5f * h - 1.5f, w - 12.0f, 0.5f * h + 2.5f);
    g.setColour (p.cream.withAlpha ((juce::uint8) 0x99));
    g.fillPath (arrow);
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox&) { return monoFont (10.5f); }

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label spans x = 8 to width - 18, which leaves 2.5 pixels before the arrow that
    // drawComboBox starts at width - 15.5.
    label.setBounds (8, 0, box.getWidth() - 26, box.getHeight());
    label.setFont (getComboBoxFont (box));
}

void LookAndFeel::applyPalette()
{
    const auto& p = palette();

    setColour (juce::PopupMenu::backgroundColourId, p.panel());
    setColour (juce::PopupMenu::textColourId, p.ink());
    setColour (juce::PopupMenu::highlightedBackgroundColourId, p.red);
    setColour (juce::PopupMenu::highlightedTextColourId, p.cream);
    setColour (juce::PopupMenu::headerTextColourId, p.ink().withAlpha ((juce::uint8) 0x8c));
    setColour (juce::ComboBox::textColourId, p.cream);
    // drawComboBox paints its arrow with this same value directly, so change both together.
    setColour (juce::ComboBox::arrowColourId, p.cream.withAlpha ((juce::uint8) 0x99));
    setColour (juce::TooltipWindow::backgroundColourId, p.panel());
    setColour (juce::TooltipWindow::textColourId, p.ink());
    setColour (juce::TooltipWindow::outlineColourId, p.ink().withAlpha ((juce::uint8) 0x38));
}

} // namespace wender::ui
