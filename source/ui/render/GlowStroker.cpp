#include "GlowStroker.h"

#include "Float4.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace wender::ui
{
namespace
{
// Flattening finer than the renderer's own, as every width follows the same centre line.
constexpr float tolerance = 0.3f;

// Pixel edges, from places held well inside an int wherever they lie.
int pixelFloor (float v) noexcept { return (int) std::floor (juce::jlimit (-1.0e6f, 1.0e6f, v)); }
int pixelCeil (float v) noexcept { return (int) std::ceil (juce::jlimit (-1.0e6f, 1.0e6f, v)); }

} // namespace

void GlowStroker::stroke (const juce::Image::BitmapData& pixels, juce::Rectangle<int> clip, const juce::Path& path,
                          const juce::AffineTransform& toPixels, const Passes& passes)
{
    jassert (pixels.pixelFormat == juce::Image::ARGB);

    const auto scale = std::sqrt (std::abs (toPixels.getDeterminant()));
    float widest = 0.0f;
    for (const auto& pass : passes)
        widest = std::max (widest, pass.width * scale);

    // No pixel whose centre lies further than this from the line is touched.
    const auto reach = 0.5f * widest + 0.5f;

    segments.clear();
    auto left = std::numeric_limits<float>::max(), top = left, right = -left, bottom = -left;
    for (juce::PathFlatteningIterator it (path, toPixels, tolerance); it.next();)
    {
        if (! (std::isfinite (it.x1) && std::isfinite (it.y1) && std::isfinite (it.x2) && std::isfinite (it.y2)))
            continue;

        const auto dx = it.x2 - it.x1, dy = it.y2 - it.y1;
        const auto lengthSquared = dx * dx + dy * dy;
        segments.push_back ({ it.x1, it.y1, dx, dy, lengthSquared > 0.0f ? 1.0f / lengthSquared : 0.0f });
        left = std::min ({ left, it.x1, it.x2 });
        right = std::max ({ right, it.x1, it.x2 });
        top = std::min ({ top, it.y1, it.y2 });
        bottom = std::max ({ bottom, it.y1, it.y2 });
    }

    if (segments.empty() || ! (reach > 0.5f))
        return;

    const auto area =
        juce::Rectangle<int>::leftTopRightBottom (pixelFloor (left - reach), pixelFloor (top - reach),
                                                  pixelCeil (right + reach) + 1, pixelCeil (bottom + reach) + 1)
            .getIntersection (clip)
            .getIntersection ({ pixels.width, pixels.height });
    if (area.isEmpty())
        return;

    measure (area, reach);
    lay (pixels, area, reach, scale, passes);
}

void GlowStroker::measure (juce::Rectangle<int> area, float reach)
{
    // The squared distance from each pixel's centre to the nearest segment, where nearer
    // than the reach: rows padded to whole groups of four pixels.
    stride = (area.getWidth() + Float4::width - 1) / Float4::width * Float4::width;
    nearest.assign ((size_t) (stride * area.getHeight()), reach * reach);

    const auto lanes = Float4::load (std::array<float, 4> { 0.5f, 1.5f, 2.5f, 3.5f }.data());
    for (const auto& s : segments)
    {
        // Whole groups from the area's left, covering the segment with its reach.
        const auto left = std::max (0, pixelFloor (std::min (s.x, s.x + s.dx) - reach) - area.getX());
        const auto right = std::min (area.getWidth(), pixelCeil (std::max (s.x, s.x + s.dx) + reach) - area.getX());
        const auto x0 = left / Float4::width * Float4::width;
        const auto y0 = std::max (area.getY(), pixelFloor (std::min (s.y, s.y + s.dy) - reach));
        const auto y1 = std::min (area.getBottom(), pixelCeil (std::max (s.y, s.y + s.dy) + reach));

        const auto dx = Float4::broadcast (s.dx), dy = Float4::broadcast (s.dy);
        const auto inverse = Float4::broadcast (s.inverseLengthSquared);
        const auto zero = Float4::broadcast (0.0f), one = Float4::broadcast (1.0f);
        for (int y = y0; y < y1; ++y)
        {
            auto* row = nearest.data() + (size_t) ((y - area.getY()) * stride);
            const auto py = Float4::broadcast ((float) y + 0.5f - s.y);
            const auto pyDy = py * dy;
            for (int x = x0; x < right; x += Float4::width)
            {
                const auto px = lanes + Float4::broadcast ((float) (x + area.getX()) - s.x);
                const auto t = min (max ((px * dx + pyDy) * inverse, zero), one);
                const auto ex = px - t * dx, ey = py - t * dy;
                min (Float4::load (row + x), ex * ex + ey * ey).store (row + x);
            }
        }
    }
}

void GlowStroker::lay (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area, float reach, float scale,
                       const Passes& passes) const
{
    struct Ink
    {
        Float4 halfWidth, alpha, red, green, blue;
    };
    std::array<Ink, numPasses> inks;
    for (size_t i = 0; i < inks.size(); ++i)
    {
        const auto& c = passes[i].colour;
        inks[i] = { Float4::broadcast (0.5f * passes[i].width * scale), Float4::broadcast (c.getFloatAlpha()),
                    Float4::broadcast ((float) c.getRed()), Float4::broadcast ((float) c.getGreen()),
                    Float4::broadcast ((float) c.getBlue()) };
    }

    const auto reachSquared = Float4::broadcast (reach * reach);
    const auto half = Float4::broadcast (0.5f), zero = Float4::broadcast (0.0f), full = Float4::broadcast (255.0f);
    const auto width = area.getWidth();
    std::array<std::uint32_t, Float4::width> tail {};
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const auto* distances = nearest.data() + (size_t) ((y - area.getY()) * stride);
        auto* line = reinterpret_cast<std::uint32_t*> (pixels.getPixelPointer (area.getX(), y));
        for (int x = 0; x < width; x += Float4::width)
        {
            const auto squared = Float4::load (distances + x);
            if (! Float4::any (reachSquared > squared))
                continue;

            // A group reaching past the area's right edge is worked on a copy.
            const auto n = std::min (Float4::width, width - x);
            auto* group = n == Float4::width ? line + x : tail.data();
            if (n < Float4::width)
                std::copy (line + x, line + x + n, tail.begin());

            Float4 a, r, g, b;
            Float4::unpackArgb (group, a, r, g, b);
            const auto d = sqrt (squared);

            // Each width over the last, as premultiplied pixels blend. A width covers as
            // much of a pixel as a band of it would across the pixel's centre, at distance d:
            // exact for a line along the rows, and nothing beyond its reach.
            for (const auto& ink : inks)
            {
                const auto k =
                    ink.alpha * max (min (d + ink.halfWidth, half) - max (d - ink.halfWidth, zero - half), zero);
                a += (full - a) * k;
                r += (ink.red - r) * k;
                g += (ink.green - g) * k;
                b += (ink.blue - b) * k;
            }

            Float4::packArgb (min (a + half, full), min (r + half, full), min (g + half, full), min (b + half, full),
                              group);
            if (n < Float4::width)
                std::copy (tail.begin(), tail.begin() + n, line + x);
        }
    }
}

} // namespace wender::ui
