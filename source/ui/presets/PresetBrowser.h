#pragma once

#include "ui/editor/EditorContext.h"
#include "ui/render/LayerCache.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace wender::ui
{

/** The full-window preset panel: tiles grouped by category or filtered by category and
    search text. Clicking a tile tries the preset on the plug-in itself; the state from
    before the first trial is kept so that cancelling returns to it exactly. */
class PresetBrowser : public juce::Component
{
public:
    struct Tile
    {
        int presetIndex = -1;
        juce::Rectangle<float> bounds; // relative to the list origin
    };

    struct GroupHeader
    {
        juce::String category;
        float y = 0.0f; // relative to the list origin
    };

    explicit PresetBrowser (const EditorContext&);
    ~PresetBrowser() override;

    /** Shows the browser with the current program as the loaded preset and nothing tried. */
    void open();

    /** Tries a preset; trying the loaded one returns to the state from before the trials. */
    void tryPreset (int presetIndex);

    /** Tries the next (+1) or previous (-1) matching preset in table order, wrapping. */
    void step (int direction);

    /** Returns to the state from before the first trial and closes. */
    void cancel();

    /** Keeps the preset being tried and closes. */
    void commit();

    /** Indices of the presets that pass the category and the search text, in table order. */
    std::vector<int> matchingPresets() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

    /** Keys typed in the search box: Up and Down step through the matching tiles, trying each;
        Return loads the tried preset; Escape cancels; the rest edit the text. */
    bool searchKeyPressed (const juce::KeyPress&);

    /** The line shown when no preset matches, with the search text as typed; empty otherwise. */
    juce::String noMatchLine() const;

    juce::TextEditor& getSearchBox() noexcept { return searchBox; }
    const juce::StringArray& getCategories() const noexcept { return categories; }

    int getSelectedCategory() const noexcept { return selectedCategory; }
    int getHoveredTile() const noexcept { return hoveredTile; }
    int getHoveredCategory() const noexcept { return hoveredCategory; }
    int getLoadedPreset() const noexcept { return loadedPreset; }
    int getTryingPreset() const noexcept { return tryingPreset; }
    bool hasSnapshot() const noexcept { return ! snapshot.isEmpty(); }
    float getScrollOffset() const noexcept { return scrollOffset; }
    float getContentHeight() const noexcept { return contentHeight; }
    const std::vector<Tile>& getTiles() const noexcept { return tiles; }
    const std::vector<GroupHeader>& getGroupHeaders() const noexcept { return groupHeaders; }

    juce::Rectangle<float> getPrevArea() const noexcept { return prevArea; }
    juce::Rectangle<float> getNowArea() const noexcept { return nowArea; }
    juce::Rectangle<float> getNextArea() const noexcept { return nextArea; }
    juce::Rectangle<float> getDoneArea() const noexcept { return doneArea; }
    juce::Rectangle<float> getCategoryArea() const noexcept { return categoryArea; }
    juce::Rectangle<float> getListArea() const noexcept { return listArea; }
    juce::Rectangle<float> getInfoArea() const noexcept { return infoArea; }
    juce::Rectangle<float> getHeaderArea() const noexcept { return headerArea; }
    /** Where LOAD or LOADED was last painted. */
    juce::Rectangle<float> getLoadArea() const noexcept { return loadArea; }

    /** The band of a category row: -1 is "All", then the categories in order. */
    juce::Rectangle<float> categoryRow (int row) const;

    /** A tile's bounds in the browser's coordinates, as scrolled now. */
    juce::Rectangle<float> tileOnScreen (const Tile&) const;

    /** What the last hover change asked to repaint: the tiles and rows whose look changed. */
    const juce::RectangleList<int>& getRepaintArea() const noexcept { return dirty; }

    /** The cached backdrop, so callers can see when it is redrawn. */
    const LayerCache& getBackdropLayer() const noexcept { return backdrop; }

private:
    void rebuildTiles();
    void notifyHost();
    void restoreSnapshot();
    void setScroll (float offset);
    int tileAt (juce::Point<float>) const;
    int categoryRowAt (juce::Point<float>) const;
    void repaintHover (int tile, int row);

    void paintHeader (juce::Graphics&);
    void paintInfo (juce::Graphics&);
    void paintCategories (juce::Graphics&);
    void paintList (juce::Graphics&);
    void paintTile (juce::Graphics&, const Tile&, int position);

    PresetActions presets;
    /** Sees the search box's keys before the box does. */
    struct SearchKeys : juce::KeyListener
    {
        explicit SearchKeys (PresetBrowser& b) : browser (b) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            return browser.searchKeyPressed (key);
        }
        PresetBrowser& browser;
    };

    /** Hover as it is under the pointer now: after a scroll or a new search the tiles move under it. */
    void refreshHover();

    SearchKeys searchKeys { *this };
    juce::TextEditor searchBox;
    juce::StringArray categories;

    int selectedCategory = -1;
    int hoveredTile = -1;
    int hoveredCategory = -2;
    float scrollOffset = 0.0f;
    float contentHeight = 0.0f;
    std::vector<Tile> tiles;
    std::vector<GroupHeader> groupHeaders;

    juce::Rectangle<float> headerArea, prevArea, nowArea, nextArea, doneArea, categoryArea, listArea, infoArea,
        loadArea;

    int loadedPreset = -1;
    int tryingPreset = -1;
    juce::MemoryBlock snapshot;

    LayerCache backdrop;
    juce::RectangleList<int> dirty;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};

} // namespace wender::ui
