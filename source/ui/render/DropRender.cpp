// A voice's liquid drop on the stage: merged blobs shaded as one glossy drop at the
// display's resolution, over its soft shadow.
#include "FieldShading.h"
#include "Float4.h"
#include "StageRender.h"
#include "StageScratch.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace wender::ui::stage
{
namespace
{
/** Sums every point's field over its window, at the display's resolution, and turns the sum
    into the drop's height. */
void sumDropField (DropScratch& s, const std::vector<DropPoint>& points, int cols, int rows, int stride,
                   juce::Point<float> origin, float q, bool wide)
{
    const auto x = origin.x, y = origin.y;
    for (const auto& point : points)
    {
        const auto rad = point.radius;
        if (rad <= 0.0f)
            continue;

        const auto c0 = juce::jmax (0, (int) ((point.centre.x - 3.5f * rad - x) * q));
        const auto c1 = juce::jmin (cols, (int) ((point.centre.x + 3.5f * rad - x) * q) + 1);
        const auto r0 = juce::jmax (0, (int) ((point.centre.y - 3.5f * rad - y) * q));
        const auto r1 = juce::jmin (rows, (int) ((point.centre.y + 3.5f * rad - y) * q) + 1);
        if (c0 > c1 || r0 > r1)
            continue;

        // Each point reaches 3.5 radii; less its value out there, so the field meets its
        // window's edge at zero instead of stepping, which would draw the window's square
        // into the drop's shading. Beyond that reach the sum adds exact zeros, so the window
        // may run on.
        const auto rad2 = rad * rad;
        const auto edge = rad2 / (12.25f * rad2 + 0.5f);
        // The window runs on to a whole number of eight-wide steps for either width.
        const auto end = c0 + 8 * ((c1 - c0) / 8 + 1);
        for (int c = c0; c < end; ++c)
            s.dx2[(size_t) c] = juce::square (((float) c + 0.5f) / q + x - point.centre.x) + 0.5f;

        DropWindow window;
        window.field = s.field.data();
        window.dx2 = s.dx2.data();
        window.stride = stride;
        window.col0 = c0;
        window.col1 = c1;
        window.row0 = r0;
        window.row1 = r1;
        window.scale = q;
        window.top = y;
        window.centreY = point.centre.y;
        window.rad2 = rad2;
        window.edge = edge;
        if (! (wide && addDropWindowEight (window)))
            addDropWindowFour (window);
    }

    s.height.resize (s.field.size());
    const auto low = Float4::broadcast (0.0f), high = Float4::broadcast (1.0f);
    const auto offset = Float4::broadcast (0.9f), span = Float4::broadcast (1.0f / 3.2f);
    for (size_t i = 0; i + 4 <= s.field.size(); i += 4)
        sqrt (min (high, max (low, (Float4::load (s.field.data() + i) - offset) * span))).store (s.height.data() + i);
}

/** A drop's shadow in pixels of the drop's image: its ellipse, its gradient and the box of
    pixels it may touch (empty when there is none). */
struct ShadowShape
{
    int row0 = 0, row1 = -1, col0 = 0, col1 = -1;
    juce::Point<float> ellipseCentre, gradientCentre;
    float ea = 1.0f, eb = 1.0f, fade = 1.0f;

    ShadowShape (const DropShadow* shadow, juce::Point<float> origin, float q, int cols, int rows)
    {
        if (shadow == nullptr || shadow->radius <= 0.0f)
            return;
        const auto toPixels = [&] (float ux, float uy) {
            return juce::Point<float> ((ux - origin.x) * q, (uy - origin.y) * q);
        };
        const auto r = shadow->radius;
        ellipseCentre = toPixels (shadow->centre.x, shadow->centre.y + 0.95f * r);
        gradientCentre = toPixels (shadow->centre.x, shadow->centre.y + 0.9f * r);
        ea = 1.6f * r * q;
        eb = 0.6f * r * q;
        fade = 1.0f / (1.6f * r * q);
        col0 = juce::jmax (0, (int) std::floor (ellipseCentre.x - ea - 1.0f));
        col1 = juce::jmin (cols - 1, (int) std::ceil (ellipseCentre.x + ea + 1.0f));
        row0 = juce::jmax (0, (int) std::floor (ellipseCentre.y - eb - 1.0f));
        row1 = juce::jmin (rows - 1, (int) std::ceil (ellipseCentre.y + eb + 1.0f));
    }

    bool isEmpty() const noexcept { return col0 > col1 || row0 > row1; }

    /** Lays the shadow under the drop's pixels of row r, four at a time: black, so only the
        alpha grows. */
    void layUnder (int r, std::uint32_t* line) const noexcept
    {
        using F = Float4;
        const auto zero = F::broadcast (0.0f), one = F::broadcast (1.0f), half = F::broadcast (0.5f);
        const auto py = (float) r + 0.5f;
        const auto v = (py - ellipseCentre.y) / eb, gy = py - gradientCentre.y;
        const auto v2 = F::broadcast (v * v), gv2 = F::broadcast (juce::square (v / eb)), gy2 = F::broadcast (gy * gy);
        const auto invA = F::broadcast (1.0f / ea), invA2 = F::broadcast (1.0f / (ea * ea));
        const auto cx = F::broadcast (ellipseCentre.x), gx = F::broadcast (gradientCentre.x);
        const auto darkest = F::broadcast (89.0f), fadeV = F::broadcast (fade);
        for (int c = col0; c <= col1; c += 4)
        {
            const float at[4] = { (float) c + 0.5f, (float) c + 1.5f, (float) c + 2.5f, (float) c + 3.5f };
            const auto px = F::load (at);
            const auto du = px - cx;
            const auto u = du * invA;
            const auto f2 = u * u + v2;
            // Coverage from the distance to the outline in pixels, along the ellipse's
            // gradient: (1 - f) f / |(u / a, v / b)|.
            const auto f = sqrt (f2);
            const auto grad = du * du * invA2 * invA2 + gv2;
            const auto cover = F::select (
                f > half,
                detail::clamp01 (half + (one - f) * f * quickInverseRoot (max (grad, F::broadcast (1.0e-12f)))), one);
            const auto dx = px - gx;
            const auto level = darkest * max (zero, one - sqrt (dx * dx + gy2) * fadeV);
            float add[4];
            (cover * level + half).store (add);
            for (int k = 0; k < 4 && c + k <= col1; ++k)
            {
                const auto amount = (std::uint32_t) add[k];
                if (amount == 0)
                    continue;
                const auto d = line[c + k];
                const auto a = d >> 24;
                line[c + k] = (d & 0x00ffffffu) | ((a + (amount * (255u - a) + 127u) / 255u) << 24);
            }
        }
    }
};
} // namespace

void renderDrop (juce::Graphics& g, juce::Image& image, const std::vector<DropPoint>& points,
                 juce::Rectangle<float> area, juce::Colour colour, float shine, const DropShadow* shadow,
                 Scratch* scratch)
{
    const auto q = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (points.empty() || area.isEmpty() || q <= 0.0f)
        return;

    // Shaded straight at the display's resolution, on whole pixels, so the drop goes to
    // the screen as an unscaled copy.
    const juce::ScopedNoDenormals noDenormals;
    const auto left = std::floor (area.getX() * q), top = std::floor (area.getY() * q);
    const auto cols = juce::jmax (2, (int) std::ceil (area.getRight() * q - left));
    const auto rows = juce::jmax (2, (int) std::ceil (area.getBottom() * q - top));
    if (! image.isValid() || image.getWidth() < cols || image.getHeight() < rows)
        image =
            juce::Image (juce::Image::ARGB, juce::jmax (cols, image.isValid() ? image.getWidth() : 0),
                         juce::jmax (rows, image.isValid() ? image.getHeight() : 0), false, juce::SoftwareImageType());

    std::unique_ptr<Scratch> own;
    if (scratch == nullptr)
        scratch = (own = std::make_unique<Scratch>()).get();
    DropScratch& s = *scratch->drop;
    const auto wide = hasEightLanes();
    // Rows padded so that four-wide steps past a point's window stay inside.
    const auto sc = cols + 1, sr = rows + 1;
    const auto stride = ((sc + 7) & ~7) + 8;
    s.field.assign ((size_t) (stride * sr), 0.0f);
    s.dx2.resize ((size_t) stride);

    const juce::Point<float> origin (left / q, top / q);
    sumDropField (s, points, cols, rows, stride, origin, q, wide);

    // Four or eight pixels at a time; runs wholly outside the drop cost one compare.
    static_assert (juce::PixelARGB::indexA == 3 && juce::PixelARGB::indexR == 2 && juce::PixelARGB::indexB == 0,
                   "the drop's pixels are packed as 0xaarrggbb words");
    s.line.resize ((size_t) stride);
    // The box of the runs that hold any of the drop or its shadow: only that goes to the
    // screen.
    auto firstRow = rows, lastRow = -1, firstCol = cols, lastCol = -1;
    const ShadowShape shade (shadow, origin, q, cols, rows);
    if (! shade.isEmpty())
    {
        firstRow = shade.row0;
        lastRow = shade.row1;
        firstCol = shade.col0 & ~3;
        lastCol = shade.col1 | 3;
    }
    const juce::Image::BitmapData pixels (image, 0, 0, cols, rows, juce::Image::BitmapData::writeOnly);

    for (int r = 0; r < rows; ++r)
    {
        auto* line = s.line.data();

        DropRow job;
        job.field = s.field.data() + (size_t) (r * stride);
        job.height = s.height.data() + (size_t) (r * stride);
        job.out = line;
        job.cols = cols;
        job.stride = stride;
        job.red = colour.getFloatRed();
        job.green = colour.getFloatGreen();
        job.blue = colour.getFloatBlue();
        job.scale = q;
        job.shine = shine;
        if (! (wide && shadeDropRowEight (job)))
            shadeDropRowFour (job);
        if (job.firstCol <= job.lastCol)
        {
            firstRow = juce::jmin (firstRow, r);
            lastRow = juce::jmax (lastRow, r);
            firstCol = juce::jmin (firstCol, job.firstCol);
            lastCol = juce::jmax (lastCol, job.lastCol);
        }

        if (r >= shade.row0 && r <= shade.row1)
            shade.layUnder (r, line);

        std::memcpy (pixels.getLinePointer (r), line, (size_t) cols * sizeof (juce::uint32));
    }

    if (lastRow < firstRow)
        return;

    lastCol = juce::jmin (lastCol, cols - 1);
    g.setOpacity (1.0f);
    g.drawImageTransformed (
        image.getClippedImage ({ firstCol, firstRow, lastCol + 1 - firstCol, lastRow + 1 - firstRow }),
        juce::AffineTransform::scale (1.0f / q).translated (origin.x + (float) firstCol / q,
                                                            origin.y + (float) firstRow / q),
        false);
}

} // namespace wender::ui::stage
