/*
 * Checks the stage's light field and drops by reaching the same picture along two routes. One
 * group renders images with and without a variation (cuts in the rim, row spans for the grid, a
 * drop's own shadow) and bounds the largest channel difference. The other feeds the same input to
 * four-lane and eight-lane kernels, giving each its own output buffer. Those tests skip when the
 * processor lacks AVX2 or the eight-lane function returns false, so a skip says nothing about
 * agreement. Several tests also require visible content, so that two blank results cannot pass as
 * a match.
 */
#include "ui/render/FieldShading.h"
#include "ui/render/StageRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace stage = wender::ui::stage;

namespace
{
// Stage units, not pixels: at scale 2 the images are 1268 x 480.
constexpr float stageWidth = 634.0f, stageHeight = 240.0f;

// The rim and grid tests hand this same list to each render, so any difference between two renders
// comes from the layers alone.
const std::vector<stage::GlowSource> glows {
    { { 317.0f, 116.0f }, 1.2f, 90.0f, juce::Colour (0xffe8479b) },
    { { 150.0f, 60.0f }, 0.9f, 75.0f, juce::Colour (0xfff8ca10) },
    { { 560.0f, 190.0f }, 1.5f, 80.0f, juce::Colour (0xff44bb55) },
};

/** The largest difference of any channel between two images of the same size. */
int largestDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    // An empty area leaves this at 0, so an upper bound on the result would then pass without
    // comparing a pixel.
    int largest = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const auto channels = juce::jmax (
                std::abs ((int) p.getRed() - (int) q.getRed()), std::abs ((int) p.getGreen() - (int) q.getGreen()),
                std::abs ((int) p.getBlue() - (int) q.getBlue()), std::abs ((int) p.getAlpha() - (int) q.getAlpha()));
            largest = juce::jmax (largest, channels);
        }
    return largest;
}

/** An opaque canvas of the stage's pixel size with the field image drawn on it. */
juce::Image onCanvas (const juce::Image& field)
{
    // The canvas starts clear and gets its opacity from the field drawn over it. Being a separate
    // image, it keeps its picture when the caller renders into the same field image again.
    juce::Image canvas (juce::Image::ARGB, field.getWidth(), field.getHeight(), true);
    juce::Graphics g (canvas);
    g.drawImageAt (field, 0, 0);
    return canvas;
}

/** A rim like the glass's: bright and dark strokes near the edge, partly see-through. */
juce::Image makeRim (float scale)
{
    juce::Image rim (juce::Image::ARGB, juce::roundToInt (stageWidth * scale), juce::roundToInt (stageHeight * scale),
                     true);
    juce::Graphics g (rim);
    g.addTransform (juce::AffineTransform::scale (scale));
    juce::Path outer, inner;
    // A stroke 1.8 wide centred 1.0 inside the edge covers 0.1 to 1.9 units from it. The inner one
    // covers 2.05 to 2.75 along the sides and reaches about 4 units from both edges on a corner's
    // diagonal.
    outer.addRoundedRectangle (1.0f, 1.0f, stageWidth - 2.0f, stageHeight - 2.0f, 6.0f);
    inner.addRoundedRectangle (2.4f, 2.4f, stageWidth - 4.8f, stageHeight - 4.8f, 4.6f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffff3df), 0.0f, 0.0f, juce::Colour (0xff3a2414),
                                             stageWidth, stageHeight, false));
    g.strokePath (outer, juce::PathStrokeType (1.8f));
    g.setColour (juce::Colour (0x73000000));
    g.strokePath (inner, juce::PathStrokeType (0.7f));
    return rim;
}
} // namespace

TEST (StageRender, TheRimLaidIntoTheFieldLooksAsTheRimDrawnOverIt)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto rim = makeRim (scale);
        // Five units, in pixels, must enclose the whole rim; its deepest point, in the corners, is
        // about 4 units in. This gives 5 pixels at scale 1 and 10 at scale 2.
        const auto depth = (int) std::ceil (5.0f * scale);
        const auto W = rim.getWidth(), H = rim.getHeight();

        stage::FieldLayers whole;
        // The layers hold pointers, so the rim, and later the cuts, must stay alive until
        // rendering is done.
        whole.rim = &rim;
        whole.rimDepth = depth;
        juce::Image field;
        stage::renderLightField (field, stageWidth, stageHeight, scale, 2.0f, glows, whole);
        // Taken before the field image is rendered into again below.
        const auto expected = onCanvas (field);

        // Cuts across the top edge into the inside, two overlapping on the left edge, one
        // in a corner, one at the right end of a row and one wholly inside.
        const std::vector<juce::Rectangle<int>> cuts { { W / 3, 0, 40, 30 },      { 0, H / 2, 8, 20 },
                                                       { 4, H / 2 + 10, 30, 30 }, { W - 12, H - 12, 12, 12 },
                                                       { W - 3, H / 4, 3, 5 },    { W / 2, H / 2, 20, 20 } };
        // The cuts are in pixels of the rim image, not stage units, since W and H are its pixel
        // size.
        auto withCuts = whole;
        withCuts.rimCuts = &cuts;
        stage::renderLightField (field, stageWidth, stageHeight, scale, 2.0f, glows, withCuts);
        auto actual = onCanvas (field);
        {
            // The rim goes once over the cuts' union.
            juce::RectangleList<int> once;
            // The second and third cuts share a patch 4 pixels wide and 10 high. Adding to the
            // list drops such overlaps; drawing cut by cut would lay the see-through rim twice
            // there and darken or brighten it.
            for (const auto& cut : cuts)
                once.add (cut);
            juce::Graphics g (actual);
            for (const auto& part : once)
                g.drawImageAt (rim.getClippedImage (part), part.getX(), part.getY());
        }
        // One step is allowed because the rim is blended inside the renderer on one route and by
        // Graphics on the other.
        EXPECT_LE (largestDifference (expected, actual, actual.getBounds()), 1);

        // The rim is there to be cut: without it the cuts' edge pixels look different.
        stage::renderLightField (field, stageWidth, stageHeight, scale, 2.0f, glows, {});
        const auto bare = onCanvas (field);
        for (const auto& cut : cuts)
        {
            // Only cuts that touch the image's border are sure to hold rim pixels. Four of the six
            // do; the one starting at x 4 and the one in the middle are passed over.
            if (cut.getX() == 0 || cut.getY() == 0 || cut.getRight() == W || cut.getBottom() == H)
            {
                EXPECT_GT (largestDifference (bare, expected, cut), 10) << cut.toString();
            }
        }
    }
}

TEST (StageRender, FindsEachRowsSpanOfPixels)
{
    // Row 0 stays clear and must come back as an empty range, not be left out, so that the index
    // in the result remains the row number.
    juce::Image image (juce::Image::ARGB, 10, 4, true);
    image.setPixelAt (0, 1, juce::Colours::white);
    // Black with alpha 1 is the faintest pixel there is. It must still count, which shows that the
    // span depends on alpha and not on brightness.
    image.setPixelAt (9, 1, juce::Colour (0x01000000));
    image.setPixelAt (4, 2, juce::Colours::red);
    image.setPixelAt (7, 3, juce::Colours::red);
    // Pixel 8 stays clear between the two drawn ones, yet the span is 7 to 10: it runs from the
    // first drawn pixel to one past the last, gaps included.
    image.setPixelAt (9, 3, juce::Colours::red);

    std::vector<juce::Range<int>> rows;
    stage::findRowSpans (image, rows);
    // Stops the test here on a wrong size, before the rows are indexed.
    ASSERT_EQ (rows.size(), 4u);
    EXPECT_TRUE (rows[0].isEmpty());
    EXPECT_EQ (rows[1], juce::Range<int> (0, 10));
    EXPECT_EQ (rows[2], juce::Range<int> (4, 5));
    EXPECT_EQ (rows[3], juce::Range<int> (7, 10));
}

TEST (StageRender, TheGridLaidByRowSpansLooksAsTheGridLaidWhole)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        juce::Image grid (juce::Image::ARGB, juce::roundToInt (stageWidth * scale),
                          juce::roundToInt (stageHeight * scale), true);
        {
            juce::Graphics g (grid);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.setColour (juce::Colour (0x6b0b0503));
            g.fillRoundedRectangle (8.0f, 28.0f, 72.0f, 176.0f, 8.0f);
            g.setColour (juce::Colour (0x33ffffff));
            // The uneven step puts line edges between pixels. At scale 1 the second line covers y
            // 65.3 to 66.1, so row 66 gets only a tenth of its strength and must still have a
            // span.
            for (int i = 0; i < 7; ++i)
                g.fillRect (86.0f, 40.0f + 25.3f * (float) i, 514.0f, 0.8f);
            g.setColour (juce::Colours::white);
            // At scale 1 this makes the span of row 100 start at column 0, while the next
            // rectangle makes that of row 110 end at 634, the full width.
            g.fillRect (0.0f, 100.0f, 1.0f, 3.0f); // at the row's very ends
            g.fillRect (stageWidth - 1.0f, 110.0f, 1.0f, 3.0f);
        }
        std::vector<juce::Range<int>> rows;
        // The spans describe the grid as it is now; drawing on it afterwards would make them
        // stale.
        stage::findRowSpans (grid, rows);

        stage::FieldLayers whole;
        whole.grid = &grid;
        whole.glassLight = 0.06f;
        juce::Image field;
        stage::renderLightField (field, stageWidth, stageHeight, scale, 1.0f, glows, whole);
        const auto expected = onCanvas (field);

        // A copy, so the glass light and the grid are the same in both renders and only the row
        // spans differ.
        auto bySpans = whole;
        bySpans.gridRows = &rows;
        stage::renderLightField (field, stageWidth, stageHeight, scale, 1.0f, glows, bySpans);
        // No tolerance here: the spans may only leave out clear pixels, and those add nothing to
        // the field.
        EXPECT_EQ (largestDifference (expected, onCanvas (field), expected.getBounds()), 0);
    }
}

TEST (StageRender, ADropsShadowLooksAsAGradientFilledEllipse)
{
    for (const auto scale : { 1.0f, 2.0f })
        for (const auto r : { 11.0f, 18.0f })
        {
            SCOPED_TRACE (juce::String (scale) + " " + juce::String (r));
            const juce::Point<float> centre (60.3f, 40.7f);
            const std::vector<stage::DropPoint> points { { centre, 0.76f * r } };
            // Five radii a side leave 2.5r each way from the centre, enough for the shadow, which
            // reaches 1.6r sideways and 0.35r + 1.2r = 1.55r down.
            const auto area = juce::Rectangle<float> (5.0f * r, 5.0f * r).withCentre (centre);
            const auto size = juce::roundToInt (120.0f * scale);

            // The first flag paints the reference shadow with a JUCE gradient, the second asks
            // renderDrop for its own. Exactly one is set for each picture compared, and neither
            // for the picture without a shadow.
            const auto paint = [&] (bool gradient, bool shadow) {
                juce::Image canvas (juce::Image::ARGB, size, size, true);
                juce::Graphics g (canvas);
                g.addTransform (juce::AffineTransform::scale (scale));
                g.fillAll (juce::Colour (0xff8090a0));
                if (gradient)
                {
                    // This must come before renderDrop, so that the drop covers the shadow's upper
                    // part. The gradient fades out at 1.6r, the ellipse's half width, but the half
                    // height is only 0.6r, so the shadow is cut off above and below while still
                    // dark.
                    g.setGradientFill (juce::ColourGradient (juce::Colour (0x59000000), centre.x, centre.y + 0.9f * r,
                                                             juce::Colours::transparentBlack, centre.x + 1.6f * r,
                                                             centre.y + 0.9f * r, true));
                    g.fillEllipse (centre.x - 1.6f * r, centre.y + 0.35f * r, 3.2f * r, 1.2f * r);
                }
                juce::Image image;
                const stage::DropShadow under { centre, r };
                stage::renderDrop (g, image, points, area, juce::Colour (0xffd0a0f0), 0.5f, shadow ? &under : nullptr);
                return canvas;
            };

            const auto expected = paint (true, false);
            const auto actual = paint (false, true);
            EXPECT_LE (largestDifference (expected, actual, expected.getBounds()), 4);
            // The shadow shows: without it the pixels below the drop are lighter.
            EXPECT_GT (largestDifference (paint (false, false), actual, expected.getBounds()), 25);
        }
}

TEST (StageRender, EightLaneShadingMatchesFourLane)
{
#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__GNUC__) || defined(__clang__))
    // This has to come before the eight-lane call, as AVX2 instructions stop the program on a
    // processor without them. With other compilers or processors only the function's return value
    // decides.
    if (! __builtin_cpu_supports ("avx2"))
        GTEST_SKIP() << "this processor has no AVX2";
#endif
    // A field of 61 x 23 pixels (odd, so both widths run past the row's end) over waves
    // steep enough to light the specular, under two glows, one reaching only some rows.
    constexpr int cols = 61, rows = 23, stride = 80;
    // Heights are filled up to column 61 and row 23 inclusive, one sample beyond the drawn field.
    // The stride of 80 leaves room for steps of eight, which round 61 up to 64.
    std::vector<float> height ((size_t) (stride * (rows + 2)), 0.0f);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c)
            height[(size_t) (r * stride + c)] = std::sin (0.37f * (float) c + 0.11f * (float) r)
                                                + 0.6f * std::sin (0.9f * (float) r - 0.2f * (float) c);

    std::vector<float> across[2], down[2];
    for (int g = 0; g < 2; ++g)
    {
        across[g].assign ((size_t) stride, 0.0f);
        down[g].assign ((size_t) rows + 1, 0.0f);
        // Bell curves across the columns: the first glow peaks at column 20, the second at column
        // 45.
        for (int c = 0; c <= cols; ++c)
            across[g][(size_t) c] = std::exp (-juce::square (((float) c - 20.0f - 25.0f * (float) g) / 12.0f));
        // The second glow starts at row 8, so its factor is zero for rows 0 to 7.
        for (int r = g * 8; r <= rows; ++r)
            down[g][(size_t) r] = std::exp (-juce::square (((float) r - 11.0f) / 9.0f));
    }
    // These hold raw pointers into the vectors above, which must not be resized from here on.
    const stage::GlowFactors glows[2] { { across[0].data(), down[0].data(), 1.0f, 0.9f, 0.3f, 0.6f },
                                        { across[1].data(), down[1].data(), 0.7f, 0.1f, 0.6f, 0.2f } };

    std::vector<std::uint32_t> four ((size_t) (stride * (rows + 1)), 0u), eight = four;
    stage::ShadeJob job;
    job.height = height.data();
    job.cols = cols;
    job.rows = rows;
    job.stride = stride;
    job.k = 4.6f / 634.0f;
    job.time = 3.0f;
    job.glows = glows;
    job.glowCount = 2;

    // Both runs share one job and differ only in where they write, so the output must be switched
    // between the calls.
    job.out = four.data();
    stage::shadeFieldFour (job);
    job.out = eight.data();
    if (! stage::shadeFieldEight (job))
        GTEST_SKIP() << "this build has no eight-lane shading";

    int largest = 0, lit = 0;
    // Only the drawn columns are compared; what either width writes into the padding after column
    // 61 does not count.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
        {
            const auto a = four[(size_t) (r * stride + c)], b = eight[(size_t) (r * stride + c)];
            // Covers the three low bytes and leaves the top one out.
            for (int shift = 0; shift < 24; shift += 8)
                largest = juce::jmax (largest, std::abs ((int) ((a >> shift) & 0xffu) - (int) ((b >> shift) & 0xffu)));
            // Counts pixels whose third byte is above 40. More than 61 x 23 / 10 = 140 of the 1403
            // must pass.
            lit += ((a >> 16) & 0xffu) > 40 ? 1 : 0;
        }
    EXPECT_LE (largest, 1);
    EXPECT_GT (lit, cols * rows / 10); // a field with light in it, not a black one
}

TEST (StageRender, EightLaneDropShadingMatchesFourLane)
{
#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__GNUC__) || defined(__clang__))
    if (! __builtin_cpu_supports ("avx2"))
        GTEST_SKIP() << "this processor has no AVX2";
#endif
    // Two merged blobs across a row of 45 pixels (odd, so both widths run past its end),
    // with empty runs either side.
    constexpr int cols = 45, rows = 30, stride = 64;
    std::vector<float> field ((size_t) (stride * (rows + 1)), 0.0f), height (field.size(), 0.0f);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c)
        {
            auto f = 0.0f;
            // Each blob adds its squared radius over the squared distance, plus 0.5 to keep the
            // divisor above zero. The pixel centre nearest the first blob is at squared distance
            // 0.5, so it gets 36 / 1.0 = 36 from that blob.
            for (const auto [x, y, rad] : { std::array<float, 3> { 18.0f, 14.0f, 6.0f }, { 27.0f, 17.0f, 4.0f } })
                f += rad * rad / (juce::square ((float) c + 0.5f - x) + juce::square ((float) r + 0.5f - y) + 0.5f);
            field[(size_t) (r * stride + c)] = f;
            // The height is 0 up to a field of 0.9 and 1 from 4.1 on. Clamping before the root
            // keeps negative values out of it.
            height[(size_t) (r * stride + c)] = std::sqrt (juce::jlimit (0.0f, 1.0f, (f - 0.9f) / 3.2f));
        }

    int inside = 0;
    for (int r = 0; r < rows; ++r)
    {
        // Fresh zeroed rows, so a pixel that a kernel skips as empty reads as 0 in the comparison.
        std::vector<std::uint32_t> four ((size_t) stride, 0u), eight = four;
        stage::DropRow row;
        // The buffers have one row more than is drawn, so the address one stride further on is
        // still valid for the last row.
        row.field = field.data() + r * stride;
        row.height = height.data() + r * stride;
        row.cols = cols;
        row.stride = stride;
        row.red = 0.9f;
        row.green = 0.6f;
        row.blue = 0.8f;
        row.scale = 2.0f;
        row.shine = 0.7f;
        // Copied before either kernel runs. The columns found are read back from the row
        // afterwards, and a later copy would carry the four-lane result into the eight-lane one.
        auto other = row;
        row.out = four.data();
        stage::shadeDropRowFour (row);
        other.out = eight.data();
        if (! stage::shadeDropRowEight (other))
            GTEST_SKIP() << "this build has no eight-lane shading";

        for (int c = 0; c < cols; ++c)
        {
            SCOPED_TRACE (juce::String (r) + ", " + juce::String (c));
            EXPECT_EQ (four[(size_t) c], eight[(size_t) c]);
            inside += four[(size_t) c] >> 24 > 0 ? 1 : 0;
        }
        // The runs found hold every drawn pixel.
        for (int c = 0; c < cols; ++c)
            if (four[(size_t) c] != 0)
            {
                // Both ends are inclusive, unlike the half-open row spans of the grid. The run may
                // be wider than the drawn pixels but must not miss one.
                EXPECT_TRUE (c >= row.firstCol && c <= row.lastCol);
                EXPECT_TRUE (c >= other.firstCol && c <= other.lastCol);
            }
    }
    EXPECT_GT (inside, 100); // a drop, not an empty image
}

TEST (StageRender, EightLaneDropFieldMatchesFourLane)
{
#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__GNUC__) || defined(__clang__))
    if (! __builtin_cpu_supports ("avx2"))
        GTEST_SKIP() << "this processor has no AVX2";
#endif
    // Windows of odd widths starting on odd columns, over a field padded as the renderer's.
    constexpr int cols = 50, rows = 40, stride = 72;
    // Both buffers start at zero and gather the two points in turn, so the second window is added
    // over what the first left.
    std::vector<float> four ((size_t) (stride * (rows + 1)), 0.0f), eight = four, dx2 ((size_t) stride, 0.0f);
    const float scale = 1.6f, left = 3.3f, top = 7.1f;
    for (const auto [cx, cy, rad] : { std::array<float, 3> { 20.0f, 20.0f, 4.0f }, { 27.3f, 24.8f, 2.1f } })
    {
        // The window reaches 3.5 radii each way and is clamped to the field. For the first point
        // the left end is (20 - 14 - 3.3) x 1.6 = 4.32, so column 4, and the right end comes to
        // 50, the full width.
        const auto c0 = juce::jmax (0, (int) ((cx - 3.5f * rad - left) * scale));
        const auto c1 = juce::jmin (cols, (int) ((cx + 3.5f * rad - left) * scale) + 1);
        // Filled in whole steps of eight beyond the window, so that wide reads past its end find
        // valid values: columns 4 to 51 for the first point. The 0.5 keeps a later divisor above
        // zero.
        for (int c = c0; c < c0 + 8 * ((c1 - c0) / 8 + 1); ++c)
            dx2[(size_t) c] = juce::square (((float) c + 0.5f) / scale + left - cx) + 0.5f;

        stage::DropWindow window;
        window.dx2 = dx2.data();
        window.stride = stride;
        window.col0 = c0;
        window.col1 = c1;
        // The first point's window starts above the field, at (20 - 14 - 7.1) x 1.6 = -1.76, and
        // is held at row 0.
        window.row0 = juce::jmax (0, (int) ((cy - 3.5f * rad - top) * scale));
        window.row1 = juce::jmin (rows, (int) ((cy + 3.5f * rad - top) * scale) + 1);
        window.scale = scale;
        window.top = top;
        window.centreY = cy;
        window.rad2 = rad * rad;
        // The falloff at the window's reach, since 3.5 squared is 12.25. For a radius of 4 it is
        // 16 / 196.5, about 0.08.
        window.edge = rad * rad / (12.25f * rad * rad + 0.5f);
        window.field = four.data();
        stage::addDropWindowFour (window);
        // Must run before the next point, which overwrites the column distances that the window
        // points to.
        window.field = eight.data();
        if (! stage::addDropWindowEight (window))
            GTEST_SKIP() << "this build has no eight-lane shading";
    }

    // Compares the whole buffers exactly, padding included, so a stray write by one kernel outside
    // the window shows up too.
    EXPECT_EQ (four, eight);
    EXPECT_GT (*std::max_element (four.begin(), four.end()), 10.0f); // the points are in it
}

TEST (StageRender, EightLaneRowMixMatchesFourLane)
{
#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__GNUC__) || defined(__clang__))
    if (! __builtin_cpu_supports ("avx2"))
        GTEST_SKIP() << "this processor has no AVX2";
#endif
    // A fixed seed gives the same rows on each run, so a failure can be repeated.
    juce::Random random (17);
    for (const auto width : { 1, 9, 77, 634 })
    {
        // Enlarged rows as the renderer keeps them: blue, green, red at sixteen times a
        // byte (up to 4080), the fourth lane empty, padded to whole steps of eight.
        const auto padded = (size_t) ((width + 7) / 8 * 8);
        std::vector<std::uint16_t> top (4 * padded, 0), bottom = top;
        // Four values make up a pixel, and each fourth one stays zero. The bound 4081 is
        // exclusive, so the largest value is 4080, or 16 x 255.
        for (size_t i = 0; i < 4 * (size_t) width; ++i)
            if (i % 4 != 3)
            {
                top[i] = (std::uint16_t) random.nextInt (4081);
                bottom[i] = (std::uint16_t) random.nextInt (4081);
            }

        // The weight runs from 0, all top row, to 8192, all bottom row; the list takes both ends,
        // their neighbours and the middle.
        for (const auto weight : { 0, 1, 3000, 4096, 8191, 8192 })
        {
            // Sized to the padded width, so a kernel may finish its last step of eight: 16 pixels
            // for a width of 9.
            std::vector<std::uint32_t> four (padded, 0u), eight (padded, 0u);
            stage::mixRowsFour (top.data(), bottom.data(), weight, four.data(), width);
            if (! stage::mixRowsEight (top.data(), bottom.data(), weight, eight.data(), width))
                GTEST_SKIP() << "this build has no eight-lane mixing";

            int largest = 0, wrong = 0;
            for (size_t x = 0; x < (size_t) width; ++x)
            {
                wrong += four[x] == eight[x] ? 0 : 1;
                for (int ch = 0; ch < 3; ++ch)
                {
                    // The exact mix, rounded to a byte: within one of the four-lane result.
                    const auto t = (double) top[4 * x + (size_t) ch], b = (double) bottom[4 * x + (size_t) ch];
                    // With 1600 above, 3200 below and a weight of 4096 the mix is 2400, which
                    // divided by 16 gives a byte of 150.
                    const auto exact = (t + (b - t) * weight / 8192.0) / 16.0;
                    largest = juce::jmax (largest,
                                          std::abs ((int) ((four[x] >> (8 * ch)) & 0xffu) - juce::roundToInt (exact)));
                }
                EXPECT_EQ (four[x] >> 24, 0u);
            }
            EXPECT_EQ (wrong, 0) << "width " << width << ", weight " << weight;
            EXPECT_LE (largest, 1) << "width " << width << ", weight " << weight;
        }
    }
}

TEST (StageRender, EightLaneRowPackingMatchesFourLane)
{
#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__GNUC__) || defined(__clang__))
    if (! __builtin_cpu_supports ("avx2"))
        GTEST_SKIP() << "this processor has no AVX2";
#endif
    juce::Random random (23);
    // Widths on both sides of eight, and some well above it, exercise the leftover pixels after
    // the wide steps.
    for (const auto width : { 1, 7, 9, 10, 11, 17, 77, 634 })
    {
        // Pixels with their top bytes set, which must not reach the output.
        std::vector<std::uint32_t> line ((size_t) width);
        for (auto& pixel : line)
            pixel = (std::uint32_t) random.nextInt();

        // Marked bytes past the row's end catch a write beyond it.
        const auto size = 3 * (size_t) width;
        std::vector<std::uint8_t> four (size + 32, 0xab), eight = four;
        stage::packRowFour (line.data(), four.data(), width);
        if (! stage::packRowEight (line.data(), eight.data(), width))
            GTEST_SKIP() << "this build has no eight-lane packing";

        // Each output is checked against the source pixels and not against the other, so a mistake
        // shared by both kernels would still fail.
        for (const auto* out : { &four, &eight })
        {
            int wrong = 0;
            // Three bytes per pixel, lowest first: 0x7f112233 becomes 33, 22, 11 and the 7f is
            // dropped.
            for (size_t x = 0; x < (size_t) width; ++x)
                for (size_t ch = 0; ch < 3; ++ch)
                    wrong += (*out)[3 * x + ch] == (std::uint8_t) (line[x] >> (8 * ch)) ? 0 : 1;
            EXPECT_EQ (wrong, 0) << "width " << width;
            EXPECT_TRUE (std::all_of (out->begin() + (std::ptrdiff_t) size, out->end(),
                                      [] (std::uint8_t b) { return b == 0xab; }))
                << "width " << width;
        }
    }
}

TEST (StageRender, EightLaneLayingMatchesFourLane)
{
#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__GNUC__) || defined(__clang__))
    if (! __builtin_cpu_supports ("avx2"))
        GTEST_SKIP() << "this processor has no AVX2";
#endif
    juce::Random random (41);
    for (const auto width : { 9, 15, 16, 23, 77, 634 })
    {
        // A premultiplied layer with clear stretches (which leave the row as it is), faint
        // and opaque pixels, over a bright row, so the sums reach the top of a byte.
        std::vector<std::uint32_t> over ((size_t) width), line ((size_t) width);
        for (int x = 0; x < width; ++x)
        {
            // Columns 9 to 17 are clear, then 36 to 44, and so on. These runs start off a multiple
            // of eight, so one wide step can hold both clear and covered pixels.
            const auto clear = (x / 9) % 3 == 1;
            const auto alpha = clear ? 0u : (std::uint32_t) random.nextInt (256);
            // In a premultiplied pixel no channel exceeds its alpha, hence the bound of alpha + 1,
            // which nextInt excludes.
            const auto channel = [&] { return alpha == 0 ? 0u : (std::uint32_t) random.nextInt ((int) alpha + 1); };
            over[(size_t) x] = (alpha << 24) | (channel() << 16) | (channel() << 8) | channel();
            line[(size_t) x] = (std::uint32_t) random.nextInt (0x1000000) | 0x00c0c0c0u;
        }

        // The kernels work in place, so each gets a copy and the original row stays for telling
        // which pixels changed.
        auto four = line, eight = line;
        stage::compositeFour (four.data(), over.data(), width);
        if (! stage::compositeEight (eight.data(), over.data(), width))
            GTEST_SKIP() << "this build has no eight-lane laying";

        // The top bytes of the opaque rows mean nothing.
        int changed = 0, clearChanged = 0, wrong = 0;
        for (size_t x = 0; x < (size_t) width; ++x)
        {
            const auto a = four[x] & 0xffffffu, b = eight[x] & 0xffffffu;
            wrong += a == b ? 0 : 1;
            changed += a != line[x] ? 1 : 0;
            clearChanged += over[x] == 0 && a != line[x] ? 1 : 0;
        }
        EXPECT_EQ (wrong, 0) << "width " << width;
        EXPECT_EQ (clearChanged, 0) << "width " << width;
        // The layer was laid: most of the pixels under it changed.
        EXPECT_GT (changed, width / 3) << "width " << width;
    }
}

TEST (StageRender, EightLaneGlassLightMatchesFourLane)
{
#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__GNUC__) || defined(__clang__))
    if (! __builtin_cpu_supports ("avx2"))
        GTEST_SKIP() << "this processor has no AVX2";
#endif
    juce::Random random (59);
    for (const auto width : { 1, 9, 15, 77, 634 })
        for (const auto alpha : { 1u, 40u, 128u, 255u })
        {
            std::vector<std::uint32_t> line ((size_t) width);
            for (auto& pixel : line)
                pixel = (std::uint32_t) random.nextInt (0x1000000);

            // The light is a premultiplied white laid over the row.
            auto four = line, eight = line, laid = line;
            // The product repeats alpha in all four bytes, so 40 becomes 0x28282828, and even 255
            // stays within 32 bits.
            const std::vector<std::uint32_t> white ((size_t) width, alpha * 0x01010101u);
            stage::compositeFour (laid.data(), white.data(), width);
            stage::lightenFour (four.data(), width, alpha);
            if (! stage::lightenEight (eight.data(), width, alpha))
                GTEST_SKIP() << "this build has no eight-lane light";

            int wrong = 0;
            // A pixel can add two to the count, one per kernel. Zero therefore means that both
            // agree with the reference, and so with each other.
            for (size_t x = 0; x < (size_t) width; ++x)
                wrong += ((four[x] & 0xffffffu) == (laid[x] & 0xffffffu) ? 0 : 1)
                         + ((eight[x] & 0xffffffu) == (laid[x] & 0xffffffu) ? 0 : 1);
            EXPECT_EQ (wrong, 0) << "width " << width << ", alpha " << alpha;
        }
}
