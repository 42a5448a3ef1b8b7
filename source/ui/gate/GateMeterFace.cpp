/*
 * Draws the gate meter and reports which pixels its moving parts touch. Geometry::of turns a size
 * into a plate and a dB column, and the drawing follows that result, except for the lamp and
 * status word, which have fixed coordinates in the top left. drawFace paints the still parts back
 * to front; the other routines each paint one part over it. needleArea, holdMarkArea, statusArea
 * and glassArea bound what is painted, so a change to a shape, shadow or offset must be carried
 * over to its area, or a partial repaint leaves traces behind.
 */
#include "GateMeterFace.h"

#include "ui/look/DrawingKit.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace wender::ui::gatemeter
{
namespace
{
const juce::Colour scaleInk (0xff2a1408);
const juce::Colour scaleRed (0xffc0392b);
const juce::Colour needleInk (0xff120a06);
const juce::Colour white (0xffffffff);
const juce::Colour black (0xff000000);

// Replaces the colour's alpha rather than scaling it; a is 0..255. The cast picks JUCE's 8-bit
// overload, as a plain int would be ambiguous with the float one.
juce::Colour alpha (juce::Colour c, int a) { return c.withAlpha ((juce::uint8) a); }

juce::Path roundedRectangle (juce::Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

void drawBody (juce::Graphics& g, const Geometry& m, const Palette& p)
{
    const juce::Rectangle<float> bounds (0.0f, 0.0f, m.width, m.height);

    g.setColour (p.well());
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (alpha (p.shade(), 0xe6));
    g.drawRoundedRectangle (bounds, 6.0f, 1.0f);

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (roundedRectangle (bounds.reduced (1.0f), 5.0f));
    g.setGradientFill (juce::ColourGradient (alpha (p.red, 0x0d), { m.width / 2.0f, m.height },
                                             juce::Colours::transparentBlack, { m.width / 2.0f, 0.0f }, true));
    g.fillRect (bounds);
}

void drawPlate (juce::Graphics& g, const Geometry& m)
{
    const auto a = m.plate;

    g.setColour (juce::Colour (0xfff3e4c2));
    g.fillRoundedRectangle (a, 4.0f);

    {
        // The inner scope drops the rounded clip before the outlines below, which straddle or lie
        // outside the plate's edge and would be cut by it.
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (roundedRectangle (a, 4.0f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x8cffd98a), a.getCentre(), juce::Colour (0x8c8a5a24),
                                                 a.getTopLeft().translated (-10.0f, -10.0f), true));
        g.fillRect (a);
        drawGrain (g, a, 0.08f);

        const auto top = a.withHeight (juce::jmin (14.0f, a.getHeight()));
        g.setGradientFill (juce::ColourGradient (alpha (black, 0x59), 0.0f, a.getY(), juce::Colours::transparentBlack,
                                                 0.0f, a.getY() + 14.0f, false));
        g.fillRect (top);
    }

    g.setColour (alpha (black, 0xb2));
    g.drawRoundedRectangle (a, 4.0f, 1.5f);
    g.setColour (alpha (white, 0x1f));
    g.drawRoundedRectangle (a.expanded (1.5f), 5.0f, 1.0f);
}

void drawScale (juce::Graphics& g, const Geometry& m)
{
    const auto a = m.plate;
    const auto b = m.scale;
    const auto d = m.scaleHeight;

    g.setColour (alpha (scaleRed, 0xd9));
    // The top tenth is red, which on a 60 dB scale is 0 to -6 dB.
    g.fillRect (b.getX() - 1.0f, 64.0f, 3.0f, 0.1f * d);
    g.setColour (alpha (scaleInk, 0xd9));
    g.fillRect (b.getX(), 64.0f + 0.1f * d, 1.0f, 0.9f * d);

    g.setFont (monoFont (8.5f));

    // Ticks every 3 dB: 0, -12, -24 and so on get the longest mark and a number, -6 and -18 a
    // middle one, -3 and -9 the shortest. The remainder of a negative multiple is still zero, so
    // the tests hold below 0.
    for (int level = 0; level >= -60; level -= 3)
    {
        const auto major = level % 12 == 0;
        const auto length = major ? 9.0f : (level % 6 == 0 ? 6.0f : 3.5f);
        const auto thick = major ? 1.2f : 0.8f;
        const auto colour = alpha (level >= -3 ? scaleRed : scaleInk, major ? 0xf2 : 0xb2);
        const auto y = m.levelY ((float) level);

        g.setColour (colour);
        g.fillRect (b.getX() - length, y - 0.5f, length, thick);

        if (major)
            g.drawText (juce::String (level),
                        juce::Rectangle<float> (a.getX() + 4.0f, y - 6.0f, b.getX() - 9.0f - a.getX() - 8.0f, 12.0f),
                        juce::Justification::centredRight, false);
    }
}

void drawCaptions (juce::Graphics& g, const Geometry& m)
{
    const auto a = m.plate;
    const auto caption = [&] (const juce::String& text, float size, int a8, juce::Rectangle<float> area) {
        g.setFont (captionFont (size));
        g.setColour (alpha (scaleInk, a8));
        g.drawText (text, area, juce::Justification::centred, false);
    };

    caption ("dB", 8.5f, 0xe6, { a.getX(), a.getY() + 8.0f, a.getWidth(), 12.0f });
    caption ("INPUT LEVEL", 6.5f, 0x99, { a.getX(), a.getBottom() - 26.0f, a.getWidth(), 10.0f });
    // The middle dot is two UTF-8 bytes, so the text goes through CharPointer_UTF8; JUCE expects a
    // plain char string to be ASCII.
    caption (juce::String (juce::CharPointer_UTF8 ("THE WENDER  \xc2\xb7  MODEL K-7")), 5.5f, 0x73,
             { a.getX(), a.getBottom() - 14.0f, a.getWidth(), 9.0f });

    // A faint slot 4 px wide. Its centre line, 12 px in from the plate's right edge, is where
    // drawNeedle puts the pivot.
    g.setColour (alpha (scaleInk, 0x33));
    g.fillRoundedRectangle (a.getRight() - 14.0f, 64.0f, 4.0f, m.scaleHeight, 2.0f);
}
} // namespace

// The column runs from y = 64 to 42 above the meter's bottom. At 120 x 306 the plate is 102 x 264
// at (9, 34) and the column is 200 tall from x = 51.84. Sizes smaller than the margins give zero
// extents, not negative ones.
Geometry Geometry::of (float width, float height) noexcept
{
    Geometry m;
    m.width = width;
    m.height = height;

    const auto w = juce::jmax (0.0f, width - 18.0f);
    m.scaleHeight = juce::jmax (0.0f, height - 106.0f);
    m.plate = { 9.0f, 34.0f, w, juce::jmax (0.0f, height - 42.0f) };
    m.scale = { 9.0f + 0.42f * w, 64.0f, 0.22f * w, m.scaleHeight };
    return m;
}

float Geometry::levelY (float decibels) const noexcept
{
    // On a 200 px scale, -30 dB gives p = 0.5 and y = 164; 0 dB gives 64 and -60 dB gives 264.
    const auto p = juce::jlimit (0.0f, 1.0f, (decibels + 60.0f) / 60.0f);
    return 64.0f + scaleHeight - p * scaleHeight;
}

// Linear in dB: 0.5 gives -30. Values outside 0..1 are held to the ends.
float thresholdDecibels (float raw) noexcept { return raw < 0.0f ? -60.0f : juce::jmin (raw, 1.0f) * 60.0f - 60.0f; }

juce::String thresholdText (float decibels) { return juce::String (juce::roundToInt (decibels)); }

void drawFace (juce::Graphics& g, const Geometry& m)
{
    drawBody (g, m, palette());
    drawPlate (g, m);
    drawScale (g, m);
    drawCaptions (g, m);
}

void drawLamp (juce::Graphics& g, float o)
{
    const juce::Point<float> centre (18.0f, 17.0f);

    g.setColour (juce::Colour (0xff1a1008));
    g.fillEllipse (9.5f, 8.5f, 17.0f, 17.0f);
    g.setColour (juce::Colour (0xff6a6058));
    g.drawEllipse (10.0f, 9.0f, 16.0f, 16.0f, 1.0f);

    const auto& p = palette();

    if (o > 0.02f)
    {
        // Full light gives an alpha of 115 (0.45 * 255, rounded). The gradient's radius equals the
        // disc's, so the glow fades to nothing at the rim.
        const auto glow = p.yellow.withAlpha ((juce::uint8) juce::roundToInt (o * 0.45f * 255.0f));
        g.setGradientFill (juce::ColourGradient (glow, centre, p.yellow.withAlpha ((juce::uint8) 0),
                                                 centre.translated (16.0f, 0.0f), true));
        g.fillEllipse (juce::Rectangle<float> (32.0f, 32.0f).withCentre (centre));
    }

    const auto inner = juce::Colour (0xff5a3204).interpolatedWith (juce::Colour (0xffffc94a), o);
    const auto outer = juce::Colour (0xff2a1402).interpolatedWith (juce::Colour (0xffe8541e), o);
    g.setGradientFill (juce::ColourGradient (inner, { 16.0f, 15.0f }, outer, { 23.0f, 22.0f }, true));
    g.fillEllipse (12.0f, 11.0f, 12.0f, 12.0f);

    juce::Path spokes;
    for (int i = 0; i < 6; ++i)
    {
        // Angle 0 points straight up and grows clockwise: i = 1 is 60 degrees and ends near (23.2,
        // 14).
        const auto angle = juce::MathConstants<float>::twoPi * (float) i / 6.0f;
        spokes.startNewSubPath (centre);
        spokes.lineTo (centre.x + 6.0f * std::sin (angle), centre.y - 6.0f * std::cos (angle));
    }
    g.setColour (alpha (black, 0x1f));
    g.strokePath (spokes, juce::PathStrokeType (0.5f));

    g.setColour (alpha (white, 0xb2));
    g.fillEllipse (15.25f, 14.25f, 2.5f, 2.5f);
}

void drawStatusWord (juce::Graphics& g, const juce::String& word)
{
    g.setFont (captionFont (8.0f));
    g.setColour (alpha (palette().cream, 0xd9));
    g.drawText (word, juce::Rectangle<float> (30.0f, 10.0f, 80.0f, 14.0f), juce::Justification::centredLeft, false);
}

void drawThreshold (juce::Graphics& g, const Geometry& m, float decibels, bool dragging)
{
    const auto a = m.plate;
    const auto bx = m.scale.getX();
    const auto yt = m.levelY (decibels);

    g.setColour (alpha (scaleRed, 0x59));
    g.fillRect (bx + 2.0f, yt - 0.5f, a.getRight() - bx - 8.0f, 1.0f);

    juce::Path handle;
    handle.addTriangle (bx + 1.0f, yt, bx + 9.0f, yt - 5.0f, bx + 9.0f, yt + 5.0f);
    g.setColour (alpha (black, 0x4c));
    g.fillPath (handle, juce::AffineTransform::translation (0.5f, 1.0f));
    g.setColour (scaleRed);
    g.fillPath (handle);

    g.setFont (monoFont (8.0f));
    g.setColour (dragging ? scaleRed : alpha (scaleRed, 217));
    g.drawText (thresholdText (decibels), juce::Rectangle<float> (bx + 10.0f, yt - 6.0f, 24.0f, 12.0f),
                juce::Justification::centredLeft, false);
}

namespace
{
/** The hold mark's rectangle, or an empty one when nothing is held above -60 dB. */
juce::Rectangle<float> holdMark (const Geometry& m, float holdPeak)
{
    // The negated test turns away a NaN along with zero and negative peaks, before the logarithm.
    if (! (holdPeak > 0.0f))
        return {};

    const auto decibels = 20.0f * std::log10 (holdPeak);
    if (! (decibels > -60.0f))
        return {};

    // A peak of 0.5 is about -6.02 dB, so on a 200 px scale the mark is centred near y = 84.1.
    // Peaks above 1 stay at the 0 dB end, because levelY clamps.
    return { m.scale.getX() - 10.0f, m.levelY (decibels) - 0.6f, 6.0f, 1.2f };
}

// Unlike levelY this does not clamp. The model lets the needle reach 1.03, which on a 200 px scale
// is y = 58, 6 px above the 0 dB mark.
float needleY (const Geometry& m, float needle) { return 64.0f + m.scaleHeight - m.scaleHeight * needle; }
} // namespace

void drawHoldMark (juce::Graphics& g, const Geometry& m, float holdPeak)
{
    const auto mark = holdMark (m, holdPeak);
    if (mark.isEmpty())
        return;

    g.setColour (alpha (scaleRed, 0xb2));
    g.fillRect (mark);
}

juce::Rectangle<int> holdMarkArea (const Geometry& m, float holdPeak)
{
    const auto mark = holdMark (m, holdPeak);
    return mark.isEmpty() ? juce::Rectangle<int>() : mark.expanded (1.0f).getSmallestIntegerContainer();
}

juce::Rectangle<int> needleArea (const Geometry& m, float needle)
{
    // Blade and pivot, the shadow 1 left and 3 down, and a pixel for anti-aliasing.
    const auto yn = needleY (m, needle);
    return juce::Rectangle<float>::leftTopRightBottom (m.scale.getX() - 14.0f, yn - 4.0f, m.plate.getRight() - 8.0f,
                                                       yn + 6.0f)
        .getSmallestIntegerContainer();
}

juce::Rectangle<int> statusArea()
{
    // The lamp's glow reaches 16 around (18, 17); the word ends at x = 110.
    return { 0, 0, 111, 35 };
}

void drawNeedle (juce::Graphics& g, const Geometry& m, float needle)
{
    const auto tipX = m.scale.getX() - 12.0f;
    const auto pivotX = m.plate.getRight() - 12.0f;
    const auto yn = needleY (m, needle);

    juce::Path blade;
    blade.startNewSubPath (pivotX, yn - 1.6f);
    blade.lineTo (tipX, yn - 0.4f);
    blade.lineTo (tipX, yn + 0.4f);
    blade.lineTo (pivotX, yn + 1.6f);
    blade.closeSubPath();

    // The renderer sizes a path's edge table to the clip: keep it to the needle's few
    // rows, or its near-horizontal edges cost a table as tall as the meter.
    const juce::Graphics::ScopedSaveState state (g);
    // The margin must hold everything drawn below: the shadow falls 3 px under the blade and the
    // pivot reaches 3 px past its right end.
    g.reduceClipRegion (blade.getBounds().expanded (4.0f, 6.0f).getSmallestIntegerContainer());

    g.setColour (alpha (black, 0x2e));
    g.fillPath (blade, juce::AffineTransform::translation (-1.0f, 3.0f));
    g.setColour (needleInk);
    g.fillPath (blade);
    g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre ({ pivotX, yn }));
}

juce::RectangleList<int> glassArea (const Geometry& m)
{
    // The reflection fades out where the gradient ends: its last lit row is where the
    // end's perpendicular meets the plate's left edge.
    const auto a = m.plate;
    const auto dx = 0.6f * a.getWidth(), dy = 0.3f * a.getHeight();
    // An offset (x, y) from the plate's corner is at the gradient's end when x * dx + y * dy = dx
    // * dx + dy * dy; the left edge has x = 0. A 102 x 264 plate at y = 34 has dx = 61.2 and dy =
    // 79.2, which gives about 160.5. The test avoids dividing by zero on a plate with no height.
    const auto reflection = dy > 0.0f ? a.getY() + (dx * dx + dy * dy) / dy : 0.0f;
    const auto top = juce::jmax (0.36f * m.height, reflection, 2.0f);

    const auto w = juce::roundToInt (std::ceil (m.width)), h = juce::roundToInt (std::ceil (m.height));
    juce::RectangleList<int> area (juce::Rectangle<int> (0, 0, w, juce::roundToInt (std::ceil (top)) + 1));
    area.add ({ 0, 0, 4, h });
    area.add ({ w - 4, 0, 4, h });
    area.add ({ 0, h - 4, w, 4 });
    return area;
}

void drawReflection (juce::Graphics& g, const Geometry& m)
{
    const auto a = m.plate;
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (roundedRectangle (a, 4.0f));
    // The fractions 0.6 and 0.3 are repeated in glassArea and must change together with it. Past
    // its end point the gradient stays at zero alpha, so the rest of the plate is left as it was.
    g.setGradientFill (juce::ColourGradient (alpha (white, 0x2e), a.getTopLeft(), alpha (white, 0),
                                             { a.getX() + 0.6f * a.getWidth(), a.getY() + 0.3f * a.getHeight() },
                                             false));
    g.fillRect (a);
}

} // namespace wender::ui::gatemeter
