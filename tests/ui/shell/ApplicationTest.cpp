#include "ShellTestSupport.h"

#include "ui/BrenlowApplication.h"
#include "../support/DialogRecorder.h"

namespace brenlow::ui
{
namespace
{
using test::pump;
using test::pumpUntil;

class ApplicationTest : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        previousFactory = juce::JUCEApplicationBase::createInstance;
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    }

    void TearDown() override
    {
        juce::JUCEApplicationBase::createInstance = previousFactory;
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    }

    decltype (juce::JUCEApplicationBase::createInstance) previousFactory = nullptr;
};

TEST_F (ApplicationTest, ApplicationReportsItselfAndOwnsWindowAndLookAndFeel)
{
    {
        BrenlowApplication application;
        EXPECT_EQ (application.getApplicationName(), "Corvane");
        EXPECT_EQ (application.getApplicationVersion(), "0.97.2");
        EXPECT_TRUE (application.moreThanOneInstanceAllowed());
        EXPECT_EQ (application.getMainWindow(), nullptr);

        application.initialise ("--ignored");
        ASSERT_NE (application.getMainWindow(), nullptr);
        EXPECT_TRUE (application.getMainWindow()->isVisible());
        EXPECT_NE (dynamic_cast<AppLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
        EXPECT_NE (application.getMainWindow()->getMainComponent(), nullptr);
        pump (50);

        application.shutdown();
        EXPECT_EQ (application.getMainWindow(), nullptr);
        EXPECT_EQ (dynamic_cast<AppLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

        // The destructor alone tears down a window that is still open.
        application.initialise ({});
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
}

// One session as a user has it: the application starts, pages change by
// keys and by the step bar, the menu saves a project and opens it again,
// and the window is closed through its close request.
TEST_F (ApplicationTest, StartSwitchSaveReopenAndClose)
{
    test::writeTracks (homeFolder ("Music/Cue 1"), { "Kick.wav", "Snare.wav" });
    test::writeTracks (homeFolder ("Music/Cue 2"), { "Strings.wav" });
    const auto documents = homeFolder ("Documents");

    BrenlowApplication application;
    application.initialise ({});
    auto* window = application.getMainWindow();
    ASSERT_NE (window, nullptr);
    auto& main = *window->getMainComponent();
    ASSERT_TRUE (pumpUntil ([window] { return window->isShowing(); }));

    auto& session = main.getAppState().session;
    session.setPreset (Preset::makeHybridOrchestraExample());
    session.importPaths ({ home.home().getChildFile ("Music") }, true);
    ASSERT_EQ (session.getTracks().size(), 3u);

    // Keys typed into the window.
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleKeyPress (juce::KeyPress ('2'));
    EXPECT_EQ (main.getCurrentPageIndex(), Page::presetAndStems);
    peer->handleKeyPress (juce::KeyPress ('5'));
    EXPECT_EQ (main.getCurrentPageIndex(), Page::report);

    // The step bar, once the imported tracks have enabled its steps.
    auto& bar = main.getStepBar();
    ASSERT_TRUE (pumpUntil ([&bar] { return bar.isStepEnabled (Page::levelsAndExport); }));
    bar.mouseUp (test::mouseAt (bar, bar.boundsForPage ((int) Page::levelsAndExport).getCentre()));
    EXPECT_EQ (main.getCurrentPageIndex(), Page::levelsAndExport);
    EXPECT_TRUE (main.getExportPage()->isVisible());

    // Menu: Save project, which asks for a file.
    auto* menu = test::openMainMenu (main);
    ASSERT_NE (menu, nullptr);
    test::highlightMenuItem (main, *menu, "Save project");
    test::pressKey (*menu, juce::KeyPress::returnKey);
    ASSERT_TRUE (test::answerFileChooser ("Journey"));
    const auto projectFile = documents.getChildFile ("Journey.crvp");
    ASSERT_TRUE (pumpUntil ([&] { return projectFile.existsAsFile(); }));

    // Menu: Open recent, the project just saved.
    session.clearTracks();
    menu = test::openMainMenu (main);
    ASSERT_NE (menu, nullptr);
    test::highlightMenuItem (main, *menu, "Open recent");
    test::pressKey (*menu, juce::KeyPress::rightKey);
    auto* recent = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (recent, menu);
    test::pressKey (*recent, juce::KeyPress::returnKey);
    ASSERT_TRUE (pumpUntil ([&session] { return session.getTracks().size() == 3; }, 10000));
    EXPECT_EQ (main.getCurrentPageIndex(), Page::importFiles);

    // The reopened project holds the session and its preset as they are:
    // closing asks nothing and saves the settings before the continuation
    // runs.
    const auto settingsFile = main.getAppState().settings->getFile();
    bool closed = false;
    test::DialogRecorder dialogs;
    main.requestClose ([&] { closed = settingsFile.existsAsFile(); });
    EXPECT_TRUE (pumpUntil ([&closed] { return closed; }));
    EXPECT_TRUE (dialogs.boxes.empty());

    application.shutdown();
    EXPECT_EQ (application.getMainWindow(), nullptr);
}

// The system's quit request (the application menu's Quit) asks before
// unsaved changes of the session's preset are lost, and quits at once
// without them.
TEST_F (ApplicationTest, TheSystemsQuitRequestAsksBeforeUnsavedPresetChangesAreLost)
{
    BrenlowApplication application;
    application.initialise ({});
    auto* window = application.getMainWindow();
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (pumpUntil ([window] { return window->isShowing(); }));
    int quits = 0;
    window->onQuit = [&quits] { ++quits; };
    test::DialogRecorder dialogs;
    auto& state = window->getMainComponent()->getAppState();

    application.systemRequestedQuit();
    EXPECT_EQ (quits, 1);
    EXPECT_TRUE (dialogs.boxes.empty());

    auto preset = state.session.getPreset();
    preset.name = "Harbour edits";
    state.session.updatePresetInPlace (preset);
    ASSERT_TRUE (state.hasUnsavedPresetChanges());

    for (const auto quitAnyway : { false, true })
    {
        application.systemRequestedQuit();
        auto* box = dialogs.waitForBox();
        ASSERT_NE (box, nullptr) << "quit without asking";
        EXPECT_EQ (box->title, "The preset has unsaved changes");
        EXPECT_EQ (box->icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (box->buttons.act, "Quit without saving");
        EXPECT_EQ (box->buttons.keep, "Cancel");
        EXPECT_EQ (quits, 1);
        dialogs.answerBox (quitAnyway);
        EXPECT_EQ (quits, quitAnyway ? 2 : 1);
    }

    application.shutdown();
}

} // namespace
} // namespace brenlow::ui
