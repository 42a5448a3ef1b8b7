#include "BrandArt.h"

namespace wender::brand
{
namespace
{
/** Monoline lettering: each glyph is a centre line in a box, stroked with round ends. */
struct Box
{
    float x0, y0, x1, y1;

    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
    float xAt (float f) const { return x0 + f * w(); }
    float yAt (float f) const { return y0 + f * h(); }
};

using Glyph = void (*) (juce::Path&, const Box&);

void glyphW (juce::Path& p, const Box& b)
{
    p.startNewSubPath (b.x0, b.y0);
    p.lineTo (b.xAt (0.25f), b.y1);
    p.lineTo (b.xAt (0.5f), b.y0);
    p.lineTo (b.xAt (0.75f), b.y1);
    p.lineTo (b.x1, b.y0);
}

void glyphE (juce::Path& p, const Box& b)
{
    p.startNewSubPath (b.x1, b.y0);
    p.lineTo (b.x0, b.y0);
    p.lineTo (b.x0, b.y1);
    p.lineTo (b.x1, b.y1);
    p.startNewSubPath (b.x0, b.yAt (0.5f));
    p.lineTo (b.xAt (0.8f), b.yAt (0.5f));
}

void glyphN (juce::Path& p, const Box& b)
{
    p.startNewSubPath (b.x0, b.y1);
    p.lineTo (b.x0, b.y0);
    p.lineTo (b.x1, b.y1);
    p.lineTo (b.x1, b.y0);
}

void glyphD (juce::Path& p, const Box& b)
{
    const auto bow = b.xAt (0.42f);
    p.startNewSubPath (bow, b.y0);
    p.lineTo (b.x0, b.y0);
    p.lineTo (b.x0, b.y1);
    p.lineTo (bow, b.y1);
    p.cubicTo (b.xAt (1.02f), b.y1, b.xAt (1.02f), b.y0, bow, b.y0);
}

void glyphR (juce::Path& p, const Box& b)
{
    const auto waist = b.yAt (0.52f);
    const auto bow = b.xAt (0.5f);
    p.startNewSubPath (b.x0, b.y1);
    p.lineTo (b.x0, b.y0);
    p.lineTo (bow, b.y0);
    p.cubicTo (b.xAt (1.0f), b.y0, b.xAt (1.0f), waist, bow, waist);
    p.lineTo (b.x0, waist);
    p.startNewSubPath (b.xAt (0.5f), waist);
    p.lineTo (b.x1, b.y1);
}

void glyphT (juce::Path& p, const Box& b)
{
    p.startNewSubPath (b.x0, b.y0);
    p.lineTo (b.x1, b.y0);
    p.startNewSubPath (b.xAt (0.5f), b.y0);
    p.lineTo (b.xAt (0.5f), b.y1);
}

void glyphH (juce::Path& p, const Box& b)
{
    p.startNewSubPath (b.x0, b.y0);
    p.lineTo (b.x0, b.y1);
    p.startNewSubPath (b.x1, b.y0);
    p.lineTo (b.x1, b.y1);
    p.startNewSubPath (b.x0, b.yAt (0.5f));
    p.lineTo (b.x1, b.yAt (0.5f));
}

juce::PathStrokeType monoline (float weight)
{
    return juce::PathStrokeType (weight, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

/** Sets a run of glyphs on a baseline; widths are in cap heights. Returns the right edge. */
float setWord (juce::Path& p, std::initializer_list<std::pair<Glyph, float>> glyphs, float x, float top,
               float capHeight, float weight, float tracking)
{
    const auto half = 0.5f * weight;

    for (const auto& [glyph, width] : glyphs)
    {
        const auto w = width * capHeight;
        glyph (p, { x + half, top + half, x + w - half, top + capHeight - half });
        x += w + tracking;
    }

    return x - tracking;
}

/** The artwork as filled outlines, one per ink, so it can be fitted before drawing. */
struct Artwork
{
    juce::Path ink, yellow, red;

    void addStroke (juce::Path& layer, const juce::Path& centreLine, float weight)
    {
        juce::Path outline;
        monoline (weight).createStrokedPath (outline, centreLine);
        layer.addPath (outline);
    }

    juce::Rectangle<float> bounds() const
    {
        return ink.getBounds().getUnion (yellow.getBounds()).getUnion (red.getBounds());
    }

    /** Draws the artwork scaled uniformly and centred in the area. */
    void drawFitted (juce::Graphics& g, const Inks& inks, juce::Rectangle<float> area) const
    {
        const auto fit =
            juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (bounds(), area);
        g.setColour (inks.ink);
        g.fillPath (ink, fit);
        g.setColour (inks.yellow);
        g.fillPath (yellow, fit);
        g.setColour (inks.red);
        g.fillPath (red, fit);
    }
};

/** The group: a W whose three upper points each carry a singer's head, the lead in
    the middle. The W fills the box; the heads sit above it. */
void addGroup (Artwork& art, juce::Rectangle<float> wBox, float weight)
{
    juce::Path w;
    const auto half = 0.5f * weight;
    glyphW (w, { wBox.getX() + half, wBox.getY() + half, wBox.getRight() - half, wBox.getBottom() - half });
    art.addStroke (art.ink, w, weight);

    const auto side = 0.68f * weight;
    const auto lead = 0.98f * weight;
    const auto gap = 0.5f * weight;
    const auto top = wBox.getY();
    const auto left = wBox.getX() + half, right = wBox.getRight() - half, middle = wBox.getCentreX();

    art.red.addEllipse (juce::Rectangle<float> (2 * side, 2 * side).withCentre ({ left, top - gap - side }));
    art.red.addEllipse (juce::Rectangle<float> (2 * side, 2 * side).withCentre ({ right, top - gap - side }));
    art.yellow.addEllipse (juce::Rectangle<float> (2 * lead, 2 * lead).withCentre ({ middle, top - gap - lead }));
}
} // namespace

juce::Image drawMark (const Inks& inks)
{
    Artwork art;
    addGroup (art, { 0.0f, 0.0f, 94.0f, 84.0f }, 16.0f);

    juce::Image image (juce::Image::ARGB, 109, 144, true);
    juce::Graphics g (image);
    art.drawFitted (g, inks, { 3.0f, 3.0f, 103.0f, 138.0f });
    return image;
}

juce::Image drawLogo (const Inks& inks)
{
    Artwork art;

    const auto capHeight = 100.0f;
    const auto weight = 17.0f;
    const auto tracking = 13.0f;

    // The W with its singers leads; the rest of the name follows on the same line.
    const juce::Rectangle<float> wBox (0.0f, 0.0f, 1.3f * capHeight, capHeight);
    addGroup (art, wBox, weight);

    juce::Path rest;
    const auto start = wBox.getRight() + tracking;
    const auto right =
        setWord (rest, { { glyphE, 0.56f }, { glyphN, 0.68f }, { glyphD, 0.7f }, { glyphE, 0.56f }, { glyphR, 0.64f } },
                 start, 0.0f, capHeight, weight, tracking);
    art.addStroke (art.ink, rest, weight);

    // "THE" over the end of the name, in the accent red.
    const auto smallCap = 26.0f;
    const auto smallWeight = 6.5f;
    const auto smallTracking = 8.0f;
    const auto theWidth = (0.62f + 0.62f + 0.5f) * smallCap + 2.0f * smallTracking;
    juce::Path the;
    setWord (the, { { glyphT, 0.62f }, { glyphH, 0.62f }, { glyphE, 0.5f } }, right - theWidth, -smallCap - 14.0f,
             smallCap, smallWeight, smallTracking);
    art.addStroke (art.red, the, smallWeight);

    // A yellow rule under the name, like the stripes beside it in the header.
    art.yellow.addRoundedRectangle (start, capHeight + 12.0f, right - start, 6.0f, 3.0f);

    juce::Image image (juce::Image::ARGB, 672, 288, true);
    juce::Graphics g (image);
    art.drawFitted (g, inks, { 8.0f, 8.0f, 656.0f, 272.0f });
    return image;
}

} // namespace wender::brand
