/*
 * Checks the mouth view from its input numbers to its finished pixels. A test writes vowel,
 * formant and activity values into the processor's display state, steps the view's animation by
 * hand, then reads the model's readout, point, trail and streams, or the picture the view paints.
 * Time passes only through those steps, so waits are counted in ticks and a seeded model repeats
 * its blinks and particles. The repaint tests put a recorder in the view's cached-image slot and
 * compare the area marked with what should have changed. Values must be stored before the tick
 * that is to see them, and a frame must be painted between ticks for partial marking to apply.
 */
#include "DisplayFeed.h"
#include "RepaintRecorder.h"
#include "SolidPixels.h"

#include "ui/mouth/MouthHead.h"
#include "RepaintRecorder.h"
#include "ui/mouth/MouthView.h"
#include "ui/mouth/Phosphor.h"
#include "ui/editor/WenderEditor.h"

#include <gtest/gtest.h>

#include <cmath>

using wender::ui::MouthView;

namespace
{
/** A mouth view at the editor's size on its own processor, with a fixed seed. */
struct MouthRig
{
    MouthRig()
    {
        // The same size goes to Layout::of in the tests that look up pixels, so a change here must
        // be made there too.
        view.setSize (290, 429);
        view.getModel().seedRandom (1234);
    }

    // Runs n animation steps back to back and drops their repaint results; tests that need the
    // result call stepAnimation themselves.
    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            view.stepAnimation();
    }

    // Paints the view into an image at one pixel per unit, so layout coordinates can be used as
    // pixel coordinates.
    juce::Image render() { return view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f); }

    // Must stay declared before the view: members are built in order and destroyed in reverse, so
    // the view's context refers to a live processor throughout.
    WenderProcessor processor;
    MouthView view { WenderEditor::contextFor (processor) };
};

/** Which of a meter's 22 segments show lit on a rendered picture. */
std::vector<bool> litOnScreen (const juce::Image& image, juce::Rectangle<float> column)
{
    std::vector<bool> lit;
    const auto step = column.getHeight() / (float) wender::ui::phosphor::numSegments;
    for (int i = 0; i < wender::ui::phosphor::numSegments; ++i)
    {
        // Segments count upwards from the column's bottom, so segment 0 is centred half a step
        // above it and segment 21 half a step below the top.
        const auto centre = juce::Point<float> (column.getCentreX(), column.getBottom() - ((float) i + 0.5f) * step);
        int brightest = 0;
        for (int dy = -2; dy <= 2; ++dy) // past any scan line
            brightest = std::max (
                brightest,
                (int) image.getPixelAt (juce::roundToInt (centre.x), juce::roundToInt (centre.y) + dy).getRed());
        // Any one bright row among the five lights the segment; a red value of exactly 110 still
        // counts as dark.
        lit.push_back (brightest > 110);
    }
    return lit;
}
} // namespace

TEST (MouthView, WithNoSignalReadsDashesNoSignalAndSingIntoIt)
{
    MouthRig rig;
    rig.ticks (10);

    const auto r = rig.view.getModel().readout();
    EXPECT_EQ (r.name, "--");
    EXPECT_EQ (r.symbol, "no signal");
    EXPECT_EQ (r.description, "SING INTO IT");
    EXPECT_EQ (r.f1, "F1 0500");
    EXPECT_EQ (r.f2, "F2 1500");
    // Without a signal the texts stay but are dimmed; a sung vowel brings the name's level to 1.
    EXPECT_FLOAT_EQ (r.nameLevel, 0.4f);
    EXPECT_FLOAT_EQ (r.formantLevel, 0.35f);

    const auto chart = rig.view.getModel().chartState();
    EXPECT_FALSE (chart.singing);
    for (int i = 0; i < wender::ui::numVowelTargets; ++i)
        EXPECT_FLOAT_EQ (wender::ui::targetLevel (i, chart), 0.45f);

    // At rest the mouth moves to its idle place.
    rig.ticks (60);
    // The tolerance allows for the point easing towards its place, which is why 60 more ticks run
    // first.
    EXPECT_NEAR (rig.view.getModel().getPoint().x, 0.06f, 1e-3f);
    EXPECT_NEAR (rig.view.getModel().getPoint().y, 0.45f, 1e-3f);
}

TEST (MouthView, SingingEachVowelNamesItAndLightsItsTarget)
{
    struct Case
    {
        int vowel;
        const char* name;
        const char* symbol;
        const char* description;
    };
    // Symbols are spelt as UTF-8 bytes, so the comparison below has to go through CharPointer_UTF8
    // instead of the plain string constructor.
    const Case cases[] = {
        { 0, "AH", "/\xc9\x91/", "OPEN BACK" },    { 1, "EH", "/\xc9\x9b/", "OPEN-MID FRONT" },
        { 2, "EE", "/i/", "CLOSE FRONT" },         { 3, "OH", "/o/", "CLOSE-MID BACK, ROUNDED" },
        { 4, "OO", "/u/", "CLOSE BACK, ROUNDED" },
    };

    for (const auto& c : cases)
    {
        // A new rig for each vowel, so the point and trail carry nothing over from the one before.
        MouthRig rig;
        displayfeed::singVowel (rig.processor.engine.display, c.vowel);
        rig.ticks (30);

        const auto r = rig.view.getModel().readout();
        EXPECT_EQ (r.name, c.name);
        EXPECT_EQ (r.symbol, juce::String (juce::CharPointer_UTF8 (c.symbol)));
        EXPECT_EQ (r.description, c.description);
        EXPECT_FLOAT_EQ (r.nameLevel, 1.0f);

        const auto chart = rig.view.getModel().chartState();
        // Exactly one target may be at full level; the other four must stay at the same 0.45 they
        // show in silence.
        for (int i = 0; i < wender::ui::numVowelTargets; ++i)
            EXPECT_FLOAT_EQ (wender::ui::targetLevel (i, chart), i == c.vowel ? 1.0f : 0.45f)
                << c.name << " target " << i;

        // The sung position has reached the vowel's target on the chart.
        const auto& t = wender::ui::vowelTarget (c.vowel);
        const auto goal = wender::ui::chartPosition (t.f1, t.f2);
        EXPECT_NEAR (rig.view.getModel().getPoint().x, goal.x, 1e-3) << c.name;
        EXPECT_NEAR (rig.view.getModel().getPoint().y, goal.y, 1e-3) << c.name;
        // 30 ticks leave 28 dots, so the trail's length is not simply the number of ticks run.
        EXPECT_EQ (rig.view.getModel().getTrail().size(), 28u);
    }
}

TEST (MouthView, FormantsShowAsZeroPaddedHertz)
{
    MouthRig rig;
    // 730.6 must read 0730, which shows that the fraction is cut off; rounding would give 0731.
    displayfeed::sing (rig.processor.engine.display, 0, 730.6, 1090.0);
    rig.ticks (1);
    EXPECT_EQ (rig.view.getModel().readout().f1, "F1 0730");
    EXPECT_EQ (rig.view.getModel().readout().f2, "F2 1090");
}

TEST (MouthView, VowelIndexOutsideTheTableNamesTheNearestEnd)
{
    struct Case
    {
        float index;
        const char* name;
    };
    // The stored index is not a table position: 1.25 names OO, the last of the five, where
    // position 1 would be EH. Two values lie below the range and two above it.
    for (const auto& c : { Case { -0.5f, "AH" }, Case { -0.13f, "AH" }, Case { 1.25f, "OO" }, Case { 7.0f, "OO" } })
    {
        MouthRig rig;
        // Sings EE first so the view has a signal, then overwrites only the index. If the
        // overwrite were ignored, the name would be EE and every case would fail.
        displayfeed::singVowel (rig.processor.engine.display, 2);
        rig.processor.engine.display.vowelIndex.store (c.index);
        rig.ticks (2);
        EXPECT_EQ (rig.view.getModel().readout().name, c.name) << c.index;
        rig.render(); // and paints without reading outside the table
    }
}

TEST (MouthView, FormantsOutsideTheChartSitOnItsEdge)
{
    struct Case
    {
        double f1, f2, x, y;
    };
    // x comes from the first formant and y from the second. 280 to 760 Hz spans x from 0 to 1, so
    // 520, halfway between, gives 0.5; 850 and 2250 Hz are the ends of y. Anything beyond is held
    // at the nearer end.
    const Case cases[] = {
        { 100.0, 5000.0, 0.0, 1.0 }, // closer and fronter than any vowel: the top-left corner
        { 2000.0, 200.0, 1.0, 0.0 }, // the bottom, at the back
        { 280.0, 850.0, 0.0, 0.0 },  { 760.0, 2250.0, 1.0, 1.0 }, { 520.0, 3000.0, 0.5, 1.0 },
    };

    for (const auto& c : cases)
    {
        const auto at = wender::ui::chartPosition (c.f1, c.f2);
        EXPECT_DOUBLE_EQ (at.x, c.x) << c.f1 << " " << c.f2;
        EXPECT_DOUBLE_EQ (at.y, c.y) << c.f1 << " " << c.f2;

        MouthRig rig;
        displayfeed::sing (rig.processor.engine.display, 0, c.f1, c.f2);
        // The point eases towards its goal, so it gets 60 ticks to come within the tight 1e-4
        // tolerance.
        rig.ticks (60);
        EXPECT_NEAR (rig.view.getModel().getPoint().x, c.x, 1e-4);
        EXPECT_NEAR (rig.view.getModel().getPoint().y, c.y, 1e-4);
    }

    // The trapezoid's corners on screen.
    const auto frame = MouthView::Layout::of (290.0f, 429.0f).chart();
    const auto near = [] (juce::Point<float> a, juce::Point<float> b) { return a.getDistanceFrom (b) < 1e-3f; };
    // Chart x runs down the screen and chart y runs from right to left, so (0, 1) is the top left.
    // The bottom edge starts 0.38 of the width in, which makes the left side slant.
    EXPECT_TRUE (near (frame.pointFor (0.0f, 1.0f), { frame.x, frame.y }));
    EXPECT_TRUE (near (frame.pointFor (0.0f, 0.0f), { frame.x + frame.width, frame.y }));
    EXPECT_TRUE (near (frame.pointFor (1.0f, 0.0f), { frame.x + frame.width, frame.y + frame.height }));
    EXPECT_TRUE (near (frame.pointFor (1.0f, 1.0f), { frame.x + 0.38f * frame.width, frame.y + frame.height }));
}

TEST (MouthView, MeterLevelLightsItsShareOfTheSegments)
{
    // Half of the 22 segments is 11; both ends of the range are checked as well, since an
    // off-by-one would show there first.
    EXPECT_EQ (wender::ui::phosphor::litSegments (0.5f), 11);
    EXPECT_EQ (wender::ui::phosphor::litSegments (0.0f), 0);
    EXPECT_EQ (wender::ui::phosphor::litSegments (1.0f), 22);

    // Vowel activity 0.125 drives the V meter to 0.5; no consonant leaves C dark.
    MouthRig rig;
    displayfeed::sing (rig.processor.engine.display, 0, 730.0, 1090.0, 0.125f);
    rig.processor.engine.display.consonantActivity.store (0.0f);
    rig.ticks (90);
    // Stops the test here if the level has not settled, because the segment counts below mean
    // nothing at another level.
    ASSERT_NEAR (rig.view.getModel().getVowelStream().level, 0.5f, 0.01f);

    const auto layout = MouthView::Layout::of (290.0f, 429.0f);
    const auto image = rig.render();
    const auto v = litOnScreen (image, layout.meter (0));
    const auto c = litOnScreen (image, layout.meter (1));
    EXPECT_EQ (std::count (v.begin(), v.end(), true), 11);
    // The count alone would also pass for a column filled from the top; these three segments pin
    // the lit ones to the bottom end.
    EXPECT_TRUE (v[0] && v[10] && ! v[11]);
    EXPECT_EQ (std::count (c.begin(), c.end(), true), 0);

    // A full meter: the top four segments are red-orange, the rest amber.
    MouthRig full;
    displayfeed::sing (full.processor.engine.display, 0, 730.0, 1090.0, 1.0f);
    full.ticks (90);
    const auto fullImage = full.render();
    const auto column = layout.meter (0);
    const auto step = column.getHeight() / 22.0f;
    for (int i = 0; i < 22; ++i)
    {
        const auto p = fullImage.getPixelAt (juce::roundToInt (column.getCentreX()),
                                             juce::roundToInt (column.getBottom() - ((float) i + 0.5f) * step));
        // Green relative to red tells the two colours apart whatever their brightness. The lower
        // limit of 1 avoids dividing by zero on a black pixel.
        const auto greenShare = (float) p.getGreen() / (float) juce::jmax (1, (int) p.getRed());
        // The top four of 22 are segments 18 to 21. Comparing the two conditions for equality
        // fails both for a red segment too low and for an amber one too high.
        EXPECT_EQ (greenShare < 0.55f, i >= 18) << "segment " << i << " share " << greenShare;
    }
}

TEST (MouthView, NewestTrailDotLiesUnderTheCurrentPosition)
{
    MouthRig rig;
    const auto frame = MouthView::Layout::of (290.0f, 429.0f).chart();

    // A glide from Ah to Ee: x and y differ all the way, so a swapped pair shows.
    for (int i = 0; i <= 20; ++i)
    {
        // Runs from 0 to 1 over 21 ticks; at i = 10 the feed holds 500 and 1690 Hz.
        const auto t = (double) i / 20.0;
        displayfeed::sing (rig.processor.engine.display, 0, 730.0 + t * (270.0 - 730.0),
                           1090.0 + t * (2290.0 - 1090.0));
        rig.view.stepAnimation();

        const auto& trail = rig.view.getModel().getTrail();
        ASSERT_FALSE (trail.empty());
        const auto current = frame.pointFor (rig.view.getModel().getPoint().x, rig.view.getModel().getPoint().y);
        // The last trail entry is the newest. It is converted to the screen separately from the
        // current point, so the two agree only if both use x and y the same way round.
        EXPECT_LT (wender::ui::trailPoint (frame, trail.back()).getDistanceFrom (current), 1e-3f) << "tick " << i;
    }

    // Older dots lie back along the path travelled: the oldest nearest Ah.
    const auto& trail = rig.view.getModel().getTrail();
    const auto ah = wender::ui::chartPosition (730.0, 1090.0).toFloat();
    const auto ee = wender::ui::chartPosition (270.0, 2290.0).toFloat();
    const auto oldest = wender::ui::trailPoint (frame, trail.front());
    EXPECT_LT (oldest.getDistanceFrom (frame.pointFor (ah.x, ah.y)),
               oldest.getDistanceFrom (frame.pointFor (ee.x, ee.y)));
}

TEST (MouthView, SwitchedOffEnhancerReadsAsSilence)
{
    MouthRig rig;
    displayfeed::singVowel (rig.processor.engine.display, 1);
    rig.ticks (30);
    // Makes sure the view was singing, or the silence checked below would prove nothing.
    ASSERT_TRUE (rig.view.getModel().isSinging());

    // The enhancer stops publishing: its values stand still, singing.
    displayfeed::setParameter (rig.processor, "enhance_on", 0.0f);
    rig.ticks (1);
    EXPECT_FALSE (rig.view.getModel().isActive());
    EXPECT_EQ (rig.view.getModel().readout().name, "--");

    // After settling, it repaints only while the eye is closed and on the tick after.
    int lastRepaint = 0;
    // Remembers the eye's state from the previous tick, because the tick on which it opens also
    // has to repaint.
    bool wasClosed = false;
    for (int tick = 1; tick <= 600; ++tick)
    {
        const auto repainted = rig.view.stepAnimation();
        if (repainted && ! rig.view.getModel().eyeClosed() && ! wasClosed)
            lastRepaint = tick;
        wasClosed = rig.view.getModel().eyeClosed();
    }
    // 121 ticks of 33 ms are 3993 ms, just under four seconds.
    EXPECT_LE (lastRepaint, 121) << "ticks of 33 ms";
}

TEST (MouthView, StopsRepaintingWithin4SecondsOfSilenceSaveForBlinks)
{
    MouthRig rig;
    // Five vowels with a consonant after each, 75 ticks in all, leave a trail and moving particles
    // that must die away after the silence.
    for (int v = 0; v < 5; ++v)
    {
        displayfeed::singVowel (rig.processor.engine.display, v);
        rig.ticks (12);
        displayfeed::consonant (rig.processor.engine.display, 0.2f);
        rig.ticks (3);
    }

    displayfeed::silence (rig.processor.engine.display);

    // Starting at -1 lets the check after the loop fail if silence never caused a repaint of its
    // own.
    int settled = -1, blinks = 0, blinkRepaints = 0;
    bool wasClosed = false;
    for (int tick = 1; tick <= 3000; ++tick)
    {
        const auto repainted = rig.view.stepAnimation();
        const auto closed = rig.view.getModel().eyeClosed();
        const auto forBlink = closed || wasClosed;

        // Keeps the last tick whose repaint no blink explains, which is when the view came to
        // rest.
        if (repainted && ! forBlink)
            settled = tick;
        if (tick > 121)
        {
            // Counts a blink on the tick the eye closes, not for each tick it stays closed.
            blinks += closed && ! wasClosed ? 1 : 0;
            blinkRepaints += repainted ? 1 : 0;
            EXPECT_TRUE (! repainted || forBlink) << "tick " << tick;
        }
        wasClosed = closed;
    }

    EXPECT_GT (settled, 0);
    EXPECT_LE (settled, 121);
    EXPECT_GT (blinks, 5) << "about one blink in 120 ticks";
    // Allows five repaints a blink and five spare: with 6 blinks, at most 35.
    EXPECT_LE (blinkRepaints, 5 * blinks + 5);
    EXPECT_EQ (rig.view.getModel().getTrail().size(), 0u);
    EXPECT_TRUE (rig.view.getModel().getVowelStream().particles.empty());
}

// In a window a blink repaints only the eye's tiles, never the whole view again, even when a
// tick's frame comes out as the one already on screen.
TEST (MouthView, BlinksRepaintOnlyWhatChangesInAWindow)
{
    MouthRig rig;
    // JUCE drops repaint calls on a component that is not visible, so without this the recorder
    // would see nothing.
    rig.view.setVisible (true);
    auto* recorder = new RepaintRecorder (rig.view);
    rig.view.setCachedComponentImage (recorder); // the view owns it
    juce::Image window (juce::Image::ARGB, rig.view.getWidth(), rig.view.getHeight(), true);
    // Acts as the window: it paints only the marked area over the picture already there, as a real
    // repaint would.
    const auto paint = [&] (const juce::RectangleList<int>& area) {
        juce::Graphics g (window);
        g.reduceClipRegion (area);
        rig.view.paintEntireComponent (g, true);
    };

    displayfeed::silence (rig.processor.engine.display);
    // The view needs one complete frame on screen before it can mark only the differences.
    paint (rig.view.getLocalBounds());
    int blinks = 0, whole = 0;
    bool wasClosed = false;
    for (int tick = 0; tick < 1500; ++tick)
    {
        recorder->area.clear();
        rig.view.stepAnimation();
        blinks += rig.view.getModel().eyeClosed() && ! wasClosed ? 1 : 0;
        wasClosed = rig.view.getModel().eyeClosed();
        // Nothing marked means nothing to paint, so the window keeps its picture, as it would on a
        // real screen.
        if (recorder->area.isEmpty())
            continue;
        // The first three ticks, 0 to 2, may still mark the whole view; after them no tick may.
        whole += recorder->area.containsRectangle (rig.view.getLocalBounds()) && tick > 2 ? 1 : 0;
        paint (recorder->area);
    }
    EXPECT_GT (blinks, 3);
    EXPECT_EQ (whole, 0);
    // Deletes the recorder while the view it was built on still exists; the pointer must not be
    // used afterwards.
    rig.view.setCachedComponentImage (nullptr);
}

TEST (MouthView, SeededViewsTickAlike)
{
    // Builds a processor and view from scratch for each run and returns one entry per tick, such
    // as "o3 " for an open eye and three consonant particles.
    const auto run = [] (juce::int64 seed) {
        WenderProcessor processor;
        MouthView view (WenderEditor::contextFor (processor));
        view.getModel().seedRandom (seed);
        displayfeed::consonant (processor.engine.display, 0.15f);
        processor.engine.display.vowelActivity.store (0.2f);

        juce::String log;
        for (int i = 0; i < 400; ++i)
        {
            view.stepAnimation();
            log << (view.getModel().eyeClosed() ? "c" : "o")
                << (int) view.getModel().getConsonantStream().particles.size() << " ";
        }
        return log;
    };

    EXPECT_EQ (run (7), run (7));
    // Without this, a view that ignored its seed and always ran alike would pass.
    EXPECT_NE (run (7), run (8));
}

TEST (MouthView, BackgroundRendersOnceUntilResized)
{
    MouthRig rig;
    displayfeed::singVowel (rig.processor.engine.display, 3);
    for (int i = 0; i < 5; ++i)
    {
        // Each frame differs from the last, so a background tied to the moving parts would be
        // rendered five times.
        rig.ticks (1);
        rig.render();
    }
    EXPECT_EQ (rig.view.getBackgroundLayer().getRenderCount(), 1);

    rig.view.setSize (300, 440);
    rig.render();
    EXPECT_EQ (rig.view.getBackgroundLayer().getRenderCount(), 2);
}

TEST (MouthView, DescriptionTooWideForTheReadoutBreaksBetweenWords)
{
    // Lit pixels in the band below the description's row, where a second line goes.
    const auto secondLine = [] (int vowel) {
        const auto layout = MouthView::Layout::of (290.0f, 429.0f);
        const auto inner = layout.readoutInner();
        juce::Image image (juce::Image::ARGB, 290, 429, true);
        {
            // The inner block ends the Graphics before the pixels are read.
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            wender::ui::drawReadout (g, inner, wender::ui::makeReadout (true, vowel, 500.0f, 1500.0f));
        }

        // Starts 28 units below the 45 per cent mark of the readout's height; the eight rows from
        // there are searched.
        const auto top = inner.getY() + 0.45f * inner.getHeight() + 16.0f + 12.0f;
        int lit = 0;
        for (int y = juce::roundToInt (top); y < juce::roundToInt (top + 8.0f); ++y)
            for (int x = juce::roundToInt (inner.getX()); x < juce::roundToInt (inner.getRight()); ++x)
                lit += image.getPixelAt (x, y).getRed() > 40 ? 1 : 0;
        return lit;
    };

    EXPECT_GT (secondLine (3), 20) << "CLOSE-MID BACK, / ROUNDED";
    EXPECT_GT (secondLine (4), 20) << "CLOSE BACK, / ROUNDED";
    EXPECT_EQ (secondLine (0), 0) << "OPEN BACK fits";
    EXPECT_EQ (secondLine (2), 0) << "CLOSE FRONT fits";
}

TEST (MouthView, HeadWithItsStillLinesCachedMatchesTheHeadDrawnDirectly)
{
    struct Case
    {
        float jaw, opening, glow;
        bool singing, eyeClosed;
    };
    const Case cases[] = {
        { 0.06f, 0.1f, 0.0f, false, false },
        { 0.94f, 0.2f, 1.0f, true, false },
        { 0.0f, 1.0f, 0.5f, true, true },
        { 1.0f, 0.0f, 0.3f, true, false },
    };

    const auto area = MouthView::Layout::of (290.0f, 429.0f).head;

    for (auto scale : { 1.0f, 2.0f })
    {
        // Shared by the four poses and renewed for each scale, so the render count at the end
        // covers exactly one scale.
        wender::ui::StillHeadLayers still;

        for (const auto& c : cases)
        {
            wender::ui::HeadPose pose;
            pose.jawOpen = c.jaw;
            pose.opening = c.opening;
            pose.vowelGlow = c.glow;
            pose.voiced = c.singing ? 0.9f : 0.0f;
            pose.singing = c.singing;
            pose.eyeClosed = c.eyeClosed;

            const auto draw = [&] (auto&& paint) {
                juce::Image image (juce::Image::ARGB, juce::roundToInt (290 * scale), juce::roundToInt (429 * scale),
                                   true);
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                // An opaque ground under both drawings lets the comparison leave alpha out.
                g.fillAll (juce::Colour (0xff140a05));
                paint (g);
                return image;
            };

            const auto direct = draw ([&] (juce::Graphics& g) { wender::ui::drawHead (g, area, pose); });
            const auto cached = draw ([&] (juce::Graphics& g) { wender::ui::drawHead (g, area, pose, still); });

            // Only the blend of overlapping still strokes may differ, and only a little.
            int largest = 0, lit = 0;
            for (int y = 0; y < direct.getHeight(); ++y)
                for (int x = 0; x < direct.getWidth(); ++x)
                {
                    const auto a = direct.getPixelAt (x, y), b = cached.getPixelAt (x, y);
                    // The channels are bytes, but subtraction widens them to int, so a negative
                    // difference does not wrap before abs.
                    const auto d =
                        std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                    std::abs (a.getBlue() - b.getBlue()) });
                    largest = std::max (largest, d);
                    lit += a.getRed() > 60 ? 1 : 0;
                }

            EXPECT_LE (largest, 8) << "scale " << scale << " jaw " << c.jaw;
            // Two blank pictures would match perfectly; this demands that a head was really drawn.
            EXPECT_GT (lit, 1000);
        }

        int renders = 0;
        for (const auto& layer : still)
            renders += layer.getRenderCount();
        EXPECT_EQ (renders, 4) << "a layer per head level met, each made once";
    }
}

TEST (MouthView, PaintsAtAnySize)
{
    // Down to nothing the layout collapses to empty regions instead of negative ones.
    for (auto size : { juce::Point<int> (0, 0), { 8, 8 }, { 40, 30 }, { 120, 90 }, { 600, 860 } })
    {
        MouthRig rig;
        rig.view.setSize (size.x, size.y);
        displayfeed::singVowel (rig.processor.engine.display, 1);
        rig.ticks (5);

        juce::Image image (juce::Image::ARGB, 600, 860, true);
        juce::Graphics g (image);
        // Paints directly, since a snapshot of a view with no area returns an empty image without
        // painting.
        rig.view.paint (g);

        const auto l = MouthView::Layout::of ((float) size.x, (float) size.y);
        for (const auto& r :
             { l.screen, l.content, l.head, l.readoutBox(), l.readoutInner(), l.meter (0), l.meter (1) })
        {
            EXPECT_GE (r.getWidth(), 0.0f) << size.toString();
            EXPECT_GE (r.getHeight(), 0.0f) << size.toString();
        }
    }
}

// The editor lays nothing beneath the area the view calls solid: every pixel there must be
// opaque, at display scales whole and fractional and at sizes down to a narrow strip.
TEST (MouthView, SolidAreaIsOpaqueEverywhere)
{
    // At 0.9 the height of 429 units becomes 386.1 pixels, so edges can fall inside a pixel and be
    // only partly covered.
    for (const auto size : { juce::Point<int> (290, 429), { 120, 90 }, { 30, 60 } })
        for (const auto scale : { 1.0f, 0.9f, 2.0f })
        {
            MouthRig rig;
            rig.view.setSize (size.x, size.y);
            displayfeed::singVowel (rig.processor.engine.display, 2);
            rig.ticks (8);
            const auto image = rig.view.createComponentSnapshot (rig.view.getLocalBounds(), true, scale);

            const SolidPixels pixels (image, rig.view.solidArea(), scale);
            // An empty solid area would have no clear pixels either, so some must have been
            // examined.
            EXPECT_GT (pixels.seen, 0) << size.toString() << " at " << scale;
            EXPECT_EQ (pixels.clear, 0) << size.toString() << " at " << scale;
        }
}

namespace
{
// Calls paint itself, without a clip, to get the complete frame at the given scale. To the view
// this also counts as the frame having been shown, which the repaint test below relies on.
juce::Image paintWhole (MouthView& view, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) view.getWidth() * scale),
                       juce::roundToInt ((float) view.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    view.paint (g);
    return image;
}
} // namespace

// While each frame is shown the view marks only the tiles that changed: every pixel that
// differs from the last picture lies inside what it marked, and a steady vowel marks far
// less than the whole view. Unshown, a tick marks all of it for the paint to make.
TEST (MouthView, MarksEveryChangedPixelAndLittleElse)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        MouthRig rig;
        auto* recorder = new RepaintRecorder (rig.view);
        rig.view.setCachedComponentImage (recorder);
        rig.view.setVisible (true);
        displayfeed::singVowel (rig.processor.engine.display, 3);
        rig.ticks (20); // settled on the vowel

        auto before = paintWhole (rig.view, scale);
        int partial = 0, changedTicks = 0;
        for (int tick = 0; tick < 40; ++tick)
        {
            if (tick == 20)
                displayfeed::consonant (rig.processor.engine.display, 0.3f);
            // Cleared just before the step, so the area holds this tick's marks alone.
            recorder->area.clear();
            rig.view.stepAnimation();
            const auto after = paintWhole (rig.view, scale);

            int outside = 0, changed = 0;
            for (int y = 0; y < after.getHeight(); ++y)
                for (int x = 0; x < after.getWidth(); ++x)
                    if (after.getPixelAt (x, y) != before.getPixelAt (x, y))
                    {
                        ++changed;
                        // Maps the pixel's centre back to view units and cuts off the fraction: at
                        // scale 2, pixel 5 gives 5.5 / 2 = 2.75, which lies in unit 2.
                        if (! recorder->area.containsPoint (
                                juce::Point<float> (((float) x + 0.5f) / scale, ((float) y + 0.5f) / scale).toInt()))
                            ++outside;
                    }
            EXPECT_EQ (outside, 0) << "tick " << tick << " at " << scale;
            changedTicks += changed > 0 ? 1 : 0;
            // Marking the whole view every time would satisfy the check above; counting the ticks
            // that mark less rules that out.
            if (! recorder->area.containsRectangle (rig.view.getLocalBounds()))
                ++partial;
            before = after;
        }
        EXPECT_GT (changedTicks, 30) << scale;
        EXPECT_GT (partial, 10) << "a steady vowel repaints part of the view, at " << scale;

        // Not shown since the last tick: the next marks the whole view.
        rig.view.stepAnimation();
        // The step before this follows a painted frame and the one after does not, so only the
        // second one's marks are kept.
        recorder->area.clear();
        rig.view.stepAnimation();
        EXPECT_TRUE (recorder->area.containsRectangle (rig.view.getLocalBounds())) << scale;
        rig.view.setCachedComponentImage (nullptr);
    }
}
