/*
 * Builds the screen's glow by stacking translucent passes: wide faint strokes under a bright core,
 * and shifted halo copies under the face of a text. Both kinds of glowing text share one routine,
 * which draws through the Graphics or hands the laid-out glyphs to a PixelFrame. A meter is split
 * into a still base and a lit part that take segment places and colours from the same helpers, so
 * the lit part lands exactly on the base.
 */
#include "Phosphor.h"

#include "ui/look/Fonts.h"

namespace wender::ui::phosphor
{

GlowStroker::Passes glowPasses (float thickness, float level, juce::Colour colour)
{
    // Level scales the alphas alone, not the widths. Thickness 0.9 at level 0.6 gives widths 4.5,
    // 1.98 and 0.9 with alphas 0.06, 0.168 and 0.57. The core's cap matters once level passes
    // about 1.05.
    return { { { 5.0f * thickness, colour.withAlpha (0.1f * level) },
               { 2.2f * thickness, colour.withAlpha (0.28f * level) },
               { thickness, colour.interpolatedWith (hot, 0.4f).withAlpha (juce::jmin (0.95f * level, 1.0f)) } } };
}

void glowStroke (juce::Graphics& g, const juce::Path& path, float thickness, float level, juce::Colour colour)
{
    // The renderer sizes a path's edge table to the clip: keep it to the path's own
    // area, or every near-horizontal line costs a table as tall as the screen.
    const juce::Graphics::ScopedSaveState state (g);
    // The widest pass is five times the thickness, so it reaches 2.5 times to each side; the extra
    // unit leaves room for soft edges. Curved joints and rounded ends stay within that reach,
    // where mitred corners could stick out and be clipped.
    g.reduceClipRegion (path.getBounds().expanded (2.5f * thickness + 1.0f).getSmallestIntegerContainer());

    for (const auto& pass : glowPasses (thickness, level, colour))
    {
        g.setColour (pass.colour);
        g.strokePath (path,
                      juce::PathStrokeType (pass.width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

namespace
{
// The text is laid out in g's current font, so callers set the font first.
void haloThenFace (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification j,
                   juce::Colour halo, juce::Colour face, PixelFrame* into = nullptr)
{
    // The test area is a unit larger than the text's, because the halo can show in the clip when
    // the face does not.
    if (text.isEmpty() || ! g.clipRegionIntersects (area.expanded (1.0f).getSmallestIntegerContainer()))
        return;

    // Laid out once as drawText would lay it out, then drawn five times.
    juce::GlyphArrangement glyphs;
    // Glyphs past the area's width are dropped without an ellipsis. The line is laid out at the
    // origin and then moved to its place by the justification.
    glyphs.addCurtailedLineOfText (g.getCurrentFont(), text, 0.0f, 0.0f, area.getWidth(), false);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), j);

    if (into != nullptr)
    {
        into->haloText (g, glyphs, halo, face);
        return;
    }

    // The four halo copies overlap and add up close to the letters; the face comes last to stay
    // crisp on top.
    g.setColour (halo);
    glyphs.draw (g, juce::AffineTransform::translation (-1.0f, 0.0f));
    glyphs.draw (g, juce::AffineTransform::translation (1.0f, 0.0f));
    glyphs.draw (g, juce::AffineTransform::translation (0.0f, -1.0f));
    glyphs.draw (g, juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (face);
    glyphs.draw (g);
}
} // namespace

void glowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification j,
               float level, PixelFrame* into)
{
    haloThenFace (g, text, area, j, amber.withAlpha (0.22f * level),
                  paleAmber.withAlpha (juce::jlimit (0.0f, 1.0f, level)), into);
}

void fivePassLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification j,
                    int haloAlpha, juce::Colour face)
{
    haloThenFace (g, text, area, j, amber.withAlpha ((juce::uint8) haloAlpha), face);
}

// Rounds to the nearest segment: 0.5 lights 11, 0.02 lights none and 0.03 lights one. The result
// is not clamped, so a level of 1.1 gives 24 and callers must limit it before using it as an
// index.
int litSegments (float level) noexcept { return juce::roundToInt (level * (float) numSegments); }

namespace
{
juce::Rectangle<float> segmentArea (juce::Rectangle<float> column, int i)
{
    // Segment 0 is at the bottom. In a column 220 high a step is 10, and each segment fills 8 of
    // it with a unit free above and below.
    const auto step = column.getHeight() / (float) numSegments;
    return { column.getX(), column.getBottom() - (float) (i + 1) * step + 1.0f, column.getWidth(), step - 2.0f };
}

juce::Colour segmentColour (int i)
{
    // Segments 0 to 17 are amber and the top four orange-red, as 17/22 is 0.77 and 18/22 is 0.82.
    return juce::Colour ((float) i / (float) numSegments <= 0.8f ? 0xffffb347u : 0xffff6a3du);
}
} // namespace

void drawSegmentMeterBase (juce::Graphics& g, juce::Rectangle<float> column, const juce::String& letter)
{
    for (int i = 0; i < numSegments; ++i)
    {
        g.setColour (segmentColour (i).withAlpha ((juce::uint8) 0x14));
        g.fillRoundedRectangle (segmentArea (column, i), 1.0f);
    }

    g.setFont (monoFont (8.5f));
    fivePassLabel (g, letter, { column.getX(), column.getBottom() + 2.0f, column.getWidth(), 12.0f },
                   juce::Justification::centred, 0x2d, juce::Colour (0xccffc56b));
}

void drawSegmentMeterLevel (juce::Graphics& g, juce::Rectangle<float> column, float level)
{
    const auto lit = juce::jmin (litSegments (level), numSegments);

    for (int i = 0; i < lit; ++i)
    {
        const auto colour = segmentColour (i);
        const auto segment = segmentArea (column, i);
        g.setColour (colour.withAlpha ((juce::uint8) 0x40));
        // The glow spreads 1.5 units into the 2-unit gap, so it meets the next segment's glow but
        // not its face. A cached layer for the meter must leave at least this margin around the
        // column.
        g.fillRoundedRectangle (segment.expanded (1.5f), 2.0f);
        g.setColour (colour);
        g.fillRoundedRectangle (segment, 1.0f);
    }
}

void drawScanLines (juce::Graphics& g, juce::Rectangle<float> area)
{
    // Made once, on first use: a clear tile three rows high with only its last row dark.
    static const juce::Image tile = [] {
        juce::Image image (juce::Image::ARGB, 4, 3, true);
        for (int x = 0; x < 4; ++x)
            image.setPixelAt (x, 2, juce::Colour (0x52000000));
        return image;
    }();

    const juce::Graphics::ScopedSaveState state (g);
    // The tile is anchored at the origin, not at the area's corner, so the lines keep their places
    // whichever area is filled.
    g.setTiledImageFill (tile, 0, 0, 1.0f);
    g.fillRect (area);
}

} // namespace wender::ui::phosphor
