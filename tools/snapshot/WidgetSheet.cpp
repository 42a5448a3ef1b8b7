/*
 * Shows restyled widgets in two ways. The arrows and the scale box are real child components,
 * while the open list and the tooltip are painted by calling the look and feel directly, so no
 * popup window has to open.
 */
#include "WidgetSheet.h"

#include "ui/look/DrawingKit.h"
#include "ui/look/Palette.h"

namespace wender::snapshot
{
namespace
{
// Five rows of 27 below a 6 pixel inset end at 141, inside the height of 150.
const juce::Rectangle<int> menuArea (290, 40, 200, 150);
const juce::Point<int> tooltipOrigin (40, 204);
} // namespace

WidgetSheet::WidgetSheet()
{
    // Pressed copies share the names of the resting arrows, so each pair differs in state and
    // position only.
    prev.setName ("prev");
    prevDown.setName ("prev");
    next.setName ("next");
    nextDown.setName ("next");

    // Held down for the picture.
    prevDown.setState (juce::Button::buttonDown);
    nextDown.setState (juce::Button::buttonDown);

    // Item ids count up from 1, so selecting 1 shows Major; in a combo box 0 means no selection.
    scaleBox.addItemList ({ "Major", "Natural minor", "Harmonic minor", "Dorian" }, 1);
    scaleBox.setSelectedId (1, juce::dontSendNotification);

    // The element type is spelled out because the pointers have different classes and could not be
    // deduced.
    for (auto* child : std::initializer_list<juce::Component*> { &prev, &next, &prevDown, &nextDown, &scaleBox })
        addAndMakeVisible (child);
}

void WidgetSheet::resized()
{
    prev.setBounds (40, 44, 34, 30);
    next.setBounds (80, 44, 34, 30);
    prevDown.setBounds (140, 44, 34, 30);
    nextDown.setBounds (180, 44, 34, 30);
    scaleBox.setBounds (40, 112, 168, 26);
}

void WidgetSheet::paint (juce::Graphics& g)
{
    paintBackdrop (g, getLocalBounds().toFloat());

    drawCaption (g, "Arrows", { 40, 24, 100, 12 }, 8.0f, 0.6f, juce::Justification::centredLeft);
    drawCaption (g, "Pressed", { 140, 24, 100, 12 }, 8.0f, 0.6f, juce::Justification::centredLeft);
    drawCaption (g, "Scale box", { 40, 92, 120, 12 }, 8.0f, 0.6f, juce::Justification::centredLeft);
    drawCaption (g, "Open list", { (float) menuArea.getX(), 24, 120, 12 }, 8.0f, 0.6f,
                 juce::Justification::centredLeft);
    drawCaption (g, "Tooltip", { 40, 184, 120, 12 }, 8.0f, 0.6f, juce::Justification::centredLeft);

    auto& laf = getLookAndFeel();

    {
        // Clip before moving the origin, as menuArea is in sheet coordinates. The saved state
        // undoes both at the end of the block.
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (menuArea);
        g.setOrigin (menuArea.getTopLeft());
        laf.drawPopupMenuBackground (g, menuArea.getWidth(), menuArea.getHeight());

        const char* items[] = { "Major", "Natural minor", "Harmonic minor", "Dorian", "Mixolydian" };
        // Row 0 is drawn ticked and row 2 highlighted, the latter at 6 + 54 = 60.
        for (int i = 0; i < 5; ++i)
            laf.drawPopupMenuItem (g, { 0, 6 + 27 * i, menuArea.getWidth(), 27 }, false, true, i == 2, i == 0, false,
                                   items[i], {}, nullptr, nullptr);
    }

    {
        // Sized as a tooltip window would size itself.
        const juce::String tip ("Switch finish. Press and hold to follow the system.");
        // Only the size is kept from this call; the position is replaced.
        const auto area = laf.getTooltipBounds (tip, {}, { 0, 0, 2000, 2000 }).withPosition (tooltipOrigin);
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area);
        g.setOrigin (area.getTopLeft());
        laf.drawTooltip (g, tip, area.getWidth(), area.getHeight());
    }
}

} // namespace wender::snapshot
