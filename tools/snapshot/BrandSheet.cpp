/*
 * Shows the brand images at several sizes beside two live badges, on a painted backdrop. paint
 * draws the images and captions at fixed coordinates, while resized places the badges, which as
 * child components appear on top of what paint drew. The badge positions belong under the "On the
 * switch" caption, so the two methods have to change together.
 */
#include "BrandSheet.h"

#include "ui/look/DrawingKit.h"
#include "ui/look/Logos.h"
#include "ui/look/Palette.h"

namespace wender::snapshot
{
namespace
{
// Scales the image to fit the area with its proportions kept, against the left edge and centred
// vertically; spare room stays empty.
void drawFitted (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
{
    // Images take the context's opacity: draw them at full strength.
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (image, area, juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid);
}
} // namespace

BrandSheet::BrandSheet()
{
    addAndMakeVisible (smallBadge);
    addAndMakeVisible (largeBadge);
}

void BrandSheet::resized()
{
    // Both badges are centred on y = 332: 312 + 20 and 296 + 36.
    smallBadge.setBounds (600, 312, 40, 40);
    largeBadge.setBounds (664, 296, 72, 72);
}

void BrandSheet::paint (juce::Graphics& g)
{
    const auto& p = palette();
    const auto logos = Logos::shared();

    paintBackdrop (g, getLocalBounds().toFloat());

    drawCaption (g, "Logo, full size", { 24, 14, 300, 12 }, 8.0f, 0.6f, juce::Justification::centredLeft);
    drawFitted (g, logos->logo (p.dark), { 16, 30, 672, 288 });

    drawCaption (g, "Mark, full size", { 712, 14, 140, 12 }, 8.0f, 0.6f, juce::Justification::centredLeft);
    drawFitted (g, logos->mark (p.dark), { 712, 30, 109, 144 });
    drawFitted (g, logos->mark (p.dark), { 712, 200, 36, 48 });

    drawCaption (g, "In the header", { 24, 300, 200, 12 }, 8.0f, 0.6f, juce::Justification::centredLeft);
    drawFitted (g, logos->logo (p.dark), { 24, 318, 150, 40 });
    drawFitted (g, logos->logo (p.dark), { 200, 328, 150, 24 });

    drawCaption (g, "On the switch", { 600, 280, 200, 12 }, 8.0f, 0.6f, juce::Justification::centredLeft);
}

} // namespace wender::snapshot
