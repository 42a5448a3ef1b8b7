#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace wender::ui
{

/** Strokes a line with round joins and caps in several widths at once, each in its own
    colour and laid over the ones before, straight into premultiplied ARGB pixels.

    Stroking a path once per width builds, scans and fills a new outline every time; this
    measures each pixel's distance from the line once and lays every width from it. */
class GlowStroker
{
public:
    struct Pass
    {
        float width; // in the path's units
        juce::Colour colour;
    };
    static constexpr int numPasses = 3;
    using Passes = std::array<Pass, numPasses>;

    /** Strokes the path, mapped to pixels by toPixels, inside clip (in pixels). */
    void stroke (const juce::Image::BitmapData& pixels, juce::Rectangle<int> clip, const juce::Path& path,
                 const juce::AffineTransform& toPixels, const Passes& passes);

private:
    struct Segment
    {
        float x, y, dx, dy, inverseLengthSquared;
    };

    void measure (juce::Rectangle<int> area, float reach);
    void lay (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area, float reach, float scale,
              const Passes& passes) const;

    // Kept between strokes, so that they grow only once.
    std::vector<Segment> segments;
    std::vector<float> nearest;
    int stride = 0;
};

} // namespace wender::ui
