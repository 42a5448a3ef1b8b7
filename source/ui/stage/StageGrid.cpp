/*
 * Paints the stage's still backdrop: a ruled line for each chosen value of the current mode with
 * its label to the left, a left-right ruler under the plot, and a caption in the top left corner.
 * The model gives the mode, the plot's size and the height of each value, so the lines follow its
 * axis. Each dark plate is filled before the text and ticks that lie on it, as later drawing
 * covers earlier. Nothing is kept between calls, but g is left with the last colour and font set.
 */
#include "StageGrid.h"

#include "ui/look/Fonts.h"
#include "ui/look/ValueTexts.h"

#include <cmath>

namespace wender::ui
{

void paintStageGrid (juce::Graphics& g, const StageModel& model, const juce::String& text)
{
    constexpr float X = 8.0f, Y = 6.0f;
    constexpr auto left = StageModel::left, top = StageModel::top;
    const auto m = model.getValues().mode;
    const auto pw = model.plotWidth(), ph = model.plotHeight();
    const auto axis = StageModel::axisFor (m);
    const juce::Colour plate (0x6b0b0503);

    g.setColour (plate);
    g.fillRoundedRectangle ({ X, 28.0f, left - X - 6.0f, ph + 24.0f }, 8.0f);
    g.setFont (monoFont (9.0f));

    // The casts cut towards zero, so bounds of -7.5 and 7.5 would visit -7 to 7, staying within
    // the axis.
    for (int v = (int) axis.low; v <= (int) axis.high; ++v)
    {
        const auto a = std::abs (v);
        bool shown = false, labelled = false;
        juce::String label;

        if (m == midiMode)
        {
            // Every third value gets a line and every sixth a label too: 3 is a bare line, 6 reads
            // "+6 dB".
            shown = v % 3 == 0;
            labelled = v % 6 == 0;
            label = (v > 0 ? "+" : "") + juce::String (v) + " dB";
        }
        else if (m == fixedMode)
        {
            shown = labelled = v == 0 || a == 3 || a == 4 || a == 7 || a == 12;
            label = intervalText (v, fixedMode);
        }
        else
        {
            shown = labelled = v == 0 || a == 2 || a == 4 || a == 7;
            label = intervalText (v, m);
        }

        if (! shown)
            continue;

        const auto y = model.valueY ((float) v, axis);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (v == 0 ? 0x6b : 0x33)));
        g.fillRect (juce::Rectangle<float> (left, y - 0.5f, pw, v == 0 ? 1.2f : 0.8f));

        // Labels closer than their own height would print over each other (Fixed mode's
        // thirds at this size): the one nearer the lead gives way.
        if (labelled && m == fixedMode && (a == 3 || a == 4) && ph / (axis.high - axis.low) < 12.0f)
            labelled = a == 4;

        // A row that gave up its label keeps its line, drawn above.
        if (labelled)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (v == 0 ? 0xff : 0xcc)));
            // The text ends at left - 12, six units inside the plate's right edge.
            g.drawText (label, juce::Rectangle<float> (X, y - 6.0f, left - X - 12.0f, 12.0f),
                        juce::Justification::centredRight, false);
        }
    }

    const auto yr = top + ph + 12.0f;
    g.setColour (plate);
    g.fillRoundedRectangle ({ 72.0f, yr - 7.0f, pw + 28.0f, 24.0f }, 8.0f);
    g.setColour (juce::Colour (0x66ffffff));
    g.fillRect (juce::Rectangle<float> (left, yr, pw, 0.8f));
    g.setFont (monoFont (7.5f));

    for (int j = 0; j <= 20; ++j)
    {
        const auto x = left + (float) j * pw / 20.0f;
        const auto major = j % 5 == 0;
        g.setColour (juce::Colour (major ? 0xbfffffffu : 0x59ffffffu));
        g.fillRect (major ? juce::Rectangle<float> (x - 0.4f, yr - 4.0f, 0.8f, 8.0f)
                          : juce::Rectangle<float> (x - 0.4f, yr - 2.0f, 0.8f, 4.0f));
        if (major)
        {
            // The distance from the middle in percent, its sign dropped for the letter: j = 5
            // gives L50, j = 15 gives R50.
            const auto label = j == 10 ? juce::String ("C")
                                       : juce::String (j < 10 ? "L" : "R") + juce::String (std::abs (100 - 10 * j));
            g.drawText (label, juce::Rectangle<float> (x - 16.0f, yr + 4.0f, 32.0f, 10.0f),
                        juce::Justification::centred, false);
        }
    }

    const auto font = captionFont (7.5f);
    const auto tw = textWidth (font, text);
    const juce::Rectangle<float> box (X + 2.0f, Y + 2.0f, tw + 18.0f, 16.0f);
    g.setColour (juce::Colour (0x8c0b0503));
    g.fillRoundedRectangle (box, 8.0f);
    g.setColour (juce::Colour (0xebffffff));
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, false);
}

} // namespace wender::ui
