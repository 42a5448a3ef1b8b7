// The moving light field under the voice stage: a warped height field lit by the voices'
// glows, shaded at half the stage's resolution and enlarged smoothly with its layers laid on.
#include "FieldShading.h"
#include "Float4.h"
#include "StageRender.h"
#include "StageScratch.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace wender::ui::stage
{
namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

/** A function of q over 0..9, tabulated for the glows' Gaussian and rings. */
constexpr int glowSteps = 8192;
constexpr float glowScale = (float) glowSteps / 9.0f;

/** Shades the half-resolution field from the height grid and the glows into the shaded
    pixels, eight at a time where the processor can. */
void shadeField (FieldScratch& s, int cols, int rows, int stride, float k, float t)
{
    s.shaded.resize ((size_t) (stride * (rows + 1)));
    s.factors.resize (s.glowCount);
    for (size_t g = 0; g < s.glowCount; ++g)
    {
        const auto& glow = s.glows[g];
        s.factors[g] = { glow.across.data(), glow.down.data(), glow.weight, glow.red, glow.green, glow.blue };
    }

    ShadeJob job;
    job.height = s.height.data();
    job.out = s.shaded.data();
    job.cols = cols;
    job.rows = rows;
    job.stride = stride;
    job.k = k;
    job.time = t;
    job.glows = s.factors.data();
    job.glowCount = s.glowCount;

    if (! (hasEightLanes() && shadeFieldEight (job)))
        shadeFieldFour (job);
}

/** One half-resolution row of 0x00rrggbb pixels enlarged across to the output's width, by
    the column tables, into four 16-bit lanes per pixel at sixteen times the byte value.
    With four output columns per field column (display scale 2) or two (scale 1) the inside
    runs two output pixels per register. */
void enlargeRow (const FieldScratch& s, const std::uint32_t* a, std::uint16_t* out, int width, int cols, int factor)
{
    const auto* column = s.column.data();
    const auto* weight = s.columnWeight256.data();
    const auto one = [&] (int x) {
        const auto i = column[x];
        const auto w = (std::uint32_t) weight[x];
        const auto p = a[i], q = a[i + 1];
        for (int ch = 0; ch < 4; ++ch)
        {
            const auto shift = 8 * ch;
            out[4 * x + ch] = (std::uint16_t) ((((p >> shift) & 0xffu) * (256u - w) + ((q >> shift) & 0xffu) * w) >> 4);
        }
    };

    int done = 0;
#if WENDER_FLOAT4_SSE2
    // Away from the edges every output column takes the same two neighbours and weight
    // as the one a field column before it. a * (256 - w) + b * w stays below 65536.
    const auto zero = _mm_setzero_si128();
    const auto lerp = [] (__m128i l, __m128i r, __m128i wl, __m128i wr) {
        return _mm_srli_epi16 (_mm_add_epi16 (_mm_mullo_epi16 (l, wl), _mm_mullo_epi16 (r, wr)), 4);
    };
    const auto weights = [&] (int x0, int x1, __m128i& wl, __m128i& wr) {
        const auto w0 = (short) weight[x0], w1 = (short) weight[x1];
        wr = _mm_set_epi16 (w1, w1, w1, w1, w0, w0, w0, w0);
        wl = _mm_sub_epi16 (_mm_set1_epi16 (256), wr);
    };
    auto* o = reinterpret_cast<__m128i*> (out);

    if (factor == 2 || factor == 4)
    {
        int c = 1;
        for (int x = 0; x < factor; ++x)
            one (x);

        if (factor == 2)
        {
            __m128i wl, wr;
            weights (2, 3, wl, wr);
            for (; c + 3 <= cols; c += 2)
            {
                const auto p = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (a + c - 1)); // c-1 .. c+2
                const auto l = _mm_unpacklo_epi8 (p, zero);                                    // c-1, c
                const auto m = _mm_unpacklo_epi8 (_mm_srli_si128 (p, 4), zero);                // c, c+1
                const auto r = _mm_unpackhi_epi8 (p, zero);                                    // c+1, c+2
                _mm_storeu_si128 (o + c, lerp (l, m, wl, wr));
                _mm_storeu_si128 (o + c + 1, lerp (m, r, wl, wr));
            }
        }
        else
        {
            __m128i wl01, wr01, wl23, wr23;
            weights (4, 5, wl01, wr01);
            weights (6, 7, wl23, wr23);
            for (; c + 2 <= cols; ++c)
            {
                const auto p = _mm_unpacklo_epi8 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (a + c - 1)), zero);
                const auto q = _mm_unpacklo_epi8 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (a + c + 1)), zero);
                const auto before = _mm_unpacklo_epi64 (p, p), here = _mm_unpackhi_epi64 (p, p),
                           after = _mm_unpacklo_epi64 (q, q);
                _mm_storeu_si128 (o + 2 * c, lerp (before, here, wl01, wr01));
                _mm_storeu_si128 (o + 2 * c + 1, lerp (here, after, wl23, wr23));
            }
        }
        done = factor * c;
    }
#else
    juce::ignoreUnused (cols, factor);
#endif

    for (int x = done; x < width; ++x)
        one (x);
}

/** One row's share of a glow's outward rings: each column from first to last (both
    included) of the height row gains strength times the ring table's entry at
    (qx[column] + qy) * scale, rounded. */
struct RingRow
{
    float* height = nullptr;
    const float* qx = nullptr;
    const float* ring = nullptr;
    int first = 0, last = -1;
    float qy = 0.0f, strength = 0.0f, scale = 1.0f;
};

/** Adds a row's rings, four look-ups at a time where SSE2 is there. (AVX2's gather
    measured slower here than these four loads.) */
void addRingRow (const RingRow& row) noexcept
{
    auto* h = row.height;
    const auto* qx = row.qx;
    const auto* ring = row.ring;
    const auto qy = row.qy, strength = row.strength, scale = row.scale;
    int c = row.first;
#if WENDER_FLOAT4_SSE2
    // With the scalar loop's arithmetic.
    const auto qyv = _mm_set1_ps (qy), scalev = _mm_set1_ps (scale), halfv = _mm_set1_ps (0.5f);
    const auto strengthv = _mm_set1_ps (strength);
    alignas (16) juce::int32 at[4];
    for (; c + 4 <= row.last + 1; c += 4)
    {
        const auto q = _mm_add_ps (_mm_loadu_ps (qx + c), qyv);
        _mm_store_si128 (reinterpret_cast<__m128i*> (at),
                         _mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (q, scalev), halfv)));
        const auto v = _mm_setr_ps (ring[at[0]], ring[at[1]], ring[at[2]], ring[at[3]]);
        _mm_storeu_ps (h + c, _mm_add_ps (_mm_loadu_ps (h + c), _mm_mul_ps (strengthv, v)));
    }
#endif
    for (; c <= row.last; ++c)
        h[c] += strength * ring[(int) ((qx[c] + qy) * scale + 0.5f)];
}

/** As compositeRow, eight pixels at a time where the processor can. */
void composite (std::uint32_t* line, const std::uint32_t* over, int width) noexcept
{
    if (! (hasEightLanes() && compositeEight (line, over, width)))
        compositeFour (line, over, width);
}

/** Lays a row of the rim layer over the row: all of it in the top and bottom depth rows,
    elsewhere only the depth pixels at either end; nothing inside the cuts. */
void layRim (std::uint32_t* line, const std::uint32_t* rim, int y, int width, int height, int depth,
             const std::vector<juce::Rectangle<int>>* cuts) noexcept
{
    const auto lay = [&] (int from, int to) {
        // The cuts across this span of the row, by their left edge; the rest is laid.
        std::array<juce::Range<int>, 12> gaps;
        size_t count = 0;
        if (cuts != nullptr)
            for (const auto& cut : *cuts)
                if (y >= cut.getY() && y < cut.getBottom() && cut.getX() < to && cut.getRight() > from
                    && count < gaps.size())
                {
                    auto i = count++;
                    for (; i > 0 && gaps[i - 1].getStart() > cut.getX(); --i)
                        gaps[i] = gaps[i - 1];
                    gaps[i] = { cut.getX(), cut.getRight() };
                }

        auto x = from;
        for (size_t i = 0; i < count; ++i)
        {
            if (gaps[i].getStart() > x)
                composite (line + x, rim + x, juce::jmin (gaps[i].getStart(), to) - x);
            x = juce::jmax (x, gaps[i].getEnd());
        }
        if (x < to)
            composite (line + x, rim + x, to - x);
    };

    if (y < depth || y >= height - depth)
        lay (0, width);
    else
    {
        lay (0, depth);
        lay (width - depth, width);
    }
}

/** Where output pixel i's centre falls among the field's pixel centres, held at the edges,
    as JUCE's smooth resampling of the field would place it. */
void place (int i, float scaleToField, int count, int& index, float& weight) noexcept
{
    const auto u = juce::jlimit (0.0f, (float) (count - 1), ((float) i + 0.5f) * scaleToField - 0.5f);
    index = juce::jmin ((int) u, count - 2);
    weight = u - (float) index;
}

void placeColumns (FieldScratch& s, int W, int cols, float width, float scale)
{
    s.column.resize ((size_t) W + 4);
    s.columnWeight.resize ((size_t) W + 4);
    s.columnWeight256.resize ((size_t) W + 4);
    for (int x = 0; x < W; ++x)
    {
        place (x, (float) cols / width / scale, cols, s.column[(size_t) x], s.columnWeight[(size_t) x]);
        s.columnWeight256[(size_t) x] = (std::uint16_t) juce::roundToInt (s.columnWeight[(size_t) x] * 256.0f);
    }
}

/** Enlarges the shaded half-resolution planes into the RGB image: across by the column
    tables, then between two enlarged rows by the row tables, with the overlay laid on. */
void enlargeField (FieldScratch& s, juce::Image& image, float width, float height, float scale, int cols, int rows,
                   int stride, const FieldLayers& layers)
{
    const auto W = image.getWidth(), H = image.getHeight();
    placeColumns (s, W, cols, width, scale);

    const auto exact = std::abs (width * scale - (float) W) < 0.001f;
    const auto factor = ! exact ? 0 : W == 2 * cols ? 2 : W == 4 * cols ? 4 : 0;
    for (auto& slot : s.wide)
        slot.resize (4 * ((size_t) W + 16));
    s.wideRow[0] = s.wideRow[1] = -1;
    s.line.resize ((size_t) W + 8);

    const auto wideRow = [&] (int j) -> const std::uint16_t* {
        auto& slot = s.wide[j & 1];
        if (s.wideRow[j & 1] != j)
        {
            enlargeRow (s, s.shaded.data() + (size_t) (j * stride), slot.data(), W, cols, factor);
            s.wideRow[j & 1] = j;
        }
        return slot.data();
    };

    const auto fits = [&] (const juce::Image* layer) {
        return layer != nullptr && layer->isValid() && layer->getWidth() == W && layer->getHeight() == H
               && layer->getFormat() == juce::Image::ARGB;
    };
    std::optional<juce::Image::BitmapData> over, rim;
    if (fits (layers.grid))
        over.emplace (*layers.grid, juce::Image::BitmapData::readOnly);
    if (fits (layers.rim))
        rim.emplace (*layers.rim, juce::Image::BitmapData::readOnly);
    const auto rimDepth = juce::jlimit (0, juce::jmin (W, H), layers.rimDepth);
    const auto glassLight = layers.glassLight;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const auto packed = pixels.pixelStride == 3 && juce::PixelRGB::indexB == 0 && juce::PixelRGB::indexR == 2;
    auto* line = s.line.data();
    const auto wide = hasEightLanes();

    for (int y = 0; y < H; ++y)
    {
        int j;
        float g;
        place (y, (float) rows / height / scale, rows, j, g);
        const auto* top = wideRow (j);
        const auto* bottom = wideRow (j + 1);
        // Between the two rows in 8192ths; the result rounded back to bytes.
        const auto G = juce::roundToInt (g * 8192.0f);
        if (! (wide && mixRowsEight (top, bottom, G, line, W)))
            mixRowsFour (top, bottom, G, line, W);

        if (over)
        {
            auto span = juce::Range<int> (0, W);
            if (layers.gridRows != nullptr && (size_t) y < layers.gridRows->size())
                span = (*layers.gridRows)[(size_t) y].getIntersectionWith (span);
            if (! span.isEmpty())
                composite (line + span.getStart(),
                           reinterpret_cast<const std::uint32_t*> (over->getLinePointer (y)) + span.getStart(),
                           span.getLength());
        }

        // The glass's light from above: white fading out over the top 36 %.
        const auto light =
            juce::roundToInt (glassLight * 255.0f * (1.0f - ((float) y + 0.5f) / (0.36f * height * scale)));
        if (light > 0 && ! (wide && lightenEight (line, W, (juce::uint32) light)))
            lightenFour (line, W, (juce::uint32) light);

        if (rim)
            layRim (line, reinterpret_cast<const std::uint32_t*> (rim->getLinePointer (y)), y, W, H, rimDepth,
                    layers.rimCuts);

        auto* out = pixels.getLinePointer (y);
        if (packed)
        {
            if (! (wide && packRowEight (line, out, W)))
                packRowFour (line, out, W);
        }
        else
        {
            for (int x = 0; x < W; ++x)
                reinterpret_cast<juce::PixelRGB*> (out + x * pixels.pixelStride)
                    ->setARGB (255, (juce::uint8) (line[x] >> 16), (juce::uint8) (line[x] >> 8), (juce::uint8) line[x]);
        }
    }
}
} // namespace

namespace
{
/** The field's height before the glows: a sum of sines of (column part + row part), split
    into products of row and column factors. */
void warpHeights (FieldScratch& s, int sc, int sr, int stride, float k, float t)
{
    for (int i = 0; i < 3; ++i)
    {
        // Padded to the stride with zeros for the four-wide sum below.
        s.colSin[i].assign ((size_t) stride, 0.0f);
        s.colCos[i].assign ((size_t) stride, 0.0f);
        s.rowSin[i].resize ((size_t) sr);
        s.rowCos[i].resize ((size_t) sr);
    }

    for (int c = 0; c < sc; ++c)
    {
        const auto u = 2.0f * (float) c * k;
        const auto a = 0.55f * std::sin (u * 1.5f - 0.45f * t);
        const auto d = 0.25f * std::sin (u * 3.3f - 0.4f * t);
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
        auto* h = s.height.data() + (size_t) (r * stride);
        for (int i = 0; i < 3; ++i)
        {
            const auto rs = Float4::broadcast (amplitude[i] * s.rowSin[i][(size_t) r]);
            const auto rc = Float4::broadcast (amplitude[i] * s.rowCos[i][(size_t) r]);
            const auto* cs = s.colSin[i].data();
            const auto* cc = s.colCos[i].data();
            for (int c = 0; c < sc; c += 4)
                (Float4::load (h + c) + (Float4::load (cs + c) * rc + Float4::load (cc + c) * rs)).store (h + c);
        }
    }
}

/** The glows' outward rings as a function of q, made once per paint. */
void makeRingTable (FieldScratch& s, float t)
{
    static_assert ((glowSteps + 8) % 4 == 0);
    s.ring.resize ((size_t) glowSteps + 8);
    if (s.decay.size() != s.ring.size())
    {
        // The same every paint: exp (-q), over equal steps of q a geometric series, and the
        // rings' phase from the centre, 5 sqrt (q) in turns.
        s.decay.resize (s.ring.size());
        s.spread.resize (s.ring.size());
        const auto step = std::exp (-1.0 / (double) glowScale);
        auto e = 1.0;
        for (size_t i = 0; i < s.decay.size(); ++i)
        {
            s.decay[i] = (float) e;
            e *= step;
            s.spread[i] = 5.0f * std::sqrt ((float) i / glowScale) / twoPi;
        }
    }
    {
        // The sine four at a time.
        const auto phase = Float4::broadcast (-7.0f * t / twoPi);
        const auto half = Float4::broadcast (0.5f), base = Float4::broadcast (1.1f);
        for (int i = 0; i < glowSteps + 8; i += 4)
        {
            const auto angle = phase + Float4::load (s.spread.data() + i);
            (Float4::load (s.decay.data() + i) * (half * detail::sinTurn (angle) + base)).store (s.ring.data() + i);
        }
    }
}

/** One source's glow: its column and row factors for the shading, and its rings added to
    the height. */
void addGlow (FieldScratch& s, const GlowSource& source, int sc, int sr, int stride)
{
    if (s.glows.size() <= s.glowCount)
        s.glows.resize (s.glowCount + 1);
    auto& glow = s.glows[s.glowCount++];
    glow.across.assign ((size_t) stride, 0.0f);
    glow.down.assign ((size_t) sr, 0.0f);

    const auto R = source.radius;
    const auto inv = 1.0f / (R * R);
    const auto weight = juce::jmin (source.strength, 1.0f);
    glow.weight = weight;
    glow.red = weight * source.colour.getFloatRed();
    glow.green = weight * source.colour.getFloatGreen();
    glow.blue = weight * source.colour.getFloatBlue();

    const auto reach = 3.0f * R;
    const auto c0 = juce::jmax (0, (int) std::floor ((source.centre.x - reach) * 0.5f));
    const auto c1 = juce::jmin (sc - 1, (int) std::ceil ((source.centre.x + reach) * 0.5f));
    const auto r0 = juce::jmax (0, (int) std::floor ((source.centre.y - reach) * 0.5f));
    const auto r1 = juce::jmin (sr - 1, (int) std::ceil ((source.centre.y + reach) * 0.5f));

    for (int c = c0; c <= c1; ++c)
    {
        s.qx[(size_t) c] = juce::square (2.0f * (float) c - source.centre.x) * inv;
        glow.across[(size_t) c] = std::exp (-s.qx[(size_t) c]);
    }

    // The rings reach only as far as they can still move a pixel: out where they are
    // below 0.001 of a unit of height (at most 1.6 exp (-q) times the strength).
    const auto ringReach = juce::jmin (9.0f, std::log (juce::jmax (1.0e-6f, 1600.0f * source.strength)));

    for (int r = r0; r <= r1; ++r)
    {
        const auto qy = juce::square (2.0f * (float) r - source.centre.y) * inv;
        if (qy > 9.0f)
            continue;

        glow.down[(size_t) r] = std::exp (-qy);
        if (qy > ringReach)
            continue;

        // The columns with q within the rings' reach on this row.
        const auto half = R * std::sqrt (ringReach - qy);
        const auto ca = juce::jmax (c0, (int) std::ceil ((source.centre.x - half) * 0.5f));
        const auto cz = juce::jmin (c1, (int) std::floor ((source.centre.x + half) * 0.5f));
        // q stays within the reach (at most 9) here, give or take rounding, which the table's spare
        // entries cover.
        RingRow ringRow;
        ringRow.height = s.height.data() + (size_t) (r * stride);
        ringRow.qx = s.qx.data();
        ringRow.ring = s.ring.data();
        ringRow.first = ca;
        ringRow.last = cz;
        ringRow.qy = qy;
        ringRow.strength = source.strength;
        ringRow.scale = glowScale;
        addRingRow (ringRow);
    }
}
} // namespace

void renderLightField (juce::Image& image, float width, float height, float scale, float time,
                       const std::vector<GlowSource>& sources, const FieldLayers& layers, Scratch* scratch)
{
    // High powers of small specular terms fall into denormals, which cost a hundred
    // times a normal multiply: flush them.
    const juce::ScopedNoDenormals noDenormals;
    const auto cols = juce::jmax (4, juce::roundToInt (width * 0.5f));
    const auto rows = juce::jmax (4, juce::roundToInt (height * 0.5f));
    const auto outWidth = juce::jmax (1, juce::roundToInt (width * scale));
    const auto outHeight = juce::jmax (1, juce::roundToInt (height * scale));

    if (! image.isValid() || image.getWidth() != outWidth || image.getHeight() != outHeight
        || image.getFormat() != juce::Image::RGB)
        image = juce::Image (juce::Image::RGB, outWidth, outHeight, false, juce::SoftwareImageType());

    std::unique_ptr<Scratch> own;
    if (scratch == nullptr)
        scratch = (own = std::make_unique<Scratch>()).get();
    FieldScratch& s = *scratch->field;
    // Rows of the grids are padded so that four-wide loads past a row's end stay inside.
    const auto sc = cols + 1, sr = rows + 1;
    const auto stride = ((sc + 7) & ~7) + 8;
    const auto n = (size_t) (stride * (sr + 1));
    s.height.assign (n, 0.0f);

    const auto k = 4.6f / juce::jmax (width, height, 1.0f);
    const auto t = time;

    warpHeights (s, sc, sr, stride, k, t);

    // Glows. exp (-q) splits into a column and a row factor, so the colour and intensity
    // sums are sums of products, made where the field is shaded; the outward rings depend
    // on q alone and come from a table made once per paint.
    makeRingTable (s, t);
    s.qx.resize ((size_t) sc);
    s.glowCount = 0;
    for (const auto& source : sources)
        if (source.radius > 0.0f)
            addGlow (s, source, sc, sr, stride);

    shadeField (s, cols, rows, stride, k, t);
    enlargeField (s, image, width, height, scale, cols, rows, stride, layers);
}

} // namespace wender::ui::stage
