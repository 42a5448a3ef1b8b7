/*
 * Draws glowing lines, haloed text, a segmented level meter and scan lines into the graphics
 * context the caller passes. The glow comes from layering: wide faint shapes go down first and a
 * bright narrow one last, so the order of drawing matters. The text functions share one helper,
 * which the meter also uses for its letter. Nothing is kept between calls but the scan lines'
 * tile.
 */
#include "Phosphor.h"

namespace wender::ui::phosphor
{

void glowStroke (juce::Graphics& g, const juce::Path& path, float thickness, float level, juce::Colour colour)
{
    const auto style = [] (float width)
    {
        return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    };

    // The renderer sizes a path's edge table to the clip: keep it to the path's own
    // area, or every near-horizontal line costs a table as tall as the screen.
    const juce::Graphics::ScopedSaveState state (g);
    // The widest stroke below is 5 times the thickness, so it reaches 2.5 thicknesses from the
    // path, plus one unit for soft edges: 6 units at thickness 2. A wider stroke needs a wider
    // clip.
    g.reduceClipRegion (path.getBounds().expanded (2.5f * thickness + 1.0f).getSmallestIntegerContainer());

    g.setColour (colour.withAlpha (0.1f * level));
    g.strokePath (path, style (5.0f * thickness));
    g.setColour (colour.withAlpha (0.28f * level));
    g.strokePath (path, style (2.2f * thickness));
    // The core reaches full opacity first, at a level of about 1.05, hence the cap; the middle
    // stroke's 0.28 gets there past 3.5.
    g.setColour (colour.interpolatedWith (hot, 0.4f).withAlpha (juce::jmin (0.95f * level, 1.0f)));
    g.strokePath (path, style (thickness));
}

namespace
{
void haloThenFace (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification j,
                   juce::Colour halo, juce::Colour face)
{
    g.setColour (halo);
    g.drawText (text, area.translated (-1.0f, 0.0f), j, false);
    g.drawText (text, area.translated (1.0f, 0.0f), j, false);
    g.drawText (text, area.translated (0.0f, -1.0f), j, false);
    g.drawText (text, area.translated (0.0f, 1.0f), j, false);
    g.setColour (face);
    g.drawText (text, area, j, false);
}
} // namespace

void glowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification j, float level)
{
    haloThenFace (g, text, area, j, amber.withAlpha (0.22f * level), paleAmber.withAlpha (juce::jlimit (0.0f, 1.0f, level)));
}

void fivePassLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification j,
                    int haloAlpha, juce::Colour face)
{
    haloThenFace (g, text, area, j, amber.withAlpha ((juce::uint8) haloAlpha), face);
}

// A level above 1 can give more than numSegments, which the meter shows as fully lit; a negative
// one lights none.
int litSegments (float level) noexcept
{
    return juce::roundToInt (level * (float) numSegments);
}

void drawSegmentMeter (juce::Graphics& g, juce::Rectangle<float> column, float level, const juce::String& letter)
{
    const auto x = column.getX();
    const auto width = column.getWidth();
    const auto height = column.getHeight();
    const auto bottom = column.getBottom();
    const auto step = height / (float) numSegments;
    const auto lit = litSegments (level);

    for (int i = 0; i < numSegments; ++i)
    {
        const auto colour = juce::Colour ((float) i / (float) numSegments <= 0.8f ? 0xffffb347u : 0xffff6a3du);
        // Segments count from the bottom, each one unit short at both ends. The 2-unit gap leaves
        // room for the 1.5-unit halo without touching the neighbour.
        const juce::Rectangle<float> segment (x, bottom - (float) (i + 1) * step + 1.0f, width, step - 2.0f);

        if (i < lit)
        {
            g.setColour (colour.withAlpha ((juce::uint8) 0x40));
            g.fillRoundedRectangle (segment.expanded (1.5f), 2.0f);
            g.setColour (colour);
        }
        else
        {
            g.setColour (colour.withAlpha ((juce::uint8) 0x14));
        }

        g.fillRoundedRectangle (segment, 1.0f);
    }

    fivePassLabel (g, letter, { x, bottom + 2.0f, width, 12.0f }, juce::Justification::centred, 0x2d, juce::Colour (0xccffc56b));
}

void drawScanLines (juce::Graphics& g, juce::Rectangle<float> area)
{
    static const juce::Image tile = []
    {
        juce::Image image (juce::Image::ARGB, 4, 3, true);
        for (int x = 0; x < 4; ++x)
            image.setPixelAt (x, 2, juce::Colour (0x52000000));
        return image;
    }();

    const juce::Graphics::ScopedSaveState state (g);
    // The tile is anchored to the context's origin, not to the area, so lines in neighbouring
    // areas stay in step.
    g.setTiledImageFill (tile, 0, 0, 1.0f);
    g.fillRect (area);
}

} // namespace wender::ui::phosphor
