#include "MouthView.h"

#include "MouthHead.h"
#include "ParameterIds.h"
#include "Phosphor.h"
#include "ui/editor/EditorContext.h"
#include "ui/look/DrawingKit.h"

#include <algorithm>
#include <cmath>

namespace wender::ui
{
namespace
{
constexpr float screenCorner = 19.0f;

juce::Path roundedRectangle (juce::Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

void paintScreen (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Rectangle<float> screen)
{
    g.setColour (juce::Colour (0xff050302));
    g.fillRoundedRectangle (bounds, screenCorner);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff24140a), screen.getCentre(), juce::Colour (0xff0a0503),
                                             screen.getTopLeft(), true));
    g.fillRoundedRectangle (screen, 16.0f);

    // The grid never moves, so it lives in the cached layer under everything else.
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (roundedRectangle (screen, 16.0f));
    g.setColour (phosphor::amber.withAlpha ((juce::uint8) 0x0d));
    for (auto x = screen.getX() + 20.0f; x < screen.getRight(); x += 20.0f)
        g.fillRect (x, screen.getY(), 1.0f, screen.getHeight());
    for (auto y = screen.getY() + 20.0f; y < screen.getBottom(); y += 20.0f)
        g.fillRect (screen.getX(), y, screen.getWidth(), 1.0f);
}

void paintScreenOverlay (juce::Graphics& g, juce::Rectangle<float> screen)
{
    phosphor::drawScanLines (g, screen);

    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, screen.getCentre(),
                                             juce::Colour (0x8c000000), screen.getTopLeft(), true));
    g.fillRect (screen);

    g.setGradientFill (juce::ColourGradient (
        juce::Colour (0x1affffff), screen.getTopLeft(), juce::Colour (0x00ffffff),
        { screen.getX() + 0.45f * screen.getWidth(), screen.getY() + 0.25f * screen.getHeight() }, false));
    g.fillRect (screen);
}
} // namespace

MouthView::Layout MouthView::Layout::of (float width, float height) noexcept
{
    Layout l;
    l.screen = { 4.0f, 4.0f, juce::jmax (0.0f, width - 8.0f), juce::jmax (0.0f, height - 8.0f) };
    l.content = { l.screen.getX() + 12.0f, l.screen.getY() + 10.0f, juce::jmax (0.0f, l.screen.getWidth() - 24.0f),
                  juce::jmax (0.0f, l.screen.getHeight() - 20.0f) };

    const auto q = l.content;
    l.strip = juce::jmin (q.getHeight(), juce::jmin (0.36f * q.getHeight(), 130.0f));
    l.meterWidth = juce::jmin (q.getWidth(), 26.0f);
    l.headWidth = q.getWidth() - l.meterWidth - juce::jmin (q.getWidth() - l.meterWidth, 8.0f);
    l.head = { q.getX(), q.getY(), l.headWidth, q.getHeight() - l.strip - juce::jmin (q.getHeight() - l.strip, 6.0f) };
    l.stripTop = q.getBottom() - l.strip;
    l.chartWidth = juce::jmin (0.55f * l.headWidth, l.headWidth);
    return l;
}

ChartFrame MouthView::Layout::chart() const noexcept
{
    return { content.getX() + 14.0f, stripTop + 12.0f, juce::jmax (0.0f, chartWidth - 28.0f),
             juce::jmax (0.0f, strip - 30.0f) };
}

juce::Rectangle<float> MouthView::Layout::readoutBox() const noexcept
{
    const auto gap = juce::jmin (headWidth - chartWidth, 8.0f);
    return { content.getX() + chartWidth + gap + 2.0f, stripTop + 4.0f,
             juce::jmax (0.0f, headWidth - chartWidth - gap - 4.0f), juce::jmax (0.0f, strip - 8.0f) };
}

juce::Rectangle<float> MouthView::Layout::readoutInner() const noexcept
{
    const auto gap = juce::jmin (headWidth - chartWidth, 8.0f);
    return { content.getX() + chartWidth + gap + 8.0f, stripTop + 8.0f,
             juce::jmax (0.0f, headWidth - chartWidth - gap - 16.0f), juce::jmax (0.0f, strip - 16.0f) };
}

juce::Rectangle<float> MouthView::Layout::meter (int index) const noexcept
{
    const auto height = juce::jmax (0.0f, content.getHeight() - 18.0f);
    const auto bottom = content.getY() + 4.0f + height;
    return { content.getRight() - meterWidth + (float) index * meterWidth / 2.0f, bottom - height,
             juce::jmax (0.0f, meterWidth / 2.0f - 3.0f), height };
}

MouthView::MouthView (const EditorContext& context)
    : display (context.display), enhanceOnValue (context.state.getRawParameterValue (ids::section ("enhance", "on")))
{
    setInterceptsMouseClicks (false, false);
}

MouthView::~MouthView() = default;

bool MouthView::enhanceIsOn() const { return enhanceOnValue == nullptr || enhanceOnValue->load() > 0.5f; }

bool MouthView::stepAnimation()
{
    // A switched-off enhancer stops publishing and its last values stand still:
    // read them as silence rather than sing on for ever.
    MouthModel::Heard heard;
    if (enhanceIsOn())
    {
        heard.active = display.frameLevel.load (std::memory_order_relaxed) > 0.0001;
        heard.voicedness = display.voicedness.load();
        heard.consonance = display.consonance.load();
        heard.vowelActivity = display.vowelActivity.load();
        heard.consonantActivity = display.consonantActivity.load();
    }
    heard.vowelIndex = display.vowelIndex.load();
    heard.formantF1 = display.formantF1.load();
    heard.formantF2 = display.formantF2.load();
    heard.mouthF1 = display.mouthF1.load();
    heard.mouthF2 = display.mouthF2.load();

    const auto wanted = model.advance (heard);
    const auto repaintNow = wanted || repaintedLastTick;
    repaintedLastTick = wanted;

    if (repaintNow)
    {
        // While the window shows each frame, the next is made now and only what changed
        // goes to the window; unseen, the paint makes it when it comes.
        if (shownSinceComposed && ! frameStale)
        {
            compose (frame.getScale());
            const auto changed = frame.changedArea();
            for (const auto& r : changed)
                repaint (r);
            // A frame that came out as the last is already on screen: the next tick may
            // compose again instead of repainting the whole view.
            if (changed.isEmpty())
                shownSinceComposed = true;
        }
        else
        {
            frameStale = true;
            repaint();
        }
    }

    return repaintNow;
}

juce::RectangleList<int> MouthView::solidArea() const
{
    // The screen's ground is an opaque rounded rectangle over the whole view; a unit in from
    // the edges, as a scaled display blends the view's edge pixels with what lies beneath.
    const auto corner = (int) std::ceil (screenCorner);
    juce::RectangleList<int> area (getLocalBounds().reduced (corner, 1));
    area.add (getLocalBounds().reduced (1, corner));
    return area;
}

void MouthView::paint (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! LayerCache::isWholeScale (scale))
    {
        // The view may sit between pixels, where a frame made apart would be resampled
        // and blur every line: drawn straight onto the window, it stays sharp.
        layer.draw (g, getLocalBounds(), 0, [this] (juce::Graphics& lg) { paintBackground (lg); });
        {
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (
                Layout::of ((float) getWidth(), (float) getHeight()).screen.getSmallestIntegerContainer());
            drawMoving (g, nullptr);
        }
        overlay.draw (g, getLocalBounds(), 0, [this] (juce::Graphics& lg) { paintOverlay (lg); });
        frameStale = true;
        shownSinceComposed = false;
        return;
    }

    const auto& frameImage = frame.getOpaque();
    const auto w = juce::jmax (1, juce::roundToInt ((float) getWidth() * scale));
    const auto h = juce::jmax (1, juce::roundToInt ((float) getHeight() * scale));
    if (frameStale || std::abs (frame.getScale() - scale) > 0.001f || ! frameImage.isValid()
        || frameImage.getWidth() != w || frameImage.getHeight() != h)
        compose (scale);

    frame.drawOnto (g, getLocalBounds(), solidArea());
    shownSinceComposed = true;
}

void MouthView::paintBackground (juce::Graphics& g) const
{
    // The screen, every still part of the strip (chart frame, readout box and the meters'
    // unlit segments) and the head's still fill. None of the strip meets the head, so
    // drawing it first gives the same picture.
    const auto bounds = getLocalBounds().toFloat();
    const auto l = Layout::of (bounds.getWidth(), bounds.getHeight());
    paintScreen (g, bounds, l.screen);
    drawChartFrame (g, l.chart());
    drawReadoutBox (g, l.readoutBox());
    phosphor::drawSegmentMeterBase (g, l.meter (0), "V");
    phosphor::drawSegmentMeterBase (g, l.meter (1), "C");
    drawStillFill (g, l.head);
}

void MouthView::paintOverlay (juce::Graphics& g) const
{
    // Scan lines, vignette, glare and rim lie over everything but never move.
    const auto bounds = getLocalBounds().toFloat();
    const auto l = Layout::of (bounds.getWidth(), bounds.getHeight());
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (roundedRectangle (l.screen, 16.0f));
        paintScreenOverlay (g, l.screen);
    }
    drawBrassRim (g, bounds, screenCorner);
}

void MouthView::compose (float scale)
{
    frame.begin (layer.prepare (scale, getLocalBounds(), 0, [this] (juce::Graphics& lg) { paintBackground (lg); }),
                 scale);
    {
        juce::Graphics g (frame.getImage());
        g.addTransform (juce::AffineTransform::scale (scale));

        // Nothing that moves comes near the screen's rounded corners: a rectangular clip
        // gives the same picture and keeps every fill on the renderer's fast path.
        g.reduceClipRegion (Layout::of ((float) getWidth(), (float) getHeight()).screen.getSmallestIntegerContainer());
        drawMoving (g, &frame);
    }

    frame.cover (overlay.prepare (scale, getLocalBounds(), 0, [this] (juce::Graphics& lg) { paintOverlay (lg); }));
    frame.finish();
    frameStale = false;
    shownSinceComposed = false;
}

void MouthView::drawMoving (juce::Graphics& g, PixelFrame* into)
{
    const auto l = Layout::of ((float) getWidth(), (float) getHeight());
    // A layer made over its own area, laid there: into the frame when given one.
    const auto layAt = [&] (LayerCache& cache, juce::Rectangle<int> area, const LayerCache::Painter& paint) {
        const auto painter = [&] (juce::Graphics& lg) {
            lg.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()));
            paint (lg);
        };
        if (into != nullptr)
            into->draw (cache, g, area, 0, painter);
        else
            cache.draw (g, area, 0, painter);
    };

    HeadPose pose;
    pose.jawOpen = model.getPoint().x;
    pose.opening = model.getOpening();
    pose.voiced = model.getVoiced();
    pose.vowelGlow = model.getVowelGlow();
    pose.shimmer = model.getShimmer();
    pose.time = model.getTime();
    pose.singing = model.isSinging();
    pose.eyeClosed = model.eyeClosed();
    drawHead (g, l.head, pose, stillHead, into);

    // What changes only with the vowel: in a frame, one layer for each vowel and for
    // silence; between pixels, drawn sharp.
    const auto layOrDraw = [&] (LayerCache& cache, juce::Rectangle<int> area, const LayerCache::Painter& paint) {
        if (into != nullptr)
            layAt (cache, area, paint);
        else
            paint (g);
    };

    // The chart's targets, with the sung one lit.
    const auto chart = l.chart();
    const auto state = model.chartState();
    const auto target = state.singing && state.vowel >= 0 && state.vowel < numVowelTargets ? 1 + state.vowel : 0;
    layOrDraw (targetLayers[(size_t) target], chartTargetsArea (chart),
               [&] (juce::Graphics& lg) { drawChartTargets (lg, chart, state); });
    drawChartTrail (g, chart, state, into);

    // The readout's words; the formant figures move with the voice.
    const auto shown = model.readout();
    const auto inner = l.readoutInner();
    const auto words = model.isSinging() ? 1 + juce::jlimit (0, numVowelTargets - 1, model.getVowel()) : 0;
    layOrDraw (readoutLayers[(size_t) words], inner.expanded (4.0f).getSmallestIntegerContainer(),
               [&] (juce::Graphics& lg) { drawReadoutWords (lg, inner, shown); });
    drawReadoutFormants (g, inner, shown, into);

    for (int m = 0; m < 2; ++m)
    {
        const auto level = (m == 0 ? model.getVowelStream() : model.getConsonantStream()).level;
        const auto lit = juce::jlimit (0, phosphor::numSegments, phosphor::litSegments (level));
        if (lit == 0)
            continue;

        const auto column = l.meter (m);
        const auto area = column.expanded (3.0f).getSmallestIntegerContainer();
        layAt (meterLayers[(size_t) m][(size_t) lit], area,
               [&] (juce::Graphics& lg) { phosphor::drawSegmentMeterLevel (lg, column, level); });
    }
}

} // namespace wender::ui
