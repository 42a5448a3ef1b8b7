/*
 * Checks the logo and mark images by counting pixels of given colours, and checks how long the
 * shared holder of those images lives. Expected colours come from the light palette for both
 * finishes, since the finish only swaps which of brown and cream is the ink. The shared instance
 * is held throughout the image test, while the lifetime test lets its holders go one by one.
 */
#include "ui/look/Logos.h"
#include "ui/look/Palette.h"

#include <gtest/gtest.h>

namespace
{
/** How many opaque pixels of an image are within a small distance of the colour. */
int opaqueNear (const juce::Image& image, juce::Colour colour)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // The channels are promoted to int before subtracting, so a negative difference
            // reaches abs intact. Half-transparent edge pixels are left out by the alpha test.
            n += (p.getAlpha() == 255 && std::abs (p.getRed() - colour.getRed()) <= 2
                  && std::abs (p.getGreen() - colour.getGreen()) <= 2 && std::abs (p.getBlue() - colour.getBlue()) <= 2)
                     ? 1
                     : 0;
        }
    return n;
}
} // namespace

TEST (Logos, FourImagesAtTheirSizesInTheFinishesInks)
{
    const auto logos = wender::Logos::shared();
    const auto& colours = wender::paletteFor (false);

    struct Case
    {
        const juce::Image& image;
        int w, h;
        juce::Colour ink, absent;
    };
    const Case cases[] = {
        { logos->logo (false), 672, 288, colours.brown, colours.cream },
        { logos->logo (true), 672, 288, colours.cream, colours.brown },
        { logos->mark (false), 109, 144, colours.brown, colours.cream },
        { logos->mark (true), 109, 144, colours.cream, colours.brown },
    };

    for (const auto& c : cases)
    {
        // Stops here on a null image, before any pixel is read.
        ASSERT_TRUE (c.image.isValid());
        EXPECT_EQ (c.image.getWidth(), c.w);
        EXPECT_EQ (c.image.getHeight(), c.h);
        EXPECT_TRUE (c.image.hasAlphaChannel());

        // Transparent ground, ink in the finish's colour, the two accents, and no trace of the other ink.
        EXPECT_EQ (c.image.getPixelAt (0, 0).getAlpha(), 0);
        EXPECT_EQ (c.image.getPixelAt (c.w - 1, c.h - 1).getAlpha(), 0);
        // The least areas scale with the image: over 3870 ink pixels for a 672 by 288 logo, over
        // 313 for a 109 by 144 mark.
        EXPECT_GT (opaqueNear (c.image, c.ink), c.w * c.h / 50);
        EXPECT_GT (opaqueNear (c.image, colours.yellow), c.w * c.h / 200);
        EXPECT_GT (opaqueNear (c.image, colours.red), c.w * c.h / 200);
        EXPECT_EQ (opaqueNear (c.image, c.absent), 0);
    }
}

TEST (Logos, HoldersShareOneInstanceUntilTheLastLetsGo)
{
    auto first = wender::Logos::shared();
    auto second = wender::Logos::shared();
    EXPECT_EQ (first.get(), second.get());

    // A weak pointer watches the instance without keeping it alive. The last check on it holds
    // only if nothing else in the process still has a share.
    std::weak_ptr<wender::Logos> watch = first;
    first.reset();
    EXPECT_FALSE (watch.expired());
    second.reset();
    EXPECT_TRUE (watch.expired());

    // With the old instance gone, asking again must produce a working new one.
    EXPECT_TRUE (wender::Logos::shared()->mark (false).isValid());
}
