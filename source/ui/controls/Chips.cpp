#include "Chips.h"

#include "ui/look/DrawingKit.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"

namespace wender::ui
{

Chips::Chips (juce::AudioProcessorValueTreeState& state, const juce::String& paramID, juce::StringArray chipLabels,
              float size, bool upper)
    : labels (std::move (chipLabels)), fontSize (size), upperCase (upper)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    if (auto* parameter = state.getParameter (paramID))
    {
        attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float value) {
            selected = juce::roundToInt (value);
            repaint();
            if (onChange)
                onChange();
        });
        attachment->sendInitialUpdate();
    }
}

Chips::~Chips() { attachment.reset(); }

juce::Rectangle<float> Chips::chipBounds (int index) const
{
    const auto n = juce::jmax (1, labels.size());
    const auto q = ((float) getWidth() - 4.0f * (float) (n - 1)) / (float) n;
    const auto e = juce::jmax (0.0f, (float) getHeight() - 3.0f);
    return { (q + 4.0f) * (float) index + 0.5f, 1.5f, juce::jmax (0.0f, q - 1.0f), e };
}

int Chips::chipAt (float x) const
{
    const auto n = labels.size();
    const auto q = ((float) getWidth() - 4.0f * (float) (n - 1)) / (float) juce::jmax (1, n);

    for (int i = 0; i < n; ++i)
    {
        const auto left = (q + 4.0f) * (float) i;
        if (x >= left && x <= left + q)
            return i;
    }
    return -1;
}

void Chips::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || attachment == nullptr || e.position.y < 0.0f || e.position.y >= (float) getHeight())
        return;

    const auto chosen = chipAt (e.position.x);

    if (chosen >= 0 && chosen != selected)
        attachment->setValueAsCompleteGesture ((float) chosen);
}

void Chips::paint (juce::Graphics& g)
{
    const auto key = (palette().dark ? 1 : 0) | (isEnabled() ? 2 : 0) | (juce::jlimit (0, 1 << 20, selected + 1) << 2);
    layer.draw (g, getLocalBounds(), key, [this] (juce::Graphics& lg) { paintChips (lg); });
}

void Chips::paintChips (juce::Graphics& g) const
{
    const auto& colours = palette();
    const auto enabled = isEnabled();
    const auto font = upperCase ? captionFont (fontSize) : labelFont (fontSize + 1.5f);
    g.setFont (font);

    for (int i = 0; i < labels.size(); ++i)
    {
        const auto area = chipBounds (i);
        const auto lit = i == selected;

        juce::Path chip;
        chip.addRoundedRectangle (area, juce::jmin (8.0f, area.getHeight() / 2.0f));
        drawPlate (g, chip, lit, false);

        g.setColour (colours.cream.withAlpha ((juce::uint8) (lit ? 0xff : enabled ? 0xbf : 0x66)));
        g.drawText (upperCase ? labels[i].toUpperCase() : labels[i], area, juce::Justification::centred, false);
    }
}

} // namespace wender::ui
