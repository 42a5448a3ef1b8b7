/*
 * Drives the preset browser by calling its pointer, wheel and key handlers directly, then judges
 * the outcome by the processor's parameter values, its current program and the browser's getters.
 * A rig joins a processor, a browser over it and a listener that counts what the host is told.
 * Cancelling has to give back the exact state from before the trials, while keeping a preset has
 * to match a fresh processor with that preset applied. Further tests check filtering, layout,
 * scrolling, hover repaints and the voice map against worked coordinates, and the last one makes
 * trials while an audio thread is processing.
 */
#include "PointerEvents.h"
#include "SettingsFixture.h"

#include "AllocationCounter.h"

#include "WenderProcessor.h"
#include "presets/FactoryPresets.h"
#include "ui/presets/PresetBrowser.h"
#include "ui/presets/VoiceMap.h"
#include "ui/editor/WenderEditor.h"

#include <atomic>
#include <set>
#include <thread>

using wender::ui::PresetBrowser;

namespace
{
/** Every change the host is told about, with its flags. */
struct HostDisplay : juce::AudioProcessorListener
{
    explicit HostDisplay (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostDisplay() override { processor.removeListener (this); }

    // Parameter moves arrive through this separate callback and are left uncounted, so a trial can
    // change many parameters and still count as one notification.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override
    {
        ++calls;
        // Counts a notification here just when the program flag stands alone. Comparing this count
        // with calls shows whether some change also claimed new latency, parameter info or other
        // state.
        if (d.programChanged && ! d.latencyChanged && ! d.parameterInfoChanged && ! d.nonParameterStateChanged)
            ++programOnly;
    }

    juce::AudioProcessor& processor;
    int calls = 0;
    int programOnly = 0;
};

/** Every parameter's normalised value and the current program. */
struct Sound
{
    std::vector<float> values;
    int program = -1;

    static Sound of (WenderProcessor& p)
    {
        Sound s;
        for (auto* param : p.getParameters())
            s.values.push_back (param->getValue());
        s.program = p.getCurrentProgram();
        return s;
    }

    // Exact float comparison is intended: a restored state must hold the very same normalised
    // values, not close ones.
    bool operator== (const Sound& o) const { return values == o.values && program == o.program; }
};

/** The sound a fresh processor makes after applying one preset. */
Sound presetSound (int preset)
{
    // A new processor carries no earlier edits, so the result is the plain preset. Comparing a
    // kept trial with it reveals edits that leaked through from the previous sound.
    WenderProcessor p;
    p.setCurrentProgram (preset);
    return Sound::of (p);
}

// Takes the value in the parameter's own units, such as -7.5 for "output", and normalises it
// before setting. The id must exist, since the pointer is used unchecked.
void setParameter (WenderProcessor& p, const juce::String& id, float value)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// A release at the given point whose other point lies 20 px to the left, with the moved flag set,
// so it should not count as a click.
juce::MouseEvent movedRelease (juce::Component& c, juce::Point<float> at)
{
    return pointerEvent (c, at, at - juce::Point<float> (20.0f, 0.0f), 1, true);
}

/** A browser at the editor's canvas size over a processor that plays preset 5 with two
    edits of its own, so a restored state differs from any preset. */
struct BrowserRig
{
    BrowserRig()
    {
        // The program goes first because applying a preset would overwrite the two edits. The
        // listener is already attached here, so the tests that expect 0 calls also rely on this
        // setup sending no audioProcessorChanged.
        processor.setCurrentProgram (5);
        setParameter (processor, "harm_key", 4.0f);
        setParameter (processor, "output", -7.5f);
        browser.setSize (1200, 690);
    }

    void click (juce::Point<float> at) { browser.mouseUp (pointerAt (browser, at)); }

    /** Scrolls the preset's tile into view and clicks its middle. */
    void clickTile (int preset)
    {
        for (const auto& tile : browser.getTiles())
            if (tile.presetIndex == preset)
            {
                // Tile bounds are in list coordinates, so this offset puts the tile 10 px below
                // the list's top. One wheel unit moves the list 160 px and a negative delta
                // scrolls down: from offset 0 to a tile at y 270, wanted is 260 and deltaY is
                // -1.625. Near either end the browser limits the offset, which is why the click
                // uses the tile's actual place on screen.
                const auto wanted = tile.bounds.getY() - 10.0f;
                juce::MouseWheelDetails wheel {};
                wheel.deltaY = (browser.getScrollOffset() - wanted) / 160.0f;
                browser.mouseWheelMove (pointerAt (browser, { 600.0f, 300.0f }), wheel);
                click (browser.tileOnScreen (tile).getCentre());
                return;
            }
        // FAIL returns from this helper alone; the calling test is marked failed but runs on.
        FAIL() << "no tile for preset " << preset;
    }

    bool key (int code, juce::ModifierKeys mods = {}) { return browser.keyPressed (juce::KeyPress (code, mods, 0)); }

    void search (const juce::String& text)
    {
        // JUCE posts a text editor's change as a message instead of calling back at once, so the
        // message loop has to run before the filter sees the new text.
        browser.getSearchBox().setText (text, true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    void selectCategory (const juce::String& name)
    {
        // Row -1 is "All", and indexOf gives -1 for a name it can't find, so a misspelt category
        // quietly selects "All".
        click (browser.categoryRow (browser.getCategories().indexOf (name)).getCentre());
    }

    /** Paints once, which places LOAD. */
    void paint() { browser.createComponentSnapshot (browser.getLocalBounds(), true, 1.0f); }

    std::vector<int> tilePresets() const
    {
        std::vector<int> out;
        for (const auto& t : browser.getTiles())
            out.push_back (t.presetIndex);
        return out;
    }

    // Order matters: the browser and the listener both take the processor, so it is built first
    // and destroyed last. The listener can then still unregister itself from a live processor.
    WenderProcessor processor;
    PresetBrowser browser { WenderEditor::contextFor (processor) };
    HostDisplay host { processor };
};

class PresetBrowserTest : public SettingsFixture
{};
} // namespace

TEST_F (PresetBrowserTest, AuditionSequences)
{
    enum Op
    {
        tryTile,
        escape,
        enter,
        load,
        done,
        now,
        clickAgain,
        next
    };
    struct Action
    {
        Op op;
        // Stays -1 for the actions that don't aim at a tile.
        int preset = -1;
    };

    // ends: "before" = the state from before the trials, else the preset whose sound plays.
    struct Case
    {
        const char* name;
        std::vector<Action> actions;
        int sound; // -1: the state before the trials
        bool visible;
        int loaded;
        int trying;
        int notifications;
    };

    // The last number counts notifications: one for each trial and one for a restore, none for
    // keeping. Three trials then Escape make 3 + 1 = 4, while a trial followed by LOAD makes 1.
    // Clicking the loaded preset's tile restores the earlier state, edits included, and counts as
    // 1 even when nothing was being tried.
    const Case cases[] = {
        { "three trials then Escape",
          { { tryTile, 3 }, { tryTile, 7 }, { tryTile, 12 }, { escape } },
          -1,
          false,
          5,
          -1,
          4 },
        { "trial then the same tile again", { { tryTile, 7 }, { clickAgain, 7 } }, 7, false, 7, -1, 1 },
        { "trial then LOAD", { { tryTile, 20 }, { load } }, 20, false, 20, -1, 1 },
        { "Return with nothing tried", { { enter } }, -1, true, 5, -1, 0 },
        { "trial then Return", { { tryTile, 0 }, { enter } }, 0, false, 0, -1, 1 },
        { "trying the loaded preset", { { tryTile, 8 }, { tryTile, 5 } }, -1, true, 5, -1, 2 },
        { "loaded preset's tile with nothing tried", { { tryTile, 5 } }, -1, true, 5, -1, 1 },
        { "DONE cancels", { { tryTile, 3 }, { tryTile, 4 }, { done } }, -1, false, 5, -1, 3 },
        { "the now strip cancels", { { tryTile, 3 }, { now } }, -1, false, 5, -1, 2 },
        { "next from the loaded preset", { { next } }, 6, true, 5, 6, 1 },
        { "Escape with nothing tried", { { escape } }, -1, false, 5, -1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BrowserRig rig;
        // Taken after the rig's edits and before opening, so a cancel that merely reapplied preset
        // 5 would fail the comparison.
        const auto before = Sound::of (rig.processor);
        rig.browser.open();
        ASSERT_TRUE (rig.browser.isVisible());

        for (const auto& a : c.actions)
        {
            const auto calls = rig.host.calls;
            switch (a.op)
            {
                case tryTile:
                case clickAgain:
                    rig.clickTile (a.preset);
                    break;
                case escape:
                    EXPECT_TRUE (rig.key (juce::KeyPress::escapeKey));
                    break;
                case enter:
                    EXPECT_TRUE (rig.key (juce::KeyPress::returnKey));
                    break;
                case load:
                    // LOAD has no usable place until a paint has laid it out, so painting must
                    // come between the trial and the click.
                    rig.paint();
                    rig.click (rig.browser.getLoadArea().getCentre());
                    break;
                case done:
                    rig.click (rig.browser.getDoneArea().getCentre());
                    break;
                case now:
                    rig.click (rig.browser.getNowArea().getCentre());
                    break;
                case next:
                    rig.click (rig.browser.getNextArea().getCentre());
                    break;
            }
            // Checked after each action, because a total could hide one action that notified twice
            // and another that didn't notify.
            EXPECT_LE (rig.host.calls - calls, 1) << "one notification per change at most";
        }

        EXPECT_TRUE (Sound::of (rig.processor) == (c.sound < 0 ? before : presetSound (c.sound)));
        EXPECT_EQ (rig.browser.isVisible(), c.visible);
        EXPECT_EQ (rig.browser.getLoadedPreset(), c.loaded);
        EXPECT_EQ (rig.browser.getTryingPreset(), c.trying);
        // The state to go back to is held exactly as long as a trial is running; keeping and
        // cancelling both drop it.
        EXPECT_EQ (rig.browser.hasSnapshot(), c.trying >= 0);
        EXPECT_EQ (rig.host.calls, c.notifications);
        EXPECT_EQ (rig.host.programOnly, c.notifications) << "only the program flag is set";
    }
}

TEST_F (PresetBrowserTest, AKeptPresetIsWhereSteppingStarts)
{
    BrowserRig rig;
    rig.browser.open();
    rig.clickTile (7);
    // The second click on the tile being tried keeps it. This also hides the browser, but the key
    // presses below are handed to it directly and still step.
    rig.clickTile (7);
    ASSERT_EQ (rig.browser.getLoadedPreset(), 7);

    // Stepping on from the kept preset, then back onto it, returns to it without a trial.
    EXPECT_TRUE (rig.key (juce::KeyPress::rightKey));
    EXPECT_EQ (rig.browser.getTryingPreset(), 8);
    EXPECT_TRUE (rig.key (juce::KeyPress::leftKey));
    EXPECT_EQ (rig.browser.getTryingPreset(), -1);
    // The way back restores plain preset 7, not the edited preset 5 the rig began with, because
    // keeping made 7 the new state to return to.
    EXPECT_TRUE (Sound::of (rig.processor) == presetSound (7));

    // Reopening takes the processor's program as the loaded preset.
    rig.browser.open();
    EXPECT_EQ (rig.browser.getLoadedPreset(), 7);
}

TEST_F (PresetBrowserTest, SteppingFollowsTableOrderWithinTheFilter)
{
    struct Case
    {
        const char* name;
        int program;          // loaded when the browser opens
        const char* category; // nullptr: all, grouped
        const char* search;
        std::vector<int> keys; // pressed in turn
        int trying;
    };

    const int right = juce::KeyPress::rightKey, left = juce::KeyPress::leftKey;
    const int down = juce::KeyPress::downKey, up = juce::KeyPress::upKey;

    // Steps follow the preset index, not the order of the tiles on screen: from 9 the grouped list
    // shows 18 next, yet right gives 10. With a filter, steps move among the matches and wrap.
    // "MIDI" holds 10 and 11, so three rights from 0 give 10, 11, 10. For "stack" with 7 loaded,
    // right tries 8 and left lands on the loaded 7, which ends the trial with -1.
    const Case cases[] = {
        { "grouped, from Octaves", 9, nullptr, "", { right }, 10 },
        { "grouped, down from Octaves", 9, nullptr, "", { down }, 10 },
        { "wrapping backwards from the first", 0, nullptr, "", { left }, 23 },
        { "MIDI from MIDI chord wraps", 0, "MIDI", "", { right, right, right }, 10 },
        { "MIDI, loaded outside, backwards", 0, "MIDI", "", { up }, 11 },
        { "MIDI, loaded outside, forwards", 0, "MIDI", "", { right }, 10 },
        { "search from outside", 0, nullptr, "stack", { right, right }, 7 },
        { "search onto the loaded one", 7, nullptr, "stack", { right, left }, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BrowserRig rig;
        // Must come before open, which takes the processor's current program as the loaded preset.
        rig.processor.setCurrentProgram (c.program);
        rig.browser.open();
        if (c.category != nullptr)
            rig.selectCategory (c.category);
        rig.search (c.search);

        for (auto code : c.keys)
            EXPECT_TRUE (rig.key (code));

        EXPECT_EQ (rig.browser.getTryingPreset(), c.trying);
        // With no trial running the processor has to be back on the loaded program, so -1 maps to
        // the case's starting program.
        EXPECT_EQ (rig.processor.getCurrentProgram(), c.trying >= 0 ? c.trying : c.program);
    }

    // "MIDI chord" is tried, then right wraps to "MIDI keys".
    BrowserRig rig;
    // The rig has 5 loaded, outside the category. Reaching 10 from 11 shows that a step starts
    // from the preset being tried when there is one.
    rig.browser.open();
    rig.selectCategory ("MIDI");
    rig.clickTile (11);
    rig.key (juce::KeyPress::rightKey);
    EXPECT_EQ (rig.browser.getTryingPreset(), 10);
}

TEST_F (PresetBrowserTest, FilterAndOrder)
{
    BrowserRig rig;
    rig.browser.open();

    // Grouped: five headers in table order of first appearance, each preset once.
    const juce::StringArray expected { "Harmony", "Stacks", "MIDI", "Character", "Clean" };
    // Stops the test on a wrong count, as the loop below indexes five headers.
    ASSERT_EQ (rig.browser.getGroupHeaders().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (rig.browser.getGroupHeaders()[(size_t) i].category, expected[i]);
    // Groups gather presets that lie apart in the table: "Stacks" is 6 to 9 followed by 18 to 22,
    // and 23 joins 12 to 15. Within a group the indices rise.
    EXPECT_EQ (rig.tilePresets(), (std::vector<int> { 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  18, 19,
                                                      20, 21, 22, 10, 11, 12, 13, 14, 15, 23, 16, 17 }));
    // The first group has six presets, so at four columns it fills two rows. Its 30 px header, two
    // rows of 118 px and a 6 px gap put the second header at y 272.
    EXPECT_FLOAT_EQ (rig.browser.getGroupHeaders()[1].y, 30.0f + 118.0f * 2.0f + 6.0f);

    rig.search ("stack");
    // The match comes from the category "Stacks" as well as from names, so the whole group
    // appears, now without headers.
    EXPECT_EQ (rig.tilePresets(), (std::vector<int> { 6, 7, 8, 9, 18, 19, 20, 21, 22 }));
    EXPECT_TRUE (rig.browser.getGroupHeaders().empty());
    for (size_t k = 0; k < rig.browser.getTiles().size(); ++k)
    {
        const auto b = rig.browser.getTiles()[k].bounds;
        // Without headers the grid starts at the list's origin. Tile 5 is in column 1 of row 1, at
        // (201, 118): each step is a tile of 189 by 106 plus a 12 px gap.
        EXPECT_FLOAT_EQ (b.getX(), 201.0f * (float) (k % 4));
        EXPECT_FLOAT_EQ (b.getY(), 118.0f * (float) (k / 4));
    }
    EXPECT_TRUE (rig.browser.noMatchLine().isEmpty());

    // Name or category, any case, trimmed.
    rig.search ("  ChOiR ");
    EXPECT_EQ (rig.tilePresets(), (std::vector<int> { 7, 14 }));

    rig.search ("zzz");
    EXPECT_TRUE (rig.browser.getTiles().empty());
    // The curly quotes are spelt out as UTF-8 bytes and wrapped in CharPointer_UTF8, because a
    // juce::String built from a plain char pointer expects ASCII.
    EXPECT_EQ (rig.browser.noMatchLine(),
               juce::String (juce::CharPointer_UTF8 ("No preset matches \xe2\x80\x9czzz\xe2\x80\x9d.")));

    // A category and a search together.
    rig.search ("");
    rig.selectCategory ("MIDI");
    EXPECT_EQ (rig.tilePresets(), (std::vector<int> { 10, 11 }));
    // Headers need both "All" and an empty search; a chosen category alone already gives the plain
    // grid.
    EXPECT_TRUE (rig.browser.getGroupHeaders().empty());
    rig.search ("chord");
    EXPECT_EQ (rig.tilePresets(), (std::vector<int> { 11 }));

    // "All" returns to the grouped list once the search is empty again.
    rig.search ("");
    rig.click (rig.browser.categoryRow (-1).getCentre());
    EXPECT_EQ (rig.browser.getSelectedCategory(), -1);
    EXPECT_EQ (rig.browser.getTiles().size(), 24u);
    EXPECT_EQ (rig.browser.getGroupHeaders().size(), 5u);
}

TEST_F (PresetBrowserTest, LayoutAtTheCanvasSize)
{
    // The browser is not opened here: setting its size is enough to lay out the areas and the
    // tiles.
    BrowserRig rig;
    auto& b = rig.browser;
    using R = juce::Rectangle<float>;
    EXPECT_EQ (b.getPrevArea(), R (156, 20, 32, 32));
    EXPECT_EQ (b.getNowArea(), R (194, 20, 300, 32));
    EXPECT_EQ (b.getNextArea(), R (500, 20, 32, 32));
    EXPECT_EQ (b.getSearchBox().getBounds(), juce::Rectangle<int> (550, 20, 260, 32));
    EXPECT_EQ (b.getDoneArea(), R (1088, 20, 96, 32));
    EXPECT_EQ (b.getCategoryArea(), R (16, 72, 176, 602));
    EXPECT_EQ (b.getListArea(), R (208, 72, 792, 602));
    EXPECT_EQ (b.getInfoArea(), R (1016, 80, 168, 594));

    // Each row repeats the same x positions, so the distinct values count the columns. Four tiles
    // of 189 px and three gaps of 12 px fill the list's 792 px exactly.
    std::set<float> columns;
    for (const auto& t : b.getTiles())
    {
        EXPECT_FLOAT_EQ (t.bounds.getWidth(), 189.0f);
        EXPECT_FLOAT_EQ (t.bounds.getHeight(), 106.0f);
        columns.insert (t.bounds.getX());
    }
    EXPECT_EQ (columns.size(), 4u);

    // Narrower: fewer columns, never none; tiles stay inside the list.
    for (int width : { 900, 640, 300 })
    {
        b.setSize (width, 690);
        for (const auto& t : b.getTiles())
            EXPECT_LE (t.bounds.getRight(), b.getListArea().getWidth() + 0.01f) << width;
        // The loop above passes trivially on an empty list, so this confirms that all the tiles
        // survive even at 300 px.
        EXPECT_GE (b.getTiles().size(), 24u);
    }
}

TEST_F (PresetBrowserTest, ScrollingStaysWithinTheList)
{
    BrowserRig rig;
    auto& b = rig.browser;
    b.open();
    const auto lowest = b.getContentHeight() - b.getListArea().getHeight();
    // If the list fitted its area, each offset below would be 0 and the checks would prove
    // nothing.
    ASSERT_GT (lowest, 0.0f);

    auto wheel = [&] (float dy) {
        juce::MouseWheelDetails w {};
        w.deltaY = dy;
        // The pointer is over the category column, so this also shows that the wheel scrolls the
        // list from outside it.
        b.mouseWheelMove (pointerAt (b, { 40.0f, 400.0f }), w);
        return b.getScrollOffset();
    };

    EXPECT_FLOAT_EQ (wheel (-1.0f), 160.0f);
    EXPECT_FLOAT_EQ (wheel (-100.0f), lowest);
    EXPECT_FLOAT_EQ (wheel (-1.0f), lowest);
    // Going up half a unit from the end moves 80 px at once. An offset that had secretly run past
    // the end would have to be wound back first.
    EXPECT_FLOAT_EQ (wheel (0.5f), lowest - 80.0f);
    EXPECT_FLOAT_EQ (wheel (100.0f), 0.0f);

    // The last row meets the list's bottom when scrolled right down.
    wheel (-100.0f);
    float bottom = 0.0f;
    for (const auto& t : b.getTiles())
        bottom = std::max (bottom, b.tileOnScreen (t).getBottom());
    EXPECT_LE (bottom, b.getListArea().getBottom());

    // A new search text returns to the top.
    rig.search ("a");
    EXPECT_FLOAT_EQ (b.getScrollOffset(), 0.0f);

    // A list shorter than the area does not scroll.
    rig.selectCategory ("MIDI");
    rig.search ("");
    EXPECT_FLOAT_EQ (wheel (-3.0f), 0.0f);

    // Selecting a category also returns to the top.
    rig.click (b.categoryRow (-1).getCentre());
    // Scrolls away from the top first; otherwise the offset would be 0 already and the reset could
    // not be seen.
    wheel (-2.0f);
    rig.selectCategory ("Stacks");
    EXPECT_FLOAT_EQ (b.getScrollOffset(), 0.0f);

    // A smaller browser keeps the offset within its new bounds.
    rig.click (b.categoryRow (-1).getCentre());
    wheel (-100.0f);
    b.setSize (1200, 2000);
    // In a browser this tall the content may fit completely, making the difference negative, so
    // the expected offset is held at 0 or above.
    EXPECT_FLOAT_EQ (b.getScrollOffset(), std::max (0.0f, b.getContentHeight() - b.getListArea().getHeight()));
}

TEST_F (PresetBrowserTest, HoverFindsTilesAndRowsAsScrolled)
{
    BrowserRig rig;
    auto& b = rig.browser;
    b.open();

    const auto& first = b.getTiles()[0];
    b.mouseMove (pointerAt (b, b.tileOnScreen (first).getCentre()));
    EXPECT_EQ (b.getHoveredTile(), 0);
    // Hovered rows use -2 for none because -1 already means the "All" row. Tiles have no such row
    // and use -1 for none.
    EXPECT_EQ (b.getHoveredCategory(), -2);

    b.mouseMove (pointerAt (b, b.categoryRow (-1).getCentre()));
    EXPECT_EQ (b.getHoveredTile(), -1);
    EXPECT_EQ (b.getHoveredCategory(), -1);
    b.mouseMove (pointerAt (b, b.categoryRow (4).getCentre()));
    EXPECT_EQ (b.getHoveredCategory(), 4);
    b.mouseMove (pointerAt (b, b.categoryRow (4).getCentre().translated (0.0f, 20.0f))); // in the gap below
    EXPECT_EQ (b.getHoveredCategory(), -2);

    // A tile scrolled above the list is not under the pointer, though its bounds reach there.
    juce::MouseWheelDetails w {};
    // Moves the list up 80 px. The first tile, at y 30 to 136 in the list, now spans -50 to 56
    // from the list's top, so the points 4 px above and 4 px below that edge are both within its
    // bounds. Just the lower one may count as a hover.
    w.deltaY = -0.5f;
    b.mouseWheelMove (pointerAt (b, {}), w);
    const auto top = b.getListArea().getY();
    b.mouseMove (pointerAt (b, { b.getListArea().getX() + 20.0f, top - 4.0f }));
    EXPECT_EQ (b.getHoveredTile(), -1);
    b.mouseMove (pointerAt (b, { b.getListArea().getX() + 20.0f, top + 4.0f }));
    ASSERT_GE (b.getHoveredTile(), 0);
    EXPECT_EQ (b.getTiles()[(size_t) b.getHoveredTile()].presetIndex, 0) << "the first tile, scrolled 80 px up";

    b.mouseExit (pointerAt (b, {}));
    EXPECT_EQ (b.getHoveredTile(), -1);
    EXPECT_EQ (b.getHoveredCategory(), -2);
}

TEST_F (PresetBrowserTest, AHoverChangeRepaintsWhatChangedAndNoMore)
{
    for (bool dark : { false, true })
    {
        systemDark = dark;
        writeSettings ("system");
        const auto finish = wender::Finish::shared();
        BrowserRig rig;
        auto& b = rig.browser;
        b.open();
        rig.clickTile (7); // a dashed tile, a badge and LOAD in the picture too
        juce::MouseWheelDetails top {};
        // clickTile has scrolled the list, so this returns it to the top. The pointer given here
        // is at the corner, over no tile or row, which lets the first move start with nothing
        // hovered.
        top.deltaY = 100.0f;
        b.mouseWheelMove (pointerAt (b, {}), top);

        auto full = [&] {
            juce::Image image (juce::Image::ARGB, 1200, 690, true);
            juce::Graphics g (image);
            b.paint (g);
            return image;
        };

        struct Move
        {
            juce::Point<float> at;
            int tiles;
            int rows;
        };
        // Each count is the areas left plus the areas entered. The first move enters a tile from
        // nowhere, the second leaves one tile for another, the third goes from a tile to a row,
        // the fourth from row to row, and the last leaves a row for an empty spot.
        const Move moves[] = {
            { b.tileOnScreen (b.getTiles()[1]).getCentre(), 1, 0 },
            { b.tileOnScreen (b.getTiles()[7]).getCentre(), 2, 0 }, // onto the tile being tried
            { b.categoryRow (3).getCentre(), 1, 1 },
            { b.categoryRow (-1).getCentre(), 0, 2 }, // onto the selected row
            { { 1100.0f, 600.0f }, 0, 1 },
        };

        // Stands for what is on screen. It is painted in full once and then just patched, so a
        // stale pixel from one move would remain visible in the later comparisons.
        auto screen = full();
        for (const auto& m : moves)
        {
            b.mouseMove (pointerAt (b, m.at));
            EXPECT_EQ (b.getRepaintArea().getNumRectangles(), m.tiles + m.rows);
            {
                juce::Graphics g (screen);
                for (const auto& area : b.getRepaintArea())
                {
                    // Restores the clip after each area. Without it the next area would be cut
                    // down to its overlap with the previous one.
                    juce::Graphics::ScopedSaveState state (g);
                    g.reduceClipRegion (area);
                    b.paint (g);
                }
            }

            // A full paint in the same state is the reference. A repaint area that is too small
            // leaves old pixels in the patched image, which then differ from it.
            const auto expected = full();
            int differing = 0;
            for (int y = 0; y < 690; ++y)
                for (int x = 0; x < 1200; ++x)
                    differing += screen.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
            EXPECT_EQ (differing, 0) << "after moving to " << m.at.toString() << (dark ? " dark" : " light");
        }
    }
}

TEST_F (PresetBrowserTest, TypeStepWithTheArrowsAndReturnToKeep)
{
    BrowserRig rig;
    auto& b = rig.browser;
    b.open();
    rig.search ("stack");
    ASSERT_GE (b.getTiles().size(), 2u);
    // Copied as plain numbers, so they stay valid whatever happens to the tile list during the
    // steps below.
    const int firstMatch = b.getTiles()[0].presetIndex, secondMatch = b.getTiles()[1].presetIndex;

    // The keys the box's listener sees first (JUCE hands a focused box's keys to its key
    // listeners before the box); what it leaves, the box takes.
    auto& box = b.getSearchBox();
    // Puts the caret at the end, so that Left has a character to move over.
    box.setCaretPosition (box.getTotalNumChars());
    const auto type = [&b, &box] (int code) {
        const juce::KeyPress key (code);
        // The box gets a key just when the browser has refused it, as the || stops at the first
        // true.
        return b.searchKeyPressed (key) || box.keyPressed (key);
    };

    EXPECT_TRUE (type (juce::KeyPress::returnKey)) << "Return with nothing tried";
    EXPECT_EQ (b.getLoadedPreset(), 5) << "Return with nothing tried loads nothing";
    EXPECT_TRUE (type (juce::KeyPress::downKey));
    // The loaded preset 5 doesn't match "stack", so the first step lands on the nearest match
    // after it, preset 6.
    EXPECT_EQ (b.getTryingPreset(), firstMatch);
    EXPECT_TRUE (type (juce::KeyPress::downKey));
    EXPECT_EQ (b.getTryingPreset(), secondMatch);
    EXPECT_TRUE (type (juce::KeyPress::upKey));
    EXPECT_EQ (b.getTryingPreset(), firstMatch);

    const auto caret = box.getCaretPosition();
    EXPECT_FALSE (b.searchKeyPressed (juce::KeyPress (juce::KeyPress::leftKey))) << "Left is the box's";
    type (juce::KeyPress::leftKey);
    EXPECT_EQ (box.getCaretPosition(), caret - 1) << "Left moves the caret";
    EXPECT_EQ (b.getTryingPreset(), firstMatch);

    EXPECT_TRUE (type (juce::KeyPress::returnKey));
    EXPECT_EQ (b.getLoadedPreset(), firstMatch);
    EXPECT_EQ (rig.processor.getCurrentProgram(), firstMatch);
}

TEST_F (PresetBrowserTest, HoverFollowsWhatIsUnderThePointerAfterAScroll)
{
    BrowserRig rig;
    auto& b = rig.browser;
    b.open();
    // Worked out before scrolling, since a tile's place on screen changes with the offset and the
    // pointer has to stay still.
    const auto at = b.tileOnScreen (b.getTiles()[0]).getCentre();
    b.mouseMove (pointerAt (b, at));
    ASSERT_EQ (b.getHoveredTile(), 0);

    juce::MouseWheelDetails w {};
    w.deltaY = -1.0f; // the list moves 160 px up under a still pointer
    b.mouseWheelMove (pointerAt (b, at), w);
    ASSERT_GT (b.getScrollOffset(), 0.0f);
    // Finds the expected tile from screen positions, independently of the browser's own hover
    // result. The first tile's centre is at y 83 in the list; scrolled by 160 that becomes 243,
    // inside the second row's 148 to 254, so index 4 is expected.
    int under = -1;
    for (size_t i = 0; i < b.getTiles().size(); ++i)
        if (b.tileOnScreen (b.getTiles()[i]).contains (at))
            under = (int) i;
    // Rules out a point that fell in a gap or is still over the first tile, where the comparison
    // would say little.
    ASSERT_GT (under, 0);
    EXPECT_EQ (b.getHoveredTile(), under) << "the tile now under the pointer";
}

TEST_F (PresetBrowserTest, ReleasesAfterMovingAndModifiedKeysDoNothing)
{
    BrowserRig rig;
    auto& b = rig.browser;
    b.open();

    const auto tile = b.tileOnScreen (b.getTiles()[2]).getCentre();
    b.mouseUp (movedRelease (b, tile));
    EXPECT_EQ (b.getTryingPreset(), -1);
    b.mouseUp (movedRelease (b, b.getDoneArea().getCentre()));
    EXPECT_TRUE (b.isVisible());

    // Refused keys return false, which in JUCE lets the key travel on to other handlers.
    EXPECT_FALSE (rig.key (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier));
    EXPECT_FALSE (rig.key (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE (rig.key (juce::KeyPress::returnKey, juce::ModifierKeys::altModifier));
    EXPECT_FALSE (rig.key ('a'));
    EXPECT_FALSE (rig.key (juce::KeyPress::spaceKey));
    EXPECT_TRUE (b.isVisible());
    EXPECT_EQ (b.getTryingPreset(), -1);
    EXPECT_EQ (rig.host.calls, 0);

    // Clicking where nothing is does nothing; LOAD is not there while nothing is tried.
    rig.paint();
    rig.click (b.getLoadArea().getCentre());
    rig.click ({ 1100.0f, 650.0f });
    EXPECT_TRUE (b.isVisible());
    EXPECT_EQ (rig.host.calls, 0);

    // The search box's Escape cancels a trial.
    rig.clickTile (12);
    // Calls the box's Escape callback directly, a separate route from keyPressed that must restore
    // and close in the same way.
    b.getSearchBox().onEscapeKey();
    EXPECT_FALSE (b.isVisible());
    EXPECT_EQ (rig.processor.getCurrentProgram(), 5);
}

TEST_F (PresetBrowserTest, VoiceMapReadsThePresetPairs)
{
    using wender::ui::VoiceMapModel;
    const juce::Rectangle<float> r (0.0f, 0.0f, 128.0f, 76.0f); // plot 14..114 x 13..67, centre 40

    const auto choir = VoiceMapModel::of (7); // Scale: intervals 2, -3, -5, -7 over 7
    EXPECT_EQ (choir.mode, 0);
    EXPECT_TRUE (choir.present[3]);
    // Intervals are scaled by the preset's largest one and y grows downwards. An interval of 2 out
    // of 7 moves up 2/7 of the 27 px half height, to about 32.3, while -7 goes the full 27 px down
    // to 67.
    EXPECT_NEAR (choir.voicePosition (0, r).y, 40.0f - 2.0f / 7.0f * 27.0f, 1e-4f);
    EXPECT_NEAR (choir.voicePosition (3, r).y, 67.0f, 1e-4f);
    EXPECT_NEAR (choir.voicePosition (0, r).x, 14.0f + 0.2f * 100.0f, 1e-4f);

    const auto octaves = VoiceMapModel::of (9); // Fixed: 12 and -12 over 12 reach the edges
    EXPECT_EQ (octaves.mode, 1);
    EXPECT_NEAR (octaves.voicePosition (0, r).y, 13.0f, 1e-4f);
    EXPECT_NEAR (octaves.voicePosition (1, r).y, 67.0f, 1e-4f);
    EXPECT_FALSE (octaves.present[2]);

    const auto keys = VoiceMapModel::of (10); // MIDI: rows by voice, not by interval
    EXPECT_EQ (keys.mode, 3);
    // Voices are placed at fixed shares of the 54 px plot height here: 0.15 gives 21.1 and 0.85
    // gives 58.9.
    EXPECT_NEAR (keys.voicePosition (0, r).y, 13.0f + 0.15f * 54.0f, 1e-4f);
    EXPECT_NEAR (keys.voicePosition (3, r).y, 13.0f + 0.85f * 54.0f, 1e-4f);

    const auto bypass = VoiceMapModel::of (17); // no mode pair: Scale; every voice off
    EXPECT_EQ (bypass.mode, 0);
    for (bool present : bypass.present)
        EXPECT_FALSE (present);
}

TEST_F (PresetBrowserTest, TryingAndCancellingWhileTheAudioThreadPlays)
{
    WenderProcessor processor;
    const int blockSize = 256;
    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    // Preparing finishes before the thread starts, so no block is processed on an unprepared
    // processor.
    processor.prepareToPlay (48000.0, blockSize);
    PresetBrowser browser (WenderEditor::contextFor (processor));
    browser.setSize (1200, 690);

    // These are shared between the two threads, hence atomic. The audio thread just gathers
    // results; the checks run on the main thread after it has ended.
    std::atomic<bool> running { true };
    std::atomic<size_t> allocations { 0 };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };
    std::atomic<float> peak { 0.0f };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // Reserves room for the events before the loop begins, so adding a note doesn't need to
        // grow the buffer.
        midi.ensureSize (256);
        double phase = 0.0;
        while (running)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // A sung-like tone: strong harmonics over a 220 Hz fundamental with vibrato.
                phase +=
                    2.0 * juce::MathConstants<double>::pi * 220.0 * (1.0 + 0.01 * std::sin (phase * 0.0005)) / 48000.0;
                const auto s =
                    (float) (0.3 * std::sin (phase) + 0.15 * std::sin (2.0 * phase) + 0.08 * std::sin (3.0 * phase));
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s);
            }
            midi.clear();
            // Sends a note at blocks 1, 41, 81 and so on. Note 57 is 220 Hz, the same pitch as the
            // tone's fundamental.
            if (blocks % 40 == 1)
                midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);

            // Opened after the input and the MIDI are ready, so the test's own preparation stays
            // out of the count.
            allocation_counter::Scope scope;
            processor.processBlock (buffer, midi);
            allocations += scope.allocations();

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto y = buffer.getSample (ch, i);
                    if (! std::isfinite (y))
                        finite = false;
                    else if (std::abs (y) > peak)
                        peak = std::abs (y);
                }
            ++blocks;
        }
    });

    const auto before = Sound::of (processor);
    // A fixed seed gives the same order of presets on each run, though the timing against the
    // audio thread still varies.
    juce::Random random (18);
    // Makes 240 trials and 60 cancels. The short sleeps give the audio thread time to process
    // blocks between the changes, for at least 600 ms in total.
    for (int round = 0; round < 60; ++round)
    {
        browser.open();
        for (int t = 0; t < 4; ++t)
        {
            browser.tryPreset (random.nextInt (24));
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        browser.cancel();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    running = false;
    // The thread uses the processor and the local variables by reference, so it has to end before
    // they are read for the checks or destroyed.
    audio.join();

    // Makes sure the audio thread really ran; with no blocks the allocation and finite checks
    // would pass on their own.
    EXPECT_GT (blocks.load(), 20);
    EXPECT_EQ (allocations.load(), 0u);
    EXPECT_TRUE (finite.load());
    EXPECT_LE (peak.load(), 1.0f);
    EXPECT_GT (peak.load(), 0.01f) << "the lead comes through";
    EXPECT_TRUE (Sound::of (processor) == before);
}
