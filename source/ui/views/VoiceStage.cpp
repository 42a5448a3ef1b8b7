/*
 * Shows the harmony voices as liquid drops over a field of light and lets the mouse edit their
 * parameters. The parameters alone decide where a voice's drop lies: handlers write them, and
 * voicePosition and dropRadius read them back for both painting and hit tests. A periodic tick
 * eases levels from the audio engine into glow, moves droplets and asks for a repaint when the
 * picture changes; paint draws from that state. A drag runs from mouseDown to mouseUp, which must
 * close the same host gestures that were opened.
 */
#include "VoiceStage.h"

#include "ParameterIds.h"
#include "WenderProcessor.h"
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
// The plot starts 86 units in and 40 down, with 34 kept free on its right and 48 below. Painting
// and the mouse handlers share these, so a drop lands under the pointer.
constexpr float left = 86.0f, top = 40.0f;
// tick advances time by this fixed step, whatever the real interval, so motion runs at true speed
// when it is called 30 times a second.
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
int heldNotes (const WenderProcessor& p, int (&notes)[16]) noexcept
{
    // Flags are read one by one without a lock, so a chord changing meanwhile may show half
    // changed for one look.
    int count = 0;
    for (int n = 0; n < 128 && count < 16; ++n)
        if (p.engine.heldNotes[n].load (std::memory_order_relaxed))
            notes[count++] = n;
    return count;
}

// The low end maps to the plot's bottom and the high end to its top: 0 dB on the -36 to 6 axis
// with a height of 420 lies 60 below the top. Values outside are not clamped.
float valueY (float v, float low, float high, float ph) noexcept { return top + ph - ((v - low) / (high - low)) * ph; }
} // namespace

VoiceStage::VoiceStage (WenderProcessor& p)
    : processor (p), modeValue (p.apvts.getRawParameterValue (ids::harmMode)),
      keyValue (p.apvts.getRawParameterValue (ids::harmKey)),
      scaleValue (p.apvts.getRawParameterValue (ids::harmScale)),
      voicingValue (p.apvts.getRawParameterValue (ids::harmVoicing))
{
    // The list never holds more than the cap, so it never grows while animating.
    droplets.reserve (maxDroplets);
    sources.reserve (1 + numStageVoices);
    // A voice adds four blobs of its own to its droplets, so the cap plus 8 is enough.
    points.reserve (maxDroplets + 8);

    for (int v = 0; v < numStageVoices; ++v)
    {
        // Voices count from 0 here but from 1 in the parameter names.
        values[v].on = p.apvts.getRawParameterValue (ids::voice (v + 1, "on"));
        values[v].interval = p.apvts.getRawParameterValue (ids::voice (v + 1, "interval"));
        values[v].level = p.apvts.getRawParameterValue (ids::voice (v + 1, "level"));
        values[v].pan = p.apvts.getRawParameterValue (ids::voice (v + 1, "pan"));
        for (int s = 0; s < 6; ++s)
            parameters[v][s] =
                dynamic_cast<juce::RangedAudioParameter*> (p.apvts.getParameter (ids::voice (v + 1, suffixes[s])));
    }

    shownState = rawState();
}

VoiceStage::~VoiceStage() = default;

float VoiceStage::raw (const std::atomic<float>* value) const noexcept
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

int VoiceStage::mode() const { return (int) raw (modeValue); }

// Picks what the vertical axis stands for and its range. Painting, hit tests and dragging go
// through it, so they agree on where a value lies; a mode not named here gets 7 steps either way.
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

// In Fixed mode with a 500 by 300 plot, pan 0.5 and interval 7 give x = 86 + 375 = 461 and n = 19
// / 24, so y = 40 + 62.5 = 102.5. A value off the axis stays at the plot's edge, as happens to
// interval 12 in a mode that ends at 7.
juce::Point<float> VoiceStage::voicePosition (int voice) const
{
    const auto axis = axisFor (mode());
    const auto& v = values[voice];
    const auto pan = raw (v.pan);
    const auto value = raw (axis.level ? v.level : v.interval);
    const auto n = juce::jlimit (0.0f, 1.0f, (value - axis.low) / (axis.high - axis.low));
    return { left + plotWidth() * (pan + 1.0f) * 0.5f, top + plotHeight() * (1.0f - n) };
}

// Grows from 11 at -36 dB to 18 at 6 dB, 14.5 at -15 dB, whichever quantity the vertical axis
// shows.
float VoiceStage::dropRadius (int voice) const
{
    const auto n = (raw (values[voice].level) + 36.0f) / 42.0f;
    return n < 0.0f ? 11.0f : 11.0f + 7.0f * juce::jmin (n, 1.0f);
}

// Runs backwards because paint draws the voices in ascending order: where drops overlap, the one
// on top wins. Off voices count too, since pressing one switches it on.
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
    setMouseCursor (v >= 0 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void VoiceStage::mouseDown (const juce::MouseEvent& e)
{
    // A second button pressed during a drag must not open the gestures again.
    if (dragIndex >= 0)
        return;

    dragIndex = voiceAt (e.position);
    if (dragIndex < 0)
        return;

    auto* on = parameterFor (dragIndex, "on");
    // The second press of a double-click must not overwrite the state stored by the first, which
    // by then has switched the voice on.
    if (e.getNumberOfClicks() <= 1)
    {
        pressedVoice = dragIndex;
        onBeforePress = on != nullptr && on->getValue() >= 0.5f;
    }

    // The drag keeps the quantity it began on: a mode change meanwhile must not end a
    // gesture that was never begun.
    dragAxis = axisFor (mode());
    dragVertical = parameterFor (dragIndex, dragAxis.level ? "level" : "interval");

    // The on gesture is opened even for a voice that is on already, so mouseUp can close the same
    // three without knowing what happened.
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

    // Undoes voicePosition's mapping. With a 500-wide plot, x = 340 gives 254 / 500 * 2 - 1 =
    // 0.016, which snaps to centre; the snap reaches 10 units to either side.
    auto pan = juce::jlimit (-1.0f, 1.0f, (e.position.x - left) / pw * 2.0f - 1.0f);
    if (std::abs (pan) < 0.04f)
        pan = 0.0f;
    if (auto* p = parameterFor (dragIndex, "pan"))
        p->setValueNotifyingHost (p->convertTo0to1 (pan));

    // With a 300-high plot in Fixed mode, y = 102 gives 24 * 238 / 300 - 12 = 7.04, which becomes
    // 7. Intervals are whole steps while levels move freely.
    auto v = juce::jlimit (dragAxis.low, dragAxis.high,
                           (dragAxis.high - dragAxis.low) * ((top + ph - e.position.y) / ph) + dragAxis.low);
    if (! dragAxis.level)
        v = (float) juce::roundToInt (v);
    if (dragVertical != nullptr)
        dragVertical->setValueNotifyingHost (dragVertical->convertTo0to1 (v));

    repaint();
}

void VoiceStage::mouseUp (const juce::MouseEvent&)
{
    if (dragIndex < 0)
        return;

    // dragVertical is the parameter stored at the press, not one looked up from the present mode,
    // and it is cleared after its gesture has ended.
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
        // on; toggle from the state before it. The second press holds the voice's
        // gestures open until release: set inside those rather than nest another.
        const auto wasOn = v == pressedVoice ? onBeforePress : on->getValue() >= 0.5f;
        const auto inDrag = dragIndex == v;
        if (! inDrag)
            on->beginChangeGesture();
        // For a voice that was off, the first press switched it on and stored false, so this sets
        // 1 and it stays on; one that was on goes to 0.
        on->setValueNotifyingHost (wasOn ? 0.0f : 1.0f);
        if (! inDrag)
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
    // Each event counts as one dB whatever its size, so tiny movements are dropped instead of
    // becoming full steps.
    if (v < 0 || std::abs (wheel.deltaY) < 0.01f)
        return;

    if (auto* level = parameterFor (v, "level"))
    {
        const auto current = level->convertFrom0to1 (level->getValue());
        // Goes down to -60 dB although the MIDI axis ends at -36: below that the drop rests at the
        // bottom at its smallest size, and in MIDI mode the plate still tells the level.
        const auto next = juce::jlimit (-60.0f, 6.0f, current + (wheel.deltaY > 0.0f ? 1.0f : -1.0f));
        level->beginChangeGesture();
        level->setValueNotifyingHost (level->convertTo0to1 (next));
        level->endChangeGesture();
    }
}

//==============================================================================
std::array<float, 24> VoiceStage::rawState() const noexcept
{
    // Slots 0 to 3 hold the shared settings, 4 to 19 four values per voice, 20 to 23 the lowest
    // held notes. Voice 2 therefore starts at 12. Something new that paint depends on needs a
    // slot, or an outside edit can leave the picture stale.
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
    const auto held = heldNotes (processor, notes);
    for (int i = 0; i < 4; ++i)
        s[(size_t) (20 + i)] = i < held ? (float) notes[i] : -1.0f;
    return s;
}

bool VoiceStage::tick()
{
    const auto& harmony = processor.engine.harmony;
    bool busy = false;

    for (int i = 0; i < numStageVoices; ++i)
    {
        const auto e = isOn (i) ? harmony.voiceLevel[i].load (std::memory_order_relaxed) : 0.0f;
        const auto g = juce::jlimit (0.0f, 1.0f, e * 6.0f);
        // Rises by 0.6 of the gap per tick but falls by 0.12, so a glow appears almost at once and
        // dies away slowly.
        glow[i] += (g - glow[i]) * (g > glow[i] ? 0.6f : 0.12f);

        // An onset is a jump, not just a loud level: from 0.1 the level must pass 0.185. The floor
        // of 0.02 rules out jumps from silence to near silence.
        if (e > 0.02f && e > lastLevel[i] * 1.7f + 0.015f)
        {
            spawnDroplets (i, 7, 4.8f, 0.3f);
            flash[i] = 1.0f;
        }

        const auto r = random.nextFloat();
        // The chance per tick grows with the level up to 0.7: level 0.1 gives 0.4, about 12
        // droplets a second, and level 0 gives none.
        if (juce::jmin (e * 4.0f, 0.7f) > r)
            spawnDroplets (i, 1, 2.4f, 0.24f);

        lastLevel[i] = e;
        // A flash fades out over 17 ticks, a little over half a second.
        flash[i] = juce::jmax (flash[i] - 0.06f, 0.0f);
        busy = busy || glow[i] > 0.005f || flash[i] > 0.0f;
    }

    leadGlow +=
        (juce::jlimit (0.0f, 1.0f, harmony.leadLevel.load (std::memory_order_relaxed) * 5.0f) - leadGlow) * 0.3f;
    time += tickSeconds;

    juce::Point<float> targets[numStageVoices];
    for (int i = 0; i < numStageVoices; ++i)
        targets[i] = voicePosition (i);

    for (auto& d : droplets)
    {
        const auto target = targets[d.voice];
        d.previous = d.position;
        // The droplet is pulled back towards where its voice stands now, so it follows a drop that
        // is dragged; the two damping factors together keep about 0.8 of its speed per tick.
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
    // One more repaint follows the last busy tick, so the picture ends in its settled state and
    // not one frame before it.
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

    // Stops at the cap without notice, which also keeps the vector within the capacity reserved by
    // the constructor.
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
    // Held notes are matched to voices from the lowest up: with 60 and 64 held, voice 0 names 60,
    // voice 1 names 64 and the rest show level alone.
    if (voice < heldNotes (processor, notes))
        text = noteName (notes[voice]) + "  " + text;
    return text;
}

// Paints into the cached layer, not on each frame. What it reads must be part of the key or the
// bounds that paint hands to the layer, or a change will not show until something else does.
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

    // Twenty steps from left to right with a long, labelled tick at each fifth: j = 5 reads L50,
    // 10 reads C, 15 reads R50.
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

void VoiceStage::paintVoice (juce::Graphics& g, int i, juce::Rectangle<float> bounds)
{
    const auto centre = voicePosition (i);
    const auto x = centre.x, y = centre.y;
    const auto r = dropRadius (i);
    const auto c = voiceColours[(size_t) i];
    const auto on = isOn (i);

    if (on)
    {
        juce::ColourGradient shadow (juce::Colour (0x59000000), x, y + 0.9f * r, juce::Colours::transparentBlack,
                                     x + 1.6f * r, y + 0.9f * r, true);
        g.setGradientFill (shadow);
        g.fillEllipse (x - 1.6f * r, y + 0.35f * r, 3.2f * r, 1.2f * r);

        points.clear();
        points.push_back ({ centre, 0.76f * r });
        for (int k = 0; k < 3; ++k)
        {
            // The three blobs start a third of a turn apart, 2.09 radians, and circle at 0.9, 1.25
            // and 1.6 radians a second, so the outline keeps changing; a louder voice spreads them
            // from 0.12 to 0.46 of its radius.
            const auto angle = (float) i + (float) k * 2.09f + ((float) k * 0.35f + 0.9f) * time;
            const auto distance = r * (glow[i] * 0.34f + 0.12f);
            points.push_back (
                { centre + juce::Point<float> (std::cos (angle), std::sin (angle)) * distance, 0.42f * r });
        }
        for (const auto& d : droplets)
            if (d.voice == i)
            {
                // Droplets shrink smoothly to nothing as their life runs out: half the life left
                // gives half the size.
                const auto t = juce::jlimit (0.0f, 1.0f, d.life / d.maxLife);
                points.push_back ({ d.position, t * t * (3.0f - 2.0f * t) * d.size });
            }

        juce::Rectangle<float> area;
        for (const auto& p : points)
        {
            const auto side = 5.0f * p.radius;
            const auto square = juce::Rectangle<float> (side, side).withCentre (p.centre);
            area = area.isEmpty() ? square : area.getUnion (square);
        }
        area = area.expanded (0.6f * r).getIntersection (bounds);

        if (! area.isEmpty())
        {
            const auto shine = glow[i] + 0.3f + (i == dragIndex ? 0.6f : (i == hoverIndex ? 0.35f : 0.0f));
            stage::renderDrop (g, voiceImages[i], points, area, c.interpolatedWith (juce::Colours::white, 0.25f),
                               shine);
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
    g.drawRoundedRectangle (plate, 7.5f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (on ? 242 : 140)));
    g.setFont (font);
    g.drawText (text, plate, juce::Justification::centred, false);
}

void VoiceStage::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto S = getLocalBounds().toFloat();
    const auto m = mode();
    const auto axis = axisFor (m);
    const auto pw = plotWidth(), ph = plotHeight();
    const auto& pal = palette();

    // The field covers everything inside the clip below: the well shows only in a ring
    // around it, under the clip's soft edge.
    {
        juce::Path well;
        well.addRoundedRectangle (S, 6.0f);
        // The second shape cuts a hole under the even-odd rule, leaving a 2-unit ring; a stage too
        // small for a hole is filled whole.
        if (w > 4.0f && h > 4.0f)
            well.addRoundedRectangle (S.reduced (2.0f), 4.0f);
        well.setUsingNonZeroWinding (false);
        g.setColour (pal.well());
        g.fillPath (well);
    }
    g.setColour (pal.shade().withAlpha ((juce::uint8) 0xe6));
    g.drawRoundedRectangle (S, 6.0f, 1.0f);

    // Stays in force to the end of paint, so drops, rim and top shade are clipped to the rounded
    // glass too.
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (
        roundedRectangle ({ 1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f) }, 5.0f));

    // The lead sits at pan centre and value 0: the middle of the interval axes, but a seventh of
    // the way down on the MIDI axis.
    const juce::Point<float> leadCentre (left + pw * 0.5f, valueY (0.0f, axis.low, axis.high, ph));

    sources.clear();
    sources.push_back ({ leadCentre, leadGlow * 1.6f + 0.5f, 90.0f, pal.pink });
    for (int i = 0; i < numStageVoices; ++i)
        if (isOn (i))
            sources.push_back ({ voicePosition (i), glow[i] * 2.4f + 0.35f + 1.2f * flash[i],
                                 45.0f + 1.8f * dropRadius (i), voiceColours[(size_t) i] });

    // The grid is laid into the field's pixels, which are made at the display's
    // resolution, so the whole stage goes to the screen as one unscaled copy.
    const auto key = (int) raw (keyValue), scale = (int) raw (scaleValue), voicing = (int) raw (voicingValue);
    // Packs the grid's inputs into one number: voicing 2, mode 1, key 5, scale 3 on a dark palette
    // make 2105031. This holds while scale and key stay below 100 and mode below 10; the other
    // terms are even, which leaves the last bit for the palette.
    const auto gridKey = (voicing * 1000000 + m * 100000 + key * 1000 + scale * 10) | (pal.dark ? 1 : 0);
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto& gridImage =
        grid.prepare (pixelScale, getLocalBounds(), gridKey, [&] (juce::Graphics& lg) { paintGrid (lg, m); });

    if (w > 0.0f && h > 0.0f)
    {
        // The glass's light goes in here too, under the drops instead of over them: at
        // most 6 % white, too faint for the difference to show.
        stage::renderLightField (fieldImage, w, h, pixelScale, time, sources, &gridImage, glassLight);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // Images are drawn with the opacity of the current colour, which the outline above left at
        // 0xe6.
        g.setOpacity (1.0f);
        g.drawImageTransformed (fieldImage, juce::AffineTransform::scale (1.0f / pixelScale), false);
    }

    // The lead.
    {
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
        stage::renderDrop (g, leadImage, points, juce::Rectangle<float> (5.0f * R, 5.0f * R).withCentre (leadCentre),
                           pal.cream, leadGlow + 0.3f);

        const juce::Rectangle<float> plate (leadCentre.x - 20.0f, leadCentre.y + R + 5.5f, 40.0f, 13.0f);
        g.setColour (juce::Colour (0x990b0503));
        g.fillRoundedRectangle (plate, 6.5f);
        g.setColour (juce::Colour (0xe6ffffff));
        g.setFont (captionFont (7.5f));
        g.drawText ("LEAD", plate, juce::Justification::centred, false);
    }

    // Later voices cover earlier ones; voiceAt relies on this order.
    for (int i = 0; i < numStageVoices; ++i)
        paintVoice (g, i, S);

    // The glass as drawGlass draws it, its light already in the field.
    drawBrassRim (g, S, 6.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x66));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, 1.5f));
}

} // namespace wender::ui
