#include "VoiceStage.h"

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
constexpr float left = 86.0f, top = 40.0f;
constexpr float tickSeconds = 1.0f / 30.0f;
constexpr int numStageVoices = 4;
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

float valueY (float v, float low, float high, float ph) noexcept { return top + ph - ((v - low) / (high - low)) * ph; }
} // namespace

VoiceStage::VoiceStage (const EditorContext& context)
    : display (context.display), modeValue (context.state.getRawParameterValue (ids::harmMode)),
      keyValue (context.state.getRawParameterValue (ids::harmKey)),
      scaleValue (context.state.getRawParameterValue (ids::harmScale)),
      voicingValue (context.state.getRawParameterValue (ids::harmVoicing))
{
    // The list never holds more than the cap, so it never grows while animating.
    droplets.reserve (maxDroplets);
    sources.reserve (1 + numStageVoices);
    points.reserve (maxDroplets + 8);
    for (auto& list : voicePoints)
        list.reserve (maxDroplets + 8);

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

VoiceStage::Axis VoiceStage::axisFor (int m) noexcept
{
    if (m == midiMode)
        return { true, -36.0f, 6.0f };
    if (m == fixedMode)
        return { false, -12.0f, 12.0f };
    return { false, -7.0f, 7.0f };
}

float VoiceStage::plotWidth() const noexcept
{
    return juce::jmax (0.0f, juce::jmax (0.0f, (float) getWidth() - left) - 34.0f);
}

float VoiceStage::plotHeight() const noexcept
{
    return juce::jmax (0.0f, juce::jmax (0.0f, (float) getHeight() - top) - 48.0f);
}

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

juce::Point<float> VoiceStage::voicePosition (int voice) const
{
    const auto axis = axisFor (mode());
    const auto& v = values[voice];
    const auto pan = raw (v.pan);
    const auto value = raw (axis.level ? v.level : v.interval);
    const auto n = juce::jlimit (0.0f, 1.0f, (value - axis.low) / (axis.high - axis.low));
    return { left + plotWidth() * (pan + 1.0f) * 0.5f, top + plotHeight() * (1.0f - n) };
}

float VoiceStage::dropRadius (int voice) const
{
    const auto n = (raw (values[voice].level) + 36.0f) / 42.0f;
    return n < 0.0f ? 11.0f : 11.0f + 7.0f * juce::jmin (n, 1.0f);
}

int VoiceStage::voiceAt (juce::Point<float> point) const
{
    for (int v = numStageVoices - 1; v >= 0; --v)
        if (voicePosition (v).getDistanceFrom (point) <= dropRadius (v) + 6.0f)
            return v;
    return -1;
}

//==============================================================================
void VoiceStage::mouseMove (const juce::MouseEvent& e)
{
    const auto v = voiceAt (e.position);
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

    dragIndex = voiceAt (e.position);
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
    dragAxis = axisFor (mode());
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
    const auto pw = plotWidth(), ph = plotHeight();
    if (dragIndex < 0 || pw <= 0.0f || ph <= 0.0f)
        return;

    auto pan = juce::jlimit (-1.0f, 1.0f, (e.position.x - left) / pw * 2.0f - 1.0f);
    if (std::abs (pan) < 0.04f)
        pan = 0.0f;
    if (auto* p = parameterFor (dragIndex, "pan"))
        p->setValueNotifyingHost (p->convertTo0to1 (pan));

    auto v = juce::jlimit (dragAxis.low, dragAxis.high,
                           (dragAxis.high - dragAxis.low) * ((top + ph - e.position.y) / ph) + dragAxis.low);
    if (! dragAxis.level)
        v = (float) juce::roundToInt (v);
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
    const auto v = voiceAt (e.position);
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

    const auto v = voiceAt (e.position);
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
    bool busy = false;

    for (int i = 0; i < numStageVoices; ++i)
    {
        const auto e = isOn (i) ? display.voiceLevel[i].load (std::memory_order_relaxed) : 0.0f;
        const auto g = juce::jlimit (0.0f, 1.0f, e * 6.0f);
        glow[i] += (g - glow[i]) * (g > glow[i] ? 0.6f : 0.12f);

        if (e > 0.02f && e > lastLevel[i] * 1.7f + 0.015f)
        {
            spawnDroplets (i, 7, 4.8f, 0.3f);
            flash[i] = 1.0f;
        }

        const auto r = random.nextFloat();
        if (juce::jmin (e * 4.0f, 0.7f) > r)
            spawnDroplets (i, 1, 2.4f, 0.24f);

        lastLevel[i] = e;
        flash[i] = juce::jmax (flash[i] - 0.06f, 0.0f);
        busy = busy || glow[i] > 0.005f || flash[i] > 0.0f;
    }

    leadGlow +=
        (juce::jlimit (0.0f, 1.0f, display.leadLevel.load (std::memory_order_relaxed) * 5.0f) - leadGlow) * 0.3f;
    time += tickSeconds;

    juce::Point<float> targets[numStageVoices];
    for (int i = 0; i < numStageVoices; ++i)
        targets[i] = voicePosition (i);

    for (auto& d : droplets)
    {
        const auto target = targets[d.voice];
        d.previous = d.position;
        const auto v = (d.velocity + (target - d.position) * 0.035f) * 0.86f;
        d.position += v;
        d.velocity = v * 0.93f;
        d.life -= tickSeconds;
    }
    droplets.erase (std::remove_if (droplets.begin(), droplets.end(), [] (const Droplet& d) { return d.life <= 0.0f; }),
                    droplets.end());

    // Edits from elsewhere (voice rows, host, presets) change what is drawn even while
    // nothing moves.
    const auto state = rawState();
    const auto edited = state != shownState;
    shownState = state;

    const auto needed = ! droplets.empty() || leadGlow > 0.005f || busy;
    const auto repaintNow = needed || repaintedLastTick || edited;
    repaintedLastTick = needed;

    if (repaintNow)
        repaint();
    return repaintNow;
}

void VoiceStage::spawnDroplets (int voice, int count, float speed, float size)
{
    const auto c = voicePosition (voice);
    const auto r = dropRadius (voice);

    for (int n = 0; n < count && (int) droplets.size() < maxDroplets; ++n)
    {
        const auto a = random.nextFloat();
        const auto s = random.nextFloat();
        const auto l = random.nextFloat();
        const auto z = random.nextFloat();
        const auto theta = a * juce::MathConstants<float>::twoPi;
        const auto f = s * 0.6f + 0.6f;
        const juce::Point<float> direction (std::cos (theta), std::sin (theta));

        Droplet d;
        d.position = d.previous = c + direction * (r * 0.6f);
        d.velocity = direction * (f * speed);
        d.life = d.maxLife = l * 0.7f + 0.9f;
        d.size = size * r * (z * 0.6f + 0.7f);
        d.voice = voice;
        droplets.push_back (d);
    }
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

void VoiceStage::paintGrid (juce::Graphics& g, int m) const
{
    constexpr float X = 8.0f, Y = 6.0f;
    const auto pw = plotWidth(), ph = plotHeight();
    const auto axis = axisFor (m);
    const juce::Colour plate (0x6b0b0503);

    g.setColour (plate);
    g.fillRoundedRectangle ({ X, 28.0f, left - X - 6.0f, ph + 24.0f }, 8.0f);
    g.setFont (monoFont (9.0f));

    for (int v = (int) axis.low; v <= (int) axis.high; ++v)
    {
        const auto a = std::abs (v);
        bool shown = false, labelled = false;
        juce::String label;

        if (m == midiMode)
        {
            shown = v % 3 == 0;
            labelled = v % 6 == 0;
            label = (v > 0 ? "+" : "") + juce::String (v) + " dB";
        }
        else if (m == fixedMode)
        {
            shown = labelled = v == 0 || a == 3 || a == 4 || a == 7 || a == 12;
            label = intervalText (v, fixedMode);
        }
        else
        {
            shown = labelled = v == 0 || a == 2 || a == 4 || a == 7;
            label = intervalText (v, m);
        }

        if (! shown)
            continue;

        const auto y = valueY ((float) v, axis.low, axis.high, ph);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (v == 0 ? 0x6b : 0x33)));
        g.fillRect (juce::Rectangle<float> (left, y - 0.5f, pw, v == 0 ? 1.2f : 0.8f));

        // Labels closer than their own height would print over each other (Fixed mode's
        // thirds at this size): the one nearer the lead gives way.
        if (labelled && m == fixedMode && (a == 3 || a == 4) && ph / (axis.high - axis.low) < 12.0f)
            labelled = a == 4;

        if (labelled)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (v == 0 ? 0xff : 0xcc)));
            g.drawText (label, juce::Rectangle<float> (X, y - 6.0f, left - X - 12.0f, 12.0f),
                        juce::Justification::centredRight, false);
        }
    }

    const auto yr = top + ph + 12.0f;
    g.setColour (plate);
    g.fillRoundedRectangle ({ 72.0f, yr - 7.0f, pw + 28.0f, 24.0f }, 8.0f);
    g.setColour (juce::Colour (0x66ffffff));
    g.fillRect (juce::Rectangle<float> (left, yr, pw, 0.8f));
    g.setFont (monoFont (7.5f));

    for (int j = 0; j <= 20; ++j)
    {
        const auto x = left + (float) j * pw / 20.0f;
        const auto major = j % 5 == 0;
        g.setColour (juce::Colour (major ? 0xbfffffffu : 0x59ffffffu));
        g.fillRect (major ? juce::Rectangle<float> (x - 0.4f, yr - 4.0f, 0.8f, 8.0f)
                          : juce::Rectangle<float> (x - 0.4f, yr - 2.0f, 0.8f, 4.0f));
        if (major)
        {
            const auto label = j == 10 ? juce::String ("C")
                                       : juce::String (j < 10 ? "L" : "R") + juce::String (std::abs (100 - 10 * j));
            g.drawText (label, juce::Rectangle<float> (x - 16.0f, yr + 4.0f, 32.0f, 10.0f),
                        juce::Justification::centred, false);
        }
    }

    const auto text = caption();
    const auto font = captionFont (7.5f);
    const auto tw = textWidth (font, text);
    const juce::Rectangle<float> box (X + 2.0f, Y + 2.0f, tw + 18.0f, 16.0f);
    g.setColour (juce::Colour (0x8c0b0503));
    g.fillRoundedRectangle (box, 8.0f);
    g.setColour (juce::Colour (0xebffffff));
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, false);
}

juce::Rectangle<float> VoiceStage::gatherDrop (int i, juce::Rectangle<float> bounds)
{
    auto& list = voicePoints[(size_t) i];
    list.clear();
    if (! isOn (i))
        return {};

    const auto centre = voicePosition (i);
    const auto r = dropRadius (i);
    list.push_back ({ centre, 0.76f * r });
    for (int k = 0; k < 3; ++k)
    {
        const auto angle = (float) i + (float) k * 2.09f + ((float) k * 0.35f + 0.9f) * time;
        const auto distance = r * (glow[i] * 0.34f + 0.12f);
        list.push_back ({ centre + juce::Point<float> (std::cos (angle), std::sin (angle)) * distance, 0.42f * r });
    }
    for (const auto& d : droplets)
        if (d.voice == i)
        {
            const auto t = juce::jlimit (0.0f, 1.0f, d.life / d.maxLife);
            list.push_back ({ d.position, t * t * (3.0f - 2.0f * t) * d.size });
        }

    juce::Rectangle<float> area;
    for (const auto& p : list)
    {
        const auto side = 5.0f * p.radius;
        const auto square = juce::Rectangle<float> (side, side).withCentre (p.centre);
        area = area.isEmpty() ? square : area.getUnion (square);
    }
    return area.expanded (0.6f * r).getIntersection (bounds);
}

void VoiceStage::paintVoice (juce::Graphics& g, int i, juce::Rectangle<float> area)
{
    const auto centre = voicePosition (i);
    const auto x = centre.x, y = centre.y;
    const auto r = dropRadius (i);
    const auto c = voiceColours[(size_t) i];
    const auto on = isOn (i);

    if (on)
    {
        // The drop's area holds its shadow, which goes into the same image.
        if (! area.isEmpty())
        {
            const auto shine = glow[i] + 0.3f + (i == dragIndex ? 0.6f : (i == hoverIndex ? 0.35f : 0.0f));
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

void VoiceStage::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto S = getLocalBounds().toFloat();
    const auto m = mode();
    const auto axis = axisFor (m);
    const auto pw = plotWidth(), ph = plotHeight();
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

    const juce::Point<float> leadCentre (left + pw * 0.5f, valueY (0.0f, axis.low, axis.high, ph));
    const auto R = leadGlow * 5.0f + 9.0f;
    points.clear();
    points.push_back ({ leadCentre, R * 0.75f });
    for (int j = 0; j < 2; ++j)
    {
        const auto angle = (float) j * 3.1f + ((float) j * 0.4f + 1.1f) * time;
        const auto distance = R * (leadGlow * 0.3f + 0.1f);
        points.push_back (
            { leadCentre + juce::Point<float> (std::cos (angle), std::sin (angle)) * distance, R * 0.42f });
    }
    const auto leadArea = juce::Rectangle<float> (5.0f * R, 5.0f * R).withCentre (leadCentre);

    juce::Rectangle<float> voiceAreas[numStageVoices];
    for (int i = 0; i < numStageVoices; ++i)
        voiceAreas[i] = gatherDrop (i, S);

    // The glass's rim is laid into the field's pixels too, except where a drop may reach
    // it: there it is drawn over the drop afterwards. Either way the field's clip holds it.
    const auto& rim = frameOver.prepare (pixelScale, getLocalBounds(), pal.dark ? 1 : 0, [&] (juce::Graphics& lg) {
        drawBrassRim (lg, S, 6.0f);
        lg.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x66));
        lg.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, 1.5f));
    });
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

    g.saveState();
    g.reduceClipRegion (glassClip (w, h));

    sources.clear();
    sources.push_back ({ leadCentre, leadGlow * 1.6f + 0.5f, 90.0f, pal.pink });
    for (int i = 0; i < numStageVoices; ++i)
        if (isOn (i))
            sources.push_back ({ voicePosition (i), glow[i] * 2.4f + 0.35f + 1.2f * flash[i],
                                 45.0f + 1.8f * dropRadius (i), voiceColours[(size_t) i] });

    // The grid is laid into the field's pixels, which are made at the display's
    // resolution, so the whole stage goes to the screen as one unscaled copy.
    const auto key = (int) raw (keyValue), scale = (int) raw (scaleValue), voicing = (int) raw (voicingValue);
    const auto gridKey = (voicing * 1000000 + m * 100000 + key * 1000 + scale * 10) | (pal.dark ? 1 : 0);
    const auto& gridImage =
        grid.prepare (pixelScale, getLocalBounds(), gridKey, [&] (juce::Graphics& lg) { paintGrid (lg, m); });

    if (w > 0.0f && h > 0.0f)
    {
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
        stage::renderLightField (fieldImage, w, h, pixelScale, time, sources, layers, &scratch);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (1.0f);
        g.drawImageTransformed (fieldImage, juce::AffineTransform::scale (1.0f / pixelScale), false);
    }

    // The lead.
    {
        stage::renderDrop (g, leadImage, points, leadArea, pal.cream, leadGlow + 0.3f, nullptr, &scratch);

        const juce::Rectangle<float> plate (leadCentre.x - 20.0f, leadCentre.y + R + 5.5f, 40.0f, 13.0f);
        g.setColour (juce::Colour (0x990b0503));
        g.fillRoundedRectangle (plate, 6.5f);
        g.setColour (juce::Colour (0xe6ffffff));
        g.setFont (captionFont (7.5f));
        g.drawText ("LEAD", plate, juce::Justification::centred, false);
    }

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
