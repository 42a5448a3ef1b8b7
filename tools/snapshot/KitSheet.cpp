/*
 * Draws the kit's plates, panels, captions, glass, rims, jacks and cables in one picture, with
 * real buttons, a list and a badge on top. paint hands the still part to the layer cache, with
 * paintStatic as the routine that fills it: backdrop, header, then the two panels. The child
 * components follow, and paintOverChildren lays the cables last. Positions are fixed numbers, so
 * the rectangles below, the bounds in resized and the captions in the paint methods have to move
 * together.
 */
#include "KitSheet.h"

#include "ui/look/DrawingKit.h"
#include "ui/look/Fonts.h"
#include "ui/look/Logos.h"
#include "ui/look/Palette.h"

namespace wender::snapshot
{
namespace
{
const juce::Rectangle<float> header (16, 12, 728, 50);
const juce::Rectangle<float> logoArea (16, 17, 150, 40);
const juce::Rectangle<float> platesPanel (16, 84, 352, 380);
const juce::Rectangle<float> displayPanel (384, 84, 360, 380);
const juce::Rectangle<float> screen (400, 124, 328, 132);
const juce::Rectangle<float> readout (400, 276, 156, 34);
const juce::Rectangle<float> grainSwatch (572, 276, 156, 34);
const juce::Point<float> jackOut (478, 360), jackIn (478, 420), jackSide (690, 360), jackThru (690, 420);

// Half the shorter side as radius makes both ends full half circles: a 70 x 24 plate gets a radius
// of 12.
juce::Path pill (juce::Rectangle<float> r)
{
    juce::Path p;
    p.addRoundedRectangle (r, 0.5f * juce::jmin (r.getWidth(), r.getHeight()));
    return p;
}

juce::Path chip (juce::Rectangle<float> r)
{
    juce::Path p;
    p.addRoundedRectangle (r, 5.0f);
    return p;
}

// The text box comes from the shape's bounds, so pills and chips share this routine. A pressed
// plate has its text one unit lower, and an unlit one has it fainter.
void plateWithText (juce::Graphics& g, const juce::Path& shape, bool lit, bool pressed, const juce::String& text)
{
    drawPlate (g, shape, lit, pressed);
    const auto area = shape.getBounds().translated (0.0f, pressed ? 1.0f : 0.0f);
    g.setFont (captionFont (9.0f));
    g.setColour (palette().cream.withAlpha ((juce::uint8) (lit ? 0xff : 0xbf)));
    g.drawText (text.toUpperCase(), area, juce::Justification::centred, false);
}

void paintScreenContent (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& p = palette();
    g.setColour (p.well());
    g.fillRoundedRectangle (area, 6.0f);

    // A phosphor grid with a formant-like trace, to judge the glass over real content.
    const juce::Graphics::ScopedSaveState state (g);
    // The clip stops the grid and the trace two units short of the screen's edge. The saved state
    // above restores the full clip when the function returns.
    g.reduceClipRegion (area.reduced (2.0f).toNearestInt());
    g.setColour (p.cream.withAlpha ((juce::uint8) 0x14));

    for (float x = area.getX() + 20.0f; x < area.getRight(); x += 24.0f)
        g.drawVerticalLine ((int) x, area.getY(), area.getBottom());

    for (float y = area.getY() + 16.0f; y < area.getBottom(); y += 20.0f)
        g.drawHorizontalLine ((int) y, area.getX(), area.getRight());

    juce::Path trace;
    for (int i = 0; i <= 100; ++i)
    {
        const auto t = (float) i / 100.0f;
        const auto x = area.getX() + t * area.getWidth();
        // The first wave fades along the screen while the second grows, and both are zero at t =
        // 0, so the trace starts on the centre line. Together they stay within 34 + 10 = 44 units
        // of it, inside the 66 that half of the 132 high screen allows.
        const auto y =
            area.getCentreY() + 34.0f * std::sin (t * 9.0f) * std::exp (-2.0f * t) - 10.0f * std::sin (t * 23.0f) * t;
        i == 0 ? trace.startNewSubPath (x, y) : trace.lineTo (x, y);
    }

    // The wide, faint stroke goes first, so that the thin, solid one lies on top and seems to
    // glow.
    g.setColour (p.yellow.withAlpha ((juce::uint8) 0x40));
    g.strokePath (trace, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (p.yellow);
    g.strokePath (trace, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (p.red);
    g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f)
                       .withCentre ({ area.getX() + 0.62f * area.getWidth(), area.getY() + 40.0f }));

    g.setFont (monoFont (10.5f));
    g.setColour (p.cream.withAlpha ((juce::uint8) 0xb0));
    g.drawText ("F1 720  F2 1240  \"AH\"", area.reduced (10.0f, 8.0f), juce::Justification::bottomLeft, false);
}
} // namespace

KitSheet::KitSheet()
{
    prev.setName ("prev");
    next.setName ("next");
    // Ids count from 1 because a ComboBox keeps 0 for "nothing selected"; id 2 below is therefore
    // "Natural minor".
    scaleBox.addItemList ({ "Major", "Natural minor", "Dorian", "Mixolydian" }, 1);
    scaleBox.setSelectedId (2, juce::dontSendNotification);

    for (auto* child : std::initializer_list<juce::Component*> { &prev, &next, &scaleBox, &badge })
        addAndMakeVisible (child);
}

void KitSheet::resized()
{
    // The badge ends at x = 744, the header's right edge. The other three sit in the plates panel,
    // under the "Buttons and lists" caption that paintPlatesPanel draws at y = 374.
    badge.setBounds (704, 17, 40, 40);
    prev.setBounds (36, 392, 34, 30);
    next.setBounds (76, 392, 34, 30);
    scaleBox.setBounds (124, 394, 168, 26);
}

void KitSheet::paint (juce::Graphics& g)
{
    // The 1 or 0 tells the cache which finish the layer belongs to, as the static drawing takes
    // its colours from the palette.
    background.draw (g, getLocalBounds(), palette().dark ? 1 : 0, [this] (juce::Graphics& lg) { paintStatic (lg); });
}

void KitSheet::paintStatic (juce::Graphics& g)
{
    paintBackdrop (g, getLocalBounds().toFloat());

    paintHeader (g);
    paintPlatesPanel (g);
    paintDisplayPanel (g);
}

void KitSheet::paintHeader (juce::Graphics& g)
{
    const auto& p = palette();
    // Header: logo, stripes and the sheet's title, as the editor's header has them.
    const auto logos = Logos::shared();
    const auto& logo = logos->logo (p.dark);

    // An invalid image has no width or height to divide by, so the header then goes without a
    // logo.
    if (logo.isValid())
    {
        // The smaller ratio fits the logo into 150 x 40 without stretching it. A 600 x 200 image
        // gives min (0.25, 0.2) = 0.2 and is drawn 120 x 40, against the left edge and centred in
        // height.
        const auto s =
            juce::jmin (logoArea.getWidth() / (float) logo.getWidth(), logoArea.getHeight() / (float) logo.getHeight());
        const auto h = s * (float) logo.getHeight();
        // Images are drawn with the current opacity, which earlier drawing may have left below
        // full.
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (
            logo, juce::AffineTransform::scale (s).translated (logoArea.getX(), logoArea.getCentreY() - 0.5f * h));
    }

    // The stripes run from 166 + 14 = 180 to 380 - 130 = 250.
    const auto x0 = logoArea.getRight() + 14.0f, x1 = header.getCentreX() - 130.0f;
    const std::pair<juce::Colour, float> stripes[] = { { p.yellow, 32.0f }, { p.red, 36.5f }, { p.cream, 41.0f } };

    for (const auto& [colour, y] : stripes)
    {
        // Both ends use the same colour and only the alpha falls to zero, so a stripe fades out
        // without changing its hue.
        g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 0xe6), x0, y,
                                                 colour.withAlpha ((juce::uint8) 0), x1, y, false));
        g.fillRoundedRectangle ({ x0, y - 1.0f, x1 - x0, 2.0f }, 1.0f);
    }

    drawCaption (g, "Drawing kit", { 420, 22, 270, 14 }, 10.0f, 1.0f, juce::Justification::centredRight);
    drawCaption (g, p.dark ? "Dark finish" : "Light finish", { 420, 38, 270, 12 }, 8.0f, 0.45f,
                 juce::Justification::centredRight);
}

void KitSheet::paintPlatesPanel (juce::Graphics& g)
{
    const auto& p = palette();
    // Left panel: plates, chips, captions, embossed text and the stock widgets.
    drawPanel (g, platesPanel);
    drawCaption (g, "Plates", { 36, 100, 200, 12 }, 8.0f, 0.6f, juce::Justification::centredLeft);

    const struct
    {
        bool lit, pressed;
        const char* text;
    } plates[] = {
        { false, false, "unlit" }, { true, false, "lit" }, { true, true, "lit down" }, { false, true, "down" }
    };

    for (int i = 0; i < 4; ++i)
        plateWithText (g, pill ({ 36.0f + 80.0f * (float) i, 118.0f, 70.0f, 24.0f }), plates[i].lit, plates[i].pressed,
                       plates[i].text);

    const char* modes[] = { "Scale", "Fixed", "Chord", "MIDI" };
    // Only "Chord", at index 2, is lit, as in a row where one mode is chosen.
    for (int i = 0; i < 4; ++i)
        plateWithText (g, chip ({ 36.0f + 64.0f * (float) i, 156.0f, 58.0f, 24.0f }), i == 2, false, modes[i]);

    drawCaption (g, "Round plates", { 36, 306, 200, 12 }, 8.0f, 0.6f, juce::Justification::centredLeft);

    for (int i = 0; i < 3; ++i)
    {
        juce::Path round;
        // The third plate is the pressed one and sits one unit lower, the same shift that
        // plateWithText gives its text.
        round.addEllipse (36.0f + 44.0f * (float) i, 324.0f + (i == 2 ? 1.0f : 0.0f), 32.0f, 32.0f);
        drawPlate (g, round, i == 1, i == 2);
    }

    drawCaption (g, "Captions by level", { 36, 198, 200, 12 }, 8.0f, 0.6f, juce::Justification::centredLeft);
    const float levels[] = { 1.0f, 0.7f, 0.45f, 0.2f, -0.22f };
    // Each level is both printed and passed to drawCaption, so a line names the strength it is
    // drawn with.
    for (int i = 0; i < 5; ++i)
        drawCaption (g, "Release " + juce::String (levels[i], 2), { 36.0f, 216.0f + 17.0f * (float) i, 150.0f, 14.0f },
                     10.0f, levels[i], juce::Justification::centredLeft);

    drawCaption (g, "Embossed", { 200, 198, 150, 12 }, 8.0f, 0.6f, juce::Justification::centredLeft);
    drawEmbossedText (g, "Wender", boldFont (28.0f), { 196, 214, 160, 34 }, p.ink(), juce::Justification::centredLeft);
    drawEmbossedText (g, "-12.0 dB", monoFont (14.0f), { 200, 252, 150, 18 }, p.ink().withAlpha ((juce::uint8) 0xb0),
                      juce::Justification::centredLeft);
    drawEmbossedText (g, "Voice 2 on", labelFont (12.0f), { 200, 272, 150, 16 }, p.red,
                      juce::Justification::centredLeft);

    drawCaption (g, "Buttons and lists", { 36, 374, 200, 12 }, 8.0f, 0.6f, juce::Justification::centredLeft);
}

void KitSheet::paintDisplayPanel (juce::Graphics& g)
{
    const auto& p = palette();
    // Right panel: a display behind glass, a brass-rimmed readout, the grain, jacks.
    drawPanel (g, displayPanel);
    drawCaption (g, "Glass and brass", { 404, 100, 200, 12 }, 8.0f, 0.6f, juce::Justification::centredLeft);
    paintScreenContent (g, screen);
    drawGlass (g, screen);

    g.setColour (p.well());
    g.fillRoundedRectangle (readout, 5.0f);
    drawBrassRim (g, readout, 5.0f);
    g.setFont (monoFont (12.0f));
    g.setColour (p.cream);
    g.drawText ("LAT 30.2 ms", readout.reduced (10.0f, 0.0f), juce::Justification::centredLeft, false);
    g.setColour (p.red);
    g.fillEllipse (
        juce::Rectangle<float> (7.0f, 7.0f).withCentre ({ readout.getRight() - 16.0f, readout.getCentreY() }));

    {
        // The grain at ten times its panel strength, so it can be judged.
        const juce::Graphics::ScopedSaveState state (g);
        juce::Path swatch;
        swatch.addRoundedRectangle (grainSwatch, 5.0f);
        // The fill and the grain are given a plain rectangle, so this clip is what rounds their
        // corners. The scope ends before the brass rim is drawn; otherwise the rim would be cut
        // along the same edge.
        g.reduceClipRegion (swatch);
        g.setColour (p.panel());
        g.fillRect (grainSwatch);
        drawGrain (g, grainSwatch, 0.6f);
    }
    drawBrassRim (g, grainSwatch, 5.0f);

    drawCaption (g, "Patching", { 404, 326, 200, 12 }, 8.0f, 0.6f, juce::Justification::centredLeft);
    drawJack (g, jackOut, "Out");
    drawJack (g, jackIn, {});
    drawJack (g, jackSide, {});
    drawJack (g, jackThru, "Out");
}

// JUCE calls this after the children have painted, so a cable passes over whatever it crosses.
// Among the cables, a later one covers an earlier one. They start and end at the same points that
// paintDisplayPanel gives its jacks.
void KitSheet::paintOverChildren (juce::Graphics& g)
{
    const auto& p = palette();
    drawCable (g, jackOut, jackSide, 26.0f, p.yellow);
    drawCable (g, jackIn, jackThru, 14.0f, p.red);
    drawCable (g, jackOut, jackThru, 40.0f, p.pink);
}

} // namespace wender::snapshot
