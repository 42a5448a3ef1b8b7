#include "GateMeter.h"

#include "GateMeterFace.h"
#include "ParameterIds.h"
#include "ui/editor/EditorContext.h"
#include "ui/look/DrawingKit.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace wender::ui
{

GateMeter::GateMeter (const EditorContext& context)
    : display (context.display), threshold (context.state.getParameter (ids::section ("gate", "thresh"))),
      thresholdValue (context.state.getRawParameterValue (ids::section ("gate", "thresh"))),
      gateOnValue (context.state.getRawParameterValue (ids::section ("gate", "on")))
{
    lastGateOn = gateIsOn();
}

GateMeter::~GateMeter()
{
    // A meter taken away mid-drag must not leave the host's gesture open.
    if (inGesture && threshold != nullptr)
        threshold->endChangeGesture();
}

bool GateMeter::gateIsOn() const { return gateOnValue != nullptr && gateOnValue->load() > 0.5f; }

float GateMeter::rawThreshold() const { return thresholdValue != nullptr ? thresholdValue->load() : 0.0f; }

bool GateMeter::stepAnimation()
{
    const auto on = gateIsOn();

    // A gate switched off stops publishing: its last level would hold the needle up.
    const auto [needleMoved, lampChanged] =
        model.advance (on ? display.gateLevel.load() : 0.0f, display.gateGain.load(), on);

    const auto t = rawThreshold();
    const auto everything = dragging || ! (t == lastThreshold) || on != lastGateOn;
    lastThreshold = t;
    lastGateOn = on;

    if (! (needleMoved || lampChanged || everything))
        return false;

    repaintArea (everything, needleMoved, lampChanged);
    return true;
}

void GateMeter::repaintArea (bool everything, bool needleMoved, bool lampChanged)
{
    dirty.clear();

    if (everything || getWidth() <= 0 || getHeight() <= 0)
    {
        dirty.add (getLocalBounds());
    }
    else
    {
        // Only what moved: the needle where it was shown and where it is now, the lamp
        // and word when they differ from what is shown, and the hold mark with any of
        // them, so the picture is the one a whole repaint would give.
        const auto m = gatemeter::Geometry::of ((float) getWidth(), (float) getHeight());

        if (needleMoved)
        {
            dirty.add (gatemeter::needleArea (m, shownNeedle));
            dirty.add (gatemeter::needleArea (m, model.getNeedle()));
        }

        if (lampChanged || lampLevel() != shownLamp || statusWord() != shownWord)
            dirty.add (gatemeter::statusArea());

        dirty.add (gatemeter::holdMarkArea (m, shownHoldPeak));
        dirty.add (gatemeter::holdMarkArea (m, model.getHoldPeak()));
        dirty.clipTo (getLocalBounds());
    }

    if (needleMoved || everything)
        shownNeedle = model.getNeedle();
    shownHoldPeak = model.getHoldPeak();
    shownLamp = lampLevel();
    shownWord = statusWord();

    for (const auto& r : dirty)
        repaint (r);
}

juce::String GateMeter::statusWord() const
{
    if (! gateIsOn())
        return "BYPASSED";

    return model.isOpen() ? "OPEN" : "SHUT";
}

juce::String GateMeter::thresholdReadout() const
{
    return gatemeter::thresholdText (gatemeter::thresholdDecibels (rawThreshold()));
}

float GateMeter::lampLevel() const { return gateIsOn() ? model.getOpenness() : 0.0f; }

void GateMeter::paint (juce::Graphics& g)
{
    const auto m = gatemeter::Geometry::of ((float) getWidth(), (float) getHeight());

    // The window repaints little more than the needle: laid in tiles, the still layers
    // cost the tiles that meet it, not a clip of their whole area.
    const auto key = palette().dark ? 1 : 0;
    const juce::RectangleList<int> shown (g.getClipBounds());
    layer.drawParts (
        g, getLocalBounds(), key, [&m] (juce::Graphics& lg) { gatemeter::drawFace (lg, m); }, shown);

    gatemeter::drawLamp (g, lampLevel());
    gatemeter::drawStatusWord (g, statusWord());
    gatemeter::drawThreshold (g, m, gatemeter::thresholdDecibels (rawThreshold()), dragging);
    gatemeter::drawHoldMark (g, m, model.getHoldPeak());
    gatemeter::drawNeedle (g, m, model.getNeedle());

    // Reflection and glass lie over the moving parts but never move themselves: one
    // cached image instead of three gradient fills per paint, blended only where it
    // leaves a mark.
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (gatemeter::glassArea (m));
    glass.drawParts (
        g, getLocalBounds(), key,
        [&m] (juce::Graphics& lg) {
            gatemeter::drawReflection (lg, m);
            drawGlass (lg, { 0.0f, 0.0f, m.width, m.height });
        },
        juce::RectangleList<int> (g.getClipBounds()));
}

void GateMeter::setThresholdFrom (float y)
{
    const auto d = gatemeter::Geometry::of ((float) getWidth(), (float) getHeight()).scaleHeight;

    // Without a scale there is no level under the pointer; outside a gesture the
    // host would record a stray edit.
    if (threshold == nullptr || ! inGesture || ! (d > 0.0f))
        return;

    const auto decibels = juce::jlimit (-60.0f, 0.0f, (64.0f + d - y) / d * 60.0f - 60.0f);
    threshold->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, (decibels + 60.0f) / 60.0f));
}

void GateMeter::mouseDown (const juce::MouseEvent& e)
{
    dragging = true;

    if (threshold != nullptr && ! inGesture)
    {
        threshold->beginChangeGesture();
        inGesture = true;
    }

    mouseDrag (e);
}

void GateMeter::mouseDrag (const juce::MouseEvent& e)
{
    setThresholdFrom (e.position.y);
    repaint();
}

void GateMeter::mouseUp (const juce::MouseEvent&)
{
    dragging = false;

    if (threshold != nullptr && inGesture)
    {
        threshold->endChangeGesture();
        inGesture = false;
    }

    repaint();
}

void GateMeter::mouseDoubleClick (const juce::MouseEvent&)
{
    if (threshold == nullptr)
        return;

    // JUCE delivers the double-click after the second release, which closed that press's
    // gesture: the reset is a gesture of its own.
    threshold->beginChangeGesture();
    threshold->setValueNotifyingHost (threshold->getDefaultValue());
    threshold->endChangeGesture();
}

} // namespace wender::ui
