/*
 * Paints the preset panel from the state the browser keeps, changing none of it except loadArea,
 * which paintInfo() records for the click handling. paint() draws the cached backdrop first and
 * then just those sections the clip touches, so a hover change costs little more than one tile or
 * row. The list is clipped and shifted by the scroll offset, and each tile picks its look from
 * whether it is on trial, loaded or hovered. The search box is a child component and lands on top
 * of the pill drawn for it here.
 */
#include "PresetBrowser.h"

#include "presets/FactoryPresets.h"
#include "ui/presets/VoiceMap.h"
#include "ui/look/DrawingKit.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"

namespace wender::ui
{
namespace
{
// Replaces the alpha the colour had rather than scaling it; a runs from 0 to 255.
juce::Colour alpha (juce::Colour c, int a) { return c.withAlpha ((juce::uint8) a); }

void fillPill (juce::Graphics& g, juce::Rectangle<float> r)
{
    const auto& pal = palette();
    // Half the height as the radius makes both ends full half circles.
    const auto corner = r.getHeight() * 0.5f;
    g.setColour (pal.well());
    g.fillRoundedRectangle (r, corner);
    g.setColour (pal.shade());
    g.drawRoundedRectangle (r, corner, 1.0f);
}

void platePill (juce::Graphics& g, juce::Rectangle<float> r, bool lit)
{
    juce::Path pill;
    pill.addRoundedRectangle (r, r.getHeight() * 0.5f);
    drawPlate (g, pill, lit, false);
}

void drawStepArrow (juce::Graphics& g, juce::Rectangle<float> r, float d)
{
    // The sign of d mirrors the arrow: with 1 the tip lies 1.8 right of the centre, with -1 it
    // lies 1.8 left.
    const auto c = r.getCentre();
    juce::Path arrow;
    arrow.startNewSubPath (c.x - 1.8f * d, c.y - 3.5f);
    arrow.lineTo (c.x + 1.8f * d, c.y);
    arrow.lineTo (c.x - 1.8f * d, c.y + 3.5f);
    g.setColour (alpha (palette().cream, 0xe6));
    g.strokePath (arrow, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

juce::String presetName (int p)
{
    // An index outside the table, such as the -1 for no preset, gives an empty text.
    return juce::isPositiveAndBelow (p, (int) factoryPresets.size()) ? juce::String (factoryPresets[(size_t) p].name)
                                                                     : juce::String();
}

int categoryCount (const juce::String& category)
{
    // Counts over the whole table, so the figure stays the same while a search narrows the tiles.
    int n = 0;
    for (const auto& preset : factoryPresets)
        n += category == preset.category ? 1 : 0;
    return n;
}
} // namespace

juce::String PresetBrowser::noMatchLine() const
{
    // An empty tile list is the sign of no match, so rebuildTiles() must have run for the current
    // search text.
    if (! tiles.empty())
        return {};

    // The quotation marks are UTF-8 bytes and need CharPointer_UTF8, as a plain char pointer is
    // meant for ASCII in juce::String. The search text appears untrimmed, though matching trims
    // it.
    return juce::String ("No preset matches ") + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x9c"))
           + searchBox.getText() + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x9d")) + ".";
}

void PresetBrowser::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    // The bounds and this key are all the cache is told about the layer, so what the callback
    // draws should depend on nothing else. Anything that follows the selection or the trial
    // belongs after it.
    const auto key = palette().dark ? 1 : 0;
    backdrop.draw (g, bounds, key, [bounds] (juce::Graphics& lg) {
        paintBackdrop (lg, bounds.toFloat());
        lg.setColour (palette().ink());
        lg.setFont (boldFont (24.0f));
        lg.drawText ("Presets", juce::Rectangle<float> (16.0f, 16.0f, 140.0f, 40.0f), juce::Justification::centredLeft,
                     false);
    });

    // A hover change repaints a tile or a row: skip the parts the clip leaves out.
    const auto clip = g.getClipBounds().toFloat();

    // The header's controls lie between y 16 and 56, so a clip that starts at 56 or lower touches
    // none of them.
    if (clip.getY() < 56)
    {
        paintHeader (g);

        platePill (g, doneArea, false);
        g.setColour (palette().cream);
        g.setFont (captionFont (9.0f));
        g.drawText ("DONE", doneArea, juce::Justification::centred, false);
    }

    // The "Try" tab rises 9 above the panel, which the margin of 10 takes in.
    if (clip.intersects (infoArea.expanded (1.0f, 10.0f)))
        paintInfo (g);

    // Rows have a fixed pitch and can run past categoryArea in a low window. With 8 categories the
    // last row ends at 72 + 26 + 34 * 8 + 30 = 400, while in a window 400 high the area ends at
    // 384.
    const auto lastRow = categoryRow (categories.size() - 1).getBottom();
    if (clip.intersects (categoryArea.withBottom (juce::jmax (categoryArea.getBottom(), lastRow))))
        paintCategories (g);

    if (clip.intersects (listArea))
        paintList (g);
}

void PresetBrowser::paintHeader (juce::Graphics& g)
{
    const auto& pal = palette();

    platePill (g, prevArea, false);
    drawStepArrow (g, prevArea, -1.0f);
    platePill (g, nextArea, false);
    drawStepArrow (g, nextArea, 1.0f);

    fillPill (g, nowArea);
    const auto trying = tryingPreset >= 0;
    // Matches the choice step() makes, so the name shown is the one the arrows move on from.
    const auto shown = trying ? tryingPreset : loadedPreset;
    g.setFont (captionFont (7.0f));
    g.setColour (trying ? pal.yellow : alpha (pal.cream, 0x80));
    g.drawText (trying ? "TRYING" : "LOADED",
                juce::Rectangle<float> (nowArea.getX() + 14.0f, nowArea.getY(), nowArea.getWidth() - 28.0f,
                                        nowArea.getHeight()),
                juce::Justification::centredLeft, false);
    g.setFont (labelFont (13.0f));
    g.setColour (pal.cream);
    // The name starts 66 in, clear of the small caption, and keeps 14 free on the right: 66 + 14
    // is the 80 taken off the width. Longer names end in an ellipsis.
    g.drawText (presetName (shown),
                juce::Rectangle<float> (nowArea.getX() + 66.0f, nowArea.getY(), nowArea.getWidth() - 80.0f,
                                        nowArea.getHeight()),
                juce::Justification::centredLeft, true);

    const auto search = searchBox.getBounds().toFloat();
    fillPill (g, search);
    // The lens and its handle end 21.5 from the left edge, inside the indent of 30 that the text
    // box leaves free.
    const juce::Point<float> lens (search.getX() + 15.0f, search.getCentreY() - 1.0f);
    g.setColour (alpha (pal.cream, 0x80));
    g.drawEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (lens), 1.5f);
    // The handle starts on the rim: 3.2 across and down is about 4.5 from the centre, the circle's
    // radius.
    g.drawLine ({ lens.translated (3.2f, 3.2f), lens.translated (6.5f, 6.5f) }, 1.6f);
}

void PresetBrowser::paintInfo (juce::Graphics& g)
{
    const auto& pal = palette();
    const auto area = infoArea;

    g.setColour (pal.panel());
    g.fillRoundedRectangle (area, 12.0f);
    g.setColour (alpha (pal.ink(), 0x24));
    g.drawRoundedRectangle (area, 12.0f, 1.0f);

    const juce::Rectangle<float> tab (area.getX() + 12.0f, area.getY() - 9.0f, 46.0f, 18.0f);
    g.setColour (pal.panel());
    g.fillRoundedRectangle (tab, 4.0f);
    g.setColour (alpha (pal.ink(), 0x38));
    g.drawRoundedRectangle (tab, 4.0f, 1.0f);
    drawCaption (g, "Try", tab, 8.0f, 0.75f, juce::Justification::centred);

    const auto inner = area.reduced (12.0f);
    // From here rest is used up from the top, piece by piece. removeFromTop() takes no more than
    // is left, so a low window yields flat pieces rather than negative ones.
    auto rest = inner.withTrimmedTop (juce::jmin (14.0f, inner.getHeight()));
    const auto trying = tryingPreset >= 0;

    if (! trying)
    {
        g.setColour (alpha (pal.ink(), 0xd1));
        g.setFont (labelFont (11.0f));
        g.drawFittedText ("Click a sound\nto try it here", rest.removeFromTop (40.0f).toNearestInt(),
                          juce::Justification::centred, 2);
        rest.removeFromTop (8.0f);
        // Leaves loadArea as it was last painted, which is why the click test also asks for a
        // running trial.
        if (loadedPreset == -1)
            return;
    }

    const auto shown = trying ? tryingPreset : loadedPreset;
    if (! juce::isPositiveAndBelow (shown, (int) factoryPresets.size()))
        return;

    drawVoiceMap (g, rest.removeFromTop (70.0f), shown, ! trying);
    rest.removeFromTop (8.0f);

    g.setColour (pal.ink());
    g.setFont (labelFont (13.0f));
    g.drawText (presetName (shown), rest.removeFromTop (18.0f), juce::Justification::centred, true);
    drawCaption (g, factoryPresets[(size_t) shown].category, rest.removeFromTop (14.0f), 7.0f, 0.6f,
                 juce::Justification::centred);
    rest.removeFromTop (12.0f);
    const auto slot = rest.removeFromTop (32.0f);
    // Kept for mouseUp(), so the clickable spot is the one last painted. It sits 48 lower with no
    // trial, below the hint; tryPreset() and step() repaint the whole panel so that it follows.
    // The panel is 168 wide and 144 inside, which puts the button 22 in.
    loadArea = { inner.getX() + (inner.getWidth() - 100.0f) * 0.5f, slot.getY() + (slot.getHeight() - 32.0f) * 0.5f,
                 100.0f, 32.0f };

    if (trying)
    {
        juce::Path pill;
        pill.addRoundedRectangle (loadArea, 16.0f);
        drawPlate (g, pill, true, false);
        g.setColour (pal.cream);
        g.setFont (captionFont (9.0f));
        g.drawText ("LOAD", loadArea, juce::Justification::centred, false);
    }
    else
    {
        // At 86 by 22 the badge is centred in the 100 by 32 button area, 7 in from the sides and 5
        // from the top and bottom.
        const juce::Rectangle<float> badge (loadArea.getX() + 7.0f, loadArea.getY() + 5.0f, 86.0f, 22.0f);
        g.setColour (pal.red);
        g.fillRoundedRectangle (badge, 11.0f);
        g.setColour (pal.cream);
        g.setFont (captionFont (8.0f));
        g.drawText ("LOADED", badge, juce::Justification::centred, false);
    }
}

void PresetBrowser::paintCategories (juce::Graphics& g)
{
    const auto& pal = palette();
    const auto area = categoryArea;

    g.setColour (alpha (pal.ink(), 0x8c));
    g.setFont (captionFont (7.5f));
    g.drawText ("CATEGORIES", juce::Rectangle<float> (area.getX() + 12.0f, area.getY(), area.getWidth() - 12.0f, 20.0f),
                juce::Justification::centredLeft, false);

    // Starts at -1 for "All", the same numbering that categoryRow() and selectedCategory use.
    for (int r = -1; r < categories.size(); ++r)
    {
        const auto band = categoryRow (r);
        // Selection wins over hover, so pointing at the selected row leaves its look unchanged.
        const auto selected = r == selectedCategory;

        if (selected)
        {
            g.setColour (pal.red);
            g.fillRoundedRectangle (band, 15.0f);
        }
        else if (r == hoveredCategory)
        {
            g.setColour (alpha (pal.ink(), 0x12));
            g.fillRoundedRectangle (band, 15.0f);
        }

        const juce::Rectangle<float> text (band.getX() + 14.0f, band.getY(), band.getWidth() - 28.0f, 30.0f);
        g.setFont (labelFont (12.5f));
        g.setColour (selected ? pal.cream : alpha (pal.ink(), 0xd9));
        g.drawText (r < 0 ? juce::String ("All") : categories[r], text, juce::Justification::centredLeft, false);

        g.setFont (monoFont (10.0f));
        g.setColour (selected ? alpha (pal.cream, 0xcc) : alpha (pal.ink(), 0x73));
        // Shares one rectangle with the label, which is set to the left and the count to the
        // right.
        g.drawText (juce::String (r < 0 ? (int) factoryPresets.size() : categoryCount (categories[r])), text,
                    juce::Justification::centredRight, false);
    }
}

void PresetBrowser::paintList (juce::Graphics& g)
{
    const auto& pal = palette();

    juce::Graphics::ScopedSaveState clip (g);
    // Without this, tiles scrolled partly out of the list would paint over the header. The saved
    // state puts the old clip back when the function ends.
    g.reduceClipRegion (listArea.toNearestInt());
    // Read after the reduction, so it covers the part of the list that needs painting, which may
    // be a single tile.
    const auto visible = g.getClipBounds().toFloat();

    const auto ox = listArea.getX();
    // The same shift as in tileOnScreen(), so headers and tiles scroll together.
    const auto oy = listArea.getY() - scrollOffset;

    for (const auto& header : groupHeaders)
    {
        const juce::Rectangle<float> row (ox, oy + header.y, listArea.getWidth(), 26.0f);
        if (! row.intersects (visible))
            continue;

        const auto font = labelFont (15.0f);
        g.setFont (font);
        g.setColour (pal.ink());
        g.drawText (header.category, row, juce::Justification::centredLeft, false);

        g.setFont (monoFont (10.5f));
        g.setColour (alpha (pal.ink(), 0x73));
        // The count follows the name at a distance of 8: a name 60 wide puts it 68 in. The minimum
        // stops the trim at the row's right edge.
        g.drawText (juce::String (categoryCount (header.category)),
                    row.withTrimmedLeft (juce::jmin (row.getWidth(), textWidth (font, header.category) + 8.0f)),
                    juce::Justification::centredLeft, false);
    }

    // The position goes along with the tile because hoveredTile is a position in tiles, not a
    // preset index.
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tileOnScreen (tiles[i]).intersects (visible))
            paintTile (g, tiles[i], (int) i);

    if (tiles.empty())
    {
        g.setFont (labelFont (12.0f));
        g.setColour (alpha (pal.ink(), 0x80));
        // Placed from the list's own top instead of oy, so the line does not depend on the scroll
        // offset.
        g.drawText (noMatchLine(), juce::Rectangle<float> (ox, listArea.getY(), listArea.getWidth(), 40.0f),
                    juce::Justification::centredLeft, false);
    }
}

void PresetBrowser::paintTile (juce::Graphics& g, const Tile& tile, int position)
{
    const auto& pal = palette();
    const auto b = tileOnScreen (tile);
    const auto p = tile.presetIndex;
    // At most one of trying and loaded holds: trying the loaded preset ends the trial, and
    // commit() clears tryingPreset. A value of -1 matches no tile.
    const auto trying = p == tryingPreset;
    const auto loaded = p == loadedPreset;
    const auto hovered = position == hoveredTile;

    g.setColour (alpha (pal.ink(), trying || loaded ? 0x1a : hovered ? 0x14 : 0x0d));
    g.fillRoundedRectangle (b, 12.0f);

    if (trying)
    {
        juce::Path outline, dashed;
        // Drawing in by half the stroke width of 1.5 keeps the dashes within the tile's bounds.
        outline.addRoundedRectangle (b.reduced (0.75f), 12.0f);
        const float dashes[] = { 5.0f, 3.5f };
        // Dashes of 5 with gaps of 3.5. The result is the outline of the dashes as a shape, so it
        // is filled, not stroked.
        juce::PathStrokeType (1.5f).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (alpha (pal.ink(), 0xcc));
        g.fillPath (dashed);
    }
    else if (loaded)
    {
        g.setColour (pal.red);
        g.drawRoundedRectangle (b.reduced (0.5f), 12.0f, 1.5f);
    }
    else
    {
        g.setColour (alpha (pal.ink(), hovered ? 0x2e : 0x14));
        g.drawRoundedRectangle (b.reduced (0.5f), 12.0f, 1.0f);
    }

    drawVoiceMap (g, { b.getX() + 7.0f, b.getY() + 7.0f, b.getWidth() - 14.0f, 54.0f }, p, loaded);

    // In a tile 106 high the map covers 7 to 61 and the text 67 to 100, which is 33 high with 6
    // left below.
    juce::Rectangle<float> text (b.getX() + 10.0f, b.getY() + 67.0f, b.getWidth() - 20.0f,
                                 juce::jmax (0.0f, b.getHeight() - 73.0f));

    if (trying || loaded)
    {
        // Placed before the text is cut, as it hangs on the text's right edge. Afterwards the text
        // gives up 62, the badge and a gap of 6, so a long name shortens rather than running
        // underneath.
        const juce::Rectangle<float> badge (text.getRight() - 56.0f, text.getCentreY() - 9.0f, 56.0f, 18.0f);
        g.setColour (trying ? alpha (pal.ink(), 0xd9) : pal.red);
        g.fillRoundedRectangle (badge, 9.0f);
        g.setColour (trying ? pal.paper() : pal.cream);
        g.setFont (captionFont (7.0f));
        g.drawText (trying ? "TRYING" : "LOADED", badge, juce::Justification::centred, false);
        text.removeFromRight (juce::jmin (text.getWidth(), 56.0f + 6.0f));
    }

    // No range check is needed, since tiles take their indices from matchingPresets(), which walks
    // the table itself.
    const auto& preset = factoryPresets[(size_t) p];
    // Of the 33 the name gets about 18 and the category the rest. One is set to the bottom and the
    // other to the top, so the two lines meet at the split.
    const auto nameHeight = text.getHeight() * 0.55f;
    g.setFont (labelFont (12.5f));
    g.setColour (pal.ink());
    g.drawText (preset.name, text.withHeight (nameHeight), juce::Justification::bottomLeft, true);
    g.setFont (labelFont (9.5f));
    g.setColour (alpha (pal.ink(), 0x80));
    g.drawText (preset.category, text.withTrimmedTop (nameHeight), juce::Justification::topLeft, true);
}

} // namespace wender::ui
