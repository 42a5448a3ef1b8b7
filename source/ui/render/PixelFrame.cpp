/*
 * Builds a picture pixel by pixel in a premultiplied ARGB image at device resolution, doing the
 * renderer's blending by hand on the image's rows. begin() comes first: it sets the scale the
 * other methods rely on, keeps the last picture for comparison and copies the base into the
 * current one. Cached layers, strokes, dots and haloed text are then laid over it in call order,
 * cut to the Graphics' clip turned into pixels. finish() makes the RGB copy that drawOnto() needs,
 * and changedArea() compares the current picture with the last one to tell what to repaint.
 */
#include "PixelFrame.h"

#include "FieldShading.h"
#include "Float4.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace wender::ui
{
namespace
{
/** A row's premultiplied pixels faded by JUCE's opacity factor (in 256ths), as
    juce::PixelARGB::blend fades the pixel it lays. */
void fadeRow (const std::uint32_t* over, std::uint32_t* out, int width, std::uint32_t extra) noexcept
{
    int x = 0;
#if WENDER_FLOAT4_SSE2
    // Each 16-bit lane holds one byte, so two bytes of a pixel are scaled at once without spilling
    // into each other: 255 * 255 is 65025, below 65536.
    const auto mask = _mm_set1_epi32 (0x00ff00ff);
    const auto factor = _mm_set1_epi16 ((short) extra);
    for (; x + 4 <= width; x += 4)
    {
        const auto o = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (over + x));
        const auto even = _mm_srli_epi16 (_mm_mullo_epi16 (_mm_and_si128 (o, mask), factor), 8);
        // The odd bytes were shifted down for the multiply. Their product's high byte already sits
        // where it belongs, so clearing the low byte replaces two shifts.
        const auto odd = _mm_andnot_si128 (mask, _mm_mullo_epi16 (_mm_and_si128 (_mm_srli_epi32 (o, 8), mask), factor));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + x), _mm_or_si128 (even, odd));
    }
#endif

    for (; x < width; ++x)
    {
        const auto o = over[x];
        // Same arithmetic as the four-wide loop, truncating: a byte of 200 at extra 128 gives
        // 25600 >> 8 = 100.
        out[x] =
            (((extra * (o & 0x00ff00ffu)) >> 8) & 0x00ff00ffu) | ((extra * ((o >> 8) & 0x00ff00ffu)) & 0xff00ff00u);
    }
}

bool isArgb (const juce::Image& image) { return image.isValid() && image.getFormat() == juce::Image::ARGB; }
} // namespace

void PixelFrame::blendRow (std::uint32_t* line, const std::uint32_t* over, int width, std::uint32_t extraAlpha) noexcept
{
    // 256 stands for unfaded and 0 lays nothing; values between go through the fade first.
    if (extraAlpha >= 256)
    {
        if (! (stage::hasEightLanes() && stage::compositeEight (line, over, width)))
            stage::compositeFour (line, over, width);
    }
    else if (extraAlpha > 0)
    {
        // Faded a stretch at a time, then laid as it is.
        std::array<std::uint32_t, 256> faded;
        // A fixed buffer on the stack avoids allocating per row: a width of 600 goes as 256, 256
        // and 88 pixels.
        for (int start = 0; start < width; start += (int) faded.size())
        {
            const auto n = juce::jmin ((int) faded.size(), width - start);
            fadeRow (over + start, faded.data(), n, extraAlpha);
            // Passing 256 takes the unfaded branch, so the recursion is one level deep.
            blendRow (line + start, faded.data(), n, 256u);
        }
    }
}

void PixelFrame::begin (const juce::Image& base, float newScale)
{
    // The rows are copied below at four bytes a pixel, so the base has to be ARGB.
    jassert (isArgb (base));
    // The finished picture becomes the one to compare with, and the older buffer is reused for the
    // new one.
    std::swap (frame, previous);
    // Pictures at different scales can't be compared; with no previous one, changedArea() reports
    // everything.
    if (std::abs (newScale - scale) > 0.001f)
        previous = {};
    scale = newScale;
    // The new image is left uncleared because the copy below overwrites each of its rows.
    if (! frame.isValid() || frame.getBounds() != base.getBounds())
        frame = juce::Image (juce::Image::ARGB, base.getWidth(), base.getHeight(), false, juce::SoftwareImageType());

    const juce::Image::BitmapData from (base, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (frame, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < to.height; ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) to.width * 4);
}

void PixelFrame::draw (LayerCache& cache, juce::Graphics& g, juce::Rectangle<int> area, int key,
                       const LayerCache::Painter& painter, float opacity)
{
    const auto& image = cache.prepare (scale, area, key, painter);

    // Where the renderer would blit the layer untransformed, and at which pixel.
    const auto tx = (int) ((float) area.getX() * scale * 256.0f);
    // Positions are in 256ths of a pixel, so that the fraction can be tested with a mask.
    const auto ty = (int) ((float) area.getY() * scale * 256.0f);
    const auto at = juce::Point<int> ((tx + 128) >> 8, (ty + 128) >> 8);
    // 224 masks the top three bits of the fraction, so an offset below 32/256, an eighth of a
    // pixel, counts as whole. An edge at 5 with scale 1.5 lands on 7.5: 1920 has 128 left as its
    // fraction, and the layer is not laid directly.
    const auto onPixels = ((tx | ty) & 224) == 0 && tx >= 0 && ty >= 0;
    // lay() does no clipping, so the whole layer must be inside both the clip and the frame.
    const auto inside =
        g.getClipBounds().contains (area)
        && frame.getBounds().contains (juce::Rectangle<int> (at.x, at.y, image.getWidth(), image.getHeight()));

    // Anything that can't be copied pixel for pixel goes through the cache's own drawing.
    if (! (onPixels && inside && isArgb (image)))
    {
        cache.draw (g, area, key, painter, opacity);
        return;
    }

    lay (image, at, juce::Colours::black.withAlpha (opacity).getAlpha());
}

juce::Rectangle<int> PixelFrame::clipInPixels (const juce::Graphics& g) const
{
    // Rounded outwards, so pixels the clip only partly covers are included.
    return (g.getClipBounds().toFloat() * scale).getSmallestIntegerContainer();
}

void PixelFrame::stroke (juce::Graphics& g, const juce::Path& path, const GlowStroker::Passes& passes)
{
    const auto toPixels = juce::AffineTransform::scale (scale);
    const auto clip = clipInPixels (g);
    const juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::readWrite);
    stroker.stroke (pixels, clip, path, toPixels, passes);
}

void PixelFrame::dot (juce::Graphics& g, juce::Point<float> centre, float diameter, juce::Colour colour)
{
    const auto toPixels = juce::AffineTransform::scale (scale);
    const auto clip = clipInPixels (g);
    const auto c = centre.transformedBy (toPixels);
    const auto r = 0.5f * diameter * scale;
    const auto bounds = clip.getIntersection (frame.getBounds()).toFloat();
    // A centre farther than the radius outside the bounds can't reach a pixel within them.
    if (! (r > 0.0f && bounds.expanded (r).contains (c)))
        return;

    const auto area = juce::Rectangle<float> (c.x - r, c.y - r, 2.0f * r, 2.0f * r)
                          .getIntersection (bounds)
                          .getSmallestIntegerContainer();

    // Whole pixels well inside; those the rim crosses by the share of 16 points in them
    // that lie inside, close to the area the renderer's edge table would give.
    const auto ink = colour.getPixelARGB();
    const juce::Image::BitmapData to (frame, juce::Image::BitmapData::readWrite);
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        auto* line = reinterpret_cast<juce::PixelARGB*> (to.getLinePointer (y));
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto dx = (float) x + 0.5f - c.x, dy = (float) y + 0.5f - c.y;
            const auto d = std::sqrt (dx * dx + dy * dy);
            // A pixel's corner is about 0.707 from its centre, so the 0.75 margin leaves only
            // pixels the rim may cross to be sampled.
            if (d >= r + 0.75f)
                continue;

            auto inside = 16;
            if (d > r - 0.75f)
            {
                inside = 0;
                for (int k = 0; k < 16; ++k)
                {
                    // The 4 by 4 points lie at -0.375, -0.125, 0.125 and 0.375 from the pixel's
                    // centre on each axis.
                    const auto sx = dx - 0.375f + 0.25f * (float) (k % 4), sy = dy - 0.375f + 0.25f * (float) (k / 4);
                    inside += sx * sx + sy * sy < r * r ? 1 : 0;
                }
            }

            if (inside == 16)
                line[x].blend (ink);
            else if (inside > 0)
                line[x].blend (ink, (juce::uint32) (inside * 16 - 1));
        }
    }
}

void PixelFrame::haloText (juce::Graphics& g, const juce::GlyphArrangement& glyphs, juce::Colour halo,
                           juce::Colour face)
{
    const auto toPixels = juce::AffineTransform::scale (scale);
    const auto clip = clipInPixels (g);
    const auto step = juce::roundToInt (scale);
    // One spare pixel holds the antialiased edge. The clip is widened by the halo's step because
    // glyphs just outside it can still throw a halo inside.
    const auto shapes = glyphs.getBoundingBox (0, -1, true)
                            .transformedBy (toPixels)
                            .getSmallestIntegerContainer()
                            .expanded (1)
                            .getIntersection (clip.expanded (step));
    if (shapes.isEmpty())
        return;

    // The shapes' coverage, as the renderer would lay them in white on clear pixels.
    if (glyphShapes.getWidth() < shapes.getWidth() || glyphShapes.getHeight() < shapes.getHeight())
        glyphShapes =
            juce::Image (juce::Image::ARGB, juce::jmax (shapes.getWidth(), glyphShapes.getWidth()),
                         juce::jmax (shapes.getHeight(), glyphShapes.getHeight()), false, juce::SoftwareImageType());
    glyphShapes.clear (shapes.withZeroOrigin());
    {
        juce::Graphics sg (glyphShapes);
        sg.reduceClipRegion (shapes.withZeroOrigin());
        // The transform added last acts first on the glyphs: they are scaled to pixels, then moved
        // so the box starts at the buffer's origin.
        sg.addTransform (juce::AffineTransform::translation ((float) -shapes.getX(), (float) -shapes.getY()));
        sg.addTransform (toPixels);
        sg.setColour (juce::Colours::white);
        glyphs.draw (sg);
    }

    // Each pass as the renderer fills a colour over the coverage its edge table gives.
    const juce::Image::BitmapData from (glyphShapes, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (frame, juce::Image::BitmapData::readWrite);
    const auto area = clip.getIntersection (frame.getBounds());
    // The face comes last so that it lies over the four halo copies.
    const std::array<std::pair<juce::Point<int>, juce::Colour>, 5> passes {
        { { { -step, 0 }, halo }, { { step, 0 }, halo }, { { 0, -step }, halo }, { { 0, step }, halo }, { {}, face } }
    };
    for (const auto& [offset, colour] : passes)
    {
        const auto ink = colour.getPixelARGB();
        const auto target = shapes.translated (offset.x, offset.y).getIntersection (area);
        for (int y = target.getY(); y < target.getBottom(); ++y)
        {
            // Undoes the pass's offset and the box's origin: with the box at 100 and an offset of
            // 2, target column 102 reads coverage column 0.
            const auto* cover =
                from.getPixelPointer (target.getX() - offset.x - shapes.getX(), y - offset.y - shapes.getY());
            auto* line = reinterpret_cast<juce::PixelARGB*> (to.getPixelPointer (target.getX(), y));
            for (int x = 0; x < target.getWidth(); ++x)
            {
                // White over clear pixels leaves the glyph's coverage in the alpha byte.
                const auto level = cover[4 * x + juce::PixelARGB::indexA];
                if (level == 255)
                    line[x].blend (ink);
                else if (level != 0)
                    line[x].blend (ink, (juce::uint32) level);
            }
        }
    }
}

void PixelFrame::lay (const juce::Image& layer, juce::Point<int> at, std::uint32_t opacity)
{
    // As JUCE's image fill over whole pixels: a row's first pixel is laid with the
    // opacity byte plus one, the rest with 255ths of that, unfaded from 254 up.
    const auto first = opacity + 1u;
    // At opacity 255 both factors come to 256 and the row goes in one call; at 128 the first pixel
    // gets 129 and the rest 128. The caller must keep the layer inside the frame.
    const auto rest = (255u * first) >> 8 >= 0xfe ? 256u : (255u * first) >> 8;

    const juce::Image::BitmapData from (layer, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (frame, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < from.height; ++y)
    {
        auto* line = reinterpret_cast<std::uint32_t*> (to.getPixelPointer (at.x, at.y + y));
        const auto* over = reinterpret_cast<const std::uint32_t*> (from.getLinePointer (y));
        if (first == rest)
        {
            blendRow (line, over, from.width, rest);
        }
        else if (from.width > 0)
        {
            blendRow (line, over, 1, first);
            blendRow (line + 1, over + 1, from.width - 1, rest);
        }
    }
}

void PixelFrame::cover (const juce::Image& over)
{
    if (isArgb (over) && over.getBounds() == frame.getBounds())
    {
        // Opacity 255 lays the rows unfaded; another format or size is left to the renderer.
        lay (over, {}, 255u);
    }
    else
    {
        juce::Graphics g (frame);
        g.drawImageAt (over, 0, 0);
    }
}

const juce::Image& PixelFrame::finish()
{
    if (! opaque.isValid() || opaque.getBounds() != frame.getBounds())
        opaque = juce::Image (juce::Image::RGB, frame.getWidth(), frame.getHeight(), false, juce::SoftwareImageType());

    const juce::Image::BitmapData from (frame, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (opaque, juce::Image::BitmapData::writeOnly);
    // The fast packers write three bytes a pixel, blue first; other layouts are set pixel by
    // pixel. Alpha is dropped, and as the colours are premultiplied, a translucent pixel comes out
    // as if over black.
    const auto packed = to.pixelStride == 3 && juce::PixelRGB::indexB == 0 && juce::PixelRGB::indexR == 2;
    for (int y = 0; y < to.height; ++y)
    {
        const auto* line = reinterpret_cast<const std::uint32_t*> (from.getLinePointer (y));
        auto* out = to.getLinePointer (y);
        if (packed)
        {
            if (! (stage::hasEightLanes() && stage::packRowEight (line, out, to.width)))
                stage::packRowFour (line, out, to.width);
        }
        else
        {
            for (int x = 0; x < to.width; ++x)
                reinterpret_cast<juce::PixelRGB*> (out + x * to.pixelStride)
                    ->setARGB (255, (juce::uint8) (line[x] >> 16), (juce::uint8) (line[x] >> 8), (juce::uint8) line[x]);
        }
    }
    return opaque;
}

juce::RectangleList<int> PixelFrame::changedArea() const
{
    // Rounded outwards, so the view's rectangle covers every changed pixel at fractional scales
    // too.
    const auto toView = [this] (juce::Rectangle<int> pixels) {
        return (pixels.toFloat() / scale).getSmallestIntegerContainer();
    };
    // With nothing comparable to go by, the whole frame counts as changed.
    if (! previous.isValid() || previous.getBounds() != frame.getBounds())
        return juce::RectangleList<int> (toView (frame.getBounds()));

    // The tiles are those drawOnto draws in, so a window clipped to them clips no tile.
    const auto tile =
        LayerCache::isWholeScale (scale) ? LayerCache::repaintTile * juce::roundToInt (scale) : LayerCache::repaintTile;
    const juce::Image::BitmapData now (frame, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData before (previous, juce::Image::BitmapData::readOnly);
    juce::RectangleList<int> changed;
    for (int y0 = 0; y0 < now.height; y0 += tile)
        for (int x0 = 0; x0 < now.width; x0 += tile)
        {
            // Tiles at the right and bottom edges are cut to the frame.
            const auto w = juce::jmin (tile, now.width - x0), h = juce::jmin (tile, now.height - y0);
            for (int y = y0; y < y0 + h; ++y)
                if (std::memcmp (now.getPixelPointer (x0, y), before.getPixelPointer (x0, y), (size_t) w * 4) != 0)
                {
                    // The first differing row settles the tile, so it is added once and its other
                    // rows are skipped.
                    changed.add (toView ({ x0, y0, w, h }));
                    break;
                }
        }
    changed.consolidate();
    return changed;
}

void PixelFrame::drawOnto (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::RectangleList<int>& solid)
{
    if (! opaque.isValid())
        return;

    // The solid parts come from the opaque copy; the remainder of the bounds is drawn from the
    // frame, whose alpha lets what lies beneath show through.
    LayerCache::drawImageParts (g, opaque, scale, solid);
    juce::RectangleList<int> rest (bounds);
    rest.subtract (solid);
    LayerCache::drawImageParts (g, frame, scale, rest);
}

} // namespace wender::ui
