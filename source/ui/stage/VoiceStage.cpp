#include "VoiceStage.h"

#include "StageGrid.h"

#include "ParameterIds.h"
#include "ui/editor/EditorContext.h"
#include "ui/look/DrawingKit.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"
#include "ui/look/ValueTexts.h"

#include <algorithm>
#include <cmath>

namespace wender::ui
{
namespace
{
constexpr int numStageVoices = StageModel::numVoices;
// The top of drawGlass's light: white at 0x0f.
constexpr float glassLight = 15.0f / 255.0f;

const char* const suffixes[] = { "on", "interval", "level", "pan", "throat", "detune" };

juce::Path roundedRectangle (juce::Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

/** The held note numbers, ascending, at most the first 16. */
int heldNotes (const EngineDisplay& display, int (&notes)[16]) noexcept
{
    int count = 0;
    for (int n = 0; n < 128 && count < 16; ++n)
        if (display.heldNotes[n].load (std::memory_order_relaxed))
            notes[count++] = n;
    return count;
}

/** The field's and the drops' clip: inside the screen's outline. */
juce::Path glassClip (float w, float h)
{
    return roundedRectangle ({ 1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f) }, 5.0f);
}

/** How far in from the stage's edge the glass's rim reaches, in units: the inner rim
    line's corner comes in furthest, to about 4.1. */
constexpr float frameWidth = 5.0f;

/** Draws a cached layer's parts along its edge, in whole pixels: strips of the given
    depth and, at the corners, squares of the given side. The layer holds nothing
    further in. */
void drawEdge (juce::Graphics& g, const juce::Image& layer, float scale, float depth, float corner)
{
    const auto W = layer.getWidth(), H = layer.getHeight();
    const auto d = juce::jmin ((int) std::ceil (depth * scale), W / 2, H / 2);
    const auto c = juce::jmin ((int) std::ceil (corner * scale), W / 2, H / 2);
    const juce::Rectangle<int> parts[] = { { 0, 0, c, c },         { W - c, 0, c, c },
                                           { 0, H - c, c, c },     { W - c, H - c, c, c },
                                           { c, 0, W - 2 * c, d }, { c, H - d, W - 2 * c, d },
                                           { 0, c, d, H - 2 * c }, { W - d, c, d, H - 2 * c } };
    for (const auto& part : parts)
        if (! part.isEmpty())
            g.drawImageTransformed (layer.getClippedImage (part),
                                    juce::AffineTransform::scale (1.0f / scale)
                                        .translated ((float) part.getX() / scale, (float) part.getY() / scale),
                                    false);
}
} // namespace

VoiceStage::VoiceStage (const EditorContext& context)
    : display (context.display), modeValue (context.state.getRawParameterValue (ids::harmMode)),
      keyValue (context.state.getRawParameterValue (ids::harmKey)),
      scaleValue (context.state.getRawParameterValue (ids::harmScale)),
      voicingValue (context.state.getRawParameterValue (ids::harmVoicing))
{
    sources.reserve (1 + numStageVoices);
    points.reserve (StageModel::maxDroplets + 8);
    for (auto& list : voicePoints)
        list.reserve (StageModel::maxDroplets + 8);

    for (int v = 0; v < numStageVoices; ++v)
    {
        values[v].on = context.state.getRawParameterValue (ids::voice (v + 1, "on"));
        values[v].interval = context.state.getRawParameterValue (ids::voice (v + 1, "interval"));
        values[v].level = context.state.getRawParameterValue (ids::voice (v + 1, "level"));
        values[v].pan = context.state.getRawParameterValue (ids::voice (v + 1, "pan"));
        for (int s = 0; s < 6; ++s)
            parameters[v][s] = dynamic_cast<juce::RangedAudioParameter*> (
                context.state.getParameter (ids::voice (v + 1, suffixes[s])));
    }

    shownState = rawState();
}

VoiceStage::~VoiceStage()
{
    // An editor closed mid-drag must not leave the host's gestures open.
    endDrag();
}

float VoiceStage::raw (const std::atomic<float>* value) const noexcept
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

int VoiceStage::mode() const { return (int) raw (modeValue); }

bool VoiceStage::isOn (int voice) const noexcept { return raw (values[voice].on) > 0.5f; }

juce::RangedAudioParameter* VoiceStage::parameterFor (int voice, const juce::String& name) const
{
    if (voice < 0 || voice >= numStageVoices)
        return nullptr;
    for (int s = 0; s < 6; ++s)
        if (name == suffixes[s])
            return parameters[voice][s];
    return nullptr;
}

void VoiceStage::refreshModel()
{
    StageValues v;
    v.mode = mode();
    for (size_t i = 0; i < (size_t) StageModel::numVoices; ++i)
        v.voices[i] = { isOn ((int) i), raw (values[i].interval), raw (values[i].level), raw (values[i].pan) };
    model.setValues (v);
    model.setSize ((float) getWidth(), (float) getHeight());
}

StageModel& VoiceStage::getModel()
{
    refreshModel();
    return model;
}

//==============================================================================
void VoiceStage::mouseMove (const juce::MouseEvent& e)
{
    const auto v = getModel().voiceAt (e.position);
    if (v != hoverIndex)
    {
        hoverIndex = v;
        repaint();
    }
    if (isShowing()) // a stage off screen has no pointer to shape
        setMouseCursor (v >= 0 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void VoiceStage::mouseExit (const juce::MouseEvent&)
{
    if (hoverIndex >= 0)
    {
        hoverIndex = -1;
        repaint();
    }
}

void VoiceStage::mouseDown (const juce::MouseEvent& e)
{
    if (dragIndex >= 0)
        return;

    dragIndex = getModel().voiceAt (e.position);
    if (dragIndex < 0)
        return;

    auto* on = parameterFor (dragIndex, "on");
    if (e.getNumberOfClicks() <= 1)
    {
        pressedVoice = dragIndex;
        onBeforePress = on != nullptr && on->getValue() >= 0.5f;
    }

    // The drag keeps the quantity it began on: a mode change meanwhile must not end a
    // gesture that was never begun.
    dragAxis = StageModel::axisFor (mode());
    dragVertical = parameterFor (dragIndex, dragAxis.level ? "level" : "interval");

    for (auto* p : { parameterFor (dragIndex, "pan"), dragVertical, on })
        if (p != nullptr)
            p->beginChangeGesture();

    if (on != nullptr && on->getValue() < 0.5f)
        on->setValueNotifyingHost (1.0f);

    repaint();
}

void VoiceStage::mouseDrag (const juce::MouseEvent& e)
{
    const auto& m = getModel();
    if (dragIndex < 0 || m.plotWidth() <= 0.0f || m.plotHeight() <= 0.0f)
        return;

    const auto [pan, v] = m.dragValuesAt (e.position, dragAxis);
    if (auto* p = parameterFor (dragIndex, "pan"))
        p->setValueNotifyingHost (p->convertTo0to1 (pan));
    if (dragVertical != nullptr)
        dragVertical->setValueNotifyingHost (dragVertical->convertTo0to1 (v));

    repaint();
}

void VoiceStage::mouseUp (const juce::MouseEvent&) { endDrag(); }

void VoiceStage::endDrag()
{
    if (dragIndex < 0)
        return;

    for (auto* p : { parameterFor (dragIndex, "pan"), dragVertical, parameterFor (dragIndex, "on") })
        if (p != nullptr)
            p->endChangeGesture();

    dragIndex = -1;
    dragVertical = nullptr;
    repaint();
}

void VoiceStage::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto v = getModel().voiceAt (e.position);
    if (v < 0)
        return;

    if (auto* on = parameterFor (v, "on"))
    {
        // The first press of the double-click may already have switched an off voice
        // on; toggle from the state before it. JUCE delivers the double-click after the
        // second release, so the drag's gestures are closed: this is a gesture of its own.
        const auto wasOn = v == pressedVoice ? onBeforePress : on->getValue() >= 0.5f;
        on->beginChangeGesture();
        on->setValueNotifyingHost (wasOn ? 0.0f : 1.0f);
        on->endChangeGesture();
    }
    pressedVoice = -1;
    repaint();
}

void VoiceStage::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A level gesture inside a drag's gestures would nest.
    if (dragIndex >= 0)
        return;

    const auto v = getModel().voiceAt (e.position);
    if (v < 0 || std::abs (wheel.deltaY) < 0.01f)
        return;

    if (auto* level = parameterFor (v, "level"))
    {
        const auto current = level->convertFrom0to1 (level->getValue());
        const auto next = juce::jlimit (-60.0f, 6.0f, current + (wheel.deltaY > 0.0f ? 1.0f : -1.0f));
        level->beginChangeGesture();
        level->setValueNotifyingHost (level->convertTo0to1 (next));
        level->endChangeGesture();
    }
}

//==============================================================================
std::array<float, 24> VoiceStage::rawState() const noexcept
{
    std::array<float, 24> s {};
    s[0] = raw (modeValue);
    s[1] = raw (keyValue);
    s[2] = raw (scaleValue);
    s[3] = raw (voicingValue);
    for (int v = 0; v < numStageVoices; ++v)
    {
        s[(size_t) (4 + v * 4)] = raw (values[v].on);
        s[(size_t) (5 + v * 4)] = raw (values[v].interval);
        s[(size_t) (6 + v * 4)] = raw (values[v].level);
        s[(size_t) (7 + v * 4)] = raw (values[v].pan);
    }

    // The plates name held notes in MIDI mode.
    int notes[16];
    const auto held = heldNotes (display, notes);
    for (int i = 0; i < 4; ++i)
        s[(size_t) (20 + i)] = i < held ? (float) notes[i] : -1.0f;
    return s;
}

bool VoiceStage::tick()
{
    refreshModel();
    std::array<float, StageModel::numVoices> levels;
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = display.voiceLevel[i].load (std::memory_order_relaxed);
    const auto needed = model.advance (levels, display.leadLevel.load (std::memory_order_relaxed));

    // Edits from elsewhere (voice rows, host, presets) change what is drawn even while
    // nothing moves.
    const auto state = rawState();
    const auto edited = state != shownState;
    shownState = state;

    const auto repaintNow = needed || repaintedLastTick || edited;
    repaintedLastTick = needed;

    if (repaintNow)
        repaint();
    return repaintNow;
}

//==============================================================================
juce::String VoiceStage::caption() const
{
    const auto m = mode();
    const juce::String sep = juce::String ("  ") + juce::String::charToString ((juce::juce_wchar) 0x00b7) + "  ";
    juce::String text;

    if (m == fixedMode)
        text = "Fixed" + sep + "semitones from the lead";
    else if (m == chordMode)
        text = "Chord" + sep + "tones of the held chord";
    else if (m == midiMode)
        text = "MIDI" + sep + "up and down is level";
    else
        text = keyNames[juce::jlimit (0, keyNames.size() - 1, (int) raw (keyValue))] + " "
               + scaleNames[juce::jlimit (0, scaleNames.size() - 1, (int) raw (scaleValue))] + sep + "scale steps";

    const auto voicing = (int) raw (voicingValue);
    if ((m == scaleMode || m == chordMode) && voicing != 0)
        text += sep + voicingNames[juce::jlimit (0, voicingNames.size() - 1, voicing)];

    return text.toUpperCase();
}

juce::String VoiceStage::plateText (int voice) const
{
    const auto m = mode();
    if (m != midiMode)
        return intervalText (juce::roundToInt (raw (values[voice].interval)), m);

    auto text = levelText (raw (values[voice].level));
    int notes[16];
    if (voice < heldNotes (display, notes))
        text = noteName (notes[voice]) + "  " + text;
    return text;
}

void VoiceStage::paintVoice (juce::Graphics& g, int i, juce::Rectangle<float> area)
{
    const auto centre = model.voicePosition (i);
    const auto x = centre.x, y = centre.y;
    const auto r = model.dropRadius (i);
    const auto c = voiceColours[(size_t) i];
    const auto on = isOn (i);

    if (on)
    {
        // The drop's area holds its shadow, which goes into the same image.
        if (! area.isEmpty())
        {
            const auto shine = model.getGlow (i) + 0.3f + (i == dragIndex ? 0.6f : (i == hoverIndex ? 0.35f : 0.0f));
            const stage::DropShadow shadow { centre, r };
            stage::renderDrop (g, voiceImages[i], voicePoints[(size_t) i], area,
                               c.interpolatedWith (juce::Colours::white, 0.25f), shine, &shadow, &scratch);
        }
    }
    else
    {
        g.setColour (juce::Colour (0x590b0503));
        g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);

        juce::Path ring, dashed;
        ring.addEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
        const float dashes[] = { 2.5f, 3.0f };
        juce::PathStrokeType (1.3f).createDashedStroke (dashed, ring, dashes, 2);
        g.setColour (c.withAlpha ((juce::uint8) (i == dragIndex || i == hoverIndex ? 0xe6 : 0x8c)));
        g.fillPath (dashed);
    }

    g.setColour (juce::Colour (on ? 0xff160a04u : 0xd9ffffffu));
    g.setFont (labelFont (13.0f));
    g.drawText (juce::String (i + 1), juce::Rectangle<float> (x - r, y - r, 2.0f * r, 2.0f * r),
                juce::Justification::centred, false);

    const auto text = plateText (i);
    const auto font = monoFont (9.0f);
    const auto b = textWidth (font, text) + 14.0f;
    const juce::Rectangle<float> plate (x - b / 2.0f, y + r + 9.5f, b, 15.0f);
    g.setColour (juce::Colour (0xa60b0503));
    g.fillRoundedRectangle (plate, 7.5f);
    g.setColour (c.interpolatedWith (juce::Colours::white, 0.3f).withAlpha ((juce::uint8) (on ? 230 : 102)));
    {
        // The outline as the ring between two rounded rectangles: the same pixels as a
        // stroke, at a fraction of the cost.
        juce::Path outline;
        outline.addRoundedRectangle (plate.expanded (0.5f), 8.0f);
        outline.addRoundedRectangle (plate.reduced (0.5f), 7.0f);
        outline.setUsingNonZeroWinding (false);
        g.fillPath (outline);
    }
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (on ? 242 : 140)));
    g.setFont (font);
    g.drawText (text, plate, juce::Justification::centred, false);
}

juce::RectangleList<int> VoiceStage::solidArea() const
{
    // The opaque field fills the glass, a unit in with corners of 5; a unit further in
    // again, as a scaled display blends the glass's edge pixels with what lies beneath.
    juce::RectangleList<int> area (getLocalBounds().reduced (6, 2));
    area.add (getLocalBounds().reduced (2, 6));
    return area;
}

void VoiceStage::paintLead (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& pal = palette();
    const auto centre = model.leadCentre();
    stage::renderDrop (g, leadImage, points, area, pal.cream, model.getLeadGlow() + 0.3f, nullptr, &scratch);

    const juce::Rectangle<float> plate (centre.x - 20.0f, centre.y + model.leadRadius() + 5.5f, 40.0f, 13.0f);
    g.setColour (juce::Colour (0x990b0503));
    g.fillRoundedRectangle (plate, 6.5f);
    g.setColour (juce::Colour (0xe6ffffff));
    g.setFont (captionFont (7.5f));
    g.drawText ("LEAD", plate, juce::Justification::centred, false);
}

void VoiceStage::findRimCuts (const juce::Image& rim, float pixelScale, juce::Rectangle<float> leadArea,
                              const juce::Rectangle<float> (&voiceAreas)[StageModel::numVoices])
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto rimDepth =
        juce::jmin ((int) std::ceil (frameWidth * pixelScale), rim.getWidth() / 2, rim.getHeight() / 2);
    const auto inner = rim.getBounds().reduced (rimDepth);
    // Kept apart, so that no pixel gets the rim twice.
    juce::RectangleList<int> cuts;
    const auto cut = [&] (juce::Rectangle<float> area) {
        const auto pixels = (area * pixelScale).getSmallestIntegerContainer().getIntersection (rim.getBounds());
        if (! pixels.isEmpty() && ! inner.contains (pixels))
            cuts.add (pixels);
    };
    cut (leadArea);
    for (const auto& area : voiceAreas)
        cut (area);
    // In the corners the clip's soft edge runs through the rim: drawn there after the
    // field, the rim meets it as it always did.
    for (const auto corner :
         { juce::Point<float> (0.0f, 0.0f), { w - 6.0f, 0.0f }, { 0.0f, h - 6.0f }, { w - 6.0f, h - 6.0f } })
        cut (juce::Rectangle<float> (corner.x, corner.y, 6.0f, 6.0f));
    rimCuts.assign (cuts.begin(), cuts.end());
}

void VoiceStage::paintField (juce::Graphics& g, float pixelScale, const juce::Image& rim, int rimDepth)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto& pal = palette();
    const auto m = model.getValues().mode;

    sources.clear();
    sources.push_back ({ model.leadCentre(), model.getLeadGlow() * 1.6f + 0.5f, 90.0f, pal.pink });
    for (int i = 0; i < numStageVoices; ++i)
        if (isOn (i))
            sources.push_back ({ model.voicePosition (i), model.getGlow (i) * 2.4f + 0.35f + 1.2f * model.getFlash (i),
                                 45.0f + 1.8f * model.dropRadius (i), voiceColours[(size_t) i] });

    // The grid is laid into the field's pixels, which are made at the display's
    // resolution, so the whole stage goes to the screen as one unscaled copy.
    const auto key = (int) raw (keyValue), scale = (int) raw (scaleValue), voicing = (int) raw (voicingValue);
    const auto gridKey = (voicing * 1000000 + m * 100000 + key * 1000 + scale * 10) | (pal.dark ? 1 : 0);
    const auto& gridImage = grid.prepare (pixelScale, getLocalBounds(), gridKey,
                                          [&] (juce::Graphics& lg) { paintStageGrid (lg, model, caption()); });

    if (w <= 0.0f || h <= 0.0f)
        return;

    // The glass's light goes in here too, under the drops instead of over them: at
    // most 6 % white, too faint for the difference to show.
    stage::FieldLayers layers;
    if (grid.getRenderCount() != gridRowsRender)
    {
        stage::findRowSpans (gridImage, gridRows);
        gridRowsRender = grid.getRenderCount();
    }
    layers.grid = &gridImage;
    layers.gridRows = &gridRows;
    layers.glassLight = glassLight;
    layers.rim = &rim;
    layers.rimDepth = rimDepth;
    layers.rimCuts = &rimCuts;
    stage::renderLightField (fieldImage, w, h, pixelScale, model.getTime(), sources, layers, &scratch);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (1.0f);
    g.drawImageTransformed (fieldImage, juce::AffineTransform::scale (1.0f / pixelScale), false);
}

void VoiceStage::paint (juce::Graphics& g)
{
    refreshModel();
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto S = getLocalBounds().toFloat();
    const auto& pal = palette();

    // The screen's edge under the field (the well, showing only in a ring around the
    // field, and its outline) and the glass's rim over everything are still: both are
    // cached.
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto& under = frameUnder.prepare (pixelScale, getLocalBounds(), pal.dark ? 1 : 0, [&] (juce::Graphics& lg) {
        juce::Path well;
        well.addRoundedRectangle (S, 6.0f);
        if (w > 4.0f && h > 4.0f)
            well.addRoundedRectangle (S.reduced (2.0f), 4.0f);
        well.setUsingNonZeroWinding (false);
        lg.setColour (pal.well());
        lg.fillPath (well);
        lg.setColour (pal.shade().withAlpha ((juce::uint8) 0xe6));
        lg.drawRoundedRectangle (S, 6.0f, 1.0f);
    });
    // The field covers all but the outer unit, and the corners.
    drawEdge (g, under, pixelScale, 1.5f, 6.0f);

    const auto leadArea = model.gatherLead (points);
    juce::Rectangle<float> voiceAreas[numStageVoices];
    for (int i = 0; i < numStageVoices; ++i)
        voiceAreas[i] = model.gatherDrop (i, voicePoints[(size_t) i], S);

    // The glass's rim is laid into the field's pixels too, except where a drop may reach
    // it: there it is drawn over the drop afterwards. Either way the field's clip holds it.
    const auto& rim = frameOver.prepare (pixelScale, getLocalBounds(), pal.dark ? 1 : 0, [&] (juce::Graphics& lg) {
        drawBrassRim (lg, S, 6.0f);
        lg.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x66));
        lg.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, 1.5f));
    });
    findRimCuts (rim, pixelScale, leadArea, voiceAreas);

    g.saveState();
    g.reduceClipRegion (glassClip (w, h));
    paintField (g, pixelScale, rim,
                juce::jmin ((int) std::ceil (frameWidth * pixelScale), rim.getWidth() / 2, rim.getHeight() / 2));
    paintLead (g, leadArea);
    for (int i = 0; i < numStageVoices; ++i)
        paintVoice (g, i, voiceAreas[i]);

    // The rim where the field left it out.
    for (const auto& pixels : rimCuts)
        g.drawImageTransformed (
            rim.getClippedImage (pixels),
            juce::AffineTransform::scale (1.0f / pixelScale)
                .translated ((float) pixels.getX() / pixelScale, (float) pixels.getY() / pixelScale),
            false);
    g.restoreState();
}

} // namespace wender::ui
