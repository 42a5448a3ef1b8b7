/*
 * Runs the state behind the preset panel: which presets match, where their tiles lie, and which
 * preset is loaded or on trial. A change of category, search text or size leads to rebuildTiles(),
 * which lays the tiles out in list coordinates; tileOnScreen() then maps them for both hit tests
 * and painting. Clicks and keys start a trial through tryPreset() or step(), and a trial ends in
 * commit() or cancel(). The snapshot must be taken before the first setProgram() of a run of
 * trials, since cancel() can return only to what it holds.
 */
#include "PresetBrowser.h"

#include "presets/FactoryPresets.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"

namespace wender::ui
{
namespace
{
constexpr float tileHeight = 106.0f;
constexpr float tileGap = 12.0f;
constexpr float rowPitch = tileHeight + tileGap;

/** Takes up to the given width from the left of what remains of a header run. */
float takeSlot (float& x, float right, float wanted)
{
    // The clamp keeps x from passing right, so once the header runs out of room later slots shrink
    // to zero instead of going negative. With 200 left and 300 wanted, the slot is 200 and x lands
    // on right.
    const auto slot = juce::jlimit (0.0f, wanted, right - x);
    x += slot;
    return slot;
}

/** A w x h rectangle centred in a slot that starts at x. */
juce::Rectangle<float> centredIn (float x, float slot, float y, float w, float h)
{
    // The rectangle keeps its full width when the slot is narrower, hanging over both sides
    // equally: a 300 wide box in a 200 slot starts 50 left of x.
    return { x + (slot - w) * 0.5f, y, w, h };
}
} // namespace

PresetBrowser::PresetBrowser (const EditorContext& context) : presets (context.presets)
{
    for (const auto* category : presetCategories)
        categories.add (category);

    setWantsKeyboardFocus (true);

    const auto& pal = palette();
    searchBox.setTextToShowWhenEmpty ("Search", pal.cream.withAlpha ((juce::uint8) 0x66));
    searchBox.setFont (labelFont (13.0f));
    searchBox.setJustification (juce::Justification::centredLeft);
    searchBox.setIndents (30, 0);
    searchBox.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    searchBox.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    searchBox.setColour (juce::TextEditor::textColourId, pal.cream);
    searchBox.setColour (juce::TextEditor::highlightedTextColourId, pal.cream);
    searchBox.onTextChange = [this] {
        // The offset goes back to 0 before the rebuild, as rebuildTiles() clamps whatever offset
        // it finds. Hover comes after it, because the same tile index may now stand for another
        // preset.
        scrollOffset = 0.0f;
        rebuildTiles();
        refreshHover();
        repaint();
    };
    searchBox.onEscapeKey = [this] { cancel(); };
    // The box keeps a bare pointer to this listener, so the destructor takes it off again.
    searchBox.addKeyListener (&searchKeys);

    addAndMakeVisible (searchBox);
    setVisible (false);
}

PresetBrowser::~PresetBrowser() { searchBox.removeKeyListener (&searchKeys); }

//==============================================================================
void PresetBrowser::open()
{
    // The baseline for "loaded" is read afresh at each opening, while the category and search text
    // stay as they were last left. No snapshot is taken yet: that waits for the first trial.
    loadedPreset = presets.currentProgram();
    tryingPreset = -1;
    snapshot.reset();
    rebuildTiles();
    setVisible (true);
    toFront (true);
}

void PresetBrowser::notifyHost() { presets.announceProgram(); }

void PresetBrowser::restoreSnapshot()
{
    // Emptying the block after use matters: an empty snapshot is what tells tryPreset() and step()
    // to save the state again at the next trial.
    presets.restoreState (snapshot);
    snapshot.reset();
}

void PresetBrowser::cancel()
{
    // With nothing on trial the plug-in was not changed, so the panel just closes and nothing is
    // announced.
    if (tryingPreset >= 0 && ! snapshot.isEmpty())
    {
        presets.restoreState (snapshot);
        notifyHost();
    }

    tryingPreset = -1;
    snapshot.reset();
    setVisible (false);
}

void PresetBrowser::commit()
{
    // Callers must have a trial running, or loadedPreset would become -1. The program is already
    // set and was announced when the trial began, so neither happens again here.
    loadedPreset = tryingPreset;
    tryingPreset = -1;
    snapshot.reset();
    setVisible (false);
}

void PresetBrowser::tryPreset (int p)
{
    if (p == tryingPreset || ! juce::isPositiveAndBelow (p, (int) factoryPresets.size()))
        return;

    // Saved once per run of trials: on the second and later trials the current state is already a
    // tried preset, and saving it would lose the state to return to.
    if (snapshot.isEmpty())
        presets.saveState (snapshot);

    if (p == loadedPreset)
    {
        // Going back to the loaded preset restores the saved state rather than calling
        // setProgram(), so anything that differed from the stock preset comes back too. Setting p
        // to -1 ends the trial.
        restoreSnapshot();
        p = -1;
    }
    else
    {
        presets.setProgram (p);
    }

    tryingPreset = p;
    notifyHost();
    repaint();
}

void PresetBrowser::step (int direction)
{
    const auto matching = matchingPresets();
    if (matching.empty())
        return;

    // Stepping goes on from the preset being heard: the one on trial, or else the loaded one.
    const auto current = tryingPreset >= 0 ? tryingPreset : loadedPreset;
    const auto n = (int) matching.size();
    const auto found = std::find (matching.begin(), matching.end(), current);

    int target;
    // The remainder of a negative number is negative in C++, hence the added n. With 5 matches,
    // stepping back from position 0 gives -1 % 5 = -1, then -1 + 5 = 4, the last match.
    if (found != matching.end())
        target = matching[(size_t) ((((int) (found - matching.begin()) + direction) % n + n) % n)];
    else
        target = direction > 0 ? matching.front() : matching.back();

    if (snapshot.isEmpty())
        presets.saveState (snapshot);

    if (target == loadedPreset)
    {
        restoreSnapshot();
        tryingPreset = -1;
    }
    else
    {
        presets.setProgram (target);
        tryingPreset = target;
    }

    notifyHost();
    repaint();
}

std::vector<int> PresetBrowser::matchingPresets() const
{
    const auto search = searchBox.getText().trim().toLowerCase();
    std::vector<int> result;

    for (int i = 0; i < (int) factoryPresets.size(); ++i)
    {
        const auto& preset = factoryPresets[(size_t) i];
        const juce::String category (preset.category);

        // A selectedCategory of -1 stands for "All" and skips this test.
        if (selectedCategory >= 0 && category != categories[selectedCategory])
            continue;

        // The text may occur anywhere in the name or the category, whatever the case. It was
        // trimmed above, so a search of spaces alone filters nothing.
        if (search.isNotEmpty() && ! juce::String (preset.name).toLowerCase().contains (search)
            && ! category.toLowerCase().contains (search))
            continue;

        result.push_back (i);
    }
    return result;
}

//==============================================================================
void PresetBrowser::rebuildTiles()
{
    tiles.clear();
    groupHeaders.clear();
    float y = 0.0f;

    // A column takes at least 184 plus the gap of 12, and the tiles then widen to fill the row. A
    // list 592 wide gives 604 / 196 = 3 columns of (592 - 24) / 3 = 189.3 each. At least one
    // column is kept so that the division below has a divisor.
    const auto columns = juce::jmax (1, (int) ((listArea.getWidth() + tileGap) / 196.0f));
    const auto tileWidth = (listArea.getWidth() - tileGap * (float) (columns - 1)) / (float) columns;

    auto place = [&] (const std::vector<int>& run) {
        if (run.empty())
            return;

        for (size_t k = 0; k < run.size(); ++k)
        {
            const auto column = (int) k % columns;
            if (column == 0 && k > 0)
                y += rowPitch;
            tiles.push_back ({ run[k], { (tileWidth + tileGap) * (float) column, y, tileWidth, tileHeight } });
        }
        // Closes the last row, full or not. Seven tiles in 3 columns start rows at 0, 118 and 236
        // and leave y at 354.
        y += rowPitch;
    };

    const auto matching = matchingPresets();

    if (selectedCategory == -1 && searchBox.getText().trim().isEmpty())
    {
        // Groups follow the order of categories, so a preset whose category is not in that list
        // gets no tile in this view.
        for (const auto& category : categories)
        {
            std::vector<int> run;
            for (auto i : matching)
                if (category == factoryPresets[(size_t) i].category)
                    run.push_back (i);

            if (run.empty())
                continue;

            groupHeaders.push_back ({ category, y });
            y += 30.0f;
            place (run);
            y += 6.0f;
        }
    }
    else
    {
        place (matching);
    }

    contentHeight = y;
    // Applied again because the new content may be shorter than the old offset allows.
    setScroll (scrollOffset);
}

void PresetBrowser::setScroll (float offset)
{
    // Content of 354 in a list 300 high scrolls by at most 54; content that fits pins the offset
    // to 0.
    scrollOffset = juce::jlimit (0.0f, juce::jmax (0.0f, contentHeight - listArea.getHeight()), offset);
}

void PresetBrowser::resized()
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();

    headerArea = { 16.0f, 16.0f, juce::jmax (0.0f, W - 32.0f), 40.0f };
    const auto right = headerArea.getRight();

    // The slots are taken from left to right, title first, so a narrow window squeezes the search
    // box before the step buttons. They all fit from a window width of 826, where the search box
    // ends at 810.
    float x = 16.0f;
    takeSlot (x, right, 140.0f);

    auto start = x;
    auto slot = takeSlot (x, right, 32.0f);
    prevArea = centredIn (start, slot, 20.0f, 32.0f, 32.0f);
    takeSlot (x, right, 6.0f);

    start = x;
    slot = takeSlot (x, right, 300.0f);
    nowArea = centredIn (start, slot, 20.0f, 300.0f, 32.0f);
    takeSlot (x, right, 6.0f);

    start = x;
    slot = takeSlot (x, right, 32.0f);
    nextArea = centredIn (start, slot, 20.0f, 32.0f, 32.0f);
    takeSlot (x, right, 18.0f);

    start = x;
    slot = takeSlot (x, right, 260.0f);
    searchBox.setBounds (juce::roundToInt (start + (slot - 260.0f) * 0.5f), 20, 260, 32);

    doneArea = { right - 96.0f, 20.0f, 96.0f, 32.0f };

    const auto body = juce::jmax (0.0f, H - 88.0f);
    categoryArea = { 16.0f, 72.0f, juce::jmin (176.0f, W - 32.0f), body };
    infoArea = { W - 16.0f - 168.0f, 80.0f, 168.0f, juce::jmax (0.0f, H - 96.0f) };
    const auto listX = 16.0f + 176.0f + 16.0f;
    listArea = { listX, 72.0f, juce::jmax (0.0f, infoArea.getX() - 16.0f - listX), body };

    // Must come last, as the column count and the scroll limit both depend on the new listArea.
    rebuildTiles();
}

//==============================================================================
juce::Rectangle<float> PresetBrowser::categoryRow (int row) const
{
    // Adding 1 puts "All", row -1, directly under the 26 high caption strip. Rows are 34 apart and
    // 30 high, leaving gaps of 4 that hit nothing.
    return { categoryArea.getX(), categoryArea.getY() + 26.0f + 34.0f * (float) (row + 1), categoryArea.getWidth(),
             30.0f };
}

juce::Rectangle<float> PresetBrowser::tileOnScreen (const Tile& tile) const
{
    return tile.bounds.translated (listArea.getX(), listArea.getY() - scrollOffset);
}

int PresetBrowser::tileAt (juce::Point<float> p) const
{
    // Tiles scrolled out of the list still have bounds above or below it, so the list area is
    // checked first. The result is a position in tiles, not a preset index.
    if (! listArea.contains (p))
        return -1;

    for (size_t i = 0; i < tiles.size(); ++i)
        if (tileOnScreen (tiles[i]).contains (p))
            return (int) i;

    return -1;
}

int PresetBrowser::categoryRowAt (juce::Point<float> p) const
{
    // Since -1 already means "All", -2 is the answer for no row.
    if (p.x < categoryArea.getX() || p.x >= categoryArea.getRight())
        return -2;

    for (int r = -1; r < categories.size(); ++r)
    {
        const auto band = categoryRow (r);
        if (p.y >= band.getY() && p.y < band.getBottom())
            return r;
    }
    return -2;
}

void PresetBrowser::mouseMove (const juce::MouseEvent& e)
{
    const auto tile = tileAt (e.position);
    const auto row = categoryRowAt (e.position);

    if (tile != hoveredTile || row != hoveredCategory)
        repaintHover (tile, row);

    const auto pointing = tile >= 0 || row >= -1 || doneArea.contains (e.position) || prevArea.contains (e.position)
                          || nextArea.contains (e.position);
    setMouseCursor (pointing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void PresetBrowser::mouseExit (const juce::MouseEvent&) { repaintHover (-1, -2); }

void PresetBrowser::repaintHover (int tile, int row)
{
    // Only the tiles and rows that change their look are painted again.
    dirty.clear();
    // The old index may be out of range after a rebuild left fewer tiles, hence the bounds check.
    // The extra pixel takes in the smoothed edge and outline, and the intersection keeps
    // half-scrolled tiles from dirtying the header.
    for (auto t : { hoveredTile, tile })
        if (juce::isPositiveAndBelow (t, (int) tiles.size()))
            dirty.add (tileOnScreen (tiles[(size_t) t])
                           .getSmallestIntegerContainer()
                           .expanded (1)
                           .getIntersection (listArea.getSmallestIntegerContainer()));

    if (row != hoveredCategory)
        for (auto r : { hoveredCategory, row })
            if (r >= -1)
                dirty.add (categoryRow (r).getSmallestIntegerContainer().expanded (1));

    hoveredTile = tile;
    hoveredCategory = row;

    for (const auto& area : dirty)
        repaint (area);
}

void PresetBrowser::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A positive deltaY moves towards the top: 0.25 lowers the offset by 40. Hover is looked up
    // after the scroll, since the tiles have moved under a still pointer.
    setScroll (scrollOffset - 160.0f * wheel.deltaY);
    repaintHover (tileAt (e.position), categoryRowAt (e.position));
    repaint();
}

void PresetBrowser::mouseUp (const juce::MouseEvent& e)
{
    if (e.mouseWasDraggedSinceMouseDown())
        return;

    const auto p = e.position;

    if (doneArea.contains (p) || nowArea.contains (p))
    {
        cancel();
        return;
    }

    // loadArea is set by painting and also holds the LOADED badge, so it counts as a button only
    // during a trial.
    if (tryingPreset >= 0 && loadArea.contains (p))
    {
        commit();
        return;
    }

    if (prevArea.contains (p))
    {
        step (-1);
        return;
    }

    if (nextArea.contains (p))
    {
        step (1);
        return;
    }

    const auto row = categoryRowAt (p);
    if (row >= -1)
    {
        selectedCategory = row;
        scrollOffset = 0.0f;
        rebuildTiles();
        repaint();
        return;
    }

    const auto tile = tileAt (p);
    if (tile >= 0)
    {
        const auto preset = tiles[(size_t) tile].presetIndex;
        // The first click on a tile tries it; a second click on the same tile keeps it and closes
        // the panel.
        if (preset != tryingPreset)
            tryPreset (preset);
        else
            commit();
    }
}

namespace
{
// The browser's keys are plain ones: with a modifier they belong to the host or the text.
bool withModifiers (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown();
}
} // namespace

void PresetBrowser::refreshHover()
{
    // Passing true counts the search box as part of the browser. Typing can move tiles without any
    // mouse event, so the pointer position is asked for here.
    if (! isMouseOver (true))
    {
        repaintHover (-1, -2);
        return;
    }
    const auto at = getMouseXYRelative().toFloat();
    repaintHover (tileAt (at), categoryRowAt (at));
}

bool PresetBrowser::searchKeyPressed (const juce::KeyPress& key)
{
    if (withModifiers (key))
        return false;

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::upKey)
        step (-1);
    else if (code == juce::KeyPress::downKey)
        step (1);
    else if (code == juce::KeyPress::returnKey)
    {
        // Return is consumed even with nothing on trial, so it does not reach the text box.
        if (tryingPreset >= 0)
            commit();
    }
    else if (code == juce::KeyPress::escapeKey)
        cancel();
    else
        return false; // Left and Right move the caret

    return true;
}

bool PresetBrowser::keyPressed (const juce::KeyPress& key)
{
    if (withModifiers (key))
        return false;

    // With the focus on the panel itself there is no caret to move, so Left and Right step as
    // well.
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::escapeKey)
        cancel();
    else if (code == juce::KeyPress::returnKey)
    {
        if (tryingPreset >= 0)
            commit();
    }
    else if (code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey)
        step (-1);
    else if (code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey)
        step (1);
    else
        return false;

    return true;
}

} // namespace wender::ui
