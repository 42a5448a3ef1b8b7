/*
 * Maps formant frequencies onto a slanted vowel chart and turns the sung vowel into a readout. A
 * frequency pair becomes two fractions from 0 to 1, which the chart frame then bends into its
 * four-sided shape. Drawing is split by how often it changes: the outlines stay still, targets and
 * words change with the vowel, and the trail and formant figures follow the voice. Callers can
 * cache the first two kinds and redraw the last, which can also go straight into a PixelFrame.
 */
#include "VowelChart.h"

#include "Phosphor.h"
#include "engine/analysis/VowelClass.h"
#include "ui/look/Fonts.h"

namespace wender::ui
{

namespace
{
// The chart's targets are the engine's vowel classes, in the same order.
constexpr bool targetsMatchVowelClasses()
{
    // Names are compared by their first two characters only. The frequencies must be exactly
    // equal, so a value changed in one table has to be changed in the other.
    for (int i = 0; i < numVowels; ++i)
        if (vowelTargets[i].f1 != vowelReferences[i].f1 || vowelTargets[i].f2 != vowelReferences[i].f2
            || vowelTargets[i].name[0] != vowelReferences[i].name[0]
            || vowelTargets[i].name[1] != vowelReferences[i].name[1])
            return false;
    return true;
}
// The counts are compared first, so tables of unequal length fail here before the loop could index
// past the shorter one. Were the order to differ, a vowel index would light the wrong target.
static_assert (numVowelTargets == numVowels && targetsMatchVowelClasses());
} // namespace

const VowelTarget& vowelTarget (int index) noexcept
{
    // An index out of range gives the nearest end of the table: -1 yields the first target.
    return vowelTargets[juce::jlimit (0, numVowelTargets - 1, index)];
}

juce::Point<double> chartPosition (double f1, double f2) noexcept
{
    // F1 from 280 to 760 Hz becomes x and F2 from 850 to 2250 Hz becomes y, so 520 and 1550 Hz
    // give (0.5, 0.5). Frequencies beyond the range stick to the chart's edge.
    return { juce::jlimit (0.0, 1.0, (f1 - 280.0) / 480.0), juce::jlimit (0.0, 1.0, (f2 - 850.0) / 1400.0) };
}

juce::Point<float> ChartFrame::pointFor (float px, float py) const noexcept
{
    // The axes are crossed: px runs down the chart and py runs from the right edge (0) to the left
    // (1). The left edge moves in by 0.38 of the width towards the bottom. At (0.5, 0.5) the point
    // lies 0.595 of the width across and half the height down.
    return { ((1.0f - 0.38f * px) * (1.0f - py) + 0.38f * px) * width + x, px * height + y };
}

juce::Point<float> trailPoint (const ChartFrame& frame, std::pair<float, float> stored) noexcept
{
    // The trail stores its pairs the other way round: the second value runs down the chart, the
    // first across.
    return frame.pointFor (stored.second, stored.first);
}

float targetLevel (int index, const ChartState& state) noexcept
{
    // While silent every target has the dim level, whatever vowel is still set.
    return state.singing && index == state.vowel ? 1.0f : 0.45f;
}

namespace
{
void drawFrameAndGuides (juce::Graphics& g, const ChartFrame& f)
{
    juce::Path frame;
    frame.startNewSubPath (f.x, f.y);
    frame.lineTo (f.x + f.width, f.y);
    frame.lineTo (f.x + f.width, f.y + f.height);
    // This corner is where pointFor puts (1, 1); the 0.38 here and in the guides must match the
    // one there, or the dots leave the outline.
    frame.lineTo (f.x + 0.38f * f.width, f.y + f.height);
    frame.closeSubPath();
    phosphor::glowStroke (g, frame, 0.9f, 0.6f);

    juce::Path guides;
    for (auto t : { 0.33f, 0.66f })
    {
        // Each level guide starts on the slanted left edge, which at depth t has moved in by 0.38
        // t.
        guides.startNewSubPath (f.x + 0.38f * t * f.width, f.y + t * f.height);
        guides.lineTo (f.x + f.width, f.y + t * f.height);
    }
    // The line where py is 0.5: pointFor gives 0.5 of the width at the top and 0.62 * 0.5 + 0.38 =
    // 0.69 at the bottom.
    guides.startNewSubPath (f.x + 0.5f * f.width, f.y);
    guides.lineTo (f.x + 0.69f * f.width, f.y + f.height);
    phosphor::glowStroke (g, guides, 0.6f, 0.22f);
}

} // namespace

void drawChartTargets (juce::Graphics& g, const ChartFrame& f, const ChartState& state)
{
    g.setFont (monoFont (8.5f));

    for (int i = 0; i < numVowelTargets; ++i)
    {
        const auto& target = vowelTargets[i];
        const auto at = chartPosition (target.f1, target.f2).toFloat();
        const auto p = f.pointFor (at.x, at.y);
        const auto level = targetLevel (i, state);

        g.setColour (phosphor::amber.withAlpha (level));
        g.fillEllipse (juce::Rectangle<float> (3.5f, 3.5f).withCentre (p));

        // Symbols stand on the outer side of their dots: to the left in the high-F2 half,
        // otherwise to the right.
        const auto d = at.y > 0.5f ? -9.0f : 9.0f;
        phosphor::glowText (g, juce::String (juce::CharPointer_UTF8 (target.symbol)),
                            { p.x + d - 7.0f, p.y - 12.5f, 14.0f, 11.0f }, juce::Justification::centred, level);
    }
}

void drawChartTrail (juce::Graphics& g, const ChartFrame& f, const ChartState& state, PixelFrame* into)
{
    const auto dot = [&] (juce::Point<float> centre, float diameter, juce::Colour colour) {
        if (into != nullptr)
        {
            into->dot (g, centre, diameter, colour);
            return;
        }
        g.setColour (colour);
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
    };

    // The trail is read even while silent, so the state must always carry one. An empty trail
    // skips the loop, and with it the division by n.
    const auto& trail = *state.trail;
    const auto n = trail.size();
    // Every second point is drawn, later ones brighter: with ten points the alpha climbs from 0.05
    // to 0.45.
    for (size_t k = 0; k < n; k += 2)
        dot (trailPoint (f, trail[k]), 2.5f, phosphor::hot.withAlpha (0.5f * (float) (k + 1) / (float) n));

    // Silence hides only the current position; the trail above is still drawn.
    if (! state.singing)
        return;

    const auto p = f.pointFor (state.point.x, state.point.y);
    // The gradient reaches zero 14 units out, exactly the radius of the circle filled with it, so
    // the glow ends without a visible rim. The solid dot follows, to lie on top.
    g.setGradientFill (juce::ColourGradient (phosphor::amber.withAlpha ((juce::uint8) 0x99), p,
                                             phosphor::amber.withAlpha ((juce::uint8) 0), p.translated (14.0f, 0.0f),
                                             true));
    g.fillEllipse (juce::Rectangle<float> (28.0f, 28.0f).withCentre (p));
    dot (p, 7.0f, phosphor::hot);
}

void drawChartFrame (juce::Graphics& g, const ChartFrame& f)
{
    drawFrameAndGuides (g, f);

    g.setFont (captionFont (6.5f));
    const auto face = juce::Colour (0x80ffc56b);
    // High F2 lies to the left, so the front vowels' label goes there. The labels take up the 12
    // units below the chart.
    phosphor::fivePassLabel (g, "FRONT", { f.x, f.y + f.height + 2.0f, 60.0f, 10.0f }, juce::Justification::centredLeft,
                             0x1c, face);
    phosphor::fivePassLabel (g, "BACK", { f.x + f.width - 60.0f, f.y + f.height + 2.0f, 60.0f, 10.0f },
                             juce::Justification::centredRight, 0x1c, face);
}

// The targets may be cached as a layer of this size, so symbols moved further out need wider
// margins here.
juce::Rectangle<int> chartTargetsArea (const ChartFrame& f)
{
    // A symbol sits up to 16 units beside its dot and 12.5 above, with a unit of halo.
    return juce::Rectangle<float> (f.x, f.y, f.width, f.height).expanded (18.0f, 15.0f).getSmallestIntegerContainer();
}

namespace
{
/** The description in its row; one too long for the row ("CLOSE-MID BACK, ROUNDED" in
    the editor's narrow box) breaks between words onto a second line when the space
    below the row allows, rather than being cut off mid-word. */
void drawDescription (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> row, float spaceBelow)
{
    const auto font = captionFont (6.5f);
    const auto face = juce::Colour (0x99ffc56b);
    g.setFont (font);

    const auto words = juce::StringArray::fromTokens (text, " ", {});
    const auto lineHeight = font.getHeight() + 2.0f;
    juce::String first;
    int taken = 0;

    // Breaks only when the text is too wide, has more than one word and a whole second line fits
    // below.
    if (textWidth (font, text) > row.getWidth() && words.size() > 1 && spaceBelow >= lineHeight)
    {
        // Stops before the last word, so the second line is not left empty.
        while (taken < words.size() - 1)
        {
            const auto longer = first.isEmpty() ? words[taken] : first + " " + words[taken];
            // The first word is taken even when it is wider than the row, so once a break is
            // chosen at least one word moves to the first line. In a row with room for "CLOSE-MID
            // BACK," two words are taken and "ROUNDED" goes below.
            if (first.isNotEmpty() && textWidth (font, longer) > row.getWidth())
                break;
            first = longer;
            ++taken;
        }
    }

    // No break was made: the text stays on one line and loses what does not fit.
    if (taken == 0)
    {
        phosphor::fivePassLabel (g, text, row, juce::Justification::topLeft, 0x22, face);
        return;
    }

    phosphor::fivePassLabel (g, first, row, juce::Justification::topLeft, 0x22, face);
    // Everything from the first untaken word on; this line is not broken again.
    phosphor::fivePassLabel (g, words.joinIntoString (" ", taken), row.translated (0.0f, lineHeight),
                             juce::Justification::topLeft, 0x22, face);
}
} // namespace

Readout makeReadout (bool singing, int vowel, float shownF1, float shownF2)
{
    // The lookup clamps the index, so any vowel value is accepted here.
    const auto& target = vowelTarget (vowel);
    // Drops the fraction and pads to four digits, so 640.9 reads "0640" and the figures keep their
    // width as they change.
    const auto hertz = [] (float f) { return juce::String ((int) f).paddedLeft ('0', 4); };

    Readout r;
    r.name = singing ? juce::String (target.name).toUpperCase() : juce::String ("--");
    // The symbols hold characters beyond ASCII and need the UTF-8 wrapper; names and descriptions
    // go in without it and must stay plain ASCII.
    r.symbol = singing ? "/" + juce::String (juce::CharPointer_UTF8 (target.symbol)) + "/" : juce::String ("no signal");
    r.description = singing ? juce::String (target.description).toUpperCase() : juce::String ("SING INTO IT");
    r.f1 = "F1 " + hertz (shownF1);
    r.f2 = "F2 " + hertz (shownF2);
    r.nameLevel = singing ? 1.0f : 0.4f;
    r.symbolLevel = singing ? 0.9f : 0.4f;
    r.formantLevel = singing ? 0.85f : 0.35f;
    return r;
}

void drawReadoutBox (juce::Graphics& g, juce::Rectangle<float> box)
{
    juce::Path outline;
    outline.addRoundedRectangle (box, 8.0f);
    phosphor::glowStroke (g, outline, 0.7f, 0.35f);
}

namespace
{
/** Where the readout's lines sit in its inner area. */
struct ReadoutRows
{
    // Each row is cut from what the rows before it left, so the order decides which go short. An
    // inner height of 100 gives 45, 16 and 12 from the top and 14 from the bottom, with 13 left
    // for a second description line. At 40 the description gets 6 and the formants nothing.
    explicit ReadoutRows (juce::Rectangle<float> inner)
    {
        // Kept before the cuts, because inner shrinks with each one.
        const auto innerHeight = inner.getHeight();
        nameSize = juce::jmin (0.42f * innerHeight, 34.0f);
        name = inner.removeFromTop (0.45f * innerHeight);
        symbol = inner.removeFromTop (juce::jmin (inner.getHeight(), 16.0f));
        description = inner.removeFromTop (juce::jmin (inner.getHeight(), 12.0f));
        formants = inner.removeFromBottom (juce::jmin (inner.getHeight(), 14.0f));
        spaceBelowDescription = inner.getHeight();
    }

    juce::Rectangle<float> name, symbol, description, formants;
    float nameSize = 0.0f, spaceBelowDescription = 0.0f;
};
} // namespace

void drawReadoutWords (juce::Graphics& g, juce::Rectangle<float> inner, const Readout& r)
{
    const ReadoutRows rows (inner);
    g.setFont (boldFont (rows.nameSize));
    // Set on the bottom of its row, so the name stays close to the symbol whatever the row's
    // height.
    phosphor::glowText (g, r.name, rows.name, juce::Justification::bottomLeft, r.nameLevel);

    g.setFont (monoFont (11.0f));
    phosphor::glowText (g, r.symbol, rows.symbol, juce::Justification::centredLeft, r.symbolLevel);

    drawDescription (g, r.description, rows.description, rows.spaceBelowDescription);
}

void drawReadoutFormants (juce::Graphics& g, juce::Rectangle<float> inner, const Readout& r, PixelFrame* into)
{
    auto formants = ReadoutRows (inner).formants;
    g.setFont (monoFont (9.0f));
    // Takes the left half away, leaving formants as the right half for F2.
    const auto left = formants.removeFromLeft (formants.getWidth() / 2.0f);
    phosphor::glowText (g, r.f1, left, juce::Justification::centredLeft, r.formantLevel, into);
    phosphor::glowText (g, r.f2, formants, juce::Justification::centredLeft, r.formantLevel, into);
}

void drawReadout (juce::Graphics& g, juce::Rectangle<float> inner, const Readout& r)
{
    // Both parts work out their rows from the same inner area, so they line up here just as when
    // they are drawn separately.
    drawReadoutWords (g, inner, r);
    drawReadoutFormants (g, inner, r);
}

} // namespace wender::ui
