/*
 * Checks the field that shows the current preset's name: the text follows the processor's program,
 * a click counts on a release without movement, and hovering brightens it. Events go straight to
 * the mouse handlers, and the look is judged by summing pixel brightness over column bands of a
 * snapshot instead of comparing whole images.
 */
#include "PointerEvents.h"
#include "SettingsFixture.h"

#include "WenderProcessor.h"
#include "presets/FactoryPresets.h"
#include "ui/presets/PresetField.h"
#include "ui/editor/WenderEditor.h"

using wender::ui::PresetField;

namespace
{
class PresetFieldTest : public SettingsFixture
{};

// When moved is set, the press position lies 12 px left of the release and 3 px below it, and the
// dragged flag is true.
juce::MouseEvent release (juce::Component& c, juce::Point<float> at, bool moved)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), at,  {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
             moved ? at.translated (-12.0f, 3.0f) : at,         now, 1,  moved };
}

/** Summed brightness of the pixels in a column band of the image. */
int brightness (const juce::Image& image, int x0, int x1)
{
    // Takes the full height and leaves x1 out. Each pixel adds 0 to 255, so sums compare fairly
    // between bands of equal width.
    int sum = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = x0; x < x1; ++x)
            sum += (int) (image.getPixelAt (x, y).getBrightness() * 255.0f);
    return sum;
}
} // namespace

TEST_F (PresetFieldTest, ShowsTheCurrentProgram)
{
    WenderProcessor processor;
    PresetField field (WenderEditor::contextFor (processor));
    EXPECT_EQ (field.shownName(), "Thirds and fifths");
    for (int program : { 9, 17, 23 })
    {
        processor.setCurrentProgram (program);
        EXPECT_EQ (field.shownName(), wender::factoryPresets[(size_t) program].name);
    }

    // An out-of-range request leaves the program, and so the name, as it was.
    processor.setCurrentProgram (24);
    EXPECT_EQ (field.shownName(), "Stadium doubles");
}

TEST_F (PresetFieldTest, ClicksOnReleaseWithoutMovement)
{
    WenderProcessor processor;
    PresetField field (WenderEditor::contextFor (processor));
    field.setSize (260, 30);

    int clicks = 0;
    // Calling an empty std::function throws, so the field has to test for a handler first.
    field.mouseUp (release (field, { 40.0f, 15.0f }, false)); // no handler yet: nothing happens
    field.onClick = [&] { ++clicks; };

    field.mouseDown (pointerAt (field, { 40.0f, 15.0f }));
    EXPECT_EQ (clicks, 0) << "a press alone does not open";
    field.mouseUp (release (field, { 40.0f, 15.0f }, false));
    EXPECT_EQ (clicks, 1);
    field.mouseUp (release (field, { 40.0f, 15.0f }, true));
    EXPECT_EQ (clicks, 1) << "a release after moving is not a click";
}

TEST_F (PresetFieldTest, HoverBrightensAndTheCategoryShowsAtTheRight)
{
    WenderProcessor processor;
    PresetField field (WenderEditor::contextFor (processor));
    field.setSize (260, 30);

    auto render = [&] { return field.createComponentSnapshot (field.getLocalBounds(), true, 1.0f); };
    const auto rest = render();
    field.mouseEnter (pointerAt (field, { 40.0f, 15.0f }));
    EXPECT_TRUE (field.isHovered());
    const auto hovered = render();
    field.mouseExit (pointerAt (field, { 400.0f, 15.0f }));
    EXPECT_FALSE (field.isHovered());

    // Away from the text, at the pill's middle.
    EXPECT_GT (brightness (hovered, 120, 140), brightness (rest, 120, 140));

    // "HARMONY" sits just left of the grid icon; with a "Clean" preset the caption is shorter.
    const auto harmony = brightness (rest, 186, 200);
    // The pointer has left by now, so the new snapshot and the earlier one are both unhovered and
    // the caption makes the difference. A shorter caption ending at the same right edge leaves
    // this band emptier.
    processor.setCurrentProgram (17);
    EXPECT_LT (brightness (render(), 186, 200), harmony);
    EXPECT_GT (brightness (rest, 236, 248), 0) << "grid icon";
}
