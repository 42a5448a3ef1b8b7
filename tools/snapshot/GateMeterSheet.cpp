#include "GateMeterSheet.h"

#include "DisplayFeed.h"
#include "PointerEvents.h"
#include "ui/look/DrawingKit.h"
#include "ui/gate/GateMeter.h"
#include "ui/editor/WenderEditor.h"

namespace wender::snapshot
{

struct GateMeterSheet::Station
{
    explicit Station (const juce::String& c) : caption (c) {}

    void run (int ticks, float level, float gain)
    {
        displayfeed::gate (processor.engine.display, level, gain);
        for (int i = 0; i < ticks; ++i)
            meter.stepAnimation();
    }

    juce::String caption;
    WenderProcessor processor;
    ui::GateMeter meter { WenderEditor::contextFor (processor) };
};

GateMeterSheet::GateMeterSheet()
{
    for (const auto* caption : { "Silence", "Open, peak held", "Shut", "Bypassed", "Dragging" })
    {
        stations.push_back (std::make_unique<Station> (caption));
        stations.back()->meter.setSize (132, 357);
        addAndMakeVisible (stations.back()->meter);
    }

    // Silence: the gate has closed to its floor.
    stations[0]->run (40, 0.0f, 0.063f);

    // A shout at -8 dB, then singing at -20 dB: the hold mark stays above the needle.
    stations[1]->run (4, 0.4f, 1.0f);
    stations[1]->run (24, 0.1f, 1.0f);

    // Threshold at -30 dB, input at -48 dB: the gate has closed to its floor.
    displayfeed::setParameter (stations[2]->processor, "gate_thresh", 0.5f);
    stations[2]->run (30, 0.004f, 0.063f);

    displayfeed::setParameter (stations[3]->processor, "gate_on", 0.0f);
    stations[3]->run (30, 0.1f, 1.0f);

    // Held down at -24 dB while singing at -14 dB.
    stations[4]->run (30, 0.2f, 1.0f);
    const juce::Point<float> at (60.0f, 64.0f + 251.0f * 0.4f);
    auto& meter = stations[4]->meter;
    meter.mouseDown (pointerAt (meter, at));
    meter.stepAnimation();
}

GateMeterSheet::~GateMeterSheet() = default;

void GateMeterSheet::resized()
{
    for (size_t i = 0; i < stations.size(); ++i)
        stations[i]->meter.setTopLeftPosition (24 + (int) i * 156, 40);
}

void GateMeterSheet::paint (juce::Graphics& g)
{
    paintBackdrop (g, getLocalBounds().toFloat());

    for (size_t i = 0; i < stations.size(); ++i)
        drawCaption (g, stations[i]->caption, { 24.0f + (float) i * 156.0f, 20.0f, 132.0f, 12.0f }, 8.0f, 0.6f,
                     juce::Justification::centredLeft);
}

} // namespace wender::snapshot
