#pragma once

// Included by the eight-lane build too: nothing here may pull in code that other
// translation units share.
#include <cstddef>
#include <cstdint>

namespace wender::ui::stage
{

/** True when the processor runs AVX2, so the eight-lane versions below may be called. */
bool hasEightLanes() noexcept;

/** One glow's Gaussian as a column and a row factor, zero out of its reach, with its
    colour weighted by its strength. */
struct GlowFactors
{
    const float* across = nullptr;
    const float* down = nullptr;
    float weight = 0.0f, red = 0.0f, green = 0.0f, blue = 0.0f;
};

/** The light field's half-resolution shading: from the height grid (rows + 1 rows of
    cols + 1 samples, a stride apart, padded so that eight-wide loads past a row's end
    stay inside) and the glows into 0x00rrggbb pixels a stride apart. */
struct ShadeJob
{
    const float* height = nullptr;
    std::uint32_t* out = nullptr;
    int cols = 0, rows = 0, stride = 0;
    float k = 1.0f, time = 0.0f;
    const GlowFactors* glows = nullptr;
    size_t glowCount = 0;
};

/** Shades with four lanes (SSE2 or plain floats). */
void shadeFieldFour (const ShadeJob&) noexcept;

/** Shades with eight lanes (AVX2) when this build has them, returning false, having done
    nothing, otherwise. Call it only on a processor that runs AVX2. */
bool shadeFieldEight (const ShadeJob&) noexcept;

/** One row of a drop's shading: from its field and height rows (padded as the shading
    job's) into premultiplied 0xaarrggbb pixels. */
struct DropRow
{
    const float* field = nullptr;
    const float* height = nullptr;
    std::uint32_t* out = nullptr;
    int cols = 0, stride = 0;
    float red = 0.0f, green = 0.0f, blue = 0.0f, scale = 1.0f, shine = 0.0f;
    /** Set to the first and last columns of the runs that hold any of the drop, or left
        as they are when none does. */
    int firstCol = 0, lastCol = -1;
};

void shadeDropRowFour (DropRow&) noexcept;

/** One drop point's share of a drop's field: over the window's rows and from its first
    column in whole steps of eight, the field gains max (0, rad2 / (dx2 + dy2) - edge),
    dx2 from the table by column (holding dx squared plus 0.5) and dy the row's centre,
    (row + 0.5) / scale + top, less the point's. */
struct DropWindow
{
    float* field = nullptr;
    const float* dx2 = nullptr;
    int stride = 0, col0 = 0, col1 = 0, row0 = 0, row1 = -1;
    float scale = 1.0f, top = 0.0f, centreY = 0.0f, rad2 = 0.0f, edge = 0.0f;
};

void addDropWindowFour (const DropWindow&) noexcept;
/** As shadeFieldEight. */
bool addDropWindowEight (const DropWindow&) noexcept;
/** As shadeFieldEight. */
bool shadeDropRowEight (DropRow&) noexcept;

/** One output row of the field between two rows enlarged across (four 16-bit lanes per
    pixel, sixteen times the byte value), weight 8192ths of the way to the second, as
    0x00rrggbb pixels. Both rows hold width pixels rounded up to eight, and the line has
    room for as many. */
void mixRowsFour (const std::uint16_t* top, const std::uint16_t* bottom, int weight, std::uint32_t* line,
                  int width) noexcept;
/** As shadeFieldEight. */
bool mixRowsEight (const std::uint16_t* top, const std::uint16_t* bottom, int weight, std::uint32_t* line,
                   int width) noexcept;

/** Writes a row of 0x00rrggbb pixels as three bytes each (blue first). */
void packRowFour (const std::uint32_t* line, std::uint8_t* out, int width) noexcept;
/** As shadeFieldEight. */
bool packRowEight (const std::uint32_t* line, std::uint8_t* out, int width) noexcept;

/** Lays a row of premultiplied ARGB pixels over another, with the integer arithmetic of
    juce::PixelARGB::blend. Over the field's 0x00rrggbb pixels the top bytes mean nothing. */
void compositeFour (std::uint32_t* line, const std::uint32_t* over, int width) noexcept;
/** As shadeFieldEight. */
bool compositeEight (std::uint32_t* line, const std::uint32_t* over, int width) noexcept;

/** Lays a premultiplied white of the given alpha over a row of 0x00rrggbb pixels, as
    compositeFour would. */
void lightenFour (std::uint32_t* line, int width, std::uint32_t alpha) noexcept;
/** As shadeFieldEight. */
bool lightenEight (std::uint32_t* line, int width, std::uint32_t alpha) noexcept;

namespace detail
{
/** sin (2 pi u) per lane, branch-free to within about 0.001: a parabola refined once. */
template <typename F>
inline F sinTurn (F u) noexcept
{
    auto whole = truncate (u); // floor
    whole = whole - F::select (whole > u, F::broadcast (1.0f), F::broadcast (0.0f));
    constexpr float pi = 3.14159265358979f;
    const auto theta = F::broadcast (2.0f * pi) * (u - whole) - F::broadcast (pi);
    const auto b = F::broadcast (4.0f / pi);
    const auto c = F::broadcast (-4.0f / (pi * pi));
    auto y = b * theta + c * theta * abs (theta);
    y = F::broadcast (0.225f) * (y * abs (y) - y) + y;
    return F::broadcast (0.0f) - y;
}

template <typename F>
inline F clamp01 (F x) noexcept
{
    return min (F::broadcast (1.0f), max (F::broadcast (0.0f), x));
}

/** A 0..1 value as 0..255. */
template <typename F>
inline F toByteRange (F v) noexcept
{
    return min (F::broadcast (255.0f), max (F::broadcast (0.0f), v * F::broadcast (255.0f)));
}

/** The shading, F::width pixels at a time. The glows' intensity and colour sums are made
    here from their factors, in registers. At most eight glows light any one row. */
template <typename F>
void shadeField (const ShadeJob& job) noexcept
{
    const auto k = job.k, t = job.time;
    const auto stride = job.stride;
    const auto slope = F::broadcast (-1.6f * 0.5f / k * 0.017f);
    // cos and sin of 0.45 and 0.7 turns.
    const auto cos45 = F::broadcast (-0.95105652f), sin45 = F::broadcast (0.30901699f);
    const auto cos70 = F::broadcast (-0.30901699f), sin70 = F::broadcast (-0.95105652f);
    const auto drift = F::broadcast (0.02f * t);
    const auto one = F::broadcast (1.0f), zero = F::broadcast (0.0f);

    for (int r = 0; r < job.rows; ++r)
    {
        const auto row = (size_t) (r * stride);
        const auto* h0 = job.height + row;
        const auto* h1 = h0 + stride;
        struct Reach
        {
            const float* across;
            F down, weight, red, green, blue;
        };
        Reach reach[8];
        int reaching = 0;
        for (size_t g = 0; g < job.glowCount && reaching < 8; ++g)
        {
            const auto& glow = job.glows[g];
            if (const auto down = glow.down[(size_t) r]; down > 0.0f)
                reach[reaching++] = { glow.across,
                                      F::broadcast (down),
                                      F::broadcast (glow.weight),
                                      F::broadcast (glow.red),
                                      F::broadcast (glow.green),
                                      F::broadcast (glow.blue) };
        }

        auto* out = job.out + row;

        for (int c = 0; c < job.cols; c += F::width)
        {
            const auto H = F::load (h0 + c);
            auto nx = (F::load (h0 + c + 1) - H) * slope;
            auto ny = (F::load (h1 + c) - H) * slope;
            const auto nz = quickInverseRoot (one + nx * nx + ny * ny);
            nx *= nz;
            ny *= nz;

            const auto p = nx * F::broadcast (0.3f) + H * F::broadcast (0.12f) - ny * F::broadcast (0.12f) + drift;
            const auto cp = sinTurn (p + F::broadcast (0.25f)), sp1 = sinTurn (p);
            auto br = F::broadcast (0.86f) + F::broadcast (0.16f) * cp;
            auto bg = F::broadcast (0.3f) + F::broadcast (0.22f) * (cp * cos45 - sp1 * sin45);
            auto bb = F::broadcast (0.62f) + F::broadcast (0.3f) * (cp * cos70 - sp1 * sin70);

            auto I = zero, red = zero, green = zero, blue = zero;
            for (int g = 0; g < reaching; ++g)
            {
                const auto& glow = reach[g];
                const auto e = F::load (glow.across + c) * glow.down;
                I += e * glow.weight;
                red += e * glow.red;
                green += e * glow.green;
                blue += e * glow.blue;
            }

            const auto a =
                F::select (I > F::broadcast (0.001f), min (I * F::broadcast (0.8f), F::broadcast (0.75f)), zero);
            const auto inv = one / max (I, F::broadcast (0.001f));
            br += a * (red * inv - br);
            bg += a * (green * inv - bg);
            bb += a * (blue * inv - bb);

            const auto l = ny * F::broadcast (-0.55f) + nx * F::broadcast (-0.4f);
            const auto diffuse = max (zero, l + F::broadcast (0.73f) * nz);
            const auto sp = max (zero, (l + F::broadcast (1.73f) * nz) * F::broadcast (1.0f / 1.8588707f));
            const auto sp2 = sp * sp;
            const auto sp4 = sp2 * sp2;
            const auto sp16 = (sp4 * sp4) * (sp4 * sp4);
            const auto sp64 = (sp16 * sp16) * (sp16 * sp16);
            const auto specular = F::broadcast (0.22f) * sp16 + F::broadcast (0.9f) * sp64 + F::broadcast (0.04f) * sp4;

            const auto edge = clamp01 ((one - nz) * F::broadcast (7.0f));
            const auto core = clamp01 ((I - F::broadcast (0.4f)) * F::broadcast (1.6f));
            const auto body = clamp01 (F::broadcast (0.7f) * core * core
                                       + F::broadcast (0.75f) * edge * sqrt (edge)
                                             * (F::broadcast (0.75f) * diffuse + F::broadcast (0.25f)));
            const auto ambient = F::broadcast (0.022f) * diffuse + F::broadcast (0.018f);
            const auto gloss = F::broadcast (0.15f), white = F::broadcast (0.85f);

            F::packRgb (toByteRange (br * body + ambient + specular * (gloss * br + white)),
                        toByteRange (bg * body + F::broadcast (0.9f) * ambient + specular * (gloss * bg + white)),
                        toByteRange (bb * body + F::broadcast (1.1f) * ambient + specular * (gloss * bb + white)),
                        out + c);
        }
    }
}
template <typename F>
void addDropWindow (const DropWindow& w) noexcept
{
    const auto r2 = F::broadcast (w.rad2), e = F::broadcast (w.edge), zero = F::broadcast (0.0f);
    const auto end = w.col0 + 8 * ((w.col1 - w.col0) / 8 + 1);
    for (int r = w.row0; r <= w.row1; ++r)
    {
        const auto dy = ((float) r + 0.5f) / w.scale + w.top - w.centreY;
        const auto dy2 = F::broadcast (dy * dy);
        auto* f = w.field + (size_t) r * (size_t) w.stride;
        for (int c = w.col0; c < end; c += F::width)
            (F::load (f + c) + max (zero, r2 / (F::load (w.dx2 + c) + dy2) - e)).store (f + c);
    }
}

/** A drop's row, F::width pixels at a time; runs wholly outside the drop cost one
    compare. */
template <typename F>
void shadeDropRow (DropRow& row) noexcept
{
    const auto kr = F::broadcast (row.red), kg = F::broadcast (row.green), kb = F::broadcast (row.blue);
    const auto zero = F::broadcast (0.0f), one = F::broadcast (1.0f), threshold = F::broadcast (0.82f);
    const auto slope = F::broadcast (-9.0f * row.scale), lit = F::broadcast (0.2f * row.shine);
    const auto rimFall = F::broadcast (-9.0f / 0.69314718f), byte = F::broadcast (255.0f), half = F::broadcast (0.5f);
    const auto* field = row.field;
    const auto* height = row.height;
    auto* line = row.out;

    for (int c = 0; c < row.cols; c += F::width)
    {
        const auto F0 = F::load (field + c);
        const auto inside = F0 > threshold;
        if (! F::any (inside))
        {
            for (int i = 0; i < F::width; ++i)
                line[c + i] = 0u;
            continue;
        }

        if (row.lastCol < row.firstCol)
            row.firstCol = c;
        row.lastCol = c + F::width - 1;

        const auto a = min (one, (F0 - threshold) * F::broadcast (1.0f / 0.3f));
        const auto sm = F::select (inside, a * a * (F::broadcast (3.0f) - F::broadcast (2.0f) * a), zero);
        const auto H = F::load (height + c);
        const auto nx = (F::load (height + c + 1) - H) * slope;
        const auto ny = (F::load (height + c + row.stride) - H) * slope;
        const auto n = one / sqrt (nx * nx + ny * ny + one);
        const auto l = F::broadcast (-0.45f) * nx * n - F::broadcast (0.6f) * ny * n;
        const auto diffuse = max (zero, F::broadcast (0.66f) * n + l);
        const auto sp = max (zero, (F::broadcast (1.66f) * n + l) * F::broadcast (1.0f / 1.8215653f));
        const auto sp2 = sp * sp, sp4 = sp2 * sp2, sp8 = sp4 * sp4;
        const auto sp16 = sp8 * sp8, sp32 = sp16 * sp16, sp64 = sp32 * sp32;
        const auto specular = F::broadcast (1.2f) * sp64 + F::broadcast (0.1f) * sp8;
        const auto light = (F::broadcast (0.3f) * H + F::broadcast (0.7f)) * (half * diffuse + half) + lit;
        const auto rim = F::broadcast (0.35f) * exp2 (rimFall * H) * sm;
        const auto alpha = (F::broadcast (0.18f) * H + F::broadcast (0.82f)) * sm;
        const auto channel = [&] (F k) { return min (one, light * k + specular + rim) * alpha * byte + half; };

        F::packArgb (alpha * byte + half, channel (kr), channel (kg), channel (kb), line + c);
    }
}
} // namespace detail

} // namespace wender::ui::stage
