/*
 * Tests StepBar: the names and step numbers of its five pages, tab geometry and hit testing,
 * arrow-key navigation, clicks, when it repaints, hovering, and the accent bar under the current
 * tab. RecordingBar wraps a bar and collects each page reported through onPageSelected. The bar
 * only reports a selection; moving the current page is left to its owner, as the keyboard test
 * checks.
 */
#include "LookTestSupport.h"

#include "ui/widgets/StepBar.h"

#include <optional>

namespace brenlow::ui
{
namespace
{
using test::mouseAt;

// A bar that records what it reports.
struct RecordingBar
{
    RecordingBar()
    {
        bar.setSize (500, 60);
        // Pages are recorded as ints so they compare directly with the case tables.
        bar.onPageSelected = [this] (Page page) { reported.push_back (static_cast<int> (page)); };
    }

    std::optional<int> pressKey (int keyCode)
    {
        // Earlier reports are dropped, so the result is the last page reported by this key press
        // alone, or nullopt if it reported none.
        reported.clear();
        handled = bar.keyPressed (juce::KeyPress (keyCode));
        if (reported.empty())
            return std::nullopt;
        return reported.back();
    }

    StepBar bar;
    std::vector<int> reported;
    bool handled = false;
};

TEST (StepBar, NamesAndNumbers)
{
    const char* names[] = { "Import", "Preset & Stems", "Review", "Levels & Export", "Report" };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (StepBar::getPageName (static_cast<Page> (i)), names[i]);
        EXPECT_EQ (StepBar::getStepNumbers (static_cast<Page> (i)), juce::String (i + 1));
    }
    // Page values outside 0 to 4 give empty strings.
    EXPECT_EQ (StepBar::getPageName (static_cast<Page> (5)), "");
    EXPECT_EQ (StepBar::getStepNumbers (static_cast<Page> (-1)), "");

    StepBar bar;
    EXPECT_EQ (bar.getTitle(), "Workflow steps");
    EXPECT_TRUE (bar.getWantsKeyboardFocus());
    EXPECT_EQ (bar.getCurrentPage(), Page::importFiles);
    // A new bar starts on the first page with no tab hovered, shown as -1.
    EXPECT_EQ (bar.getHoveredPage(), -1);
}

TEST (StepBar, TabGeometry)
{
    StepBar bar;
    // Width 503 splits into five 100-pixel tabs; the 3 pixels left on the right belong to no tab,
    // so x 500 and 501 give -1, as does any y outside 0 to 39.
    bar.setSize (503, 40);
    EXPECT_EQ (bar.boundsForPage (0), juce::Rectangle<int> (0, 0, 100, 40));
    EXPECT_EQ (bar.boundsForPage (4), juce::Rectangle<int> (400, 0, 100, 40));

    const std::pair<juce::Point<int>, int> cases[] = {
        { { 0, 0 }, 0 },    { { 99, 39 }, 0 },  { { 100, 10 }, 1 }, { { 499, 10 }, 4 }, { { 500, 10 }, -1 },
        { { 501, 10 }, -1 }, { { -1, 10 }, -1 }, { { 50, -1 }, -1 }, { { 50, 40 }, -1 },
    };
    for (const auto& [point, step] : cases)
        EXPECT_EQ (bar.pageAt (point), step) << point.toString();

    // 4 / 5 rounds down to zero-wide tabs, so no point hits a tab.
    bar.setSize (4, 40); // narrower than five pixels: no tab at all
    EXPECT_EQ (bar.pageAt ({ 0, 0 }), -1);
}

TEST (StepBar, LeftAndRightSkipDisabledStepsCyclically)
{
    struct Case
    {
        int current;
        std::vector<int> disabled;
        int key;
        int expected;
    };
    const auto left = juce::KeyPress::leftKey, right = juce::KeyPress::rightKey;
    // The search wraps around and skips disabled steps: right from 1 past disabled 2 and 3 gives
    // 4, right from 4 gives 0, or 1 when 0 is disabled. If every other step is disabled, the
    // search comes back to the current step and reports it.
    const Case cases[] = {
        { 1, { 2, 3 }, right, 4 },
        { 1, { 2, 3 }, left, 0 },
        { 4, {}, right, 0 },
        { 0, {}, left, 4 },
        { 4, { 0 }, right, 1 },
        { 2, { 0, 1, 3, 4 }, left, 2 },
        { 2, { 0, 1, 3, 4 }, right, 2 },
        { 2, { 0, 1, 2, 3, 4 }, right, 2 }, // even a disabled current step is reported again
    };
    for (const auto& c : cases)
    {
        RecordingBar recording;
        recording.bar.setCurrentPage (static_cast<Page> (c.current));
        for (auto step : c.disabled)
            recording.bar.setStepEnabled (static_cast<Page> (step), false);
        EXPECT_EQ (recording.pressKey (c.key), c.expected) << "from " << c.current << " key " << c.key;
        EXPECT_TRUE (recording.handled);
        // The bar only reports the step; the current page stays where it was.
        EXPECT_EQ (recording.bar.getCurrentPage(), static_cast<Page> (c.current)); // the owner moves it
    }
}

TEST (StepBar, OtherKeysAreNotHandled)
{
    RecordingBar recording;
    EXPECT_EQ (recording.pressKey (juce::KeyPress::upKey), std::nullopt);
    EXPECT_FALSE (recording.handled);
    EXPECT_EQ (recording.pressKey ('2'), std::nullopt);
    EXPECT_FALSE (recording.handled);

    recording.bar.onPageSelected = nullptr;
    // Without a handler an arrow key still counts as handled.
    EXPECT_TRUE (recording.bar.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
}

TEST (StepBar, ClicksReportEnabledTabsOnly)
{
    RecordingBar recording;
    auto& bar = recording.bar;
    bar.setCurrentPage (Page::review);
    bar.setStepEnabled (Page::levelsAndExport, false);

    // With 100-pixel tabs, x 350 is tab 3, the disabled one, and is not reported.
    bar.mouseUp (mouseAt (bar, { 350, 20 })); // disabled
    EXPECT_TRUE (recording.reported.empty());

    bar.mouseUp (mouseAt (bar, { 250, 20 })); // current
    bar.mouseUp (mouseAt (bar, { 10, 20 }));
    bar.mouseUp (mouseAt (bar, { 700, 20 })); // beyond the tabs
    // The current tab is still reported, while x 700 lies beyond the tabs, which leaves the
    // reports as 2 then 0.
    EXPECT_EQ (recording.reported, (std::vector<int> { 2, 0 }));
}

TEST (StepBar, RepaintsOnlyOnChange)
{
    test::PaintCounting<StepBar> bar;
    test::ScopedWindow shown (bar, { 50, 50, 500, 60 });

    // Whether the change brings a repaint within a second: on a busy machine
    // a repaint can be late, so each change starts from a settled window and
    // waits for the repaint rather than for a fixed time.
    const auto repaints = [&] (const std::function<void()>& change) {
        // Settling first keeps a paint already pending from being counted as caused by the change.
        test::settlePaints (bar);
        const auto before = bar.paints;
        change();
        return test::pumpUntil ([&] { return bar.paints > before; }, 1000);
    };
    // Setting the page it already shows, enabling a step that is already enabled, or naming a page
    // out of range causes no repaint.
    EXPECT_FALSE (repaints ([&] { bar.setCurrentPage (Page::importFiles); }));
    EXPECT_TRUE (repaints ([&] { bar.setCurrentPage (Page::report); }));
    EXPECT_FALSE (repaints ([&] { bar.setStepEnabled (Page::review, true); }));
    EXPECT_FALSE (repaints ([&] { bar.setStepEnabled (static_cast<Page> (7), false); }));
    EXPECT_TRUE (repaints ([&] { bar.setStepEnabled (Page::review, false); }));
    EXPECT_FALSE (bar.isStepEnabled (Page::review));
    EXPECT_TRUE (repaints ([&] { bar.mouseMove (mouseAt (bar, { 10, 10 })); }));
    // A move within the tab that is already hovered causes no repaint.
    EXPECT_FALSE (repaints ([&] { bar.mouseMove (mouseAt (bar, { 20, 10 })); })); // same tab
}

TEST (StepBar, HoverHighlightsEnabledTabsAndClearsOnExit)
{
    test::ScopedDefaultPalette restore;
    RecordingBar recording;
    auto& bar = recording.bar;
    bar.setCurrentPage (Page::report);
    bar.setStepEnabled (Page::presetAndStems, false);

    // Samples 3 pixels into the given tab at y 30.
    const auto tabColour = [&] (int step) { return test::snapshot (bar).getPixelAt (step * 100 + 3, 30); };
    const auto plain = tabColour (0);

    bar.mouseMove (mouseAt (bar, { 50, 20 }));
    EXPECT_EQ (bar.getHoveredPage(), 0);
    EXPECT_NE (tabColour (0), plain);

    // A disabled tab is recorded as hovered but not highlighted, and leaving tab 0 removes its
    // highlight.
    bar.mouseMove (mouseAt (bar, { 150, 20 })); // disabled: hovered but not highlighted
    EXPECT_EQ (bar.getHoveredPage(), 1);
    EXPECT_EQ (tabColour (1), plain);
    EXPECT_EQ (tabColour (0), plain);

    // Leaving the bar clears the hovered page back to -1.
    bar.mouseExit (mouseAt (bar, { 150, 70 }));
    EXPECT_EQ (bar.getHoveredPage(), -1);
}

TEST (StepBar, CurrentStepHasTheAccentBar)
{
    test::ScopedDefaultPalette restore;
    StepBar bar;
    bar.setSize (500, 60);
    bar.setCurrentPage (Page::review);
    const auto image = test::snapshot (bar);

    const auto accent = defaultPalette().accent;
    // On a 60-pixel bar the current tab, tab 2 at x 250, has the accent at y 55, the outline at y
    // 57, and at y 59 the panel background under black at 55 percent alpha.
    EXPECT_EQ (image.getPixelAt (250, 55), accent);
    EXPECT_NE (image.getPixelAt (50, 55), accent);
    EXPECT_EQ (image.getPixelAt (250, 57), defaultPalette().outline);
    EXPECT_EQ (image.getPixelAt (250, 59), defaultPalette().panelBackground.overlaidWith (juce::Colours::black.withAlpha (0.55f)));
}

} // namespace
} // namespace brenlow::ui
