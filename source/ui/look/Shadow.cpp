#include "Shadow.h"
#include "ImageStamps.h"

#include <utility>

namespace wender
{
namespace
{
// One pass of a three-tap average along a line of a single-channel image, as
// juce::DropShadow blurs its mask.
void blurTriplets (juce::uint8* d, int count, int step) noexcept
{
    juce::uint32 last = d[0];
    d[0] = (juce::uint8) ((d[0] + d[step] + 1) / 3);
    d += step;

    for (int n = count - 2; n > 0; --n)
    {
        const juce::uint32 current = d[0];
        d[0] = (juce::uint8) ((last + d[0] + d[step] + 1) / 3);
        d += step;
        last = current;
    }

    d[0] = (juce::uint8) ((last + d[0] + 1) / 3);
}

void blurMask (juce::Image& mask, int radius)
{
    const juce::Image::BitmapData bits (mask, juce::Image::BitmapData::readWrite);
    const auto passes = 2 * radius;

    for (int y = 0; y < bits.height; ++y)
        for (int i = 0; i < passes; ++i)
            blurTriplets (bits.getLinePointer (y), bits.width, bits.pixelStride);

    for (int x = 0; x < bits.width; ++x)
        for (int i = 0; i < passes; ++i)
            blurTriplets (bits.getPixelPointer (x, 0), bits.height, bits.lineStride);
}

/** What a shadow's pixels depend on: the path's shape and its place within a whole
    pixel, the radius, the offset and the colour. */
juce::uint64 shadowKey (const juce::Path& path, juce::Point<int> origin, const juce::DropShadow& shadow)
{
    auto h = ImageStamps::mix (ImageStamps::emptyKey, (juce::uint32) 0x5ad0);

    for (juce::Path::Iterator i (path); i.next();)
    {
        h = ImageStamps::mix (h, (juce::uint32) i.elementType);
        for (auto [x, y] : { std::pair (i.x1, i.y1), std::pair (i.x2, i.y2), std::pair (i.x3, i.y3) })
        {
            h = ImageStamps::mix (h, x - (float) origin.x);
            h = ImageStamps::mix (h, y - (float) origin.y);
        }
    }
    h = ImageStamps::mix (h, path.isUsingNonZeroWinding() ? 1u : 0u);
    h = ImageStamps::mix (h, (juce::uint32) shadow.radius);
    h = ImageStamps::mix (h, (juce::uint32) shadow.offset.x);
    h = ImageStamps::mix (h, (juce::uint32) shadow.offset.y);
    return ImageStamps::mix (h, shadow.colour.getARGB());
}

juce::Image makeShadow (const juce::Path& path, const juce::DropShadow& shadow, juce::Rectangle<int> area)
{
    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics mg (mask);
        mg.setColour (juce::Colours::white);
        mg.fillPath (path, juce::AffineTransform::translation ((float) (shadow.offset.x - area.getX()),
                                                               (float) (shadow.offset.y - area.getY())));
    }
    blurMask (mask, shadow.radius);

    // Colour the mask first: JUCE turns a mask drawn under a scaling transform into an
    // edge table pixel by pixel, which costs milliseconds; a coloured image is resampled
    // straight into place.
    juce::Image coloured (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    {
        const juce::Image::BitmapData from (mask, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to (coloured, juce::Image::BitmapData::writeOnly);
        const auto colour = shadow.colour.getPixelARGB();

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                if (const auto level = *from.getPixelPointer (x, y))
                {
                    auto pixel = colour;
                    pixel.multiplyAlpha (level);
                    *reinterpret_cast<juce::PixelARGB*> (to.getPixelPointer (x, y)) = pixel;
                }
    }
    return coloured;
}
} // namespace

void drawShadow (juce::Graphics& g, const juce::Path& path, const juce::DropShadow& shadow)
{
    const auto container = path.getBounds().getSmallestIntegerContainer();
    const auto whole = (container + shadow.offset).expanded (shadow.radius + 1);
    const auto area = whole.getIntersection (g.getClipBounds().expanded (shadow.radius + 1));

    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return;

    // Made whole (not cut to the clip) and kept, so the same shape drawn again anywhere
    // is one copy.
    const auto stamps = ImageStamps::shared();
    const auto key = shadowKey (path, container.getPosition(), shadow);
    auto stamp = stamps->find (key);
    if (stamp.isNull())
    {
        stamp = makeShadow (path, shadow, whole);
        stamps->add (key, stamp);
    }

    // Images take the opacity of the current colour; after the shadow the colour is the
    // shadow's, as juce::DropShadow leaves it.
    g.setOpacity (1.0f);
    g.drawImageAt (stamp, whole.getX(), whole.getY());
    g.setColour (shadow.colour);
}

} // namespace wender
