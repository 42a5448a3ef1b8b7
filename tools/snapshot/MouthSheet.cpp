/*
 * Shows eight mouth views, each brought to its state by real animation steps. The constructor
 * builds the stations from the captions and then drives them by index: values go into a station's
 * own display, and stepAnimation lets its view follow. The order of the captions must therefore
 * match those indices.
 */
#include "MouthSheet.h"

#include "DisplayFeed.h"
#include "ui/look/DrawingKit.h"
#include "ui/mouth/MouthView.h"
#include "ui/editor/WenderEditor.h"

namespace wender::snapshot
{

struct MouthSheet::Station
{
    explicit Station (const juce::String& c) : caption (c) { view.getModel().seedRandom (20261214); }

    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            view.stepAnimation();
    }

    /** Glides from a neutral vowel into the given one, then holds it briefly. */
    void glideInto (int vowel)
    {
        const auto& t = ui::vowelTarget (vowel);
        for (int i = 0; i <= 24; ++i)
        {
            const auto a = (double) i / 24.0;
            // Eases in and out: a = 0.25 gives 0.0625 * 2.5 = 0.156. The loop includes i = 24,
            // where s is 1, so the glide ends exactly on the vowel's target.
            const auto s = a * a * (3.0 - 2.0 * a);
            displayfeed::sing (processor.engine.display, vowel, 500.0 + s * (t.f1 - 500.0),
                               1500.0 + s * (t.f2 - 1500.0));
            view.stepAnimation();
        }
        ticks (3);
    }

    juce::String caption;
    WenderProcessor processor;
    ui::MouthView view { WenderEditor::contextFor (processor) };
};

MouthSheet::MouthSheet()
{
    for (const auto* caption : { "No signal", "Ah", "Eh", "Ee", "Oh", "Oo", "Consonant burst", "Blink" })
    {
        stations.push_back (std::make_unique<Station> (caption));
        stations.back()->view.setSize (290, 429);
        addAndMakeVisible (stations.back()->view);
    }

    stations[0]->ticks (30);

    for (int v = 0; v < 5; ++v)
        stations[(size_t) v + 1]->glideInto (v);

    auto& burst = *stations[6];
    burst.glideInto (0);
    displayfeed::consonant (burst.processor.engine.display, 0.2f);
    burst.ticks (4);

    auto& blink = *stations[7];
    // The cap ends the search even if no blink comes; the seeded model keeps the wait from varying
    // between runs.
    for (int i = 0; i < 2000 && ! blink.view.getModel().eyeClosed(); ++i)
        blink.ticks (1);
}

MouthSheet::~MouthSheet() = default;

void MouthSheet::resized()
{
    // Four to a row: station 5 is in column 1 of row 1, at 338, 509.
    for (size_t i = 0; i < stations.size(); ++i)
        stations[i]->view.setTopLeftPosition (24 + (int) (i % 4) * 314, 40 + (int) (i / 4) * 469);
}

void MouthSheet::paint (juce::Graphics& g)
{
    paintBackdrop (g, getLocalBounds().toFloat());

    for (size_t i = 0; i < stations.size(); ++i)
        drawCaption (g, stations[i]->caption,
                     { 24.0f + (float) (i % 4) * 314.0f, 20.0f + (float) (i / 4) * 469.0f, 290.0f, 12.0f }, 8.0f, 0.6f,
                     juce::Justification::centredLeft);
}

} // namespace wender::snapshot
