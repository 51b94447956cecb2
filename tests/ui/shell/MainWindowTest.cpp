/*
 * Checks the main window as it opens and as it changes. This covers its title and resize limits,
 * centring on the primary display, and the first page shown. It also covers the fixed layout of
 * top bar, step bar, pages and footer, the layout after a resize, a screenshot of the whole
 * window, and the close request with its save question. The layout figures follow one scheme: a
 * 44-unit top bar, a 60-unit step bar beneath it, a 44-unit footer at the bottom, and the pages
 * filling the space between.
 */
#include "ShellTestSupport.h"

#include "../support/DialogRecorder.h"

#include <iostream>

namespace brenlow::ui
{
namespace
{
using test::pump;
using test::pumpUntil;

class MainWindowTest : public test::MainWindowFixture
{
};

// At 1360 x 860 the pages start at y 104 (44 + 60) and are 860 - 148 = 712 high.
juce::Rectangle<int> pageArea() { return { 0, 44 + 60, 1360, 860 - 44 - 60 - 44 }; }

TEST_F (MainWindowTest, OpensCentredAtItsSizeWithTheImportPageShown)
{
    // openWindow returns the time until the first paint; it is printed rather than asserted, so a
    // slow machine does not fail the test.
    const auto milliseconds = openWindow();
    std::cout << "[ startup ] main window painted " << juce::String (milliseconds, 1) << " ms after it was created"
              << " (empty library)" << std::endl;

    EXPECT_EQ (window->getName(), "Corvane");
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    EXPECT_TRUE (window->isResizable());
    EXPECT_EQ (main().getBounds().getWidth(), 1360);
    EXPECT_EQ (main().getBounds().getHeight(), 860);

    auto* constrainer = window->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 1100);
    EXPECT_EQ (constrainer->getMinimumHeight(), 720);
    EXPECT_EQ (constrainer->getMaximumWidth(), 8000);
    EXPECT_EQ (constrainer->getMaximumHeight(), 6000);

    // Centring is checked only when a primary display exists, with 2 units of slack for rounding.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        const auto centre = window->getScreenBounds().getCentre();
        EXPECT_NEAR (centre.x, display->userArea.getCentreX(), 2);
        EXPECT_NEAR (centre.y, display->userArea.getCentreY(), 2);
    }

    EXPECT_EQ (main().getCurrentPageIndex(), Page::importFiles);
    EXPECT_EQ (main().getCurrentPage(), main().getImportPage());
    EXPECT_EQ (main().getStepBar().getCurrentPage(), Page::importFiles);

    const juce::Component* pages[] = { main().getImportPage(), main().getPresetPage(), main().getReviewPage(),
                                       main().getExportPage(), main().getReportPage() };
    for (int i = 0; i < pageCount; ++i)
    {
        ASSERT_NE (pages[i], nullptr);
        EXPECT_EQ (pages[i]->getBounds(), pageArea()) << "page " << i;
        EXPECT_EQ (pages[i]->isVisible(), i == 0) << "page " << i;
    }

    EXPECT_EQ (main().getVersionLabel().getText(), "0.97.2");
    EXPECT_EQ (main().getMenuButton().getButtonText(), "Menu");
    // The menu button is 86 wide and ends 12 from the right edge: x = 1360 - 12 - 86 = 1262.
    EXPECT_EQ (main().getMenuButton().getBounds(), juce::Rectangle<int> (1360 - 12 - 86, 7, 86, 30));
    EXPECT_EQ (main().getStepBar().getBounds(), juce::Rectangle<int> (0, 44, 1360, 60));
    EXPECT_EQ (main().getFooterSummary().getBottom(), 860);
    EXPECT_EQ (main().getFooterSummary().getX(), 12);
    EXPECT_LE (main().getFooterSummary().getRight() + 12, main().getCompanyMark().getX());
    EXPECT_LE (main().getVersionLabel().getRight(), main().getPresetLabel().getX());
    EXPECT_EQ (main().getTitleBanner().getBottom(), main().getVersionLabel().getY() + 19);
}

TEST_F (MainWindowTest, ResizingKeepsThePagesBetweenStepBarAndFooter)
{
    openWindow();
    window->setSize (1100, 720);
    pumpUntil ([this] { return main().getWidth() == 1100; });

    // After shrinking to the 1100 x 720 minimum, the page is 720 - 104 - 44 = 572 high.
    EXPECT_EQ (main().getImportPage()->getBounds(), juce::Rectangle<int> (0, 104, 1100, 720 - 104 - 44));
    EXPECT_EQ (main().getMenuButton().getRight(), 1100 - 12);
    EXPECT_EQ (main().getStepBar().getWidth(), 1100);
}

TEST_F (MainWindowTest, AWindowWritesAScreenshotOfTheWholeWindow)
{
    test::writeTracks (homeFolder ("Music/Cue 101 Opening"), { "Kick.wav", "Snare.wav", "Strings Hi.wav", "Mystery.wav" });
    test::writeTracks (homeFolder ("Music/Cue 102 Chase"), { "Bass.wav", "Piano.wav" });

    openWindow();
    auto& state = main().getAppState();
    state.session.setPreset (Preset::makeHybridOrchestraExample());
    state.session.importPaths ({ home.home().getChildFile ("Music") }, true);
    state.setOutputFolder (homeFolder ("Deliveries/Delivery 2026-12"));
    main().showPage (Page::presetAndStems);

    // Waits for the footer's three groups, then pumps further so the window has painted before the
    // snapshot.
    ASSERT_TRUE (pumpUntil ([this] { return main().getFooterSummary().getGroups().size() == 3; }));
    pump (300);

    const auto image = test::snapshot (main());
    EXPECT_EQ (image.getWidth(), 1360);
    EXPECT_EQ (image.getHeight(), 860);

    juce::File written;
    juce::String error;
    EXPECT_TRUE (test::writeScreenshot (image, "main-window.png", written, error)) << error;
}

TEST_F (MainWindowTest, CloseRequestSavesTheSettingsAndRunsTheContinuation)
{
    openWindow();
    auto& state = main().getAppState();
    const auto settingsFile = state.settings->getFile();
    int continued = 0;
    // With nothing unsaved, the continuation runs once, before requestClose returns, and the
    // settings file is written.
    main().requestClose ([&continued] { ++continued; });
    EXPECT_EQ (continued, 1);
    ASSERT_TRUE (settingsFile.existsAsFile());

    // A preset the library does not hold counts as unsaved: closing asks
    // first, and Yes saves the settings before the continuation.
    test::DialogRecorder dialogs;
    state.presetId = "close-test-preset";
    // Adds 1 only if the settings on disk already hold the new preset id when the continuation
    // runs, and 100 otherwise. A total of 2 afterwards therefore shows the save came first.
    main().requestClose ([&continued, &settingsFile] {
        continued += settingsFile.loadFileAsString().contains ("close-test-preset") ? 1 : 100;
    });
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    // Still 1 while the box is open: the continuation waits for the answer.
    EXPECT_EQ (continued, 1);
    dialogs.answerBox (true);
    EXPECT_EQ (continued, 2);

    // No continuation is fine too.
    main().requestClose (nullptr);
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    dialogs.answerBox (true);
    // With a null continuation, answering Yes calls nothing, so the count stays at 2.
    EXPECT_EQ (continued, 2);
}

} // namespace
} // namespace brenlow::ui
