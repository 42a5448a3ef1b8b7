/*
 * Checks the drawing helpers by the pixels they leave behind. The noise texture is examined in its
 * raw memory, while captions and plates are drawn onto transparent images and compared with
 * colours blended by hand. Small tolerances absorb the rounding of the blending. The drawing tests
 * run in the settings fixture, because the palette they draw with depends on the stored finish and
 * on whether the system is dark.
 */
#include "SettingsFixture.h"

#include "ui/look/DrawingKit.h"
#include "ui/look/Palette.h"

#include <set>

namespace
{
// The last argument clears the image, so an alpha of 0 later on means that nothing was drawn
// there.
juce::Image blank (int w, int h) { return { juce::Image::ARGB, w, h, true }; }

/** Largest colour distance between two colours, counting alpha. */
int distance (juce::Colour a, juce::Colour b)
{
    // Takes the largest difference and not the sum, so a tolerance of 2 allows each channel to be
    // off by 2.
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
}

/** Pixels whose colour is within the tolerance of the wanted one. */
int countNear (const juce::Image& image, juce::Colour wanted, int tolerance)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += distance (image.getPixelAt (x, y), wanted) <= tolerance ? 1 : 0;
    return n;
}
} // namespace

TEST (Grain, TextureIsFixedSizeSparseNoiseOfWhiteAndBlack)
{
    const auto& grain = wender::grainTexture();
    ASSERT_EQ (grain.getWidth(), 132);
    ASSERT_EQ (grain.getHeight(), 132);

    int white = 0, black = 0, maxAlpha = 0;
    std::set<juce::uint32> distinct;
    const juce::Image::BitmapData pixels (grain, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < 132; ++y)
    {
        for (int x = 0; x < 132; ++x)
        {
            // Read from memory as it is stored, because getPixelAt would undo the
            // premultiplication that the test below relies on. The cast holds only for an image in
            // ARGB format.
            const auto p = *reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            maxAlpha = juce::jmax (maxAlpha, (int) p.getAlpha());
            distinct.insert (p.getNativeARGB());

            // Premultiplied: white carries its alpha in every channel, black carries none.
            if (p.getRed() == p.getAlpha() && p.getGreen() == p.getAlpha() && p.getBlue() == p.getAlpha()
                && p.getAlpha() > 0)
                ++white;
            else if (p.getRed() == 0 && p.getGreen() == 0 && p.getBlue() == 0)
                ++black;
        }
    }

    // Fully transparent pixels fail the white test's alpha check and count as black. The sum thus
    // covers the whole texture unless some pixel is grey or coloured.
    EXPECT_EQ (white + black, 132 * 132);
    EXPECT_LE (maxAlpha, 191);
    EXPECT_GE (maxAlpha, 185);
    EXPECT_NEAR ((double) white / (132.0 * 132.0), 0.5, 0.03);
    // With alphas up to 191 there can be 191 whites and 192 blacks, the transparent one included,
    // so at most 383 values. Over 300 means that nearly all strengths occur.
    EXPECT_GT (distinct.size(), 300u);
}

using DrawingKit = SettingsFixture;

TEST_F (DrawingKit, CaptionOpacityFollowsItsLevel)
{
    const auto finish = wender::Finish::shared();
    finish->setMode (wender::FinishMode::light);
    const auto ink = wender::paletteFor (false).ink();

    struct Case
    {
        float level;
        juce::uint8 alpha;
    };
    // The rows fit an opacity of level + 0.22, held between 0 and 1: 0.28 gives 0.5, which is
    // 0x80, while 1.5 stays opaque and -1 stays invisible.
    const Case cases[] = { { 0.78f, 0xff }, { 1.5f, 0xff }, { 0.28f, 0x80 }, { -0.22f, 0 }, { -1.0f, 0 } };

    for (const auto& c : cases)
    {
        auto image = blank (200, 60);
        {
            juce::Graphics g (image);
            wender::drawCaption (g, "HM", { 0.0f, 0.0f, 200.0f, 60.0f }, 40.0f, c.level, juce::Justification::centred);
        }

        // Inside the glyphs the ink at the level's alpha lies over the white emboss.
        const auto inside = juce::Colour (0xb2ffffff).overlaidWith (ink.withAlpha (c.alpha));
        // Asks for a number of matching pixels and not for exact places, since the edges of the
        // glyphs are antialiased and only their insides reach the full blend.
        if (c.alpha > 0)
            EXPECT_GE (countNear (image, inside, 2), 40) << "level " << c.level;
        else
        {
            // Faded out entirely: not even the emboss remains.
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
        }
    }
}

TEST_F (DrawingKit, LitPressedPlateGlowsRedAndDarkensItsFill)
{
    // Held to the end so that both renders draw with the same shared settings.
    const auto finish = wender::Finish::shared();
    const auto& p = wender::palette();

    // The pill spans x 20 to 80 and y 20 to 44, so (50, 34) lies in its fill and (50, 16) above
    // its top edge.
    juce::Path pill;
    pill.addRoundedRectangle (20.0f, 20.0f, 60.0f, 24.0f, 12.0f);

    const auto render = [&] (bool lit, bool pressed) {
        auto image = blank (100, 64);
        juce::Graphics g (image);
        wender::drawPlate (g, pill, lit, pressed);
        return image;
    };

    const auto litPressed = render (true, true);
    const auto unlit = render (false, false);

    // Centre of the fill: red under the pressed shade.
    const auto expected = p.red.overlaidWith (p.shade().withAlpha ((juce::uint8) 0x59));
    EXPECT_LE (distance (litPressed.getPixelAt (50, 34), expected), 2);
    // The unlit fill is translucent: its own drop shadow shows through it.
    const auto unlitFill =
        p.shade().withAlpha ((juce::uint8) 0x73).overlaidWith (p.brown.withAlpha ((juce::uint8) 0x8c));
    EXPECT_LE (distance (unlit.getPixelAt (50, 34), unlitFill), 3);

    // Four pixels above the plate only the glow reaches.
    const auto glow = litPressed.getPixelAt (50, 16);
    EXPECT_GT (glow.getAlpha(), 0);
    // Red well ahead of blue shows that the light is the red glow and not a grey shadow.
    EXPECT_GT (glow.getRed(), glow.getBlue() + 60);
    EXPECT_EQ (unlit.getPixelAt (50, 16).getAlpha(), 0);
}

TEST_F (DrawingKit, FollowingTheSystemPicksTheDarkPaletteWithoutAClick)
{
    const auto finish = wender::Finish::shared();
    EXPECT_FALSE (wender::palette().dark);

    // The fixture's stand for the system setting. No change message is delivered in between, so
    // the palette has to ask again on each call.
    systemDark = true;
    EXPECT_TRUE (wender::palette().dark);
    // The dark palette's paper is the brown of the light one.
    EXPECT_EQ (wender::palette().paper(), wender::paletteFor (false).brown);
}
