/*
 * Computes two images pixel by pixel: a moving field of light and a glossy liquid drop. Both
 * follow one path: sum contributions into a height grid one column and one row larger than the
 * image, take each pixel's slope from its right and lower neighbours, then light that slope as a
 * surface. The field fills an image for the caller to draw, while the drop is also drawn into the
 * graphics context. Working grids are kept per thread, so repeated paints at one size reuse their
 * memory.
 */
#include "StageRender.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>

#include <array>
#include <cmath>

namespace wender::ui::stage
{
namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

/** A function of q over 0..9, tabulated for the glows' Gaussian and rings. */
constexpr int glowSteps = 8192;
// Table entries per unit of q, about 910: q = 0.5 lands on entry 455.
constexpr float glowScale = (float) glowSteps / 9.0f;

/** Scratch grids reused by every paint on this thread. */
struct FieldScratch
{
    std::vector<float> height, intensity, red, green, blue;
    std::vector<float> colSin[3], colCos[3], rowSin[3], rowCos[3];
    std::vector<float> ex, qx, ring;
    std::vector<float> outRed, outGreen, outBlue;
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

inline juce::uint8 toByte (float v) noexcept { return (juce::uint8) juce::jlimit (0, 255, (int) (v * 255.0f + 0.5f)); }

/** sin (2 pi u), branch-free to within about 0.001: a parabola refined once. */
inline float sinTurn (float u) noexcept
{
    // The cast truncates towards zero, so a negative u needs one less to reach its floor: -0.25
    // gives 0, then -1, leaving a fraction of 0.75. u must fit an int.
    auto whole = (float) (int) u;
    whole -= whole > u ? 1.0f : 0.0f;
    // At u = 0.25 theta is -pi/2, the parabola gives -2 + 1 = -1, the refinement leaves it there,
    // and the negated result is 1, as sin (pi/2) should be.
    const auto theta = twoPi * (u - whole) - juce::MathConstants<float>::pi; // -pi..pi
    constexpr float b = 4.0f / juce::MathConstants<float>::pi;
    constexpr float c = -4.0f / (juce::MathConstants<float>::pi * juce::MathConstants<float>::pi);
    auto y = b * theta + c * theta * std::abs (theta);
    y = 0.225f * (y * std::abs (y) - y) + y;
    return -y; // sin (theta + pi)
}

inline float cosCycle (float p) noexcept { return sinTurn (p + 0.25f); }
inline float sinCycle (float p) noexcept { return sinTurn (p); }

/** 1 / sqrt (x) for x > 0 to about 1e-5, in plain arithmetic so that loops over rows of
    pixels vectorise (std::sqrt keeps them scalar for errno's sake). */
inline float inverseRoot (float x) noexcept
{
    juce::int32 i;
    std::memcpy (&i, &x, sizeof (i));
    // The shift halves the exponent and the subtraction negates it, which gives a rough first
    // guess; the two lines after the copy are Newton steps that sharpen it. Zero or a negative x
    // gives no meaningful result.
    i = 0x5f375a86 - (i >> 1);
    float y;
    std::memcpy (&y, &i, sizeof (y));
    y *= 1.5f - 0.5f * x * y * y;
    y *= 1.5f - 0.5f * x * y * y;
    return y;
}

/** A 0..1 value as 0..255 plus a half, for truncation to the nearest byte. */
inline float byteRange (float v) noexcept { return std::min (255.0f, std::max (0.0f, v * 255.0f)) + 0.5f; }
} // namespace

void renderLightField (juce::Image& image, float width, float height, float time,
                       const std::vector<GlowSource>& sources)
{
    // High powers of small specular terms fall into denormals, which cost a hundred
    // times a normal multiply: flush them.
    const juce::ScopedNoDenormals noDenormals;
    // One image pixel covers two stage units, which is why grid positions are turned back into
    // stage coordinates with 2 * c and 2 * r below. A stage 300 wide gives 150 columns.
    const auto cols = juce::jmax (4, juce::roundToInt (width * 0.5f));
    const auto rows = juce::jmax (4, juce::roundToInt (height * 0.5f));

    if (! image.isValid() || image.getWidth() != cols || image.getHeight() != rows)
        image = juce::Image (juce::Image::ARGB, cols, rows, true);

    thread_local FieldScratch s;
    // The extra column and row exist for the shading, which reads h0[c + 1] and h1[c] even at the
    // last pixel.
    const auto sc = cols + 1, sr = rows + 1;
    const auto n = (size_t) (sc * sr);
    s.height.assign (n, 0.0f);
    s.intensity.assign (n, 0.0f);
    s.red.assign (n, 0.0f);
    s.green.assign (n, 0.0f);
    s.blue.assign (n, 0.0f);

    // Scales the longer side to 4.6 wave units, with the same factor across and down so that the
    // waves keep their shape. The lower bound of 1 keeps an empty stage from dividing by zero.
    const auto k = 4.6f / juce::jmax (width, height, 1.0f);
    const auto t = time;

    // The warped height is a sum of sines of (column part + row part): split each into
    // products of row and column factors.
    for (int i = 0; i < 3; ++i)
    {
        s.colSin[i].resize ((size_t) sc);
        s.colCos[i].resize ((size_t) sc);
        s.rowSin[i].resize ((size_t) sr);
        s.rowCos[i].resize ((size_t) sr);
    }

    for (int c = 0; c < sc; ++c)
    {
        const auto u = 2.0f * (float) c * k;
        const auto a = 0.55f * std::sin (u * 1.5f - 0.45f * t);
        const auto d = 0.25f * std::sin (u * 3.3f - 0.4f * t);
        // Each entry pairs with the row entry of the same index. With x = u + d + c and y = v + b
        // + a, where b and c come from the row loop, wave 0 is 0.8 y + 1.9 x + 0.3 t; changing a
        // factor in one loop without the other breaks the wave.
        const float parts[3] = { 0.8f * a + 1.9f * (u + d) + 0.3f * t, 2.4f * a - 1.2f * (u + d) - 0.42f * t,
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
        const float parts[3] = { 0.8f * (v + b) + 1.9f * c, 2.4f * (v + b) - 1.2f * c, 3.4f * (v + b + c) };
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

    // Glows. exp (-q) splits into a column and a row factor, so the colour and intensity
    // sums are exact products over the columns within reach; the outward rings depend on
    // q alone and come from a table made once per paint.
    s.ring.resize ((size_t) glowSteps + 8);
    // The phase -7 t + 5 sqrt (q) moves the rings outward as time grows, so the table holds for a
    // single time. Since sqrt (q) is the distance in radii, a larger source has wider rings.
    for (int i = 0; i < glowSteps + 8; ++i)
    {
        const auto q = (float) i / glowScale;
        s.ring[(size_t) i] = std::exp (-q) * (0.5f * std::sin (-7.0f * t + 5.0f * std::sqrt (q)) + 1.1f);
    }

    s.ex.resize ((size_t) sc);
    s.qx.resize ((size_t) sc);

    for (const auto& source : sources)
    {
        if (source.radius <= 0.0f)
            continue;

        const auto R = source.radius;
        const auto inv = 1.0f / (R * R);
        // The cap holds for colour and intensity alone: the height further down takes the full
        // strength, so a source stronger than 1 ripples more without tinting more.
        const auto weight = juce::jmin (source.strength, 1.0f);
        const auto cr = weight * source.colour.getFloatRed(), cg = weight * source.colour.getFloatGreen(),
                   cb = weight * source.colour.getFloatBlue();

        // q is the squared distance in radii, so q = 9 lies 3 radii out. A radius of 90 centred at
        // x = 400 spans 130 to 670, which is columns 65 to 335.
        const auto reach = 3.0f * R;
        const auto c0 = juce::jmax (0, (int) std::floor ((source.centre.x - reach) * 0.5f));
        const auto c1 = juce::jmin (sc - 1, (int) std::ceil ((source.centre.x + reach) * 0.5f));
        const auto r0 = juce::jmax (0, (int) std::floor ((source.centre.y - reach) * 0.5f));
        const auto r1 = juce::jmin (sr - 1, (int) std::ceil ((source.centre.y + reach) * 0.5f));

        for (int c = c0; c <= c1; ++c)
        {
            s.qx[(size_t) c] = juce::square (2.0f * (float) c - source.centre.x) * inv;
            s.ex[(size_t) c] = std::exp (-s.qx[(size_t) c]);
        }

        for (int r = r0; r <= r1; ++r)
        {
            const auto qy = juce::square (2.0f * (float) r - source.centre.y) * inv;
            if (qy > 9.0f)
                continue;

            // The columns with q <= 9 on this row.
            const auto half = R * std::sqrt (9.0f - qy);
            // Rounds inwards, where c0 and c1 round outwards, so that q stays within the ring
            // table. The bounds c0 and c1 still apply because ex and qx were filled just between
            // them.
            const auto ca = juce::jmax (c0, (int) std::ceil ((source.centre.x - half) * 0.5f));
            const auto cz = juce::jmin (c1, (int) std::floor ((source.centre.x + half) * 0.5f));

            const auto ey = std::exp (-qy);
            const auto a0 = ey * weight, a1 = ey * cr, a2 = ey * cg, a3 = ey * cb;
            const auto row = (size_t) (r * sc);
            auto* in = s.intensity.data() + row;
            auto* re = s.red.data() + row;
            auto* gr_ = s.green.data() + row;
            auto* bl = s.blue.data() + row;
            const auto* ex = s.ex.data();
            for (int c = ca; c <= cz; ++c)
            {
                in[c] += ex[c] * a0;
                re[c] += ex[c] * a1;
                gr_[c] += ex[c] * a2;
                bl[c] += ex[c] * a3;
            }

            auto* h = s.height.data() + row;
            const auto* qx = s.qx.data();
            const auto* ring = s.ring.data();
            const auto strength = source.strength;
            for (int c = ca; c <= cz; ++c)
            {
                // q stays within 9 here, give or take rounding, which the table's spare
                // entries cover.
                h[c] += strength * ring[(int) ((qx[c] + qy) * glowScale + 0.5f)];
            }
        }
    }

    // The shading runs over whole rows without branches or table look-ups, so the
    // compiler can do several pixels at once.
    const auto slope = -1.6f * 0.5f / k * 0.017f;
    // 45 and 70 are hundredths of a cycle, not degrees. They turn one cosine and sine of p into
    // the green and blue phases by the angle sum, so that three channels cost one pair.
    const auto cos45 = std::cos (twoPi * 0.45f), sin45 = std::sin (twoPi * 0.45f);
    const auto cos70 = std::cos (twoPi * 0.7f), sin70 = std::sin (twoPi * 0.7f);
    const auto drift = 0.02f * t;
    s.outRed.resize ((size_t) cols);
    s.outGreen.resize ((size_t) cols);
    s.outBlue.resize ((size_t) cols);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int r = 0; r < rows; ++r)
    {
        const auto row = (size_t) (r * sc);
        const auto* h0 = s.height.data() + row;
        const auto* h1 = h0 + sc;
        const auto* in = s.intensity.data() + row;
        const auto* re = s.red.data() + row;
        const auto* gn = s.green.data() + row;
        const auto* bl = s.blue.data() + row;
        auto* outR = s.outRed.data();
        auto* outG = s.outGreen.data();
        auto* outB = s.outBlue.data();

        for (int c = 0; c < cols; ++c)
        {
            const auto H = h0[c];
            auto nx = (h0[c + 1] - H) * slope;
            auto ny = (h1[c] - H) * slope;
            const auto nz = inverseRoot (1.0f + nx * nx + ny * ny);
            nx *= nz;
            ny *= nz;

            const auto p = nx * 0.3f + H * 0.12f - ny * 0.12f + drift;
            const auto cp = cosCycle (p), sp1 = sinCycle (p);
            auto br = 0.86f + 0.16f * cp;
            auto bg = 0.3f + 0.22f * (cp * cos45 - sp1 * sin45);
            auto bb = 0.62f + 0.3f * (cp * cos70 - sp1 * sin70);

            const auto I = in[c];
            // Intensity 0.5 pulls the base colour 0.4 of the way to the sources' weighted mean
            // colour, which is the colour sum over the intensity; the pull stops growing at 0.75.
            // Below 0.001 there is none, and the bounded divisor avoids a division by zero.
            const auto a = I > 0.001f ? std::min (I * 0.8f, 0.75f) : 0.0f;
            const auto inv = 1.0f / std::max (I, 0.001f);
            br += a * (re[c] * inv - br);
            bg += a * (gn[c] * inv - bg);
            bb += a * (bl[c] * inv - bb);

            const auto l = ny * -0.55f + nx * -0.4f;
            const auto diffuse = std::max (0.0f, l + 0.73f * nz);
            // 1.8588707 is the length of (-0.4, -0.55, 1.73), the light's direction plus the
            // viewer's (0, 0, 1), so sp is the cosine to the half vector. Changing the light's
            // factors means working it out again.
            const auto sp = std::max (0.0f, (l + 1.73f * nz) * (1.0f / 1.8588707f));
            const auto sp2 = sp * sp;
            const auto sp4 = sp2 * sp2;
            const auto sp16 = (sp4 * sp4) * (sp4 * sp4);
            const auto sp64 = (sp16 * sp16) * (sp16 * sp16);
            const auto specular = 0.22f * sp16 + 0.9f * sp64 + 0.04f * sp4;

            const auto edge = std::min (1.0f, std::max (0.0f, (1.0f - nz) * 7.0f));
            const auto core = std::min (1.0f, std::max (0.0f, (I - 0.4f) * 1.6f));
            // edge * edge * inverseRoot (edge) is edge to the power 1.5 without a library call.
            // The floor of 1e-20 keeps zero out of inverseRoot, and edge squared still makes the
            // term zero there.
            const auto body =
                std::min (1.0f, std::max (0.0f, 0.7f * core * core
                                                    + 0.75f * edge * edge * inverseRoot (std::max (edge, 1.0e-20f))
                                                          * (0.75f * diffuse + 0.25f)));
            const auto ambient = 0.022f * diffuse + 0.018f;

            outR[c] = byteRange (br * body + ambient + specular * (0.15f * br + 0.85f));
            outG[c] = byteRange (bg * body + 0.9f * ambient + specular * (0.15f * bg + 0.85f));
            outB[c] = byteRange (bb * body + 1.1f * ambient + specular * (0.15f * bb + 0.85f));
        }

        // The half added by byteRange makes these casts round. With alpha at 255 the premultiplied
        // format needs no scaling of the colours.
        auto* line = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (r));
        for (int c = 0; c < cols; ++c)
            line[c].setARGB (255, (juce::uint8) (int) outR[c], (juce::uint8) (int) outG[c],
                             (juce::uint8) (int) outB[c]);
    }
}

void renderDrop (juce::Graphics& g, juce::Image& image, const std::vector<DropPoint>& points,
                 juce::Rectangle<float> area, juce::Colour colour, float shine, float q)
{
    if (points.empty() || area.isEmpty() || q <= 0.0f)
        return;

    const juce::ScopedNoDenormals noDenormals;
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
        // The squared reach, 12.25 radii squared, plus the same 0.5 that softens dx2: for radius
        // 10 it is 100 / 1225.5, about 0.082. Changing the reach or the softening in one place
        // alone brings the step back.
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
    // Field 0.9 maps to height 0 and 4.1 to 1. The square root makes the surface rise steeply at
    // the outline and flatten towards the middle, like a dome.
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
            // Opacity fades in from field 0.82 to 1.12, halfway at 0.97, so the outline is soft;
            // the height starts from 0.9, inside that band.
            if (F < 0.82f)
            {
                line[c].setARGB (0, 0, 0, 0);
                continue;
            }

            const auto a = juce::jmin (1.0f, (F - 0.82f) / 0.3f);
            const auto sm = a * a * (3.0f - 2.0f * a);
            const auto H = s.height[at];
            // Neighbouring heights differ less when more pixels cover one stage unit; the factor q
            // makes up for it, so the drop keeps its curvature as the resolution changes.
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

            // Colours are limited to 1 before the multiplication by alpha, so that no channel
            // exceeds alpha, as premultiplied pixels require.
            line[c].setARGB (toByte (alpha), toByte (juce::jmin (1.0f, light * kr + specular + rim) * alpha),
                             toByte (juce::jmin (1.0f, light * kg + specular + rim) * alpha),
                             toByte (juce::jmin (1.0f, light * kb + specular + rim) * alpha));
        }
    }

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
}

} // namespace wender::ui::stage
