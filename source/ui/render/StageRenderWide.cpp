// Built for AVX2 where the compiler can target it; called only where the processor has
// it. It includes nothing that other translation units share, so no AVX2 code can stand
// in for theirs.
#include "FieldShading.h"

#if defined(__AVX2__)
#include "Float8.h"
#endif

namespace wender::ui::stage
{

bool shadeFieldEight (const ShadeJob& job) noexcept
{
#if defined(__AVX2__)
    detail::shadeField<Float8> (job);
    return true;
#else
    (void) job;
    return false;
#endif
}

bool shadeDropRowEight (DropRow& row) noexcept
{
#if defined(__AVX2__)
    detail::shadeDropRow<Float8> (row);
    return true;
#else
    (void) row;
    return false;
#endif
}

bool addDropWindowEight (const DropWindow& window) noexcept
{
#if defined(__AVX2__)
    detail::addDropWindow<Float8> (window);
    return true;
#else
    (void) window;
    return false;
#endif
}

bool mixRowsEight (const std::uint16_t* top, const std::uint16_t* bottom, int weight, std::uint32_t* line,
                   int width) noexcept
{
#if defined(__AVX2__)
    // The four-lane mix's arithmetic on twice the lanes. Packing works within each 128-bit
    // half, leaving the pixels' pairs in the order 0 1, 4 5, 2 3, 6 7: the last permute
    // puts them back.
    const auto w = _mm256_set1_epi16 ((short) weight), half = _mm256_set1_epi16 (8);
    const auto mix = [&] (const std::uint16_t* t, const std::uint16_t* b) {
        const auto t0 = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (t));
        const auto d =
            _mm256_slli_epi16 (_mm256_sub_epi16 (_mm256_loadu_si256 (reinterpret_cast<const __m256i*> (b)), t0), 3);
        return _mm256_srli_epi16 (_mm256_add_epi16 (_mm256_add_epi16 (t0, _mm256_mulhi_epi16 (d, w)), half), 4);
    };
    for (int x = 0; x < width; x += 8)
    {
        const auto at = (size_t) (4 * x);
        const auto packed = _mm256_packus_epi16 (mix (top + at, bottom + at), mix (top + at + 16, bottom + at + 16));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (line + x), _mm256_permute4x64_epi64 (packed, 0xd8));
    }
    return true;
#else
    (void) top, (void) bottom, (void) weight, (void) line, (void) width;
    return false;
#endif
}

bool packRowEight (const std::uint32_t* line, std::uint8_t* out, int width) noexcept
{
#if defined(__AVX2__)
    // Each half's four pixels drop their top bytes into its first twelve; the sixteen-byte
    // stores' last four bytes are written over by the next, and the loop stops before
    // they would pass the row.
    const auto order = _mm256_setr_epi8 (0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, //
                                         0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    for (; x + 10 <= width; x += 8)
    {
        const auto twelve =
            _mm256_shuffle_epi8 (_mm256_loadu_si256 (reinterpret_cast<const __m256i*> (line + x)), order);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + 3 * x), _mm256_castsi256_si128 (twelve));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + 3 * x + 12), _mm256_extracti128_si256 (twelve, 1));
    }
    for (; x < width; ++x)
    {
        const auto p = line[x];
        out[3 * x] = (std::uint8_t) p;
        out[3 * x + 1] = (std::uint8_t) (p >> 8);
        out[3 * x + 2] = (std::uint8_t) (p >> 16);
    }
    return true;
#else
    (void) line, (void) out, (void) width;
    return false;
#endif
}

bool compositeEight (std::uint32_t* line, const std::uint32_t* over, int width) noexcept
{
#if defined(__AVX2__)
    // The four-lane arithmetic on twice the pixels; clear stretches of the layer are
    // skipped, as laying them changes nothing.
    const auto mask = _mm256_set1_epi32 (0x00ff00ff);
    const auto full = _mm256_set1_epi16 (256);
    const auto top = _mm256_set1_epi16 (255);
    int x = 0;
    for (; x + 8 <= width; x += 8)
    {
        const auto o = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (over + x));
        if (_mm256_testz_si256 (o, o))
            continue;

        const auto d = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (line + x));
        const auto a = _mm256_srli_epi32 (o, 24);
        const auto keep = _mm256_sub_epi16 (full, _mm256_or_si256 (a, _mm256_slli_epi32 (a, 16)));
        auto even = _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_and_si256 (d, mask), keep), 8);
        auto odd = _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_and_si256 (_mm256_srli_epi32 (d, 8), mask), keep), 8);
        even = _mm256_min_epi16 (_mm256_add_epi16 (even, _mm256_and_si256 (o, mask)), top);
        odd = _mm256_min_epi16 (_mm256_add_epi16 (odd, _mm256_and_si256 (_mm256_srli_epi32 (o, 8), mask)), top);
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (line + x), _mm256_or_si256 (even, _mm256_slli_epi32 (odd, 8)));
    }

    for (; x < width; ++x)
    {
        const auto o = over[x];
        if (o == 0)
            continue;

        // No library templates here: their AVX2 copies could stand in for other units' ones.
        const auto keep = 256u - (o >> 24);
        const auto d = line[x];
        std::uint32_t pixel = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            const auto v = ((((d >> shift) & 0xffu) * keep) >> 8) + ((o >> shift) & 0xffu);
            pixel |= (v < 0xffu ? v : 0xffu) << shift;
        }
        line[x] = pixel;
    }
    return true;
#else
    (void) line, (void) over, (void) width;
    return false;
#endif
}

bool lightenEight (std::uint32_t* line, int width, std::uint32_t alpha) noexcept
{
#if defined(__AVX2__)
    // The four-lane arithmetic on twice the pixels.
    const auto keep = 256u - alpha;
    const auto mask = _mm256_set1_epi32 (0x00ff00ff);
    const auto keepv = _mm256_set1_epi16 ((short) keep);
    const auto addEven = _mm256_set1_epi32 ((int) (alpha | (alpha << 16))), addOdd = _mm256_set1_epi32 ((int) alpha);
    int x = 0;
    for (; x + 8 <= width; x += 8)
    {
        const auto d = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (line + x));
        const auto even =
            _mm256_add_epi16 (_mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_and_si256 (d, mask), keepv), 8), addEven);
        const auto odd = _mm256_add_epi16 (
            _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_and_si256 (_mm256_srli_epi32 (d, 8), mask), keepv), 8),
            addOdd);
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (line + x), _mm256_or_si256 (even, _mm256_slli_epi32 (odd, 8)));
    }
    for (; x < width; ++x)
    {
        const auto d = line[x];
        line[x] = ((((d >> 16) & 0xffu) * keep >> 8) + alpha) << 16 | ((((d >> 8) & 0xffu) * keep >> 8) + alpha) << 8
                  | (((d & 0xffu) * keep >> 8) + alpha);
    }
    return true;
#else
    (void) line, (void) width, (void) alpha;
    return false;
#endif
}

} // namespace wender::ui::stage
