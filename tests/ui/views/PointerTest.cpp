/*
 * Tests that WaveformView and SpectrogramView report the pointer through the same four callbacks,
 * as proportions of the plot's width. The typed suite runs each pointer test once per view, each
 * view shown in a real window at (100, 100) and driven through the framework's mouse source. The
 * pointer is moved away before each test and after it, so no hover carries over between tests. The
 * readout tests compare snapshot pixels with a box drawn here independently, and the limit tests
 * check that a compact waveform and a plot with no width make no callbacks.
 */
#include "ViewsTestSupport.h"

#include "core/model/Types.h"
#include "ui/AppLookAndFeel.h"
#include "ui/AppTheme.h"
#include "ui/Palette.h"
#include "ui/widgets/SpectrogramView.h"
#include "ui/widgets/WaveformView.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
// Both views report the pointer the same way: proportions of the plot's
// width (400 pixels from x = 3 in a 406-pixel view), driven through a real
// window with the real pointer.
constexpr int viewWidth = 406;
constexpr int viewHeight = 126;
// Half of the 126-pixel height, so every point lies within the plot's vertical extent.
constexpr int middleY = 63;

juce::Point<int> at (double proportion)
{
    // Rounds to the nearest pixel: at (0.25) is x = 103, at (0.5) is 203 and at (0.99) is 399,
    // with x = 3 being the plot's left edge.
    return { 3 + (int) std::lround (proportion * 400.0), middleY };
}

// Something to show in each view, so its overlays are drawn.
void fill (WaveformView& view)
{
    std::vector<float> levels (2000, 0.2f);
    // Every level 0.2 except the first, which is 1.0.
    levels[0] = 1.0f;
    view.setEnvelope (test::symmetricEnvelope (levels, 120.0));
}

void fill (SpectrogramView& view)
{
    // 50 columns of 1024-point data at 48 kHz, every cell at -90.
    view.setData (test::spectrogramOf (50, 1024, 48000.0, [] (int, int) { return -90.0f; }));
}

// Every callback the view made, in order.
struct Recorder
{
    template <typename View>
    void attach (View& view)
    {
        // Each lambda captures this, so the Recorder has to stay at the same address for as long
        // as the view can call it.
        view.onHover = [this] (double p) { hovers.push_back (p); };
        view.onSeek = [this] (double p) { seeks.push_back (p); };
        view.onSecondaryClick = [this] (double p) { secondaryClicks.push_back (p); };
        view.onWheel = [this] (float delta, double p) { wheels.push_back ({ delta, p }); };
    }

    // One entry per call, in the order the calls arrived.
    std::vector<double> hovers, seeks, secondaryClicks;
    std::vector<std::pair<float, double>> wheels;
};

template <typename View>
class ViewPointer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pointer goes away before the window appears, so a pointer left at the window's place
        // makes no hover as the window opens; the callbacks are attached first, so anything the
        // view reports while opening is recorded.
        test::movePointerAway();
        fill (view);
        recorder.attach (view);
        window = std::make_unique<test::ScopedWindow> (view, juce::Rectangle<int> (100, 100, viewWidth, viewHeight));
    }

    void TearDown() override
    {
        // The window is destroyed first and the pointer moved afterwards, so the next test starts
        // with the mouse source over nothing.
        window.reset();
        test::movePointerAway();
    }

    test::ScopedDefaultPalette restore;
    View view;
    Recorder recorder;
    std::unique_ptr<test::ScopedWindow> window;
};

using Views = ::testing::Types<WaveformView, SpectrogramView>;
// Every TYPED_TEST below runs twice: once with WaveformView and once with SpectrogramView.
TYPED_TEST_SUITE (ViewPointer, Views);

TYPED_TEST (ViewPointer, HoverFollowsThePointerAndLeavingReportsMinusOneOnce)
{
    auto& view = this->view;
    auto& hovers = this->recorder.hovers;

    test::movePointerTo (view, at (0.25));
    // ASSERT rather than EXPECT, so back() is never called on an empty vector.
    ASSERT_FALSE (hovers.empty());
    EXPECT_DOUBLE_EQ (hovers.back(), 0.25);
    EXPECT_DOUBLE_EQ (view.getHoverProportion(), 0.25);

    test::movePointerTo (view, at (0.75));
    EXPECT_DOUBLE_EQ (hovers.back(), 0.75);
    // x = 1 is left of the plot's start at x = 3, so the proportion is clamped to 0.
    test::movePointerTo (view, { 1, middleY }); // in the margin: clamped to the plot
    EXPECT_DOUBLE_EQ (hovers.back(), 0.0);

    test::movePointerAway();
    EXPECT_EQ (hovers.back(), -1.0);
    // Exactly one -1 in the whole record: leaving reports once, not for every event that follows.
    EXPECT_EQ (std::count (hovers.begin(), hovers.end(), -1.0), 1) << ::testing::PrintToString (hovers);
    EXPECT_EQ (view.getHoverProportion(), -1.0);
    // Moving with no button pressed never seeks.
    EXPECT_TRUE (this->recorder.seeks.empty());

    // A page can also set the hover line itself.
    view.setHoverProportion (0.5);
    EXPECT_EQ (view.getHoverProportion(), 0.5);
}

TYPED_TEST (ViewPointer, LeftClickAndEveryDragStepSeek)
{
    auto& view = this->view;
    test::pressAt (view, at (0.25), test::leftButton);
    test::dragTo (view, at (0.5), test::leftButton);
    test::dragTo (view, at (0.75), test::leftButton);
    // x = 600 is past the plot's right edge at 403, so the proportion is clamped to 1.0.
    test::dragTo (view, { 600, middleY }, test::leftButton); // past the right edge: the end
    test::releaseAt (view, { 600, middleY });

    // Four entries for one press and three drags: the release adds no seek.
    const std::vector<double> expected { 0.25, 0.5, 0.75, 1.0 };
    EXPECT_EQ (this->recorder.seeks, expected);
    EXPECT_TRUE (this->recorder.secondaryClicks.empty());

    // The page decides what a seek does; the view moves nothing itself.
    EXPECT_EQ (view.getPlayheadProportion(), -1.0);
    EXPECT_EQ (view.getSplitMarker(), -1.0);
    EXPECT_EQ (view.getVisibleRange().start, 0.0);
    EXPECT_EQ (view.getVisibleRange().end, 1.0);
}

TYPED_TEST (ViewPointer, RightClickAndControlClickAreSecondaryAndRightDragDoesNothing)
{
    auto& view = this->view;
    test::pressAt (view, at (0.25), test::rightButton);
    test::dragTo (view, at (0.5), test::rightButton);
    test::dragTo (view, at (0.6), test::rightButton);
    test::releaseAt (view, at (0.6));

    test::pressAt (view, at (0.8), test::controlClick);
    test::dragTo (view, at (0.9), test::controlClick);
    test::releaseAt (view, at (0.9));

    // One secondary click for each press, from the right button and from controlClick alike; the
    // drags that follow either press add nothing.
    const std::vector<double> expected { 0.25, 0.8 };
    EXPECT_EQ (this->recorder.secondaryClicks, expected);
    EXPECT_TRUE (this->recorder.seeks.empty());
    EXPECT_TRUE (this->recorder.wheels.empty());
}

TYPED_TEST (ViewPointer, WheelReportsItsDeltaAndWhereThePointerIs)
{
    // The delta is reported as given, with the proportion at the pointer; the move wheelAt sends
    // first produces a hover but no seek.
    test::wheelAt (this->view, at (0.75), 0.5f);
    test::wheelAt (this->view, at (0.1), -0.25f);
    ASSERT_EQ (this->recorder.wheels.size(), 2u);
    EXPECT_EQ (this->recorder.wheels[0].first, 0.5f);
    EXPECT_DOUBLE_EQ (this->recorder.wheels[0].second, 0.75);
    EXPECT_EQ (this->recorder.wheels[1].first, -0.25f);
    EXPECT_DOUBLE_EQ (this->recorder.wheels[1].second, 0.1);
    EXPECT_TRUE (this->recorder.seeks.empty());
}

TYPED_TEST (ViewPointer, WithoutCallbacksNothingBreaks)
{
    auto& view = this->view;
    // Every callback is cleared; the test passes if the whole sequence runs without a crash and
    // hovering still ends at -1.
    view.onHover = nullptr;
    view.onSeek = nullptr;
    view.onSecondaryClick = nullptr;
    view.onWheel = nullptr;
    test::movePointerTo (view, at (0.4));
    test::pressAt (view, at (0.4), test::leftButton);
    test::dragTo (view, at (0.5), test::leftButton);
    test::releaseAt (view, at (0.5));
    test::pressAt (view, at (0.5), test::rightButton);
    test::releaseAt (view, at (0.5));
    test::wheelAt (view, at (0.5), 1.0f);
    test::movePointerAway();
    EXPECT_EQ (view.getHoverProportion(), -1.0);
}

// The readout box of the time under the pointer, as the view should draw it
// at the box's place: white text centred on the fill over a dark plot.
::testing::AssertionResult showsReadout (const juce::Image& image, const juce::String& text, juce::Colour fill,
                                         float boxX)
{
    const auto font = AppLookAndFeel::tinyFont();
    // The text's width rounded up plus 8 pixels, never under 34: text 20.3 pixels wide gives 34,
    // text 40.2 wide gives 49.
    const auto width = std::max (std::ceil (AppLookAndFeel::textWidth (font, text)) + 8.0f, 34.0f);
    const juce::Rectangle<float> box (boxX, 5.0f, width, 13.0f);
    // 403 is the plot's right edge (3 + 400); a box past it cannot match at that place.
    if (boxX + width > 403.0f)
        return ::testing::AssertionFailure() << "the box would pass the right edge";

    // The expected box is drawn independently here: the fill composited over the screen
    // background, with white text centred in a 13-pixel-high box.
    juce::Image expected (juce::Image::RGB, (int) width, 13, true);
    {
        juce::Graphics g (expected);
        g.fillAll (screenBackground().overlaidWith (fill));
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawText (text, juce::Rectangle<float> (0.0f, 0.0f, width, 13.0f), juce::Justification::centred, false);
    }
    // The box's rounded corners aside.
    const auto inner = expected.getBounds().reduced (2, 1);
    if (test::holdsImageAt (image, expected.getClippedImage (inner),
                            box.getPosition().toInt() + inner.getPosition()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no readout \"" << text << "\" at x = " << boxX;
}

template <typename View>
void checkReadout (juce::Colour boxFill)
{
    test::ScopedDefaultPalette restore;
    test::movePointerAway();
    View view;
    fill (view);
    view.setSourceLengthSeconds (120.0);
    // Only the second half of 120 s is visible, so a plot proportion p is the time (0.5 + 0.5 p) ×
    // 120 s.
    view.setVisibleRange (0.5, 1.0);
    test::ScopedWindow shown (view, { 100, 100, viewWidth, viewHeight });

    // Half-way through the visible second half of two minutes: 1:30.0,
    // in a box 4 pixels right of the hover line.
    test::placeRealPointer (view, at (0.5));
    auto image = test::snapshot (view);
    EXPECT_TRUE (showsReadout (image, "1:30.0", boxFill, 207.0f));
    // A pixel of the hover line below the box (the box covers rows 5 to 17): the warning colour at
    // alpha 0.9 over the screen background, within 3.
    EXPECT_TRUE (test::coloursNear (image.getPixelAt (203, 90),
                                    screenBackground().overlaidWith (defaultPalette().warning.withAlpha (0.9f)), 3));

    // Near the right edge the box flips to the left of the line.
    test::placeRealPointer (view, at (0.99));
    image = test::snapshot (view);
    // (0.5 + 0.495) × 120 = 119.4 s; the line is at x = 399, and the box ends 4 pixels to its
    // left.
    const auto text = describeDuration ((0.5 + 0.99 * 0.5) * 120.0);
    EXPECT_EQ (text, "1:59.4");
    const auto width = std::max (std::ceil (AppLookAndFeel::textWidth (AppLookAndFeel::tinyFont(), text)) + 8.0f, 34.0f);
    EXPECT_TRUE (showsReadout (image, text, boxFill, 399.0f - 4.0f - width));

    // The pointer gone, the readout goes with the hover line; a hover line
    // the page sets shows no readout either.
    test::movePointerAway();
    // The line the page sets here is at the same place as before, yet no box may appear at 207.
    view.setHoverProportion (0.5);
    image = test::snapshot (view);
    EXPECT_FALSE (showsReadout (image, "1:30.0", boxFill, 207.0f));

    // Without a source length there is no time to show.
    view.setSourceLengthSeconds (0.0);
    test::placeRealPointer (view, at (0.5));
    EXPECT_FALSE (showsReadout (test::snapshot (view), "1:30.0", boxFill, 207.0f));
    test::movePointerAway();
}

TEST (ViewReadout, WaveformShowsTheTimeUnderThePointerOnTheWindowColour)
{
    // The waveform's box is the window background at 0.78 alpha; the spectrogram's below is the
    // screen background at the same alpha.
    checkReadout<WaveformView> (defaultPalette().windowBackground.withAlpha (0.78f));
}

TEST (ViewReadout, SpectrogramShowsTheTimeUnderThePointerOnBlack)
{
    checkReadout<SpectrogramView> (screenBackground().withAlpha (0.78f));
}

TEST (ViewPointerLimits, CompactWaveformLetsClicksThroughToItsParent)
{
    test::ScopedDefaultPalette restore;
    test::movePointerAway();
    juce::Component parent;
    WaveformView view;
    fill (view);
    view.setCompact (true);
    Recorder recorder;
    recorder.attach (view);
    // The view fills a plain parent shown in the window, so clicks it lets through reach the
    // parent instead.
    parent.addAndMakeVisible (view);
    view.setBounds (0, 0, viewWidth, viewHeight);
    test::ScopedWindow shown (parent, { 100, 100, viewWidth, viewHeight });

    test::movePointerTo (view, at (0.5));
    test::pressAt (view, at (0.5), test::leftButton);
    test::releaseAt (view, at (0.5));
    test::wheelAt (view, at (0.5), 1.0f);
    test::movePointerAway();
    EXPECT_TRUE (recorder.hovers.empty());
    EXPECT_TRUE (recorder.seeks.empty());
    EXPECT_TRUE (recorder.wheels.empty());
}

TEST (ViewPointerLimits, SpectrogramWithoutPlotWidthIgnoresThePointer)
{
    test::ScopedDefaultPalette restore;
    test::movePointerAway();
    SpectrogramView view;
    Recorder recorder;
    recorder.attach (view);
    // Six pixels wide leaves a plot of 6 - 3 - 3 = 0 pixels, so no proportion can be computed.
    test::ScopedWindow shown (view, { 100, 100, 6, 60 });

    test::movePointerTo (view, { 3, 30 });
    test::pressAt (view, { 3, 30 }, test::leftButton);
    test::releaseAt (view, { 3, 30 });
    test::wheelAt (view, { 3, 30 }, 1.0f);
    test::movePointerAway();
    EXPECT_TRUE (recorder.hovers.empty());
    EXPECT_TRUE (recorder.seeks.empty());
    EXPECT_TRUE (recorder.wheels.empty());
}

} // namespace
} // namespace brenlow::ui
