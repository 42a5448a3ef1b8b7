#include "StageRender.h"

#include <array>
#include <cmath>

namespace wender::ui::stage
{
namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

/** A function of q over 0..9, tabulated for the glows' Gaussian and rings. */
constexpr int glowSteps = 2048;
constexpr float glowScale = (float) glowSteps / 9.0f;

/** cos (2 pi p) for the field's colour cycle, indexed by the fractional part of p. */
struct CosineTable
{
    static constexpr int size = 1024;
    std::array<float, size + 1> values {};

    CosineTable()
    {
        for (int i = 0; i <= size; ++i)
            values[(size_t) i] = std::cos (twoPi * (float) i / (float) size);
    }

    float operator() (float p) const noexcept
    {
        const auto f = (p - std::floor (p)) * (float) size;
        const auto i = juce::jlimit (0, size - 1, (int) f);
        const auto a = f - (float) i;
        return values[(size_t) i] + a * (values[(size_t) i + 1] - values[(size_t) i]);
    }
};

const CosineTable& cosine()
{
    static const CosineTable table;
    return table;
}

/** Scratch grids reused by every paint on this thread. */
struct FieldScratch
{
    std::vector<float> height, intensity, red, green, blue;
    std::vector<float> colSin[3], colCos[3], rowSin[3], rowCos[3];
    std::vector<float> dx2, dy2;
    std::vector<float> gauss, ring;
};

struct DropScratch
{
    std::vector<float> field, height, dx2;
};

inline float pow2k (float x, int squarings) noexcept
{
    for (int i = 0; i < squarings; ++i)
        x *= x;
    return x;
}

inline juce::uint8 toByte (float v) noexcept
{
    return (juce::uint8) juce::jlimit (0, 255, (int) (v * 255.0f + 0.5f));
}
} // namespace

void renderLightField (juce::Image& image, float width, float height, float time,
                       const std::vector<GlowSource>& sources)
{
    const auto cols = juce::jmax (4, juce::roundToInt (width * 0.5f));
    const auto rows = juce::jmax (4, juce::roundToInt (height * 0.5f));

    if (! image.isValid() || image.getWidth() != cols || image.getHeight() != rows)
        image = juce::Image (juce::Image::ARGB, cols, rows, true);

    thread_local FieldScratch s;
    const auto sc = cols + 1, sr = rows + 1;
    const auto n = (size_t) (sc * sr);
    s.height.assign (n, 0.0f);
    s.intensity.assign (n, 0.0f);
    s.red.assign (n, 0.0f);
    s.green.assign (n, 0.0f);
    s.blue.assign (n, 0.0f);

    const auto k = 4.6f / juce::jmax (width, height, 1.0f);
    const auto t = time;

    // The warped height is a sum of sines of (column part + row part): split each into
    // products of row and column factors.
    for (int i = 0; i < 3; ++i)
    {
        s.colSin[i].resize ((size_t) sc); s.colCos[i].resize ((size_t) sc);
        s.rowSin[i].resize ((size_t) sr); s.rowCos[i].resize ((size_t) sr);
    }

    for (int c = 0; c < sc; ++c)
    {
        const auto u = 2.0f * (float) c * k;
        const auto a = 0.55f * std::sin (u * 1.5f - 0.45f * t);
        const auto d = 0.25f * std::sin (u * 3.3f - 0.4f * t);
        const float parts[3] = { 0.8f * a + 1.9f * (u + d) + 0.3f * t,
                                 2.4f * a - 1.2f * (u + d) - 0.42f * t,
                                 3.4f * (a + u + d) + 0.65f * t };
        for (int i = 0; i < 3; ++i)
        {
            s.colSin[i][(size_t) c] = std::sin (parts[i]);
            s.colCos[i][(size_t) c] = std::cos (parts[i]);
        }
    }

    for (int r = 0; r < sr; ++r)
    {
        const auto v = 2.0f * (float) r * k;
        const auto b = 0.25f * std::sin (v * 2.9f + 0.33f * t);
        const auto c = 0.55f * std::sin (v * 1.9f + 0.55f * t);
        const float parts[3] = { 0.8f * (v + b) + 1.9f * c,
                                 2.4f * (v + b) - 1.2f * c,
                                 3.4f * (v + b + c) };
        for (int i = 0; i < 3; ++i)
        {
            s.rowSin[i][(size_t) r] = std::sin (parts[i]);
            s.rowCos[i][(size_t) r] = std::cos (parts[i]);
        }
    }

    constexpr float amplitude[3] = { 1.0f, 0.6f, 0.3f };
    for (int r = 0; r < sr; ++r)
    {
        auto* h = s.height.data() + (size_t) (r * sc);
        for (int i = 0; i < 3; ++i)
        {
            const auto rs = amplitude[i] * s.rowSin[i][(size_t) r], rc = amplitude[i] * s.rowCos[i][(size_t) r];
            const auto* cs = s.colSin[i].data();
            const auto* cc = s.colCos[i].data();
            for (int c = 0; c < sc; ++c)
                h[c] += cs[c] * rc + cc[c] * rs;
        }
    }

    // Glows: exp (-q) and the outward rings depend on q alone, tabulated per paint; q
    // itself splits into a column and a row term.
    s.gauss.resize ((size_t) glowSteps + 2);
    s.ring.resize ((size_t) glowSteps + 2);
    for (int i = 0; i <= glowSteps + 1; ++i)
    {
        const auto q = (float) i / glowScale;
        s.gauss[(size_t) i] = std::exp (-q);
        s.ring[(size_t) i] = s.gauss[(size_t) i] * (0.5f * std::sin (-7.0f * t + 5.0f * std::sqrt (q)) + 1.1f);
    }

    s.dx2.resize ((size_t) sc);
    s.dy2.resize ((size_t) sr);
    for (const auto& source : sources)
    {
        if (source.radius <= 0.0f)
            continue;

        const auto inv = 1.0f / (source.radius * source.radius);
        const auto weight = juce::jmin (source.strength, 1.0f);
        const auto cr = weight * source.colour.getFloatRed(), cg = weight * source.colour.getFloatGreen(),
                   cb = weight * source.colour.getFloatBlue();

        const auto reach = 3.0f * source.radius;
        const auto c0 = juce::jmax (0, (int) std::floor ((source.centre.x - reach) * 0.5f));
        const auto c1 = juce::jmin (sc - 1, (int) std::ceil ((source.centre.x + reach) * 0.5f));
        const auto r0 = juce::jmax (0, (int) std::floor ((source.centre.y - reach) * 0.5f));
        const auto r1 = juce::jmin (sr - 1, (int) std::ceil ((source.centre.y + reach) * 0.5f));

        for (int c = c0; c <= c1; ++c)
            s.dx2[(size_t) c] = juce::square (2.0f * (float) c - source.centre.x) * inv;

        for (int r = r0; r <= r1; ++r)
        {
            const auto qy = juce::square (2.0f * (float) r - source.centre.y) * inv;
            if (qy > 9.0f)
                continue;

            const auto row = (size_t) (r * sc);
            for (int c = c0; c <= c1; ++c)
            {
                const auto q = s.dx2[(size_t) c] + qy;
                if (q > 9.0f)
                    continue;

                const auto f = q * glowScale;
                const auto i = (size_t) f;
                const auto a = f - (float) i;
                const auto e = s.gauss[i] + a * (s.gauss[i + 1] - s.gauss[i]);
                const auto ring = s.ring[i] + a * (s.ring[i + 1] - s.ring[i]);
                const auto at = row + (size_t) c;
                s.red[at] += e * cr;
                s.green[at] += e * cg;
                s.blue[at] += e * cb;
                s.intensity[at] += e * weight;
                s.height[at] += ring * source.strength;
            }
        }
    }

    const auto g = 0.5f / k * 0.017f;
    const auto& cyc = cosine();
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int r = 0; r < rows; ++r)
    {
        auto* line = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (r));
        const auto row = (size_t) (r * sc);

        for (int c = 0; c < cols; ++c)
        {
            const auto at = row + (size_t) c;
            const auto H = s.height[at];
            auto nx = (s.height[at + 1] - H) * -1.6f * g;
            auto ny = (s.height[at + (size_t) sc] - H) * -1.6f * g;
            const auto nz = 1.0f / std::sqrt (1.0f + nx * nx + ny * ny);
            nx *= nz;
            ny *= nz;

            const auto p = nx * 0.3f + H * 0.12f - ny * 0.12f + 0.02f * t;
            auto br = 0.86f + 0.16f * cyc (p);
            auto bg = 0.3f + 0.22f * cyc (p + 0.45f);
            auto bb = 0.62f + 0.3f * cyc (p + 0.7f);

            const auto I = s.intensity[at];
            if (I > 0.001f)
            {
                const auto a = juce::jmin (I * 0.8f, 0.75f);
                const auto inv = 1.0f / I;
                br += a * (s.red[at] * inv - br);
                bg += a * (s.green[at] * inv - bg);
                bb += a * (s.blue[at] * inv - bb);
            }

            const auto l = ny * -0.55f + nx * -0.4f;
            const auto diffuse = juce::jmax (0.0f, l + 0.73f * nz);
            const auto sp = juce::jmax (0.0f, (l + 1.73f * nz) / 1.8588707f);
            const auto sp4 = pow2k (sp, 2);
            const auto sp64 = pow2k (sp4, 4);
            const auto sp16 = pow2k (sp4, 2);
            const auto specular = 0.22f * sp16 + 0.9f * sp64 + 0.04f * sp4;

            const auto edge = juce::jlimit (0.0f, 1.0f, (1.0f - nz) * 7.0f);
            const auto core = juce::jlimit (0.0f, 1.0f, (I - 0.4f) * 1.6f);
            const auto body = juce::jlimit (0.0f, 1.0f, 0.7f * core * core + 0.75f * std::sqrt (edge) * edge * (0.75f * diffuse + 0.25f));
            const auto ambient = 0.022f * diffuse + 0.018f;

            line[c].setARGB (255,
                             toByte (br * body + ambient + specular * (0.15f * br + 0.85f)),
                             toByte (bg * body + 0.9f * ambient + specular * (0.15f * bg + 0.85f)),
                             toByte (bb * body + 1.1f * ambient + specular * (0.15f * bb + 0.85f)));
        }
    }
}

void renderDrop (juce::Graphics& g, juce::Image& image, const std::vector<DropPoint>& points,
                 juce::Rectangle<float> area, juce::Colour colour, float shine, float q)
{
    if (points.empty() || area.isEmpty() || q <= 0.0f)
        return;

    const auto cols = juce::jmax (2, juce::roundToInt (area.getWidth() * q));
    const auto rows = juce::jmax (2, juce::roundToInt (area.getHeight() * q));
    if (! image.isValid() || image.getWidth() != cols || image.getHeight() != rows)
        image = juce::Image (juce::Image::ARGB, cols, rows, true);

    thread_local DropScratch s;
    const auto sc = cols + 1, sr = rows + 1;
    s.field.assign ((size_t) (sc * sr), 0.0f);
    s.dx2.resize ((size_t) sc);

    const auto x = area.getX(), y = area.getY();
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
        // into the drop's shading.
        const auto rad2 = rad * rad;
        const auto edge = rad2 / (12.25f * rad2 + 0.5f);
        for (int c = c0; c <= c1; ++c)
            s.dx2[(size_t) c] = juce::square (((float) c + 0.5f) / q + x - point.centre.x) + 0.5f;

        for (int r = r0; r <= r1; ++r)
        {
            const auto dy2 = juce::square (((float) r + 0.5f) / q + y - point.centre.y);
            auto* f = s.field.data() + (size_t) (r * sc);
            const auto* dx2 = s.dx2.data();
            for (int c = c0; c <= c1; ++c)
                f[c] += juce::jmax (0.0f, rad2 / (dx2[c] + dy2) - edge);
        }
    }

    s.height.resize (s.field.size());
    for (size_t i = 0; i < s.field.size(); ++i)
        s.height[i] = std::sqrt (juce::jlimit (0.0f, 1.0f, (s.field[i] - 0.9f) / 3.2f));

    const auto kr = colour.getFloatRed(), kg = colour.getFloatGreen(), kb = colour.getFloatBlue();
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int r = 0; r < rows; ++r)
    {
        auto* line = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (r));
        const auto row = (size_t) (r * sc);

        for (int c = 0; c < cols; ++c)
        {
            const auto at = row + (size_t) c;
            const auto F = s.field[at];
            if (F < 0.82f)
            {
                line[c].setARGB (0, 0, 0, 0);
                continue;
            }

            const auto a = juce::jmin (1.0f, (F - 0.82f) / 0.3f);
            const auto sm = a * a * (3.0f - 2.0f * a);
            const auto H = s.height[at];
            const auto nx = -(s.height[at + 1] - H) * 9.0f * q;
            const auto ny = -(s.height[at + (size_t) sc] - H) * 9.0f * q;
            const auto n = 1.0f / std::sqrt (nx * nx + ny * ny + 1.0f);
            const auto l = -0.45f * nx * n - 0.6f * ny * n;
            const auto diffuse = juce::jmax (0.0f, 0.66f * n + l);
            const auto sp = juce::jmax (0.0f, (1.66f * n + l) / 1.8215653f);
            const auto sp8 = pow2k (sp, 3);
            const auto specular = 1.2f * pow2k (sp8, 3) + 0.1f * sp8;
            const auto light = (0.3f * H + 0.7f) * (0.5f * diffuse + 0.5f) + 0.2f * shine;
            const auto rim = 0.35f * std::exp (-9.0f * H) * sm;
            const auto alpha = (0.18f * H + 0.82f) * sm;

            line[c].setARGB (toByte (alpha),
                             toByte (juce::jmin (1.0f, light * kr + specular + rim) * alpha),
                             toByte (juce::jmin (1.0f, light * kg + specular + rim) * alpha),
                             toByte (juce::jmin (1.0f, light * kb + specular + rim) * alpha));
        }
    }

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
}

} // namespace wender::ui::stage
