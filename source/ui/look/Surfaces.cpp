/*
 * Paints the backdrop, panels, plates, glass frames and tab plates as stacked shapes and
 * gradients. The panel, plate and tab routines begin with drawShadow, then fill the body, then add
 * light and an outline, so the order of the calls decides what tints what. Fills that must not
 * leave a rounded shape are drawn under a clip held by a saved graphics state, and panel and plate
 * outlines follow once it is restored. The routines leave the context's fill changed, so callers
 * must set their own colour afterwards.
 */
#include "Surfaces.h"
#include "Grain.h"
#include "Shadow.h"
#include "Palette.h"

namespace wender
{
namespace
{
const juce::Colour white (0xffffffff);
const juce::Colour black (0xff000000);

juce::PathStrokeType stroke (float thickness)
{
    return juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
}

juce::Path roundedRectangle (juce::Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

// Shrinks a box on all sides without letting its size go negative: a width of 2 with an inset of
// 1.5 gives 0, not -1.
juce::Rectangle<float> insetClamped (float x, float y, float w, float h, float inset)
{
    return { x + inset, y + inset, juce::jmax (0.0f, w - 2.0f * inset), juce::jmax (0.0f, h - 2.0f * inset) };
}

void drawRivet (juce::Graphics& g, const Palette& p, juce::Point<float> centre)
{
    const juce::Rectangle<float> head (centre.x - 2.5f, centre.y - 2.5f, 5.0f, 5.0f);

    g.setGradientFill (juce::ColourGradient (p.shade().withAlpha ((juce::uint8) 0xcc), head.getTopLeft(),
                                             p.panel().withAlpha (1.0f).brighter (0.15f), head.getBottomRight(),
                                             false));
    g.fillEllipse (head);

    g.setColour (white.withAlpha ((juce::uint8) (p.dark ? 0x1f : 0x80)));
    // The ring lies 0.6 pixels outside the head on each side, hence 5 + 2 * 0.6 = 6.2 across.
    g.drawEllipse ({ head.getX() - 0.6f, head.getY() - 0.6f, 6.2f, 6.2f }, 0.6f);
}
} // namespace

void paintBackdrop (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& p = palette();

    g.setColour (p.paper());
    g.fillRect (area);

    juce::ColourGradient light (white.withAlpha ((juce::uint8) 0x0d), 0.0f, area.getY(),
                                black.withAlpha ((juce::uint8) 0x17), 0.0f, area.getBottom(), false);
    // Nothing is added at 42% of the height, the level on which the vignette below is centred too.
    light.addColour (0.42, juce::Colours::transparentBlack);
    g.setGradientFill (light);
    g.fillRect (area);

    const juce::Point<float> centre (area.getX() + 0.5f * area.getWidth(), area.getY() + 0.42f * area.getHeight());
    // The radius reaches from the centre to the top left corner. In a 1000 x 500 area that is
    // about 542 pixels; the bottom corners lie about 576 away and keep the full edge tint.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, centre,
                                             black.withAlpha ((juce::uint8) 0x1c), area.getTopLeft(), true));
    g.fillRect (area);
}

void drawPanel (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& p = palette();
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto shape = roundedRectangle (area, 16.0f);

    drawShadow (g, shape, juce::DropShadow (p.shade().withAlpha ((juce::uint8) 0xb2), 6, { 0, 3 }));

    // drawShadow can leave the shadow's colour selected, so the fill colour has to be set after
    // it.
    g.setColour (p.panel());
    g.fillPath (shape);

    {
        const juce::Graphics::ScopedSaveState state (g);
        // The fills below cover the whole rectangle; without this clip they would paint the
        // corners outside the rounding.
        g.reduceClipRegion (shape);

        const juce::Point<float> warmCentre (x + 0.28f * w, y + 0.06f * h);
        // The glow does not grow with the panel's width. Its second point lies 260 pixels to the
        // right at the top edge, so a panel 500 high gets a radius of about 262.
        juce::ColourGradient warm (p.yellow.withAlpha ((juce::uint8) 0x21), warmCentre, juce::Colours::transparentBlack,
                                   { warmCentre.x + 260.0f, y }, true);
        warm.addColour (0.5, p.red.withAlpha ((juce::uint8) 0x0d));
        g.setGradientFill (warm);
        g.fillRect (area);

        const juce::Point<float> middle (x + 0.5f * w, y + 0.45f * h);
        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, middle,
                                                 p.shade().withAlpha ((juce::uint8) 0x4c),
                                                 middle.translated (230.0f, 0.0f), true));
        g.fillRect (area);

        // The grain's strongest pixels have alpha 191, so at 0.06 they reach only about 11 of 255.
        drawGrain (g, area, 0.06f);

        juce::ColourGradient edges (white.withAlpha ((juce::uint8) 0x29), 0.0f, y,
                                    p.shade().withAlpha ((juce::uint8) 0x4c), 0.0f, y + h, false);
        // The stops at 12% and 88% confine the light and the shade to strips at the top and
        // bottom.
        edges.addColour (0.12, juce::Colours::transparentBlack);
        edges.addColour (0.88, juce::Colours::transparentBlack);
        g.setGradientFill (edges);
        g.fillRect (area);
    }

    juce::ColourGradient bevel (white.withAlpha ((juce::uint8) 0x38), x, y, p.shade().withAlpha ((juce::uint8) 0x59),
                                x + w, y + h, false);
    bevel.addColour (0.5, white.withAlpha ((juce::uint8) 0x05));
    g.setGradientFill (bevel);
    // Centred 1.5 pixels inside, this stroke covers 1 to 2 pixels from the edge and stays clear of
    // the outline, which reaches 0.5 inwards.
    g.strokePath (roundedRectangle (insetClamped (x, y, w, h, 1.5f), 15.0f), stroke (1.0f));

    g.setColour (p.ink().withAlpha ((juce::uint8) 0x38));
    g.strokePath (shape, stroke (1.0f));

    const auto glint = p.cream.withAlpha ((juce::uint8) (p.dark ? 0x59 : 0xcc));
    // The strip runs between the 16 pixel corners and fades to nothing at both ends. It has a
    // width only in panels wider than 32 pixels.
    juce::ColourGradient topLight (white.withAlpha ((juce::uint8) 0), x + 16.0f, 0.0f,
                                   white.withAlpha ((juce::uint8) 0), x + w - 16.0f, 0.0f, false);
    topLight.addColour (0.2, glint);
    topLight.addColour (0.5, p.yellow.withAlpha ((juce::uint8) (p.dark ? 0x8c : 0xb2)));
    topLight.addColour (0.8, glint);
    g.setGradientFill (topLight);
    g.fillRoundedRectangle ({ x + 16.0f, y + 1.0f, w - 32.0f, 1.2f }, 0.6f);

    for (auto centre : { juce::Point<float> (x + 9.0f, y + 9.0f), juce::Point<float> (x + w - 9.0f, y + 9.0f),
                         juce::Point<float> (x + 9.0f, y + h - 9.0f), juce::Point<float> (x + w - 9.0f, y + h - 9.0f) })
        drawRivet (g, p, centre);
}

void drawPlate (juce::Graphics& g, const juce::Path& shape, bool lit, bool pressed)
{
    const auto& p = palette();

    drawShadow (g, shape, juce::DropShadow (p.shade().withAlpha ((juce::uint8) 0x73), 3, { 0, 2 }));

    if (lit)
        drawShadow (g, shape, juce::DropShadow (p.red.withAlpha ((juce::uint8) 0x59), 6, {}));

    // The unlit fill is translucent, so the ground and the shadow show through it; the lit one is
    // opaque.
    g.setColour (lit ? p.red : p.brown.withAlpha ((juce::uint8) 0x8c));
    g.fillPath (shape);

    if (pressed)
    {
        g.setColour (p.shade().withAlpha ((juce::uint8) 0x59));
        g.fillPath (shape);
    }

    {
        // Only the inner half of this stroke survives the clip: a lit upper edge.
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (shape);
        const auto bounds = shape.getBounds();
        g.setGradientFill (juce::ColourGradient (white.withAlpha ((juce::uint8) (lit ? 0x73 : 0x47)), 0.0f,
                                                 bounds.getY(), white.withAlpha ((juce::uint8) 0x0a), 0.0f,
                                                 bounds.getBottom(), false));
        g.strokePath (shape, stroke (2.0f));
    }

    g.setColour (p.shade().withAlpha ((juce::uint8) (lit ? 0x59 : 0x80)));
    g.strokePath (shape, stroke (1.0f));
}

void drawBrassRim (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    juce::ColourGradient brass (juce::Colour (0xfffff3df), x + 1.0f, y + 1.0f, juce::Colour (0xff3a2414), x + w - 1.0f,
                                y + h - 1.0f, false);
    brass.addColour (0.25, juce::Colour (0xffd9b98f));
    brass.addColour (0.55, juce::Colour (0xff7a5636));
    brass.addColour (0.8, juce::Colour (0xffb08a60));
    g.setGradientFill (brass);
    // At an inset of 1 the 1.8 pixel stroke stays within the area, from 0.1 to 1.9 pixels inside.
    g.strokePath (roundedRectangle (insetClamped (x, y, w, h, 1.0f), cornerSize), stroke (1.8f));

    g.setColour (black.withAlpha ((juce::uint8) 0x73));
    // The inset grows by 1.4 and the corner shrinks by as much, which keeps the two curves
    // concentric: a corner of 6 becomes 4.6.
    g.strokePath (roundedRectangle (insetClamped (x, y, w, h, 2.4f), juce::jmax (0.0f, cornerSize - 1.4f)),
                  stroke (0.7f));
}

// Adds only a rim, a sheen and a dark top line, with no ground of its own, so the display's
// contents must be painted first.
void drawGlass (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    drawBrassRim (g, area, 6.0f);

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (roundedRectangle (insetClamped (x, y, w, h, 1.0f), 5.0f));

    g.setGradientFill (juce::ColourGradient (white.withAlpha ((juce::uint8) 0x0f), 0.0f, y,
                                             white.withAlpha ((juce::uint8) 0), 0.0f, y + 0.36f * h, false));
    g.fillRect (juce::Rectangle<float> (x, y, w, juce::jmax (0.0f, 0.36f * h)));

    g.setColour (black.withAlpha ((juce::uint8) 0x66));
    // The clip starts 1 pixel down, so just the last 0.5 of these 1.5 pixels shows.
    g.fillRect (juce::Rectangle<float> (x, y, w, 1.5f));
}

void drawTabPlate (juce::Graphics& g, juce::Rectangle<float> area, bool highlighted, bool down)
{
    const auto& colours = palette();
    juce::Path body;
    body.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), 6.0f);
    drawShadow (g, body, juce::DropShadow (colours.shade().withAlpha ((juce::uint8) 0x80), 4, { 0, 2 }));
    g.setColour (juce::Colour (colours.dark ? 0xff1c0e07u : 0xff3a1d0eu));
    g.fillPath (body);

    if (down || highlighted)
    {
        // When both flags are set, down wins, and it lightens less than a highlight does: 0x0a
        // against 0x12.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (down ? 0x0a : 0x12)));
        g.fillPath (body);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1f));
    g.strokePath (body, juce::PathStrokeType (1.0f));
}

} // namespace wender
