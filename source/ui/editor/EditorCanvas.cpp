/*
 * Draws the editor's canvas in layers, so that a repaint costs little. Panels, logo, stripes and
 * captions go into a kept backdrop; the latency, the MIDI lamp and the status line are painted
 * live over it from the editor context. The editor also calls latencyText, midiLampLit and
 * statusText itself to learn whether those areas need a repaint, so live content has to come from
 * these methods. The overlay is a component of its own that draws the jacks and the cables joining
 * the gate, enhance and harmony panels.
 */
#include "WenderEditor.h"

#include "ParameterIds.h"
#include "KeyFromSinging.h"
#include "StatusLine.h"
#include "ui/look/DrawingKit.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"

namespace
{
// The id must name an existing parameter, since the pointer that comes back is used straight away.
float rawValue (const wender::ui::EditorContext& context, const juce::String& id)
{
    return context.state.getRawParameterValue (id)->load();
}

// Reads the values one after another, so they need not all belong to the same instant; a later
// refresh picks up what changed in between.
wender::ui::StatusInputs statusInputs (const wender::ui::EditorContext& context,
                                       const wender::ui::KeyFromSinging* keyFromSinging)
{
    wender::ui::StatusInputs in;
    in.mode = (int) rawValue (context, wender::ids::harmMode);

    // A chord is named while harmony is on and Voicing is past its first choice; otherwise
    // in.chord stays empty.
    if (rawValue (context, wender::ids::harmOn) > 0.5f && (int) rawValue (context, wender::ids::harmVoicing) != 0)
        in.chord = wender::ui::chordName (context.display.chordCode.load (std::memory_order_relaxed));

    // Scanning upwards lists the lowest notes first, so with more than 16 held it is the highest
    // that are dropped.
    for (int note = 0; note < 128 && in.held.size() < 16; ++note)
        if (context.display.heldNotes[note].load (std::memory_order_relaxed))
            in.held.push_back (note);

    in.sidechain = context.display.sidechainInUse.load();
    if (keyFromSinging != nullptr)
        in.message = keyFromSinging->message();
    return in;
}

juce::Rectangle<float> statusTextArea (juce::Rectangle<float> area)
{
    // An area wider than 220 gives up its left 110 pixels, and a narrower one is used whole: 400
    // wide leaves 290 for the text, 220 wide stays 220.
    const auto x = area.getWidth() > 220.0f ? area.getX() + 110.0f : area.getX();
    return { x, area.getY(), juce::jmax (0.0f, area.getRight() - x), area.getHeight() };
}
} // namespace

void WenderEditor::Canvas::paint (juce::Graphics& g)
{
    // Bit 0 holds the finish and the rest the harmony panel's width, so a panel 900 wide gives
    // 1800 in light and 1801 in dark. Anything new that changes what paintStatic draws should
    // change the key too, or a stale picture could be kept.
    const auto key = (wender::palette().dark ? 1 : 0) + 2 * (int) harmonyPanel.getWidth();
    // The backdrop covers the canvas: kept without alpha, it is the cheapest layer to lay
    // under each repaint. Paper first, for the part of a pixel the canvas covers at the
    // edges of a scaled window.
    background.setOpaque (true);
    juce::RectangleList<int> uncovered (g.getClipBounds().getIntersection ({ 0, 0, canvasWidth, canvasHeight }));
    // No backdrop is laid under the covered areas, so whatever sits there has to fill its own
    // pixels.
    uncovered.subtract (covered);
    background.drawParts (
        g, { 0, 0, canvasWidth, canvasHeight }, key,
        [this] (juce::Graphics& layer) {
            layer.fillAll (wender::palette().paper());
            paintStatic (layer);
        },
        uncovered);

    // Without a context there are no live values to read, and the backdrop is all that is drawn.
    if (context == nullptr)
        return;

    paintReadout (g);
    paintStatus (g);
}

// Fills the kept layer, so a value that moves while the editor is open would freeze if it were
// drawn here.
void WenderEditor::Canvas::paintStatic (juce::Graphics& g) const
{
    const auto& p = wender::palette();
    wender::paintBackdrop (g, { 0.0f, 0.0f, (float) canvasWidth, (float) canvasHeight });

    if (logos != nullptr)
    {
        if (const auto& logo = logos->logo (p.dark); logo.isValid())
        {
            // The smaller ratio fits the whole logo in without distortion. A 600 x 150 logo in a
            // 120 x 40 area gets min (0.2, 0.267) = 0.2, so it is 30 high and sits 5 below the
            // top.
            const auto s = juce::jmin (logoArea.getWidth() / (float) logo.getWidth(),
                                       logoArea.getHeight() / (float) logo.getHeight());
            const auto h = (float) logo.getHeight() * s;
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            // Images are drawn with the current opacity, which earlier drawing may have lowered.
            g.setOpacity (1.0f);
            g.drawImageTransformed (logo, juce::AffineTransform::scale (s).translated (
                                              logoArea.getX(), logoArea.getY() + (logoArea.getHeight() - h) * 0.5f));
        }
    }

    // The stripes start 14 to the right of the logo and fade out 230 short of the header's centre.
    const auto x0 = logoArea.getRight() + 14.0f, x1 = header.getCentreX() - 230.0f;
    const auto y = header.getCentreY() - 5.0f;
    const std::pair<juce::Colour, float> stripes[] { { p.yellow, y }, { p.red, y + 4.5f }, { p.cream, y + 9.0f } };

    for (const auto& [colour, sy] : stripes)
    {
        g.setGradientFill (
            { colour.withAlpha ((juce::uint8) 0xe6), x0, sy, colour.withAlpha ((juce::uint8) 0), x1, sy, false });
        g.fillRoundedRectangle (x0, sy - 1.0f, x1 - x0, 2.0f, 1.0f);
    }

    for (const auto& panel : { gatePanel, enhancePanel, harmonyPanel })
        wender::drawPanel (g, panel);

    const auto left = juce::Justification::centredLeft;
    const auto x = voiceBlock.getX(), top = voiceBlock.getY();
    wender::drawCaption (g, "Interval", { x + 40.0f, top, 150.0f, 16.0f }, 7.5f, 0.6f, left);

    // Four equal columns share what is left after three gaps of 8. With x = 0 and a block 624
    // wide, m is 200 and t is 100, so the columns start at 200, 308, 416 and 524 and the last ends
    // at 624.
    const auto m = x + 200.0f, t = (voiceBlock.getRight() - m - 24.0f) * 0.25f;
    const char* columns[] { "Level", "Pan", "Throat", "Detune" };
    for (int i = 0; i < 4; ++i)
        wender::drawCaption (g, columns[i], { m + (float) i * (t + 8.0f), top, t, 16.0f }, 7.5f, 0.6f, left);

    wender::drawCaption (g, "Key", keyLabelArea, 8.0f, 0.7f, left);
}

bool WenderEditor::Canvas::midiLampLit() const
{
    if (context == nullptr)
        return false;

    // Unsigned subtraction keeps the age right when the 32-bit millisecond count wraps: a note 96
    // ms before the wrap, seen 54 ms after it, is 150 ms old.
    const auto age = clock() - (juce::uint32) context->display.lastMidiMillis.load();
    return age <= 249;
}

juce::String WenderEditor::Canvas::latencyText() const
{
    // Not running (no audio device, or a rate the engine passes through untouched): no figure.
    const auto rate = context != nullptr ? context->latency.sampleRate() : 0.0;
    if (rate <= 0.0 || ! context->latency.engineRunning())
        return "--";
    // 512 samples at 48000 Hz read as "10.7 ms".
    return juce::String (context->latency.latencySamples() * 1000.0 / rate, 1) + " ms";
}

// Works inwards from the right edge, cutting each strip off what the one before left; a strip
// narrows, down to nothing, when the area runs out.
void WenderEditor::Canvas::paintReadout (juce::Graphics& g) const
{
    const auto& p = wender::palette();
    auto area = readoutArea;

    g.setColour (p.ink().withAlpha ((juce::uint8) 0xd9));
    g.setFont (wender::monoFont (10.0f));
    g.drawText (latencyText(), area.removeFromRight (juce::jmin (area.getWidth(), 56.0f)),
                juce::Justification::centredRight, false);

    wender::drawCaption (g, "Latency", area.removeFromRight (juce::jmin (area.getWidth(), 60.0f)), 7.5f, 0.6f,
                         juce::Justification::centredRight);
    area.removeFromRight (juce::jmin (area.getWidth(), rangeChipsWidth)); // the range chips sit here

    const auto lampArea = area.removeFromRight (juce::jmin (area.getWidth(), 70.0f));
    // The 8 pixel lamp is centred in a slot of up to 16, so at full size it starts 4 in and its
    // caption 20 in.
    const auto d = juce::jmin (lampArea.getWidth(), 16.0f);
    const juce::Rectangle<float> lamp (lampArea.getX() + (d - 8.0f) * 0.5f,
                                       lampArea.getY() + (lampArea.getHeight() - 8.0f) * 0.5f, 8.0f, 8.0f);
    // Read once, so that glow, lamp and caption agree within one paint.
    const auto lit = midiLampLit();

    if (lit)
    {
        juce::Path circle;
        circle.addEllipse (lamp);
        wender::drawShadow (g, circle, juce::DropShadow (p.yellow.withAlpha ((juce::uint8) 0xcc), 6, {}));
        g.setColour (p.yellow);
    }
    else
    {
        g.setColour (p.yellow.withAlpha ((juce::uint8) 0x33));
    }
    g.fillEllipse (lamp);

    wender::drawCaption (g, "MIDI",
                         { lampArea.getX() + d + 4.0f, lampArea.getY(),
                           juce::jmax (0.0f, lampArea.getWidth() - d - 4.0f), lampArea.getHeight() },
                         8.0f, lit ? 0.9f : 0.55f, juce::Justification::centredLeft);
}

juce::String WenderEditor::Canvas::statusText() const
{
    if (context == nullptr)
        return {};

    const auto font = wender::monoFont (10.0f);
    return wender::ui::statusLine (statusInputs (*context, keyFromSinging), statusTextArea (statusArea).getWidth(),
                                   [&font] (const juce::String& text) { return wender::textWidth (font, text); });
}

// The font has to match the one statusText measures with, or text fitted there would not fit here.
// A line that is still too wide ends in an ellipsis.
void WenderEditor::Canvas::paintStatus (juce::Graphics& g) const
{
    const auto text = statusText();

    if (text.isEmpty())
        return;

    g.setColour (wender::palette().ink().withAlpha ((juce::uint8) 0xd9));
    g.setFont (wender::monoFont (10.0f));
    // LISTEN's news is longer than a chord name: it may use the whole area.
    const auto message = keyFromSinging != nullptr && keyFromSinging->message().isNotEmpty();
    g.drawText (text, message ? statusArea : statusTextArea (statusArea), juce::Justification::centredLeft, true);
}

// The overlay lies over the controls, so clicks must pass through it to reach them.
WenderEditor::Overlay::Overlay() { setInterceptsMouseClicks (false, false); }

void WenderEditor::Overlay::paint (juce::Graphics& g)
{
    // Most repaints are of views and controls away from the patching: draw only the jacks
    // and cables that the area being painted meets.
    const auto meets = [&g] (juce::Rectangle<float> r) {
        return g.clipRegionIntersects (r.getSmallestIntegerContainer());
    };

    const auto inJack = [] (juce::Rectangle<float> p) {
        return juce::Point<float> (p.getX() + 17.0f, p.getY() + 21.0f);
    };
    const auto outJack = [] (juce::Rectangle<float> p) {
        return juce::Point<float> (p.getRight() - 17.0f, p.getY() + 21.0f);
    };
    // A jack with its shadow and a label to its left.
    const auto jackArea = [] (juce::Point<float> c) {
        return juce::Rectangle<float> (c.x - 42.0f, c.y - 11.0f, 53.0f, 22.0f);
    };

    for (const auto& panel : { gatePanel, enhancePanel, harmonyPanel })
    {
        if (meets (jackArea (inJack (panel))))
            wender::drawJack (g, inJack (panel), {});
        // The loop holds copies of the panels, so the last one is recognised by comparing its
        // rectangle.
        if (meets (jackArea (outJack (panel))))
            wender::drawJack (g, outJack (panel), panel == harmonyPanel ? "Out" : "");
    }

    const auto cable = [&] (juce::Point<float> from, juce::Point<float> to, float sag, juce::Colour colour) {
        // The curve stays within its control points; its shadow, thickness and plugs reach 9 further.
        const auto lift = 1.25f * sag;
        // A negative sag lifts the curve. With both ends at y = 100 and a sag of -30, lift is
        // -37.5 and the hull runs from 62.5 to 100, or 53.5 to 109 once expanded.
        const auto hull = juce::Rectangle<float>::leftTopRightBottom (
            juce::jmin (from.x, to.x), juce::jmin (from.y, to.y, from.y + lift, to.y + lift), juce::jmax (from.x, to.x),
            juce::jmax (from.y, to.y, from.y + lift, to.y + lift));
        if (meets (hull.expanded (9.0f)))
            wender::drawCable (g, from, to, sag, colour);
    };

    // The first and last cables run 30 past the left and right edges, so their outer ends stay out
    // of sight. Cables come after the jacks so that they lie on top of them.
    cable ({ -30.0f, gatePanel.getY() - 4.0f }, inJack (gatePanel), -10.0f, juce::Colour (0xff92c6ee));
    cable (outJack (gatePanel), inJack (enhancePanel), -30.0f, juce::Colour (0xfff2d36b));
    cable (outJack (enhancePanel), inJack (harmonyPanel), -30.0f, juce::Colour (0xffbba8ec));
    cable (outJack (harmonyPanel), { (float) getWidth() + 30.0f, harmonyPanel.getY() - 4.0f }, -10.0f,
           juce::Colour (0xfff3a2c8));
}
