/*
 * Draws a toggle button as a plate with an engraved title and, when a tag is set, a small dark
 * index window before it. The button state follows a parameter through the attachment. Painting
 * builds a key from everything that alters the look and hands the drawing to a cached layer, while
 * idealWidth gives layout code a width that matches the spacing used when painting.
 */
#include "LampTab.h"

#include "ui/look/DrawingKit.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace wender
{

LampTab::LampTab (juce::AudioProcessorValueTreeState& state, const juce::String& paramID, const juce::String& tabTitle)
    : title (tabTitle)
{
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, paramID, *this);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip ("Switch " + title.toLowerCase() + " in or out");
}

LampTab::~LampTab() { attachment.reset(); }

int LampTab::idealWidth (bool hasTag, const juce::String& tabTitle)
{
    // Rounded up so that a fractional text width never costs the last letter.
    const auto width = (int) std::ceil (textWidth (captionFont (10.0f), tabTitle.toUpperCase()));
    // The extra 28 pixels for a tag are the 24-pixel slot and 4-pixel gap of paintTab. Painting
    // spends 18 pixels around a plain title, or 46 with a tag, so either sum leaves the text 4
    // pixels to spare.
    return width + (hasTag ? 50 : 22);
}

void LampTab::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto on = getToggleState();
    // The four flags fill the low four bits and the tag's hash sits above them, so a new tag also
    // changes the key. The hash is made unsigned before the shift, which drops its top four bits.
    const auto key = (palette().dark ? 1 : 0) | (on ? 2 : 0) | (shouldDrawButtonAsHighlighted ? 4 : 0)
                     | (shouldDrawButtonAsDown ? 8 : 0)
                     | static_cast<int> (static_cast<juce::uint32> (tag.hashCode()) << 4u);
    layer.draw (g, getLocalBounds(), key,
                [this, on, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown] (juce::Graphics& lg) {
                    paintTab (lg, on, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
                });
}

void LampTab::paintTab (juce::Graphics& g, bool on, bool shouldDrawButtonAsHighlighted,
                        bool shouldDrawButtonAsDown) const
{
    const auto w = juce::jmax (0.0f, (float) getWidth() - 2.0f);
    const auto h = juce::jmax (0.0f, (float) getHeight() - 2.0f);
    drawTabPlate (g, { 1.0f, 1.0f, w, h }, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    const auto& colours = palette();

    const auto margin = juce::jmin (w, 8.0f);
    auto remaining = w - margin;
    auto x = 1.0f + margin;

    if (tag.isNotEmpty())
    {
        const auto v = juce::jmin (remaining, 24.0f);
        const juce::Rectangle<float> window (x + (v - 22.0f) / 2.0f, 1.0f + (h - 15.0f) / 2.0f, 22.0f, 15.0f);
        g.setColour (juce::Colour (0xff0b0503u));
        g.fillRoundedRectangle (window, 3.0f);

        g.setFont (monoFont (9.5f));
        // This faint yellow is the tag's whole colour when off; when on it serves the glow, and
        // full yellow follows.
        g.setColour (colours.yellow.withAlpha ((juce::uint8) 0x59));
        if (on)
        {
            // A faint, slightly larger copy first, as a glow.
            g.drawText (tag, window.withSizeKeepingCentre (23.0f, 16.0f).translated (-0.5f, 0.0f),
                        juce::Justification::centred, false);
            g.setColour (colours.yellow);
        }
        g.drawText (tag, window, juce::Justification::centred, false);

        const auto gap = juce::jmin (remaining - v, 4.0f);
        x += v + gap;
        remaining -= v + gap;
    }

    const auto upper = title.toUpperCase();
    const auto textWidthAvailable = juce::jmax (0.0f, remaining - 8.0f);
    g.setFont (captionFont (10.0f));
    // A half-black copy one pixel lower goes first, so the cream title on top looks raised.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.drawText (upper, juce::Rectangle<float> (x, 2.0f, textWidthAvailable, h), juce::Justification::centredLeft,
                false);
    g.setColour (colours.cream.withAlpha ((juce::uint8) (on ? 0xff : 0xbf)));
    g.drawText (upper, juce::Rectangle<float> (x, 1.0f, textWidthAvailable, h), juce::Justification::centredLeft,
                false);
}

} // namespace wender
