/*
 * Tests WaveformView: its defaults, how setters clamp proportions and ranges and skip tiny
 * changes, and what it paints for the placeholder, loading text and bar, the waveform, the
 * playhead and the split marker, in both normal and compact layouts. Painting is checked by
 * snapshotting the view and comparing pixels with reference drawings from the support helpers or
 * with palette colours. PaintCounting and ScopedWindow show the view in a real window so the tests
 * can tell whether a setter caused a repaint. ScopedDefaultPalette puts back the default palette
 * after a test that changes it.
 */
#include "ViewsTestSupport.h"

#include "ui/AppLookAndFeel.h"
#include "ui/AppTheme.h"
#include "ui/Palette.h"
#include "ui/widgets/WaveformView.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
using test::pump;

// 406 x 126 leaves a plot area of 400 x 120 at (3, 3): proportion p is at x = 3 + 400 p.
constexpr int viewWidth = 406;
constexpr int viewHeight = 126;
// The plot is the view inset by 3 on each side: 406 - 6 = 400 and 126 - 6 = 120.
const juce::Rectangle<int> plot (3, 3, 400, 120);

int xOf (double proportion)
{
    // Rounds to the nearest pixel: xOf (0.5) = 3 + 200 = 203, xOf (0.75) = 303, xOf (0.25) = 103,
    // xOf (0.6) = 243.
    return plot.getX() + (int) std::lround (proportion * plot.getWidth());
}

// Loud at the very start (which sets the peak), quiet after it, so the
// upper part of the plot stays dark for the overlays.
WaveformEnvelope quietEnvelope()
{
    std::vector<float> levels (2000, 0.2f);
    // With the peak at 1.0, the remaining buckets are drawn at only a fifth of full height.
    levels[0] = 1.0f;
    return test::symmetricEnvelope (levels, 120.0);
}

bool holdsText (const juce::Image& image, const juce::String& text, const juce::Font& font, juce::Colour colour,
                juce::Rectangle<int> area)
{
    // The reference text is drawn on the screen background at the area's size and compared at the
    // area's origin with the default tolerance of 2.
    return test::holdsImageAt (image, test::textAsDrawn (text, font, colour, screenBackground(), area),
                               area.getPosition());
}

TEST (WaveformView, StartsEmptyWithItsDefaults)
{
    test::ScopedDefaultPalette restore;
    auto palette = defaultPalette();
    // The accent is changed before the view is built, so the base colour check shows it was read
    // at construction.
    palette.accent = juce::Colour (0xff336699);
    applyPalette (palette);

    WaveformView view;
    EXPECT_FALSE (view.hasEnvelope());
    EXPECT_EQ (view.getPlaceholderText(), "Nothing to show");
    EXPECT_EQ (view.getLoadingText(), "reading...");
    EXPECT_EQ (view.getBaseColour(), juce::Colour (0xff336699)); // the accent in force when it was made
    EXPECT_EQ (view.getLoadingProgress(), -1.0);
    EXPECT_EQ (view.getPlayheadProportion(), -1.0);
    EXPECT_EQ (view.getSplitMarker(), -1.0);
    EXPECT_EQ (view.getHoverProportion(), -1.0);
    EXPECT_EQ (view.getDataRange().start, 0.0);
    EXPECT_EQ (view.getVisibleRange().end, 1.0);
    EXPECT_FALSE (view.isCompact());

    // Both flags start at the opposite of the expected values, so the check proves the call writes
    // them.
    bool clicks = false, childClicks = true;
    view.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_TRUE (clicks);
    EXPECT_FALSE (childClicks);
    EXPECT_TRUE (view.getMouseCursor() == juce::MouseCursor::PointingHandCursor);

    // A later palette change keeps the view's own colour.
    applyPalette (defaultPalette());
    EXPECT_EQ (view.getBaseColour(), juce::Colour (0xff336699));
}

TEST (WaveformView, MarkerProportionsAreClampedAndIgnoreTinyMoves)
{
    struct Case
    {
        double set, expected;
    };
    // Below 0 and NaN hide the marker as -1, above 1 clamps to 1, and both ends 0 and 1 are kept
    // as given.
    const Case cases[] = { { 0.3, 0.3 }, { -0.5, -1.0 }, { 1.7, 1.0 }, { std::nan (""), -1.0 }, { 0.0, 0.0 }, { 1.0, 1.0 } };
    for (const auto& c : cases)
    {
        // A fresh view per case, so an earlier value cannot make a new one count as a tiny move.
        WaveformView view;
        view.setPlayheadProportion (c.set);
        view.setSplitMarker (c.set);
        view.setHoverProportion (c.set);
        EXPECT_EQ (view.getPlayheadProportion(), c.expected) << c.set;
        EXPECT_EQ (view.getSplitMarker(), c.expected) << c.set;
        EXPECT_EQ (view.getHoverProportion(), c.expected) << c.set;
    }

    test::ScopedDefaultPalette restore;
    test::PaintCounting<WaveformView> view;
    view.setEnvelope (quietEnvelope());
    test::ScopedWindow shown (view, { 100, 100, viewWidth, viewHeight });

    view.setPlayheadProportion (0.3);
    test::settlePaints (view);
    auto paints = view.paints;
    view.setPlayheadProportion (0.30005); // less than 1e-4: kept as it was
    pump();
    EXPECT_EQ (view.getPlayheadProportion(), 0.3);
    EXPECT_EQ (view.paints, paints);

    // This differs from 0.3 by 2e-4, above the 1e-4 threshold, so the value is taken and a repaint
    // follows.
    view.setPlayheadProportion (0.3002);
    EXPECT_EQ (view.getPlayheadProportion(), 0.3002);
    EXPECT_TRUE (test::pumpUntil ([&] { return view.paints > paints; }));
}

TEST (WaveformView, RangesKeepTheirEndAboveTheStartAndLengthIsNeverNegative)
{
    WaveformView view;
    // An end not above the start becomes start + 1e-9, here 0.5 + 1e-9; equal ends at 0.25 get the
    // same treatment.
    view.setVisibleRange (0.5, 0.2);
    EXPECT_EQ (view.getVisibleRange().start, 0.5);
    EXPECT_EQ (view.getVisibleRange().end, 0.5 + 1e-9);
    view.setDataRange (0.25, 0.25);
    EXPECT_EQ (view.getDataRange().end, 0.25 + 1e-9);
    view.setDataRange (0.1, 0.9);
    EXPECT_EQ (view.getDataRange().start, 0.1);
    EXPECT_EQ (view.getDataRange().end, 0.9);

    // A negative length clamps to 0; positive lengths are kept as given.
    view.setSourceLengthSeconds (-3.0);
    EXPECT_EQ (view.getSourceLengthSeconds(), 0.0);
    view.setSourceLengthSeconds (42.5);
    EXPECT_EQ (view.getSourceLengthSeconds(), 42.5);
}

TEST (WaveformView, PlaceholderShowsOnlyWithoutEnvelope)
{
    test::ScopedDefaultPalette restore;
    const auto font = AppLookAndFeel::bodyFont();
    const auto disabled = defaultPalette().textDisabled;

    test::PaintCounting<WaveformView> view;
    test::ScopedWindow shown (view, { 100, 100, viewWidth, viewHeight });
    // Without an envelope, the default placeholder is drawn in the body font and the disabled text
    // colour, centred over the plot.
    EXPECT_TRUE (holdsText (test::snapshot (view), "Nothing to show", font, disabled, plot));

    view.setPlaceholderText ("No file selected");
    EXPECT_TRUE (holdsText (test::snapshot (view), "No file selected", font, disabled, plot));

    view.setEnvelope (quietEnvelope());
    EXPECT_FALSE (holdsText (test::snapshot (view), "No file selected", font, disabled, plot));

    // While an envelope shows, a new placeholder does not repaint.
    test::settlePaints (view);
    const auto paints = view.paints;
    // Only the text changes; it shows after the envelope is cleared.
    view.setPlaceholderText ("Pick a delivered file to hear it");
    pump();
    EXPECT_EQ (view.paints, paints);

    view.clearEnvelope();
    EXPECT_FALSE (view.hasEnvelope());
    EXPECT_TRUE (holdsText (test::snapshot (view), "Pick a delivered file to hear it", font, disabled, plot));

    // An empty placeholder leaves the view plain black.
    view.setPlaceholderText ({});
    // Tolerance 0: not a single plot pixel may differ from the background.
    EXPECT_FALSE (test::anyDifferent (test::snapshot (view), plot, screenBackground(), 0));
}

TEST (WaveformView, ViewTooLowForAPlotDrawsOnlyItsBackground)
{
    test::ScopedDefaultPalette restore;
    WaveformView view;
    // A height of 4 leaves no room inside the 3-pixel margins, so neither the waveform, the
    // markers nor the loading display may touch the columns checked.
    view.setSize (200, 4);
    view.setEnvelope (test::symmetricEnvelope (std::vector<float> (100, 1.0f)));
    view.setPlayheadProportion (0.5);
    view.setSplitMarker (0.25);
    const auto image = test::snapshot (view);
    EXPECT_FALSE (test::anyDifferent (image, { 4, 0, 192, 4 }, screenBackground(), 0));

    view.setLoading (true);
    view.setLoadingProgress (0.5);
    EXPECT_FALSE (test::anyDifferent (test::snapshot (view), { 4, 0, 192, 4 }, screenBackground(), 0));
}

TEST (WaveformView, LoadingWithoutPercentageShowsOnlyItsText)
{
    test::ScopedDefaultPalette restore;
    WaveformView view;
    view.setSize (viewWidth, viewHeight);
    view.setEnvelope (quietEnvelope());
    // Loading takes over from the envelope: only the loading text is drawn, at height 12.
    view.setLoading (true);
    view.setLoadingText ("opening...");

    const auto image = test::snapshot (view);
    EXPECT_TRUE (holdsText (image, "opening...", AppLookAndFeel::bodyFont().withHeight (12.0f),
                            defaultPalette().textDisabled, plot));
    // No pixel within 20 of the accent means neither the waveform nor a progress bar is drawn when
    // no percentage is set.
    EXPECT_EQ (test::countNear (image, plot, defaultPalette().accent, 20), 0); // no waveform, no bar
}

TEST (WaveformView, LoadingProgressShowsWholePercentAndABar)
{
    test::ScopedDefaultPalette restore;
    const auto& palette = defaultPalette();
    test::PaintCounting<WaveformView> view;
    view.setLoading (true);
    test::ScopedWindow shown (view, { 100, 100, viewWidth, viewHeight });

    view.setLoadingProgress (0.424);
    // The fraction becomes a whole percent: 0.424 gives 42, and 0.428 also gives 42, so it causes
    // no repaint.
    EXPECT_EQ (view.getLoadingProgress(), 42.0);
    test::settlePaints (view);
    const auto paints = view.paints;
    view.setLoadingProgress (0.428); // still 42
    pump();
    EXPECT_EQ (view.getLoadingProgress(), 42.0);
    EXPECT_EQ (view.paints, paints);

    // A block 260 x 34 centred in the plot: a 16-pixel line, a 6-pixel gap and
    // a 4-pixel bar, filled over 42 % of its width.
    const juce::Rectangle<int> block (73, 46, 260, 34);
    // The block is centred on the plot's middle (203, 63): 203 - 130 = 73 and 63 - 17 = 46.
    const auto image = test::snapshot (view);
    EXPECT_TRUE (holdsText (image, "reading...   42%", AppLookAndFeel::bodyFont().withHeight (12.0f),
                            palette.textPrimary, block.withHeight (16)));
    // 46 + 16 + 6 = 68 is the bar's top, so + 2 picks a middle row of the 4-pixel bar; filledEnd
    // is 73 + (int) 109.2 = 182.
    const auto barRow = block.getY() + 16 + 6 + 2;
    const auto filledEnd = block.getX() + (int) (260 * 0.42);
    EXPECT_TRUE (test::coloursNear (image.getPixelAt (block.getX() + 4, barRow), palette.accent, 3));
    EXPECT_TRUE (test::coloursNear (image.getPixelAt (filledEnd - 3, barRow), palette.accent, 3));
    const auto track = screenBackground().overlaidWith (palette.textDisabled.withAlpha (0.25f));
    EXPECT_TRUE (test::coloursNear (image.getPixelAt (filledEnd + 3, barRow), track, 3));
    EXPECT_TRUE (test::coloursNear (image.getPixelAt (block.getRight() - 4, barRow), track, 3));
    // Row 74 is just below the bar and must be pure background.
    EXPECT_TRUE (test::coloursNear (image.getPixelAt (block.getX() + 4, barRow + 4), screenBackground(), 0));

    struct Case
    {
        double set, shown;
    };
    // Whole percents are truncated, not rounded: 0.999 shows 99; above 1 clamps to 100 and
    // negative hides as -1.
    for (const auto& c : { Case { 1.5, 100.0 }, Case { 0.0, 0.0 }, Case { -0.2, -1.0 }, Case { 0.999, 99.0 } })
    {
        view.setLoadingProgress (c.set);
        EXPECT_EQ (view.getLoadingProgress(), c.shown) << c.set;
    }

    // The bar keeps a sliver of colour at 0 %.
    view.setLoadingProgress (0.0);
    const auto empty = test::snapshot (view);
    // The looser tolerance of 40 allows for the sliver's edge shading at the bar's first pixel.
    EXPECT_TRUE (test::coloursNear (empty.getPixelAt (block.getX(), barRow), palette.accent, 40));
    EXPECT_TRUE (test::coloursNear (empty.getPixelAt (block.getX() + 5, barRow), track, 3));

    // Loading ends: the placeholder is back.
    view.setLoading (false);
    // Back to the placeholder in the plain body font, not the 12-pixel loading font.
    EXPECT_TRUE (holdsText (test::snapshot (view), "Nothing to show", AppLookAndFeel::bodyFont(),
                            palette.textDisabled, plot));
}

TEST (WaveformView, PlayheadShadesThePlayedPartAndSplitMarkerHasCaps)
{
    test::ScopedDefaultPalette restore;
    const auto& palette = defaultPalette();
    WaveformView view;
    view.setSize (viewWidth, viewHeight);
    view.setEnvelope (test::symmetricEnvelope (std::vector<float> (2000, 1.0f)));
    view.setPlayheadProportion (0.5);
    view.setSplitMarker (0.75);
    const auto image = test::snapshot (view);

    // The playhead: a 2-pixel bar at x = 203 and a dot at the top.
    const auto x = xOf (0.5);
    // The 2-pixel bar covers columns 202 and 203, checked at three heights; column 205 must
    // already be clear.
    for (int y : { 20, 63, 110 })
    {
        EXPECT_TRUE (test::coloursNear (image.getPixelAt (x - 1, y), palette.playhead, 0)) << y;
        EXPECT_TRUE (test::coloursNear (image.getPixelAt (x, y), palette.playhead, 0)) << y;
        EXPECT_FALSE (test::coloursNear (image.getPixelAt (x + 2, y), palette.playhead, 20)) << y;
    }
    // The dot at the top reaches two pixels right of the bar at y = 5 but not at y = 14.
    EXPECT_TRUE (test::coloursNear (image.getPixelAt (x + 2, 5), palette.playhead, 10)); // the dot
    EXPECT_FALSE (test::coloursNear (image.getPixelAt (x + 2, 14), palette.playhead, 20));

    // The part already played is darker than the same waveform after it.
    const auto played = image.getPixelAt (xOf (0.25), 63);
    const auto ahead = image.getPixelAt (xOf (0.6), 63);
    EXPECT_LT (played.getBrightness(), ahead.getBrightness() - 0.05f);
    // The played part matches the unplayed colour under a 25 % black overlay.
    EXPECT_TRUE (test::coloursNear (played, ahead.overlaidWith (juce::Colours::black.withAlpha (0.25f)), 3));

    // The split marker: a warning bar with caps 9 x 3 at the top and bottom.
    const auto split = xOf (0.75);
    EXPECT_TRUE (test::coloursNear (image.getPixelAt (split, 63), palette.warning, 0));
    // Caps span split - 4 ... split + 4 and three rows from the plot's edges, so y = 4 and y = 122
    // lie inside them.
    EXPECT_TRUE (test::coloursNear (image.getPixelAt (split - 4, plot.getY() + 1), palette.warning, 0));
    EXPECT_TRUE (test::coloursNear (image.getPixelAt (split + 4, plot.getBottom() - 1), palette.warning, 0));
    // y = 7 is below the top cap and split + 6 lies beyond its width.
    EXPECT_FALSE (test::coloursNear (image.getPixelAt (split - 4, plot.getY() + 4), palette.warning, 20));
    EXPECT_FALSE (test::coloursNear (image.getPixelAt (split + 6, plot.getY() + 1), palette.warning, 20));

    // Hidden again by a negative proportion.
    view.setPlayheadProportion (-0.1);
    view.setSplitMarker (-3.0);
    const auto hidden = test::snapshot (view);
    EXPECT_FALSE (test::coloursNear (hidden.getPixelAt (x, 63), palette.playhead, 20));
    EXPECT_FALSE (test::coloursNear (hidden.getPixelAt (split, 63), palette.warning, 20));
}

TEST (WaveformView, BaseColourPaintsTheWaveform)
{
    test::ScopedDefaultPalette restore;
    WaveformView view;
    view.setSize (viewWidth, viewHeight);
    view.setEnvelope (test::symmetricEnvelope (std::vector<float> (2000, 1.0f)));
    const auto accentPixel = test::snapshot (view).getPixelAt (200, 63);

    view.setBaseColour (juce::Colour (0xffd02020));
    const auto redPixel = test::snapshot (view).getPixelAt (200, 63);
    // The pixel is in the plot's middle, where the full-scale waveform is drawn; the default
    // accent is bluer than red, the set colour redder than blue.
    EXPECT_GT (redPixel.getRed(), redPixel.getBlue() + 80);
    EXPECT_GT (accentPixel.getBlue(), accentPixel.getRed());
}

TEST (WaveformView, CompactViewHasThinMarginNoBackgroundNoOverlaysAndNoMouse)
{
    test::ScopedDefaultPalette restore;
    WaveformView view;
    view.setSize (100, 40);
    view.setEnvelope (test::symmetricEnvelope (std::vector<float> (200, 1.0f)));
    view.setPlayheadProportion (0.5);
    view.setSplitMarker (0.5);
    view.setCompact (true);

    // Compact mode insets the plot by 1 instead of 3, and turns off clicks and the pointing
    // cursor.
    EXPECT_EQ (view.plotArea(), juce::Rectangle<int> (1, 1, 98, 38));
    bool clicks = true, childClicks = true;
    view.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_TRUE (view.getMouseCursor() == juce::MouseCursor::NormalCursor);

    const auto image = test::snapshot (view);
    // Transparent corners and top row mean no background fill in compact mode.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // no background
    EXPECT_EQ (image.getPixelAt (50, 0).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (50, 20).getAlpha(), 0); // the waveform
    EXPECT_EQ (test::countNear (image, image.getBounds(), defaultPalette().playhead, 10), 0);
    EXPECT_EQ (test::countNear (image, image.getBounds(), defaultPalette().warning, 10), 0);

    // Without an envelope a compact view shows nothing at all.
    view.clearEnvelope();
    const auto empty = test::snapshot (view);
    // Every seventh column along the middle row must stay transparent.
    for (int x = 0; x < 100; x += 7)
        EXPECT_EQ (empty.getPixelAt (x, 20).getAlpha(), 0) << x;

    view.setCompact (false);
    view.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_TRUE (clicks);
    EXPECT_TRUE (view.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    // Back to the normal layout: a 3-pixel inset gives 94 x 34 for a 100 x 40 view.
    EXPECT_EQ (view.plotArea(), juce::Rectangle<int> (3, 3, 94, 34));
}

TEST (WaveformView, ProportionForXClampsToThePlot)
{
    WaveformView view;
    view.setSize (viewWidth, viewHeight);
    EXPECT_EQ (view.proportionForX (3.0f), 0.0);
    // (203 - 3) / 400 = 0.5; points left or right of the plot clamp to 0 and 1.
    EXPECT_EQ (view.proportionForX (203.0f), 0.5);
    EXPECT_EQ (view.proportionForX (-20.0f), 0.0);
    EXPECT_EQ (view.proportionForX (900.0f), 1.0);

    // A width of 6 leaves zero plot width, and every x then maps to 0.
    view.setSize (6, 20); // no plot width
    EXPECT_EQ (view.proportionForX (3.0f), 0.0);
    EXPECT_EQ (view.proportionForX (5.0f), 0.0);
}

} // namespace
} // namespace brenlow::ui
