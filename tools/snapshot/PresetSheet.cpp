/*
 * Provides the pictures of the preset browser, one for each named state, and of a sheet with five
 * preset fields. The two functions at the end return only a name, a size and a factory, and the
 * processors and components are built when that factory runs. Hovering, clicking, searching and
 * scrolling are done by calling the components' own handlers, since no real pointer or keyboard
 * takes part.
 */
#include "PresetSheet.h"

#include "PointerEvents.h"

#include "WenderProcessor.h"
#include "ui/presets/PresetBrowser.h"
#include "ui/presets/PresetField.h"
#include "ui/look/DrawingKit.h"
#include "ui/editor/WenderEditor.h"

namespace wender::snapshot
{
namespace
{
/** A processor and its browser, opened, at the editor's canvas size. */
class BrowserStation : public juce::Component
{
public:
    static constexpr int width = 1200, height = 690;

    explicit BrowserStation (int program)
    {
        // The program is set before open, so the browser opens over a processor that already has
        // its preset.
        processor.setCurrentProgram (program);
        addChildComponent (browser);
        browser.setBounds (0, 0, width, height);
        browser.open();
    }

    void resized() override { browser.setBounds (getLocalBounds()); }

    void search (const juce::String& text)
    {
        // With false, setText sends no change message of its own; the callback is called directly
        // instead, so the search has run before the picture is taken.
        browser.getSearchBox().setText (text, false);
        browser.getSearchBox().onTextChange();
    }

    void click (juce::Point<float> at) { browser.mouseUp (pointerAt (browser, at)); }

    void clickTile (int preset)
    {
        // A preset without a tile in the current list gets no click.
        for (const auto& tile : browser.getTiles())
            if (tile.presetIndex == preset)
                click (browser.tileOnScreen (tile).getCentre());
    }

    void scroll (float deltaY)
    {
        // The braces zero the other wheel fields, leaving deltaY alone to act; a negative value
        // moves down the list.
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = deltaY;
        browser.mouseWheelMove (pointerAt (browser, { 600.0f, 300.0f }), wheel);
    }

    WenderProcessor processor;
    ui::PresetBrowser browser { WenderEditor::contextFor (processor) };
};

/** Preset fields at rest, hovered, on a "Clean" preset and at the editor's size. */
class FieldSheet : public juce::Component
{
public:
    static constexpr int width = 670, height = 250;

    FieldSheet()
    {
        // Processors 0 and 1 stay on the program they start with.
        processors[2].setCurrentProgram (17);
        processors[3].setCurrentProgram (0);
        processors[4].setCurrentProgram (23);
        for (int i = 0; i < 5; ++i)
        {
            fields.push_back (std::make_unique<ui::PresetField> (WenderEditor::contextFor (processors[i])));
            addAndMakeVisible (*fields.back());
        }
        fields[0]->setBounds (24, 36, 260, 30);
        fields[1]->setBounds (324, 36, 260, 30);
        fields[2]->setBounds (24, 116, 260, 30);
        // The editor's header gives the field 300 x 30: the longest names beside the longest category.
        fields[3]->setBounds (24, 196, 300, 30);
        fields[4]->setBounds (344, 196, 300, 30);
        fields[1]->mouseEnter (pointerAt (*fields[1], { 40.0f, 15.0f }));
    }

    void paint (juce::Graphics& g) override
    {
        paintBackdrop (g, getLocalBounds().toFloat());
        const char* captions[] = { "At rest", "Hovered", "Clean preset", "Editor size", "Editor size, Character" };
        // A caption takes its place from its field: for a field at y = 36 it spans 18 to 30, which
        // leaves a gap of 6.
        for (int i = 0; i < 5; ++i)
            drawCaption (g, captions[i],
                         fields[(size_t) i]->getBounds().toFloat().translated (0.0f, -18.0f).withHeight (12.0f), 8.0f,
                         0.6f, juce::Justification::centredLeft);
    }

private:
    // Declared before the fields that are built on them, so they are destroyed after them.
    WenderProcessor processors[5];
    std::vector<std::unique_ptr<ui::PresetField>> fields;
};

} // namespace

Subject presetBrowserSubject (const juce::String& state)
{
    // The state is captured by value because the factory runs after this function has returned.
    return { "presets-" + state, BrowserStation::width, BrowserStation::height, [state] {
                // Octaves, in the middle of the grouped list, stands loaded in its own picture.
                auto s = std::make_unique<BrowserStation> (state == "loaded" ? 9 : 0);
                auto& b = s->browser;

                // A state that matches no branch, "loaded" among them, leaves the browser as it
                // was when opened.
                if (state == "scrolled")
                    s->scroll (-2.5f);
                else if (state == "midi")
                    s->click (b.categoryRow (b.getCategories().indexOf ("MIDI")).getCentre());
                else if (state == "search")
                    s->search ("stack");
                else if (state == "no-match")
                    s->search ("zzz");
                else if (state == "trying")
                    s->clickTile (7);
                else if (state == "hover-tile")
                    b.mouseMove (pointerAt (b, b.tileOnScreen (b.getTiles()[2]).getCentre()));
                else if (state == "hover-category")
                    b.mouseMove (pointerAt (b, b.categoryRow (1).getCentre()));

                return std::unique_ptr<juce::Component> (std::move (s));
            } };
}

Subject presetFieldSubject()
{
    return { "preset-field", FieldSheet::width, FieldSheet::height, [] { return std::make_unique<FieldSheet>(); } };
}

} // namespace wender::snapshot
