/*
 * Shows a parameter's choices as a row of chips, one of them lit, and sets the parameter on a
 * click. A click goes out through the attachment and comes back through its callback, which is
 * where the selected index changes, so host automation and the mouse take the same path. Painting
 * composes the row from plate images that are kept until the size, display scale or theme changes,
 * with the labels drawn over them.
 */
#include "Chips.h"

#include "ui/look/DrawingKit.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace wender
{

namespace
{
/** A chip's area with the reach of drawPlate's shadows: the drop shadow's blur and
    offset, and the lit chip's glow. */
juce::Rectangle<float> withShadows (juce::Rectangle<float> chip, bool lit)
{
    // Negative trims enlarge the area. An unlit chip of 36 by 20 grows to 46 by 30, a lit one to
    // 52 by 36. Placement and image size both come from here and so agree.
    return lit ? chip.expanded (8.0f) : chip.withTrimmedTop (-3.0f).withTrimmedBottom (-7.0f).expanded (5.0f, 0.0f);
}
} // namespace

Chips::Chips (juce::AudioProcessorValueTreeState& state, const juce::String& paramID, juce::StringArray chipLabels,
              float size, bool upper)
    : labels (std::move (chipLabels)), fontSize (size), upperCase (upper)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // Without a parameter of that name there is no attachment, and mouseDown() ignores clicks.
    if (auto* parameter = state.getParameter (paramID))
    {
        attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float value) {
            selected = juce::roundToInt (value);
            repaint();
            if (onChange)
                onChange();
        });
        // Brings the selection in line with the parameter's present value instead of waiting for
        // its first change.
        attachment->sendInitialUpdate();
    }
}

// The callback uses this object, so it is cut off before the other members are destroyed.
Chips::~Chips() { attachment.reset(); }

juce::Rectangle<float> Chips::chipBounds (int index, float scale) const
{
    const auto n = juce::jmax (1, labels.size());
    // Gaps of 4 pixels separate the chips: a width of 200 with five chips gives 36.8 for each.
    const auto q = ((float) getWidth() - 4.0f * (float) (n - 1)) / (float) n;
    const auto e = juce::jmax (0.0f, (float) getHeight() - 3.0f);
    const auto x = (q + 4.0f) * (float) index + 0.5f;

    // Each chip starts where the first does within a display pixel and spans whole pixels,
    // so the chips of a row are drawn alike and share one plate; none moves by more than
    // half a pixel.
    const auto phase = 0.5f * scale - std::floor (0.5f * scale);
    // In that row at scale 1, chip 2 would start at 82.1. With a phase of 0.5 it lands on 82.5,
    // and its width of 35.8 becomes 36.
    const auto left = std::round (x * scale - phase) + phase;
    const auto width = std::round (juce::jmax (0.0f, q - 1.0f) * scale);
    return { left / scale, 1.5f, width / scale, e };
}

// Uses the unrounded slots, not the drawn outlines. In a row 200 wide with five chips, x = 38
// falls in the gap between 36.8 and 40.8 and gives -1.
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

juce::String Chips::getTooltip()
{
    const auto chip = chipAt ((float) getMouseXYRelative().x);
    return tooltipFor != nullptr && chip >= 0 ? tooltipFor (chip) : juce::String();
}

void Chips::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || attachment == nullptr || e.position.y < 0.0f || e.position.y >= (float) getHeight())
        return;

    const auto chosen = chipAt (e.position.x);

    // A click on the lit chip sends nothing, so the host records no empty gesture.
    if (chosen >= 0 && chosen != selected)
        attachment->setValueAsCompleteGesture ((float) chosen);
}

void Chips::paint (juce::Graphics& g)
{
    // Packs what changes the picture besides the size: bit 0 is the theme, bit 1 the enabled state
    // and the rest the selection plus one, so that -1 becomes 0. Dark, enabled and chip 2 give 1 +
    // 2 + 12 = 15. The limit keeps the shift within an int.
    const auto key = (palette().dark ? 1 : 0) | (isEnabled() ? 2 : 0) | (juce::jlimit (0, 1 << 20, selected + 1) << 2);
    layer.draw (g, getLocalBounds(), key, [this] (juce::Graphics& lg) { paintChips (lg); });
}

void Chips::paintChips (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The selection and enabled state are left out: a plate records whether it is lit, and
    // disabling changes just the labels.
    const auto key = juce::String (getWidth()) + " " + juce::String (getHeight()) + " " + juce::String (scale)
                     + (palette().dark ? " dark" : " light");
    if (key != plateKey)
    {
        plates.clear();
        plateKey = key;
    }

    const auto& colours = palette();
    const auto enabled = isEnabled();
    g.setFont (upperCase ? captionFont (fontSize) : labelFont (fontSize + 1.5f));

    for (int i = 0; i < labels.size(); ++i)
    {
        const auto area = chipBounds (i, scale);
        const auto lit = i == selected;

        // The plate with room for its shadows, on whole pixels of the display.
        const auto outer = withShadows (area, lit);
        const juce::Point<int> origin ((int) std::floor (outer.getX() * scale),
                                       (int) std::floor (outer.getY() * scale));
        g.setOpacity (1.0f); // images take the opacity of the colour the last label left
        // The image is already in display pixels, so the scale is undone here and its pixels map
        // one to one to the screen.
        g.drawImageTransformed (
            plateImage (area, lit, scale, origin),
            juce::AffineTransform::translation ((float) origin.x, (float) origin.y).scaled (1.0f / scale), false);

        g.setColour (colours.cream.withAlpha ((juce::uint8) (lit ? 0xff : enabled ? 0xbf : 0x66)));
        g.drawText (upperCase ? labels[i].toUpperCase() : labels[i], area, juce::Justification::centred, false);
    }
}

// Returns the plate for this lit state and position within the pixel, drawing it on first use.
// Chips of a row have equal sizes, so these two are enough to tell plates apart. The reference
// points into the vector, and a later call that adds a plate can invalidate it.
const juce::Image& Chips::plateImage (juce::Rectangle<float> area, bool lit, float scale, juce::Point<int> origin)
{
    const juce::Point<float> offset (area.getX() * scale - (float) origin.x, area.getY() * scale - (float) origin.y);
    for (const auto& plate : plates)
        if (plate.lit == lit && plate.offset == offset)
            return plate.image;

    const auto outer = withShadows (area, lit);
    // Rounding the far edges up keeps the shadows from being clipped, and the minimum of 1 avoids
    // an image without pixels.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, (int) std::ceil (outer.getRight() * scale) - origin.x),
                       juce::jmax (1, (int) std::ceil (outer.getBottom() * scale) - origin.y), true);
    {
        // The inner block ends this drawing context before the image is stored.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale).translated ((float) -origin.x, (float) -origin.y));
        juce::Path chip;
        chip.addRoundedRectangle (area, juce::jmin (8.0f, area.getHeight() / 2.0f));
        drawPlate (g, chip, lit, false);
    }

    plates.push_back ({ lit, offset, image });
    return plates.back().image;
}

} // namespace wender
