/*
 * Draws a rounded pill with a preset's name at the left, its category at the right and a small
 * four-square icon at the end, and reports clicks. Name and category are looked up afresh on each
 * paint, so a preset change shows only after a repaint. A non-empty user preset name takes
 * precedence over the factory table in both lookups, which keeps the two texts in step.
 */
#include "PresetField.h"

#include "presets/FactoryPresets.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"

namespace wender::ui
{

PresetField::PresetField (const EditorContext& context) : presets (context.presets) {}

juce::String PresetField::shownName() const
{
    if (const auto user = userName(); user.isNotEmpty())
        return user;
    // The program number is checked against the table before indexing, so a negative or too large
    // one gives "Init" here and an empty category in shownCategory().
    const auto program = presets.currentProgram();
    return juce::isPositiveAndBelow (program, (int) factoryPresets.size())
               ? juce::String (factoryPresets[(size_t) program].name)
               : juce::String ("Init");
}

juce::String PresetField::userName() const
{
    // Calling an empty std::function throws, so an unset callback counts as no user preset.
    return presets.userPresetName != nullptr ? presets.userPresetName() : juce::String();
}

juce::String PresetField::shownCategory() const
{
    if (userName().isNotEmpty())
        return "User";
    const auto program = presets.currentProgram();
    return juce::isPositiveAndBelow (program, (int) factoryPresets.size())
               ? juce::String (factoryPresets[(size_t) program].category)
               : juce::String();
}

void PresetField::paint (juce::Graphics& g)
{
    const auto& pal = palette();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto bounds = getLocalBounds().toFloat();
    const auto corner = h * 0.5f;

    g.setColour (pal.well());
    g.fillRoundedRectangle (bounds, corner);
    g.setColour (pal.shade());
    g.drawRoundedRectangle (bounds, corner, 1.0f);

    if (hovered)
    {
        g.setColour (pal.cream.withAlpha ((juce::uint8) 0x0d));
        g.fillRoundedRectangle (bounds, corner);
    }

    // The content starts 14 in from the left and keeps 14 free at the right; the icon's slot takes
    // the last 12 of it, less in a very narrow pill. At width 200, c is 172, i is 12 and the
    // 11-wide icon starts at 174.5, leaving 160 for the text.
    const auto c = juce::jmax (0.0f, w - 28.0f);
    const auto i = juce::jmin (c, 12.0f);
    const auto x0 = 14.0f + c - i + (i - 11.0f) * 0.5f;
    const auto y0 = (h - 11.0f) * 0.5f;
    g.setColour (pal.cream.withAlpha ((juce::uint8) 0x8c));
    for (auto [dx, dy] : { std::pair { 0.0f, 0.0f }, { 6.0f, 0.0f }, { 0.0f, 6.0f }, { 6.0f, 6.0f } })
        g.fillRoundedRectangle (x0 + dx, y0 + dy, 5.0f, 5.0f, 1.2f);

    g.setFont (labelFont (13.0f));
    g.setColour (pal.cream);
    g.drawText (shownName(), juce::Rectangle<float> (14.0f, 0.0f, c - i, h), juce::Justification::centredLeft, true);

    const auto category = shownCategory();
    if (category.isNotEmpty())
    {
        g.setFont (captionFont (7.0f));
        g.setColour (pal.cream.withAlpha ((juce::uint8) 0x73));
        // Ends 6 short of the name's rectangle, so the category keeps a gap before the icon.
        g.drawText (category.toUpperCase(), juce::Rectangle<float> (14.0f, 0.0f, juce::jmax (0.0f, c - i - 6.0f), h),
                    juce::Justification::centredRight, false);
    }
}

void PresetField::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void PresetField::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void PresetField::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mouseWasDraggedSinceMouseDown() && onClick != nullptr)
        onClick();
}

} // namespace wender::ui
