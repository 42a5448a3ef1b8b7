/*
 * Draws a side-view head as glowing lines from a HeadPose. HeadFrame turns the area and pose into
 * a scale and mouth offsets, Pen builds paths in those head coordinates, and the draw functions
 * stroke them. The plain drawHead strokes everything on each call, while the layered versions take
 * the lines that never move from a cache and stroke only the rest. That split rests on movingArea:
 * outside it the outline comes from the layer, inside it from lowerFace. drawStillFill and the
 * PixelFrame overload divide the fill along the same rectangle.
 */
#include "MouthHead.h"

#include "Phosphor.h"
#include "ui/render/PixelFrame.h"

#include <cmath>

namespace wender::ui
{
namespace
{
using phosphor::glowStroke;

/** Draws the head's moving lines: straight into a frame's pixels where there is one,
    through the graphics otherwise. */
struct Glow
{
    juce::Graphics& g;
    PixelFrame* frame = nullptr;

    void operator() (const juce::Path& path, float thickness, float level) const
    {
        if (frame != nullptr)
            frame->stroke (g, path, phosphor::glowPasses (thickness, level));
        else
            glowStroke (g, path, thickness, level);
    }
};

/** Head coordinates (a, b) to pixels, with the mouth offsets of the pose. */
struct HeadFrame
{
    HeadFrame (juce::Rectangle<float> area, const HeadPose& pose)
    {
        // Whichever of height and width is tighter sets the scale, and s follows from d, so the
        // head keeps its proportions. A 200 by 200 area gives 173.4 from the height and 168 from
        // the width, hence d = 168 and s about 197.6.
        d = juce::jmin (1.02f * 0.85f * area.getHeight(), 0.84f * area.getWidth());
        s = d / 0.85f;
        x0 = area.getX() + 0.04f * area.getWidth();
        // Puts b = 1 at 0.05 s below the area's bottom, so the closing line of the bust falls
        // outside the clip.
        top = area.getBottom() + 0.05f * s - s;
        // The jaw offset is a fraction of s and is added to b; the lip offset is a fraction of d
        // and is added to a. With both pose values in 0..1 they stay within 0.045 and 0.028, which
        // movingArea counts on.
        jaw = 0.045f * pose.jawOpen;
        lips = 0.028f * pose.opening;
    }

    juce::Point<float> at (float a, float b) const noexcept { return { x0 + a * d, top + b * s }; }

    float d = 0.0f, s = 0.0f, x0 = 0.0f, top = 0.0f, jaw = 0.0f, lips = 0.0f;
};

/** Builds a path from head coordinates. */
struct Pen
{
    Pen (const HeadFrame& f, float a, float b) : frame (f) { path.startNewSubPath (frame.at (a, b)); }

    Pen& curve (float a1, float b1, float a2, float b2, float a3, float b3)
    {
        path.cubicTo (frame.at (a1, b1), frame.at (a2, b2), frame.at (a3, b3));
        return *this;
    }

    Pen& line (float a, float b)
    {
        path.lineTo (frame.at (a, b));
        return *this;
    }

    juce::Path closed()
    {
        path.closeSubPath();
        return path;
    }

    // Held by reference, so the HeadFrame must outlive the Pen.
    const HeadFrame& frame;
    juce::Path path;
};

// The profile in five runs, in the order it is drawn from the crown: over the
// forehead to the brow, down the nose, the lips, chin and jaw that the voice moves,
// the throat, and back round the neck and skull.
Pen& forehead (Pen& pen)
{
    return pen.curve (0.6f, 0.03f, 0.7f, 0.08f, 0.745f, 0.15f)
        .curve (0.785f, 0.2f, 0.806f, 0.25f, 0.811f, 0.29f)
        .curve (0.815f, 0.31f, 0.804f, 0.326f, 0.799f, 0.336f);
}

// Must start at (0.799, 0.336), where forehead ends and where lowerFace begins, so that both
// outlines follow the same curve from there on.
Pen& nose (Pen& pen)
{
    return pen.curve (0.826f, 0.375f, 0.876f, 0.432f, 0.899f, 0.462f)
        .curve (0.911f, 0.478f, 0.894f, 0.494f, 0.869f, 0.494f)
        .curve (0.858f, 0.497f, 0.854f, 0.508f, 0.857f, 0.518f);
}

Pen& lipsAndJaw (Pen& pen)
{
    // The upper lip takes only the lip offset, while everything from the lower lip on also takes
    // the jaw offset, so a dropping jaw widens the gap from 0.004 to at most 0.049 of s. The jaw's
    // share fades to 0.7 and 0.4 under the chin and is gone at (0.632, 0.83), so the throat joins
    // at a fixed point.
    const auto L = pen.frame.lips, J = pen.frame.jaw;
    return pen.curve (0.867f + L, 0.528f, 0.883f + L, 0.542f, 0.881f + L, 0.555f)
        .curve (0.877f + L, 0.561f, 0.869f + L, 0.563f, 0.861f + 0.8f * L, 0.564f)
        .line (0.861f + 0.8f * L, 0.568f + J) // the gap between the lips
        .curve (0.873f + L, 0.571f + J, 0.881f + L, 0.587f + J, 0.871f + 0.5f * L, 0.604f + J)
        .curve (0.859f, 0.614f + J, 0.849f, 0.619f + J, 0.851f, 0.631f + J)
        .curve (0.864f, 0.654f + J, 0.867f, 0.69f + J, 0.849f, 0.71f + J)
        .curve (0.82f, 0.734f + J, 0.74f, 0.736f + 0.7f * J, 0.68f, 0.746f + 0.4f * J)
        .curve (0.645f, 0.758f, 0.63f, 0.79f, 0.632f, 0.83f);
}

Pen& throat (Pen& pen)
{
    return pen.curve (0.648f, 0.855f, 0.646f, 0.875f, 0.638f, 0.893f)
        .curve (0.634f, 0.905f, 0.636f, 0.912f, 0.64f, 0.918f);
}

Pen& neckAndSkull (Pen& pen)
{
    // Ends on the silhouette's starting point (0.47, 0.035), so closing the path adds no visible
    // edge.
    return pen.curve (0.665f, 0.925f, 0.672f, 0.94f, 0.668f, 0.955f)
        .curve (0.74f, 0.965f, 0.8f, 0.98f, 0.85f, 1.0f)
        .line (0.0f, 1.0f)
        .curve (0.06f, 0.955f, 0.16f, 0.935f, 0.235f, 0.925f)
        .curve (0.262f, 0.84f, 0.262f, 0.76f, 0.25f, 0.69f)
        .curve (0.2f, 0.64f, 0.15f, 0.57f, 0.13f, 0.48f)
        .curve (0.1f, 0.34f, 0.14f, 0.2f, 0.24f, 0.11f)
        .curve (0.31f, 0.06f, 0.39f, 0.04f, 0.47f, 0.035f);
}

/** The head's closed outline, a profile looking right. */
juce::Path silhouette (const HeadFrame& f)
{
    Pen pen (f, 0.47f, 0.035f);
    forehead (pen);
    nose (pen);
    lipsAndJaw (pen);
    throat (pen);
    neckAndSkull (pen);
    return pen.closed();
}

/** The stretch of the outline around the moving lips and jaw, long enough that its
    ends lie well outside the area the voice moves. */
juce::Path lowerFace (const HeadFrame& f)
{
    // Left open: closing it would draw a line across the face from throat to brow.
    Pen pen (f, 0.799f, 0.336f);
    nose (pen);
    lipsAndJaw (pen);
    throat (pen);
    return pen.path;
}

// Uses no mouth offset, which is what lets the hair live in a cached layer.
juce::Path hairOutline (const HeadFrame& f)
{
    return Pen (f, 0.738f, 0.152f)
        .curve (0.748f, 0.07f, 0.63f, 0.0f, 0.47f, 0.006f)
        .curve (0.3f, 0.012f, 0.135f, 0.1f, 0.1f, 0.27f)
        .curve (0.08f, 0.4f, 0.115f, 0.52f, 0.18f, 0.6f)
        .curve (0.21f, 0.64f, 0.245f, 0.668f, 0.268f, 0.665f)
        .curve (0.285f, 0.62f, 0.34f, 0.56f, 0.39f, 0.53f)
        .curve (0.4f, 0.45f, 0.43f, 0.365f, 0.49f, 0.338f)
        .curve (0.52f, 0.36f, 0.535f, 0.4f, 0.54f, 0.43f)
        .curve (0.553f, 0.36f, 0.562f, 0.28f, 0.6f, 0.226f)
        .curve (0.64f, 0.182f, 0.69f, 0.162f, 0.738f, 0.152f)
        .closed();
}

void drawHair (juce::Graphics& g, const HeadFrame& f, float level)
{
    const auto outline = hairOutline (f);

    {
        // The clip keeps the strands inside the hair. It has to be undone before the outline is
        // stroked, or the outer half of that stroke and its glow would be cut off.
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (outline);

        juce::Path strands;
        for (int k = 0; k <= 8; ++k)
        {
            // Blends nine strands from the front hairline to the lower back: at t = 0 one runs
            // from (0.74, 0.14) to (0.12, 0.3), at t = 1 from (0.57, 0.23) to (0.22, 0.62).
            const auto t = (float) k / 8.0f;
            strands.startNewSubPath (f.at (0.74f - 0.17f * t, 0.14f + 0.09f * t));
            strands.cubicTo (f.at (0.66f - 0.16f * t, 0.02f + 0.1f * t), f.at (0.32f - 0.1f * t, 0.03f + 0.16f * t),
                             f.at (0.12f + 0.1f * t, 0.3f + 0.32f * t));
        }
        glowStroke (g, strands, 0.8f, 0.45f * level);
    }

    glowStroke (g, outline, 1.3f, 0.85f * level);
}

void drawEar (juce::Graphics& g, const HeadFrame& f, float level)
{
    Pen ear (f, 0.505f, 0.375f);
    ear.curve (0.47f, 0.343f, 0.413f, 0.355f, 0.408f, 0.42f)
        .curve (0.403f, 0.47f, 0.428f, 0.512f, 0.462f, 0.517f)
        .curve (0.488f, 0.52f, 0.5f, 0.505f, 0.496f, 0.488f)
        .curve (0.508f, 0.46f, 0.512f, 0.42f, 0.505f, 0.375f);
    glowStroke (g, ear.closed(), 1.2f, 0.8f * level);

    glowStroke (g, Pen (f, 0.488f, 0.385f).curve (0.452f, 0.375f, 0.428f, 0.405f, 0.432f, 0.45f).path, 0.9f,
                0.5f * level);
}

void drawNeck (juce::Graphics& g, const HeadFrame& f, float level)
{
    glowStroke (g, Pen (f, 0.25f, 0.873f).curve (0.36f, 0.908f, 0.52f, 0.918f, 0.645f, 0.908f).path, 1.0f,
                0.6f * level);
}

/** Jaw and cheek lines, which follow the jaw drop and the voicing. */
void drawMovingFeatures (const Glow& glow, const HeadFrame& f, const HeadPose& pose, float level)
{
    const auto J = f.jaw;

    // The jaw's share grows along the line from none at its upper end to all of it at the chin, so
    // the line bends with the jaw and stays attached below the ear.
    glow (Pen (f, 0.49f, 0.53f)
              .curve (0.505f, 0.6f, 0.53f, 0.655f + 0.5f * J, 0.6f, 0.695f + 0.7f * J)
              .curve (0.66f, 0.718f + 0.8f * J, 0.74f, 0.728f + J, 0.81f, 0.722f + J)
              .path,
          0.9f, 0.4f * level);

    // Its top stays put and its foot follows the jaw. Full voicing doubles the brightness, from
    // 0.3 to 0.6 of the level.
    glow (Pen (f, 0.835f, 0.49f).curve (0.812f, 0.52f, 0.816f, 0.56f + 0.4f * J, 0.836f, 0.592f + J).path, 0.8f,
          0.3f * (1.0f + pose.voiced) * level);
}

void drawEyeAndBrow (const Glow& glow, const HeadFrame& f, const HeadPose& pose, float level)
{
    // Scales only the eye's height, and a blink wins over singing. With s = 197.6 the height is
    // about 4.1 pixels open, 1.7 while singing and 0.2 closed.
    const auto e = pose.eyeClosed ? 0.05f : (pose.singing ? 0.42f : 1.0f);
    const auto we = 0.074f * f.d;
    const auto he = 0.021f * e * f.s;
    const auto c = f.at (0.711f, 0.336f);

    juce::Path upper;
    upper.startNewSubPath (c);
    upper.cubicTo (c.x + 0.35f * we, c.y - 1.2f * he, c.x + 0.75f * we, c.y - 1.25f * he, c.x + 0.95f * we,
                   c.y - 0.2f * he);
    glow (upper, 1.2f, level);

    juce::Path lower;
    lower.startNewSubPath (c);
    lower.cubicTo (c.x + 0.4f * we, c.y + 0.6f * he, c.x + 0.75f * we, c.y + 0.55f * he, c.x + 0.92f * we,
                   c.y + 0.05f * he);
    glow (lower, 0.8f, 0.5f * level);

    // Leaves the pupil out when the lids are nearly shut, which covers blinks as well as
    // half-closed eyes on a small head.
    if (he > 1.0f)
    {
        glow.g.setColour (phosphor::hot.withAlpha (juce::jmin (1.0f, 0.9f * level)));
        glow.g.fillEllipse (
            juce::Rectangle<float> (0.16f * we, 0.16f * we).withCentre ({ c.x + 0.7f * we, c.y - 0.1f * he }));
    }

    // Voicing lifts only the brow's control points, so it arches between fixed ends.
    const auto v = pose.voiced;
    glow (Pen (f, 0.692f, 0.287f).curve (0.725f, 0.268f - 0.008f * v, 0.77f, 0.266f - 0.008f * v, 0.805f, 0.283f).path,
          1.4f, 0.8f * level);
}

void drawMouth (const Glow& glow, juce::Rectangle<float> area, const HeadFrame& f, const HeadPose& pose, float level)
{
    const auto L = f.lips, J = f.jaw;

    // A closed mouth gives 0.003 s, about 0.6 pixels at s = 197.6, and is skipped because the
    // outline already shows the lip gap. A fully dropped jaw gives about 12 pixels.
    const auto h = (0.003f + 1.3f * J) * f.s;
    if (h > 1.2f)
    {
        // Narrows from 0.065 d to 0.04 d as the opening value rises to 1.
        const auto w = (0.04f + 0.025f * (1.0f - pose.opening)) * f.d;
        const auto lipLine = f.x0 + (0.857f + 0.6f * L) * f.d;
        // Half the jaw offset keeps the slot centred between the still upper lip and the sinking
        // lower one.
        const auto centreY = f.top + (0.567f + 0.5f * J) * f.s;
        juce::Path opening;
        opening.addRoundedRectangle (lipLine - 0.75f * w, centreY - 0.5f * h, w, h, 0.5f * juce::jmin (w, h));
        glow (opening, 0.9f, 0.7f * level);
    }

    // The tube's upper end takes part of each offset, so it stays between the lips as they move.
    const auto ax = 0.872f + 0.6f * L, ay = 0.568f + 0.5f * J;
    // Two pixels below the area, so the tube's cut end is hidden by the clip.
    const auto base = area.getBottom() + 2.0f;
    // Follows the lips but stops 0.04 d short of the right edge, which leaves room for half the
    // tube's width, 0.017 d.
    const auto x1 = juce::jmin (f.x0 + (0.942f + 0.6f * L) * f.d, area.getRight() - 0.04f * f.d);

    juce::Path centreLine;
    centreLine.startNewSubPath (x1, base);
    // The first control point sits straight above the start, so the tube rises vertically before
    // it bends towards the mouth.
    centreLine.cubicTo ({ x1, base - 0.14f * f.s }, f.at (ax + 0.12f, ay + 0.16f), f.at (ax + 0.035f, ay + 0.004f));

    // Stroking the centre line into a path yields the tube's contour, so the glow draws its two
    // walls instead of one thick band.
    juce::Path tube;
    juce::PathStrokeType (0.034f * f.d, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (tube, centreLine, {}, 1.0f);
    glow (tube, 0.9f, 0.6f * level);

    if (pose.shimmer > 0.02f)
    {
        const auto centre = f.at (0.9f + L, 0.568f);
        for (int j = 0; j < 3; ++j)
        {
            // The three waves run a third of a cycle apart: at time 0.25 their phases are 0.3,
            // 0.63 and 0.97. Each fades to nothing as its phase nears 1, so the jump back to the
            // small radius is not seen.
            const auto phase = std::fmod (1.2f * pose.time + (float) j / 3.0f, 1.0f);
            const auto radius = (0.04f + 0.14f * phase) * f.d;
            juce::Path arc;
            // Angles run clockwise from straight up, so 0.55 to 2.6 radians opens the arc to the
            // right, away from the face.
            arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, 0.55f, 2.6f, true);
            glow (arc, 1.0f, (1.0f - phase) * pose.shimmer);
        }
    }
}

/** Where the voice moves the profile (lips, chin and jaw for any jaw drop and lip
    advance), with room for the widest stroke. Nothing else still lies inside it. */
juce::Rectangle<int> movingArea (const HeadFrame& f)
{
    // The corners use neither jaw nor lips, so the rectangle depends on the area alone. The cached
    // layers and drawStillFill need that: were it to shift with the pose, their cut-outs would no
    // longer match the part drawn live. Whole-pixel edges let the two halves meet without a
    // blended seam.
    const auto topLeft = f.at (0.6f, 0.49f), bottomRight = f.at (0.94f, 0.86f);
    return juce::Rectangle<float> (topLeft, bottomRight).getSmallestIntegerContainer().expanded (3);
}

/** What the voice never moves: the outline outside the moving area, the hair, ear and
    neck. None of it meets a moving line, so it can be drawn before all of them. */
void drawStill (juce::Graphics& g, const HeadFrame& f, float level)
{
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.excludeClipRegion (movingArea (f));
        glowStroke (g, silhouette (f), 1.6f, level);
    }
    drawHair (g, f, level);
    drawEar (g, f, level);
    drawNeck (g, f, level);
}

void drawMoving (const Glow& glow, juce::Rectangle<float> area, const HeadFrame& f, const HeadPose& pose, float level)
{
    {
        // Inside the moving area this stretch is all of the outline there is.
        const juce::Graphics::ScopedSaveState state (glow.g);
        // Cuts the stretch off exactly where the layer's outline takes over, so no part of the
        // line is drawn twice and brightened.
        glow.g.reduceClipRegion (movingArea (f));
        glow (lowerFace (f), 1.6f, level);
    }
    drawMovingFeatures (glow, f, pose, level);
    drawEyeAndBrow (glow, f, pose, level);
    drawMouth (glow, area, f, pose, level);
}

/** The area the still lines can reach: the outline and hair with their widest halo. */
juce::Rectangle<int> stillArea (const HeadFrame& f)
{
    // The lips at full advance reach a = 0.911, no further than the nose's own control point, so
    // the pose does not widen these bounds.
    return silhouette (f)
        .getBounds()
        .getUnion (hairOutline (f).getBounds())
        .expanded (5.0f)
        .getSmallestIntegerContainer();
}

// Runs from 0.75 to 1 for a vowel glow of 0..1, the same range the cached levels span.
float headLevel (const HeadPose& pose) noexcept { return 0.75f + 0.25f * pose.vowelGlow; }

juce::Rectangle<int> headClip (juce::Rectangle<float> area)
{
    // Gives the glow 12 pixels of room on either side but none above or below. The jmax keeps a
    // degenerate area from yielding a negative width.
    return { juce::roundToInt (area.getX() - 12.0f), juce::roundToInt (area.getY()),
             juce::roundToInt (juce::jmax (0.0f, area.getWidth() + 24.0f)), juce::roundToInt (area.getHeight()) };
}

void fillSilhouette (juce::Graphics& g, const HeadFrame& f)
{
    // The fill is translucent, so filling the same pixels twice would show. Callers therefore fill
    // either the whole head or one side of the movingArea split.
    g.setColour (phosphor::amber.withAlpha ((juce::uint8) 0x0b));
    g.fillPath (silhouette (f));
}
} // namespace

void drawHead (juce::Graphics& g, juce::Rectangle<float> area, const HeadPose& pose)
{
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (headClip (area));

    const HeadFrame f (area, pose);
    const auto level = headLevel (pose);
    fillSilhouette (g, f);
    glowStroke (g, silhouette (f), 1.6f, level);
    drawHair (g, f, level);
    drawEar (g, f, level);
    // Without a frame the moving lines go through the graphics.
    const Glow glow { g };
    drawMovingFeatures (glow, f, pose, level);
    drawNeck (g, f, level);
    drawEyeAndBrow (glow, f, pose, level);
    drawMouth (glow, area, f, pose, level);
}

namespace
{
// The shared body of both cached versions. It paints the fill, then the still layer, then the
// moving lines, all under the head's clip; fillInBackground says that the caller has already
// painted the fill outside the moving area.
void drawHeadWithLayers (juce::Graphics& g, juce::Rectangle<float> area, const HeadPose& pose, StillHeadLayers& still,
                         PixelFrame* frame, bool fillInBackground)
{
    const juce::Graphics::ScopedSaveState state (g);
    const auto clip = headClip (area);
    g.reduceClipRegion (clip);

    const HeadFrame f (area, pose);
    const auto level = headLevel (pose);
    if (fillInBackground)
    {
        // The background holds the rest of the fill.
        const juce::Graphics::ScopedSaveState fillState (g);
        g.reduceClipRegion (movingArea (f));
        fillSilhouette (g, f);
    }
    else
    {
        fillSilhouette (g, f);
    }

    // The layer drawn at the first cached level at or above the head's, faded by the
    // rest: a layer faded further would blend its overlapping strokes visibly darker.
    const auto index = juce::jlimit (0, numStillLevels - 1, (int) std::ceil ((level - 0.75f) / 0.05f - 0.001f));
    const auto cachedLevel = 0.75f + 0.05f * (float) index;
    const auto layerArea = clip.getIntersection (stillArea (f));
    // Shifts the drawing so that layerArea's corner lands on the layer's origin; after that the
    // clip and the head use the same coordinates as on screen. It strokes at the cached level, not
    // the current one, so the picture suits any level that maps to this layer.
    const auto painter = [&] (juce::Graphics& lg) {
        lg.addTransform (juce::AffineTransform::translation ((float) -layerArea.getX(), (float) -layerArea.getY()));
        lg.reduceClipRegion (clip);
        drawStill (lg, f, cachedLevel);
    };
    // The margin above can choose a layer a hair below the level, so the ratio is capped at 1.
    const auto opacity = juce::jmin (1.0f, level / cachedLevel);
    auto& layer = still[(size_t) index];
    if (frame != nullptr)
        frame->draw (layer, g, layerArea, 0, painter, opacity);
    else
        layer.draw (g, layerArea, 0, painter, opacity);

    drawMoving ({ g, frame }, area, f, pose, level);
}
} // namespace

void drawStillFill (juce::Graphics& g, juce::Rectangle<float> area)
{
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (headClip (area));
    // A default pose is enough, since the outline beyond the moving area is the same in every
    // pose.
    const HeadFrame f (area, {});
    g.excludeClipRegion (movingArea (f));
    fillSilhouette (g, f);
}

void drawHead (juce::Graphics& g, juce::Rectangle<float> area, const HeadPose& pose, StillHeadLayers& still)
{
    // Paints the whole fill itself, so the background must not already hold drawStillFill.
    drawHeadWithLayers (g, area, pose, still, nullptr, false);
}

void drawHead (juce::Graphics& g, juce::Rectangle<float> area, const HeadPose& pose, StillHeadLayers& still,
               PixelFrame* frame)
{
    // Fills only the moving area even when frame is null, so drawStillFill has to be in the
    // background either way.
    drawHeadWithLayers (g, area, pose, still, frame, true);
}

} // namespace wender::ui
