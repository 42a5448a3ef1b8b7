#include "StageRender.h"

#include "FieldShading.h"
#include "Float4.h"
#include "StageScratch.h"

#include <cstdint>
#include <cstring>

// The row kernels the renderers share (PixelFrame's too), the renderers' scratch, and the
// choice between four and eight lanes.

namespace wender::ui::stage
{
namespace
{
/** Lays a premultiplied ARGB row over another, with the integer
    arithmetic of juce::PixelARGB::blend, four pixels at a time where SSE2 is there. */
void compositeRow (std::uint32_t* line, const std::uint32_t* over, int width) noexcept
{
    int x = 0;
#if WENDER_FLOAT4_SSE2
    const auto mask = _mm_set1_epi32 (0x00ff00ff);
    const auto full = _mm_set1_epi16 (256);
    const auto top = _mm_set1_epi16 (255);
    const auto none = _mm_setzero_si128();
    for (; x + 4 <= width; x += 4)
    {
        const auto o = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (over + x));
        if (_mm_movemask_epi8 (_mm_cmpeq_epi8 (o, none)) == 0xffff)
            continue;

        const auto d = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (line + x));
        const auto a = _mm_srli_epi32 (o, 24);
        const auto keep = _mm_sub_epi16 (full, _mm_or_si128 (a, _mm_slli_epi32 (a, 16)));
        auto even = _mm_srli_epi16 (_mm_mullo_epi16 (_mm_and_si128 (d, mask), keep), 8);
        auto odd = _mm_srli_epi16 (_mm_mullo_epi16 (_mm_and_si128 (_mm_srli_epi32 (d, 8), mask), keep), 8);
        even = _mm_min_epi16 (_mm_add_epi16 (even, _mm_and_si128 (o, mask)), top);
        odd = _mm_min_epi16 (_mm_add_epi16 (odd, _mm_and_si128 (_mm_srli_epi32 (o, 8), mask)), top);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (line + x), _mm_or_si128 (even, _mm_slli_epi32 (odd, 8)));
    }
#endif

    for (; x < width; ++x)
    {
        const auto o = over[x];
        if (o == 0)
            continue;

        const auto keep = 256u - (o >> 24);
        const auto d = line[x];
        const auto even = juce::jmin (0xffu, (((d & 0xffu) * keep) >> 8) + (o & 0xffu))
                          | (juce::jmin (0xffu, ((((d >> 16) & 0xffu) * keep) >> 8) + ((o >> 16) & 0xffu)) << 16);
        const auto odd = juce::jmin (0xffu, ((((d >> 8) & 0xffu) * keep) >> 8) + ((o >> 8) & 0xffu))
                         | (juce::jmin (0xffu, (((d >> 24) * keep) >> 8) + (o >> 24)) << 16);
        line[x] = even | (odd << 8);
    }
}

/** Mixes two enlarged rows into a line, four pixels at a time where SSE2 is there. */
void mixRows (const std::uint16_t* top, const std::uint16_t* bottom, int G, std::uint32_t* line, int W) noexcept
{
#if WENDER_FLOAT4_SSE2
    const auto weight = _mm_set1_epi16 ((short) G), half = _mm_set1_epi16 (8);
    const auto mix = [&] (const std::uint16_t* t, const std::uint16_t* b) {
        const auto t0 = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (t));
        const auto d = _mm_slli_epi16 (_mm_sub_epi16 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (b)), t0), 3);
        return _mm_srli_epi16 (_mm_add_epi16 (_mm_add_epi16 (t0, _mm_mulhi_epi16 (d, weight)), half), 4);
    };
    for (int x = 0; x < W; x += 4)
    {
        const auto at = (size_t) (4 * x);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (line + x),
                          _mm_packus_epi16 (mix (top + at, bottom + at), mix (top + at + 8, bottom + at + 8)));
    }
#else
    for (int x = 0; x < W; ++x)
    {
        std::uint32_t pixel = 0;
        for (int ch = 0; ch < 3; ++ch)
        {
            const auto t = (int) top[4 * x + ch], d = (int) bottom[4 * x + ch] - t;
            pixel |= (std::uint32_t) ((t + ((d * 8 * G) >> 16) + 8) >> 4) << (8 * ch);
        }
        line[x] = pixel;
    }
#endif
}

/** Writes a row of 0x00rrggbb pixels as three bytes each (blue first). */
void packRow (const std::uint32_t* line, juce::uint8* out, int width) noexcept
{
    int x = 0;
#if WENDER_FLOAT4_SSE2
    // Four pixels to twelve bytes: each 64-bit half joins its two pixels into six bytes,
    // then the upper six move down beside the lower. The sixteen-byte store's last four
    // bytes are written over by the next; the loop stops before it would pass the row.
    const auto even = _mm_set_epi32 (0, 0xffffff, 0, 0xffffff);
    const auto odd = _mm_set_epi32 (0xffffff, 0, 0xffffff, 0);
    const auto lowSix = _mm_set_epi32 (0, 0, 0xffff, -1);
    const auto highSix = _mm_set_epi32 (0xffff, -1, 0, 0);
    for (; x + 6 <= width; x += 4)
    {
        const auto p = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (line + x));
        const auto six = _mm_or_si128 (_mm_and_si128 (p, even), _mm_srli_epi64 (_mm_and_si128 (p, odd), 8));
        const auto twelve =
            _mm_or_si128 (_mm_and_si128 (six, lowSix), _mm_srli_si128 (_mm_and_si128 (six, highSix), 2));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + 3 * x), twelve);
    }
#endif

    for (; x < width; ++x)
        std::memcpy (out + 3 * x, line + x, 3);
}

/** Lays a premultiplied white of the given alpha over a row, as composite() would. */
void lighten (std::uint32_t* line, int width, juce::uint32 alpha) noexcept
{
    const auto keep = 256u - alpha;
    int x = 0;
#if WENDER_FLOAT4_SSE2
    // Blue and red in the even 16-bit lanes, green (and the empty top byte, left at zero)
    // in the odd.
    const auto mask = _mm_set1_epi32 (0x00ff00ff);
    const auto keepv = _mm_set1_epi16 ((short) keep);
    const auto addEven = _mm_set1_epi32 ((int) (alpha | (alpha << 16))), addOdd = _mm_set1_epi32 ((int) alpha);
    for (; x + 4 <= width; x += 4)
    {
        const auto d = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (line + x));
        const auto even = _mm_add_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (_mm_and_si128 (d, mask), keepv), 8), addEven);
        const auto odd = _mm_add_epi16 (
            _mm_srli_epi16 (_mm_mullo_epi16 (_mm_and_si128 (_mm_srli_epi32 (d, 8), mask), keepv), 8), addOdd);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (line + x), _mm_or_si128 (even, _mm_slli_epi32 (odd, 8)));
    }
#endif
    for (; x < width; ++x)
    {
        const auto d = line[x];
        line[x] = ((((d >> 16) & 0xffu) * keep >> 8) + alpha) << 16 | ((((d >> 8) & 0xffu) * keep >> 8) + alpha) << 8
                  | (((d & 0xffu) * keep >> 8) + alpha);
    }
}
} // namespace

Scratch::Scratch() : field (std::make_unique<Field>()), drop (std::make_unique<Drop>()) {}
Scratch::~Scratch() = default;

bool hasEightLanes() noexcept
{
#if WENDER_FLOAT4_SSE2 && (defined(__GNUC__) || defined(__clang__))
    static const bool eight = __builtin_cpu_supports ("avx2") != 0;
    return eight;
#else
    return false;
#endif
}

void shadeFieldFour (const ShadeJob& job) noexcept { detail::shadeField<Float4> (job); }

void mixRowsFour (const std::uint16_t* top, const std::uint16_t* bottom, int weight, std::uint32_t* line,
                  int width) noexcept
{
    mixRows (top, bottom, weight, line, width);
}

void lightenFour (std::uint32_t* line, int width, std::uint32_t alpha) noexcept { lighten (line, width, alpha); }

void compositeFour (std::uint32_t* line, const std::uint32_t* over, int width) noexcept
{
    compositeRow (line, over, width);
}

void packRowFour (const std::uint32_t* line, std::uint8_t* out, int width) noexcept { packRow (line, out, width); }

void shadeDropRowFour (DropRow& row) noexcept { detail::shadeDropRow<Float4> (row); }

void addDropWindowFour (const DropWindow& window) noexcept { detail::addDropWindow<Float4> (window); }

void findRowSpans (const juce::Image& image, std::vector<juce::Range<int>>& rows)
{
    rows.assign ((size_t) image.getHeight(), {});
    if (! image.isValid() || image.getFormat() != juce::Image::ARGB)
        return;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto* row = reinterpret_cast<const std::uint32_t*> (pixels.getLinePointer (y));
        int first = 0, last = image.getWidth();
        while (first < last && row[first] == 0)
            ++first;
        while (last > first && row[last - 1] == 0)
            --last;
        rows[(size_t) y] = { first, last };
    }
}

} // namespace wender::ui::stage
