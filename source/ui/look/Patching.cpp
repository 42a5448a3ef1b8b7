/*
 * Draws hexagonal jacks and hanging cables by stacking flat and gradient shapes from back to
 * front. A jack is a shadow, a metal nut, a ring and a hole; a cable is one curve stroked four
 * times and then capped by two plugs. The sizes are fixed and fit together: a plug is as wide as a
 * jack's ring, so a cable ending at the jack's centre covers it.
 */
#include "Patching.h"
#include "Engraving.h"
#include "Shadow.h"

#include <cmath>

namespace wender
{

void drawJack (juce::Graphics& g, juce::Point<float> centre, const juce::String& label)
{
    const auto cx = centre.x, cy = centre.y;
    // Half the height of a regular hexagon with a corner radius of 7.5, about 6.5, so that all six
    // sides are equally long.
    const auto k = 7.5f * std::sin (juce::MathConstants<float>::pi / 3.0f);

    juce::Path hex;
    hex.startNewSubPath (cx + 3.75f, cy - k);
    hex.lineTo (cx + 7.5f, cy);
    hex.lineTo (cx + 3.75f, cy + k);
    hex.lineTo (cx - 3.75f, cy + k);
    hex.lineTo (cx - 7.5f, cy);
    hex.lineTo (cx - 3.75f, cy - k);
    hex.closeSubPath();

    drawShadow (g, hex, juce::DropShadow (juce::Colour (0x99000000), 2, { 0, 1 }));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffdbdbdb), cx - 6.0f, cy - 6.0f, juce::Colour (0xff6b6b6b),
                                             cx + 6.0f, cy + 6.0f, false));
    g.fillPath (hex);
    g.setColour (juce::Colour (0x66000000));
    g.strokePath (hex, juce::PathStrokeType (0.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (juce::Colour (0xff999999));
    g.fillEllipse (cx - 4.5f, cy - 4.5f, 9.0f, 9.0f);
    g.setColour (juce::Colour (0xff050405));
    g.fillEllipse (cx - 2.5f, cy - 2.5f, 5.0f, 5.0f);

    // The caption box ends at cx - 11, 3.5 pixels short of the hexagon's left corner.
    if (label.isNotEmpty())
        drawCaption (g, label, { cx - 41.0f, cy - 5.0f, 30.0f, 10.0f }, 6.5f, 0.7f, juce::Justification::centredRight);
}

void drawCable (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float sag, juce::Colour colour)
{
    juce::Path cable;
    cable.startNewSubPath (from);
    // Both control points hang 1.25 * sag below their ends, and the middle of the curve drops by
    // three quarters of that: with level ends and a sag of 40 it hangs 37.5 lower.
    cable.cubicTo (from.x + 0.1f * (to.x - from.x), from.y + 1.25f * sag, to.x + 0.1f * (from.x - to.x),
                   to.y + 1.25f * sag, to.x, to.y);

    const auto strokeOf = [] (float thickness) {
        return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    };

    g.setColour (juce::Colour (0x59000000));
    g.strokePath (cable, strokeOf (5.5f), juce::AffineTransform::translation (-2.5f, 4.0f));
    g.setColour (colour.darker (0.55f));
    g.strokePath (cable, strokeOf (4.6f));
    g.setColour (colour);
    // Narrower than the dark stroke beneath, which leaves 0.7 pixels of edge on each side.
    g.strokePath (cable, strokeOf (3.2f));
    g.setColour (juce::Colour (0x73ffffff));
    g.strokePath (cable, strokeOf (0.9f), juce::AffineTransform::translation (0.6f, -1.0f));

    for (auto end : { from, to })
    {
        const auto q = end - juce::Point<float> (4.5f, 4.5f);

        g.setColour (juce::Colour (0x73000000));
        g.fillEllipse (q.x - 2.0f, q.y + 2.0f, 10.0f, 10.0f);

        g.setGradientFill (juce::ColourGradient (colour.brighter (0.25f), q, colour.darker (0.6f),
                                                 q + juce::Point<float> (9.0f, 9.0f), false));
        g.fillEllipse (q.x, q.y, 9.0f, 9.0f);

        g.setColour (juce::Colour (0x80ffffff));
        g.fillEllipse (q.x + 2.45f, q.y + 2.45f, 2.5f, 2.5f);

        g.setColour (colour.darker (0.8f).withAlpha ((juce::uint8) 0xcc));
        g.drawEllipse (q.x, q.y, 9.0f, 9.0f, 0.7f);
    }
}

} // namespace wender
