/*
 * Fits the canvas to the window, then gives the controls, the canvas's painted areas and the
 * overlay their fixed places. A resize works through the header, the gate and enhance panels and
 * then the harmony panel, slicing each panel's inner rectangle from its edges so that the meter,
 * mouth or stage gets what remains. Along the way it rebuilds the list of solidly painted areas
 * that the canvas skips, and the overlay receives copies of the panel rectangles last.
 */
#include "WenderEditor.h"

// Every rectangle is in canvas units; the window's size reaches the canvas only as its scale.

namespace
{
juce::Rectangle<int> innerArea (juce::Rectangle<float> panel)
{
    // The gate panel, 160 x 585 at (16, 89), becomes 132 x 539 at (30, 121); the extra 18 at the
    // top clears the tab that hangs over the panel's edge.
    return panel.reduced (14.0f).withTrimmedTop (18.0f).toNearestInt();
}

/** Adds where a view paints every pixel to what the canvas leaves unpainted beneath it. */
template <typename View>
void cover (juce::RectangleList<int>& covered, const View& view)
{
    // The view reports its area from its own top left corner, so it is shifted by the view's
    // position in the canvas. Call this only after the view's setBounds, or the old position is
    // used.
    auto area = view.solidArea();
    area.offsetAll (view.getPosition());
    covered.add (area);
}
} // namespace

void WenderEditor::resized()
{
    // At the ratio (give or take a rounded pixel) the width sets the scale. A host that ignores the
    // constrainer may impose another ratio: then the whole canvas, as large as fits, centred.
    const auto w = (float) getWidth(), h = (float) getHeight();
    auto scale = w / (float) canvasWidth;
    auto placement = juce::AffineTransform::scale (scale);
    if (std::abs (h - scale * (float) canvasHeight) > 1.0f)
    {
        // A 1200 x 800 window keeps scale 1 and gets a 55 pixel margin above and below; at 1200 x
        // 600 the height decides, giving about 0.87 and side margins of about 78.
        scale = juce::jmin (scale, h / (float) canvasHeight);
        placement = juce::AffineTransform::scale (scale).translated (0.5f * (w - scale * (float) canvasWidth),
                                                                     0.5f * (h - scale * (float) canvasHeight));
    }
    canvas.setTransform (placement);
    canvas.setBounds (0, 0, canvasWidth, canvasHeight);

    canvas.header = { 16, 16, 1168, 50 };
    canvas.logoArea = { 16, 21, 150, 40 };
    canvas.readoutArea = { 796, 16, 278, 50 };
    // Right to left: the latency figure (56), its caption (60), then the range chips.
    rangeChips.setBounds (juce::roundToInt (canvas.readoutArea.getRight() - 56 - 60 - Canvas::rangeChipsWidth) + 4, 32,
                          juce::roundToInt (Canvas::rangeChipsWidth) - 8, 18);
    finishBadge.setBounds (1144, 21, 40, 40);
    outputKnob.setBounds (1086, 19, 48, 45);

    // 380 is the whole group: two 34 wide buttons, the 300 wide field and two gaps of 6. Centred
    // in the header, it starts at x = 410.
    const auto x0 = juce::roundToInt ((1168 - 380) * 0.5 + 16);
    const auto y0 = juce::roundToInt ((50 - 30) * 0.5 + 16);
    prevButton.setBounds (x0, y0, 34, 30);
    presetField.setBounds (x0 + 40, y0, 300, 30);
    nextButton.setBounds (x0 + 346, y0, 34, 30);

    canvas.gatePanel = { 16, 89, 160, 585 };
    canvas.enhancePanel = { 190, 89, 318, 585 };
    canvas.harmonyPanel = { 522, 89, 662, 585 };

    const auto placeTab = [] (wender::LampTab& tab, juce::Rectangle<float> panel) {
        // The tab is 24 high and starts 12 above the panel, so it straddles the top edge.
        tab.setBounds ((int) panel.getX() + 32, (int) panel.getY() - 12,
                       wender::LampTab::idealWidth (tab.tag.isNotEmpty(), tab.getTitle()), 24);
    };
    placeTab (gateTab, canvas.gatePanel);
    placeTab (enhanceTab, canvas.enhancePanel);
    placeTab (harmonyTab, canvas.harmonyPanel);

    auto gate = innerArea (canvas.gatePanel);
    auto gateKnobs = gate.removeFromBottom (172);
    gate.removeFromBottom (10);
    gateMeter.setBounds (gate);
    gateReleaseKnob.setBounds (gateKnobs.removeFromTop (83));
    gateKnobs.removeFromTop (6);
    gateRangeKnob.setBounds (gateKnobs);

    auto enhance = innerArea (canvas.enhancePanel);
    auto knobRow = enhance.removeFromBottom (96);
    enhance.removeFromBottom (14);
    mouthView.setBounds (enhance);
    // Cleared on each resize, before both views add their areas; clearing after layOutHarmony
    // would lose the stage's.
    canvas.covered.clear();
    cover (canvas.covered, mouthView);
    const auto enhanceWidth = knobRow.getWidth() / 3;
    for (auto& knob : enhanceKnobs)
        knob->setBounds (knobRow.removeFromLeft (enhanceWidth));

    layOutHarmony (innerArea (canvas.harmonyPanel));

    overlay.setBounds (canvas.getLocalBounds());
    overlay.gatePanel = canvas.gatePanel;
    overlay.enhancePanel = canvas.enhancePanel;
    overlay.harmonyPanel = canvas.harmonyPanel;
    presetBrowser.setBounds (canvas.getLocalBounds());
}

void WenderEditor::layOutHarmony (juce::Rectangle<int> area)
{
    auto rowOne = area.removeFromTop (28);
    modeChips.setBounds (rowOne.removeFromRight (330));
    canvas.statusArea = rowOne.toFloat();
    area.removeFromTop (8);

    auto rowTwo = area.removeFromTop (26);
    canvas.keyLabelArea = rowTwo.removeFromLeft (34).toFloat();
    scaleBox.setBounds (rowTwo.removeFromRight (168));
    rowTwo.removeFromRight (10);
    listenButton.setBounds (rowTwo.removeFromRight (76));
    rowTwo.removeFromRight (8);
    keyChips.setBounds (rowTwo);
    area.removeFromTop (10);

    auto knobRow = area.removeFromBottom (75);
    const auto knobWidth = knobRow.getWidth() / 8;
    for (auto& knob : harmonyKnobs)
        knob->setBounds (knobRow.removeFromLeft (knobWidth));
    area.removeFromBottom (6);

    auto block = area.removeFromBottom (136);
    canvas.voiceBlock = block.toFloat();
    area.removeFromBottom (10);
    voiceStage.setBounds (area);
    cover (canvas.covered, voiceStage);

    block.removeFromTop (16);
    for (auto& row : voiceRows)
    {
        // The 16 strip and four rows of 30 use up the block's 136 exactly.
        auto line = block.removeFromTop (30);
        row.lamp->setBounds (line.removeFromLeft (34));
        line.removeFromLeft (6);
        row.interval->setBounds (line.removeFromLeft (150));
        line.removeFromLeft (10);

        // 24 is the three gaps between four bars: 434 remains, so each bar is 102 wide.
        const auto barWidth = (line.getWidth() - 24) / 4;
        for (auto* bar : { row.level.get(), row.pan.get(), row.throat.get(), row.detune.get() })
        {
            bar->setBounds (line.removeFromLeft (barWidth));
            line.removeFromLeft (8);
        }
    }
}
