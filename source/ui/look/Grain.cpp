/*
 * Generates one tile of black and white noise on first use and repeats it as a translucent fill
 * over whatever has been painted before.
 */
#include "Grain.h"

#include <cstdint>

namespace wender
{
namespace
{
juce::Image makeGrain()
{
    constexpr int size = 132;
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    // A zero state would stay zero through the shifts and xors, so the seed must not be zero.
    std::uint64_t x = 0x9e3779b97f4a7c15ull;

    for (int row = 0; row < size; ++row)
    {
        for (int column = 0; column < size; ++column)
        {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;

            const auto t = (double) ((x >> 33) & 0xffff) / 65535.0;
            const auto d = (t - 0.5) * 0.75 + 0.5;
            // Alpha grows with the distance from the middle: t = 1 gives d = 0.875 and white at
            // alpha 191, t = 0 gives black at 191.
            const auto a = (juce::uint8) juce::roundToInt (std::abs (d - 0.5) * 2.0 * 255.0);
            const auto level = d > 0.5 ? a : (juce::uint8) 0; // premultiplied white or black

            auto* p = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (column, row));
            p->setARGB (a, level, level, level);
        }
    }

    return image;
}
} // namespace

const juce::Image& grainTexture()
{
    static const juce::Image texture = makeGrain();
    return texture;
}

void drawGrain (juce::Graphics& g, juce::Rectangle<float> area, float opacity)
{
    const juce::Graphics::ScopedSaveState state (g);
    // The tile is anchored at the origin, not at the area, so adjoining areas share one unbroken
    // pattern.
    g.setTiledImageFill (grainTexture(), 0, 0, opacity);
    g.fillRect (area);
}

} // namespace wender
