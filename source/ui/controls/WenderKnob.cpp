/*
 * Paints a rotary slider in four passes: scale marks, value arc, body with cap, and pointer. The
 * scale and body are cached layers that do not depend on the value, so a turn redraws just the arc
 * and pointer. Those follow shownProportion, which stepAnimation eases towards the slider's value
 * while the knob is free and which jumps straight to it while held. The wood surface is computed
 * once, and its resampled copies are kept in the shared image stamps.
 */
#include "WenderKnob.h"

#include "ui/look/DrawingKit.h"
#include "ui/look/ImageStamps.h"
#include "ui/look/Palette.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace wender
{
namespace
{
constexpr float startAngle = -2.3561945f; // -135 degrees from 12 o'clock
constexpr float sweep = 4.712389f;        // 270 degrees

// Using floor keeps the result positive for negative input: -0.25 gives 0.75. The noise needs
// this, as angles run below zero.
double fract (double v) { return v - std::floor (v); }

// A repeatable scatter of values from 0 to 1 without stored state: the same point gives the same
// number, so neighbouring cells agree on their shared corners. The point (0, 0) gives 0.
double latticeHash (double a, double b)
{
    const auto px = fract (456.21 * a);
    const auto py = fract (123.34 * b);
    const auto s = px * (px + 45.32) + py * (py + 45.32);
    return fract ((px + s) * (py + s));
}

double valueNoise (double a, double b)
{
    const auto ia = std::floor (a), ib = std::floor (b);
    const auto fa = a - ia, fb = b - ib;
    // Smoothstep weights flatten the blend at cell borders, so no creases show along the lattice.
    // A fraction of 0.25 becomes 0.15625.
    const auto wa = fa * fa * (3.0 - 2.0 * fa);
    const auto wb = fb * fb * (3.0 - 2.0 * fb);
    const auto top = latticeHash (ia, ib) + (latticeHash (ia + 1.0, ib) - latticeHash (ia, ib)) * wa;
    const auto bottom =
        latticeHash (ia, ib + 1.0) + (latticeHash (ia + 1.0, ib + 1.0) - latticeHash (ia, ib + 1.0)) * wa;
    return top + (bottom - top) * wb;
}

juce::Image makeWoodTexture()
{
    constexpr int size = 128;
    juce::Image image (juce::Image::ARGB, size, size, true);
    const juce::Colour top (0xff3b2417u), bottom (0xff1a0e09u);

    for (int y = 0; y < size; ++y)
    {
        const auto base = top.interpolatedWith (bottom, (float) y / (float) size);

        for (int x = 0; x < size; ++x)
        {
            const auto dx = x + 0.5 - 64.0, dy = y + 0.5 - 64.0;
            // Coverage of the disc's edge, used as alpha: a pixel centre 63.5 from the middle is
            // opaque, at 64 half covered and at 64.5 clear.
            const auto h = juce::jlimit (0.0, 1.0, 64.0 - std::sqrt (dx * dx + dy * dy) + 0.5);

            // The image was created cleared, so skipped corners stay transparent.
            if (h <= 0.0)
                continue;

            // Scales the 64-pixel radius to 15 noise units.
            const auto px = 0.234375 * dx, py = 0.234375 * dy;
            const auto rho = std::sqrt (px * px + py * py);
            const auto theta = std::atan2 (py, px);
            // Noise is sampled by angle and radius, and changes much faster along the radius, so
            // the grain runs in rings. At the rim this one spans 48 cells outwards but fewer than
            // 13 around; the next is finer still.
            const auto n1 = valueNoise (2.0 * theta, 3.2 * rho);
            const auto n2 = valueNoise (0.5 * theta, 9.0 * rho);
            // The absolute value makes two opposite bright lobes, and the sixth power narrows
            // them.
            const auto gloss = std::pow (std::abs (std::cos (theta - 2.35)), 6.0);
            // Each term is centred near zero so the base colour stays roughly the average; the sum
            // runs from about 0.84 to 1.23.
            const auto k =
                juce::jlimit (0.0, 2.0, 1.0 + 0.15 * (n1 - 0.5) + 0.075 * (n2 - 0.5) + 0.165 * (gloss - 0.3));

            const auto channel = [k] (juce::uint8 c) { return (float) juce::jmin (1.0, c / 255.0 * k); };
            const auto colour = juce::Colour::fromFloatRGBA (channel (base.getRed()), channel (base.getGreen()),
                                                             channel (base.getBlue()), (float) h);
            image.setPixelAt (x, y, colour);
        }
    }

    return image;
}

// Angles start at 12 o'clock and grow clockwise, as in JUCE arcs; the cosine is subtracted because
// y grows downwards. Radius 10 at 90 degrees lies 10 to the right.
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

juce::Rectangle<float> circleAround (juce::Point<float> centre, float diameter)
{
    const auto d = juce::jmax (0.0f, diameter);
    return juce::Rectangle<float> (d, d).withCentre (centre);
}

juce::Point<float> centreOf (const juce::Component& c)
{
    return { (float) c.getWidth() / 2.0f, (float) c.getHeight() / 2.0f };
}

/** The wood texture stretched over the area, as Graphics::drawImage draws it. The texture
    resampled for an area's size and place within a pixel is kept, so knobs of one size
    and every remake of their layers copy it instead of resampling again. */
void drawWood (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto pixels = area * scale;
    // Splits the position into a whole pixel and a remainder. At scale 2 an x of 5.25 is pixel
    // 10.5: origin 10, place 0.5. Only the remainder and size enter the key, so knobs that fall
    // alike share an image.
    const juce::Point<int> origin ((int) std::floor (pixels.getX()), (int) std::floor (pixels.getY()));
    const auto place = pixels - origin.toFloat();

    auto key = ImageStamps::mix (ImageStamps::emptyKey, (juce::uint32) 0x300d);
    for (auto v : { place.getX(), place.getY(), place.getWidth(), place.getHeight() })
        key = ImageStamps::mix (key, v);

    const auto stamps = ImageStamps::shared();
    auto image = stamps->find (key);
    if (image.isNull())
    {
        // Covers the remainder as well as the area, and is at least one pixel for an empty area.
        image = juce::Image (juce::Image::ARGB, juce::jmax (1, (int) std::ceil (place.getRight())),
                             juce::jmax (1, (int) std::ceil (place.getBottom())), true);
        {
            // The inner scope ends this Graphics before the image is stored, so nothing is still
            // drawing into it.
            juce::Graphics ig (image);
            ig.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            ig.drawImage (WenderKnob::woodTexture(), place, juce::RectanglePlacement::stretchToFit);
        }
        stamps->add (key, image);
    }

    g.setOpacity (1.0f);
    // Moves by whole physical pixels, then scales back to logical units, so the stored pixels land
    // on the display's grid without a second resampling.
    g.drawImageTransformed (image, juce::AffineTransform::translation (origin.toFloat()).scaled (1.0f / scale), false);
}

juce::PathStrokeType roundStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

const juce::Image& WenderKnob::woodTexture()
{
    // Built on the first call and shared by all knobs afterwards.
    static const juce::Image texture = makeWoodTexture();
    return texture;
}

bool WenderKnob::isHeld() const { return openDrags > 0 || isMouseButtonDown(); }

// A count rather than a flag, so overlapping drags keep the knob held until the last one ends.
void WenderKnob::startedDragging() { ++openDrags; }

// Stopping at 0 keeps an unmatched end from cancelling the next start.
void WenderKnob::stoppedDragging() { openDrags = juce::jmax (0, openDrags - 1); }

double WenderKnob::targetProportion() const
{
    const auto start = getMinimum();
    // Linear in the value: 45 in a range of 20 to 120 gives 0.25. The floor on the divisor avoids
    // dividing by zero for an empty range.
    return (getValue() - start) / juce::jmax (getMaximum() - start, 1e-9);
}

// Advances the glide by one call and returns whether the shown position moved, which tells the
// caller if a repaint is worthwhile.
bool WenderKnob::stepAnimation()
{
    const auto target = targetProportion();

    // A negative position means nothing has been shown yet. This case and a held knob skip the
    // glide, so the pointer does not lag behind the hand.
    if (shownProportion < 0.0 || isHeld())
    {
        const auto changed = std::abs (target - shownProportion) > 1e-6;
        shownProportion = target;
        return changed;
    }

    const auto distance = std::abs (target - shownProportion);

    if (distance >= 0.0015)
    {
        // Covers 30 percent of the remaining distance: from 0 towards 1 it shows 0.3, 0.51, 0.657.
        // The approach alone would never arrive, so the last 0.0015 is taken in one jump and the
        // call after that returns false.
        shownProportion += 0.3 * (target - shownProportion);
        return true;
    }

    if (distance < 1e-9)
        return false;

    shownProportion = target;
    return true;
}

void WenderKnob::paintScale (juce::Graphics& g) const
{
    const auto ink = palette().ink();
    const auto m = centreOf (*this);
    const auto D = diameter;

    // A stepped knob gets one mark per stop, so 4 steps make 3 intervals with marks at -135, -45,
    // 45 and 135 degrees. Otherwise there are 11 marks, with longer ones at both ends and the
    // middle.
    const auto n = steps < 2 ? 10 : steps - 1;
    for (int i = 0; i <= n; ++i)
    {
        const auto angle = juce::degreesToRadians ((float) i / (float) n * 270.0f - 135.0f);
        const auto major = steps >= 2 || i % 5 == 0;
        const auto half = (major ? 0.055f : 0.035f) * D;
        g.setColour (ink.withAlpha ((juce::uint8) (major ? 0x73 : 0x47)));
        g.drawLine ({ onCircle (m, 0.62f * D - half, angle), onCircle (m, 0.62f * D + half, angle) },
                    major ? 1.6f : 1.1f);
    }

    const auto R = 0.52f * D;
    if (R <= 0.0f)
        return;

    juce::Path track;
    track.startNewSubPath (onCircle (m, R, startAngle));
    for (auto a = -2.3061945f; a < 2.3561945f; a += 0.05f)
        track.lineTo (onCircle (m, R, a));
    // The 0.05 radian steps do not land on the end angle, so the exact end point is added.
    track.lineTo (onCircle (m, R, -startAngle));
    g.setColour (ink.withAlpha ((juce::uint8) 0x24));
    g.strokePath (track, roundStroke (2.5f));
}

void WenderKnob::paintBody (juce::Graphics& g) const
{
    const auto& colours = palette();
    const auto m = centreOf (*this);
    const auto D = diameter;

    // Body, wood and knurl
    const auto body = circleAround (m, 0.88f * D);
    juce::Path bodyPath;
    bodyPath.addEllipse (body);
    // Drawn before the wood, so just the part outside the body stays visible.
    drawShadow (g, bodyPath, juce::DropShadow (colours.shade().withAlpha ((juce::uint8) 0xcc), 3, { 0, 2 }));

    drawWood (g, body);

    juce::Path knurlCircle, knurl;
    // The ring's centre line sits half a stroke inside the rim, so a stroke of 0.07 diameters ends
    // exactly at the body's edge.
    knurlCircle.addEllipse (circleAround (m, body.getWidth() - 0.07f * D));
    const float dashes[] = { 1.3f, 2.6f };
    juce::PathStrokeType (0.07f * D).createDashedStroke (knurl, knurlCircle, dashes, 2);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
    g.fillPath (knurl);

    g.setColour (juce::Colour (0xff0d0604u));
    g.drawEllipse (body, 1.0f);

    // Brass ring
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xbfd4b06au), body.getTopLeft(), juce::Colour (0x8c6e4d22u),
                                             body.getBottomRight(), false));
    g.drawEllipse (circleAround (m, body.getWidth() - 2.4f), 0.9f);

    // Cap
    const auto Dc = 0.6f * D;
    const auto cap = circleAround (m, Dc);
    juce::Path capPath;
    capPath.addEllipse (cap);
    drawShadow (g, capPath, juce::DropShadow (colours.shade().withAlpha ((juce::uint8) 0x99), 2, { 0, 1 }));

    const juce::Point<float> glint (cap.getX() + 0.35f * Dc, cap.getY() + 0.3f * Dc);
    // A radial gradient around a point up and left of the middle; the second point sets its
    // radius. With a diameter of 50 that is 21 pixels around a point 10.5 from the cap's left and
    // 9 from its top.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf23b2417u), glint, juce::Colour (0xff1a0e09u),
                                             glint.translated (0.42f * D, 0.0f), true));
    g.fillPath (capPath);

    juce::ColourGradient sheen (juce::Colours::white.withAlpha ((juce::uint8) 0x29), m.x, cap.getY(),
                                juce::Colours::black.withAlpha ((juce::uint8) 0x40), m.x, cap.getBottom(), false);
    // Clears the sheen at 45 percent of the height, so the white highlight and the dark foot do
    // not mix into grey.
    sheen.addColour (0.45, juce::Colours::transparentBlack);
    g.setGradientFill (sheen);
    g.fillPath (capPath);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x24));
    g.drawEllipse (circleAround (m, Dc - 1.6f), 0.8f);
    g.setColour (juce::Colour (0xe60d0604u));
    g.drawEllipse (cap, 1.0f);
}

void WenderKnob::paint (juce::Graphics& g)
{
    const auto& colours = palette();
    const auto ink = colours.ink();
    const auto m = centreOf (*this);
    const auto D = diameter;

    // Repeats the jump of stepAnimation, so a first paint or a drag is right even before the next
    // animation call.
    if (shownProportion < 0.0 || isHeld())
        shownProportion = targetProportion();

    const auto v = (float) shownProportion;
    // Finish takes bit 0, steps the next eight bits and the diameter in eighths of a pixel the
    // rest. The limit of 255 stops steps from spilling into the diameter.
    const auto key = (colours.dark ? 1 : 0) | (juce::jlimit (0, 255, steps) << 1) | (juce::roundToInt (D * 8.0f) << 9);
    const auto bounds = getLocalBounds();

    scaleLayer.draw (g, bounds, key, [this] (juce::Graphics& lg) { paintScale (lg); });

    // Value arc
    const auto R = 0.52f * D;
    // The minimum keeps an arc of about one degree, so a value of 0 still shows a rounded dot. The
    // pointer uses this angle too; 0.5 points straight up.
    const auto endAngle = juce::jmax (v, 0.004f) * sweep + startAngle;

    if (R > 0.0f)
    {
        juce::Path arc;
        arc.addCentredArc (m.x, m.y, R, R, 0.0f, startAngle, endAngle, true);
        g.setColour (ink.withAlpha ((juce::uint8) 0x73));
        g.strokePath (arc, roundStroke (5.0f));
        g.setColour (ink);
        g.strokePath (arc, roundStroke (2.5f));
    }

    // Painted after the arc so that the body and its shadow lie over the arc's inner side.
    bodyLayer.draw (g, bounds, key, [this] (juce::Graphics& lg) { paintBody (lg); });

    // Pointer
    juce::Path pointer;
    pointer.addRoundedRectangle (-1.2f, -0.28f * D, 2.4f, 0.24f * D, 1.2f);
    // The pointer is built upright around the origin, so it must be rotated before it is moved to
    // the centre.
    pointer.applyTransform (juce::AffineTransform::rotation (endAngle).translated (m));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.fillPath (pointer, juce::AffineTransform::translation (0.0f, 0.5f));
    g.setColour (colours.cream);
    g.fillPath (pointer);
}

} // namespace wender
