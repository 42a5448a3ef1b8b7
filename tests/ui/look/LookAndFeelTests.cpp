/*
 * Checks the look and feel's colours in both finishes, and the arrow it paints on named buttons.
 * The colour test changes the shared finish and then applies the palette, in that order, because
 * the expected values belong to the mode just set. The arrow test paints into a clear image and
 * works out the direction from where the paint lies, so it needs no reference picture.
 */
#include "SettingsFixture.h"

#include "ui/look/LookAndFeel.h"
#include "ui/look/Palette.h"

using LookAndFeelTest = SettingsFixture;

TEST_F (LookAndFeelTest, ApplyPaletteFollowsTheFinishButKeepsComboBoxesOnTheWell)
{
    const auto finish = wender::Finish::shared();
    wender::ui::LookAndFeel laf;

    for (auto mode : { wender::FinishMode::light, wender::FinishMode::dark })
    {
        finish->setMode (mode);
        laf.applyPalette();
        const auto& p = wender::paletteFor (mode == wender::FinishMode::dark);

        EXPECT_EQ (laf.findColour (juce::PopupMenu::backgroundColourId), p.panel());
        EXPECT_EQ (laf.findColour (juce::PopupMenu::textColourId), p.ink());
        EXPECT_EQ (laf.findColour (juce::PopupMenu::highlightedBackgroundColourId), p.red);
        EXPECT_EQ (laf.findColour (juce::PopupMenu::highlightedTextColourId), p.cream);
        // The cast selects the overload taking alpha from 0 to 255; a plain int would be ambiguous
        // with the one taking a float from 0 to 1.
        EXPECT_EQ (laf.findColour (juce::PopupMenu::headerTextColourId), p.ink().withAlpha ((juce::uint8) 0x8c));
        // Cream in both modes, unlike the menu text, which follows the finish's ink.
        EXPECT_EQ (laf.findColour (juce::ComboBox::textColourId), p.cream);
        EXPECT_EQ (laf.findColour (juce::TooltipWindow::outlineColourId), p.ink().withAlpha ((juce::uint8) 0x38));
    }
}

TEST_F (LookAndFeelTest, ChevronPointsByNameAndDropsWhilePressed)
{
    wender::ui::LookAndFeel laf;

    struct Shape
    {
        double middleX, endsX, y;
    };

    // Where the arrow paints: x at its middle row, x at its end rows, and its height.
    const auto shapeOf = [&] (const juce::String& name, bool down) {
        juce::TextButton button;
        button.setName (name);
        button.setBounds (0, 0, 34, 30);
        auto image = juce::Image (juce::Image::ARGB, 34, 30, true);
        {
            // The graphics context ends with this block, so drawing is finished before pixels are
            // read.
            juce::Graphics g (image);
            laf.drawButtonText (g, button, false, down);
        }

        // Sums weighted by alpha, for the middle rows, the end rows and the whole arrow. If
        // nothing is painted, the divisions give NaN and the comparisons below fail.
        double mx = 0, mw = 0, ex = 0, ew = 0, sy = 0, sw = 0;
        // The measuring centre moves down with the pressed arrow, so the same parts of it are
        // compared in both states.
        const auto cy = 15.0 + (down ? 1.0 : 0.0);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 34; ++x)
            {
                const auto a = (double) image.getPixelAt (x, y).getFloatAlpha();
                const auto dy = std::abs (y + 0.5 - cy);
                // Unpressed, with the centre at 15, this takes rows 14 and 15; the test for the
                // ends takes rows up to 11 and from 18.
                if (dy < 1.0)
                {
                    mx += a * x;
                    mw += a;
                }
                if (dy > 2.5)
                {
                    ex += a * x;
                    ew += a;
                }
                sy += a * y;
                sw += a;
            }
        return Shape { mx / mw, ex / ew, sy / sw };
    };

    const auto prev = shapeOf ("prev", false);
    const auto next = shapeOf ("next", false);
    const auto other = shapeOf ("", false);
    const auto prevDown = shapeOf ("prev", true);

    EXPECT_LT (prev.middleX + 2.0, prev.endsX); // tip to the left
    EXPECT_GT (next.middleX, next.endsX + 2.0); // tip to the right
    // A button without a name gets the same arrow as "next".
    EXPECT_NEAR (other.middleX, next.middleX, 1e-6);
    EXPECT_NEAR (prevDown.y - prev.y, 1.0, 0.05);
    EXPECT_NEAR (prevDown.middleX, prev.middleX, 1e-6);
}
