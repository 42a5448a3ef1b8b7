/*
 * Turns a factory preset's stored parameter values into a small picture of its four voices.
 * drawVoiceMap() builds a VoiceMapModel from the preset index, then asks it for the position of
 * each present voice. Pan sets a dot's place across and interval its height, except in midiMode,
 * where the voices sit at fixed heights. Drawing and positioning share plotArea(), so the dots
 * line up with the centre line.
 */
#include "VoiceMap.h"

#include "ParameterIds.h"
#include "presets/FactoryPresets.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"
#include "ui/look/ValueTexts.h"

namespace wender::ui
{
namespace
{
juce::Rectangle<float> plotArea (juce::Rectangle<float> r)
{
    // Insets 14 at each side, 13 above and 9 below: a 100 by 60 map leaves a plot of 72 by 38. The
    // sizes stop at zero for tiny maps.
    return { r.getX() + 14.0f, r.getY() + 13.0f, juce::jmax (0.0f, r.getWidth() - 28.0f),
             juce::jmax (0.0f, r.getHeight() - 22.0f) };
}
} // namespace

VoiceMapModel VoiceMapModel::of (int presetIndex)
{
    VoiceMapModel m;
    // An index outside the table returns the defaults, with no voice present, so the map is drawn
    // with just the lead's dot and line and the default mode's name.
    if (presetIndex < 0 || presetIndex >= (int) factoryPresets.size())
        return m;

    for (const auto& pair : factoryPresets[(size_t) presetIndex].values)
    {
        if (pair.id == ids::harmMode)
        {
            m.mode = (int) pair.value;
            continue;
        }

        for (int v = 0; v < 4; ++v)
        {
            // Ids number the voices from 1 and the arrays from 0: "v2_" fills index 1. Pairs
            // matching no prefix or handled suffix are ignored.
            const auto prefix = "v" + juce::String (v + 1) + "_";
            if (! pair.id.startsWith (prefix))
                continue;

            const auto suffix = pair.id.substring (prefix.length());
            if (suffix == ids::voiceSuffixes[vpOn])
                m.present[v] = pair.value > 0.5f;
            else if (suffix == ids::voiceSuffixes[vpInterval])
                m.interval[v] = pair.value;
            else if (suffix == ids::voiceSuffixes[vpPan])
                m.pan[v] = pair.value;
        }
    }
    return m;
}

juce::Point<float> VoiceMapModel::voicePosition (int voice, juce::Rectangle<float> mapArea) const
{
    const auto plot = plotArea (mapArea);
    // Maps pan -1..1 to the plot's left and right edges, so 0.5 lands three quarters across. Pan
    // isn't limited here.
    const auto x = plot.getX() + (pan[voice] + 1.0f) * 0.5f * plot.getWidth();

    if (mode == midiMode)
        return { x, plot.getY() + (0.15f + 0.7f * (float) voice / 3.0f) * plot.getHeight() };

    // Larger intervals stop at the edge. In fixedMode 6 gives a reach of 0.5, a quarter of the
    // plot's height above the centre; y grows downwards, hence the subtraction.
    const auto reach = juce::jlimit (-1.0f, 1.0f, interval[voice] / intervalScale());
    return { x, plot.getCentreY() - reach * plot.getHeight() * 0.5f };
}

void drawVoiceMap (juce::Graphics& g, juce::Rectangle<float> r, int presetIndex, bool highlighted)
{
    const auto& pal = palette();

    g.setColour (pal.well());
    g.fillRoundedRectangle (r, 8.0f);
    g.setColour (highlighted ? pal.red.withAlpha ((juce::uint8) 0x99) : pal.shade());
    g.drawRoundedRectangle (r, 8.0f, 1.0f);

    const auto model = VoiceMapModel::of (presetIndex);
    const auto plot = plotArea (r);
    const auto centre = plot.getCentre();

    g.setColour (pal.cream.withAlpha ((juce::uint8) 0x1f));
    g.fillRect (juce::Rectangle<float> (plot.getX(), centre.y, plot.getWidth(), 1.0f));
    g.setColour (pal.cream.withAlpha ((juce::uint8) 0xe6));
    g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (centre));

    for (int i = 0; i < 4; ++i)
    {
        if (! model.present[i])
            continue;

        // Takes the whole map r, not plot, because voicePosition() applies the inset itself.
        const auto p = model.voicePosition (i, r);
        const auto colour = voiceColours[(size_t) i];

        // The radial gradient reaches zero alpha 9 from the dot's centre, the radius of the
        // ellipse it fills, so the glow has no visible rim.
        juce::ColourGradient glow (colour.withAlpha ((juce::uint8) 0x73), p, colour.withAlpha ((juce::uint8) 0),
                                   p.translated (9.0f, 0.0f), true);
        g.setGradientFill (glow);
        g.fillEllipse (juce::Rectangle<float> (18.0f, 18.0f).withCentre (p));

        g.setColour (colour.interpolatedWith (juce::Colours::white, 0.2f));
        g.fillEllipse (juce::Rectangle<float> (8.4f, 8.4f).withCentre (p));

        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x99));
        g.fillEllipse (p.x - 2.2f, p.y - 2.8f, 2.2f, 2.2f);
    }

    const auto modeName =
        juce::isPositiveAndBelow (model.mode, modeNames.size()) ? modeNames[model.mode].toUpperCase() : juce::String();
    g.setColour (pal.cream.withAlpha ((juce::uint8) 0x80));
    g.setFont (captionFont (6.5f));
    g.drawText (modeName, r.reduced (8.0f, 5.0f), juce::Justification::topLeft, false);
}

} // namespace wender::ui
