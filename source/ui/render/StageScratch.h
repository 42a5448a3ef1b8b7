#pragma once

#include "FieldShading.h"
#include "StageRender.h"

#include <cstdint>
#include <vector>

// The renderers' working buffers, shared by the light field, the drop and the Scratch that
// keeps them between frames.

namespace wender::ui::stage
{
/** The light field's grids, kept between paints by the view that draws. */
struct FieldScratch
{
    std::vector<float> height;
    // Each glow's Gaussian as a column factor and a row factor, zero out of its reach,
    // with its colour weighted by its strength.
    struct Glow
    {
        std::vector<float> across, down;
        float weight = 0.0f, red = 0.0f, green = 0.0f, blue = 0.0f;
    };
    std::vector<Glow> glows;
    size_t glowCount = 0;
    std::vector<GlowFactors> factors;
    std::vector<float> colSin[3], colCos[3], rowSin[3], rowCos[3];
    std::vector<float> qx, ring, decay, spread;
    // The shaded half-resolution field as 0x00rrggbb pixels.
    std::vector<std::uint32_t> shaded;
    // Per output column: the field column to its left and the weight of the one after it,
    // as a float and in 256ths.
    std::vector<int> column;
    std::vector<float> columnWeight;
    std::vector<std::uint16_t> columnWeight256;
    // Two field rows enlarged across, by row parity, and which rows they are: four 16-bit
    // lanes per pixel (blue, green, red, zero), sixteen times the channel's byte value.
    std::vector<std::uint16_t> wide[2];
    int wideRow[2] = { -1, -1 };
    std::vector<std::uint32_t> line;
};

struct DropScratch
{
    std::vector<float> field, height, dx2;
    std::vector<std::uint32_t> line;
};

struct Scratch::Field : FieldScratch
{};
struct Scratch::Drop : DropScratch
{};
} // namespace wender::ui::stage
