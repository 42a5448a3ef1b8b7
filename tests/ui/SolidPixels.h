#pragma once

#include <juce_graphics/juce_graphics.h>

/** Counts the pixels of a view's picture at a display scale that lie wholly inside the
    area it calls solid, and how many of those are not opaque. */
struct SolidPixels
{
    SolidPixels (const juce::Image& image, const juce::RectangleList<int>& solid, float scale)
    {
        for (const auto& r : solid)
        {
            const auto f = r.toFloat() * scale;
            const auto pixels = juce::Rectangle<int>::leftTopRightBottom (
                (int) std::ceil (f.getX()), (int) std::ceil (f.getY()), (int) std::floor (f.getRight()),
                (int) std::floor (f.getBottom()));
            for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
                for (int x = pixels.getX(); x < pixels.getRight(); ++x, ++seen)
                    if (image.getPixelAt (x, y).getAlpha() != 255)
                        ++clear;
        }
    }

    int seen = 0, clear = 0;
};
