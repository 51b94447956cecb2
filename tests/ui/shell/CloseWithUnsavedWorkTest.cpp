// Closing the window asks only when quitting would lose work that is saved
// nowhere, and its questions say what each button does: the real boxes,
// answered with the keyboard and the pointer as a user answers them, on a
// bare display and under a window manager.
#include "ShellTestSupport.h"

#include "core/project/ProjectFile.h"
#include "support/ToneFiles.h"
#include "ui/pages/export/ExportPage.h"
#include "ui/pages/export/RenderBar.h"

#include <algorithm>
#include <vector>

namespace brenlow::ui
{
namespace
{
using test::pump;
using test::pumpUntil;

class CloseWithUnsavedWorkTest : public test::ShellDisplayFixture
{
protected:
    void SetUp() override
    {
        ShellDisplayFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openActivatedWindow();
        window->onQuit = [this] { ++quits; };
    }

    AppState& state() { return main().getAppState(); }

    // The close button of the window's frame: the window manager's, or on
    // a bare display the request it would hand on.
    void pressCloseButton()
    {
        if (withWindowManager())
        {
            ASSERT_TRUE (test::askWindowManagerToClose (window->getPeer()->getNativeHandle()));
        }
        else
        {
            window->closeButtonPressed();
        }
    }

    // Closes the window and expects it to quit without a question.
    void expectCloseQuitsAtOnce (const char* when)
    {
        SCOPED_TRACE (when);
        const auto before = quits;
        pressCloseButton();
        EXPECT_TRUE (pumpUntil ([&] { return quits == before + 1; }, 10000)) << "it did not quit";
        EXPECT_EQ (test::topModal<juce::AlertWindow>(), nullptr) << "it asked first";
        test::closeMenusAndModals();
    }

    // Closes the window and waits for the question of that title, its two
    // buttons, and for the display to give it the keys.
    juce::AlertWindow* closeAndWaitForQuestion (const juce::String& title, const juce::String& act,
                                                const juce::String& keep)
    {
        pressCloseButton();
        return waitForQuestion (title, act, keep);
    }

    juce::AlertWindow* waitForQuestion (const juce::String& title, const juce::String& act, const juce::String& keep)
    {
        auto* alert = test::waitForAlert (title);
        EXPECT_NE (alert, nullptr) << "no question \"" << title << "\"";
        if (alert == nullptr)
            return nullptr;

        EXPECT_EQ (buttonsOf (*alert), (juce::StringArray { act, keep }));

        EXPECT_TRUE (pumpUntil (
            [alert]
            {
                test::sendEmptyEventTo (alert->getPeer()->getNativeHandle());
                return test::peerWithInputFocus() == alert->getPeer();
            },
            10000))
            << "the display never gave the question the keys";

        // A picture of each box as a user sees it.
        if (! withWindowManager())
        {
            juce::File written;
            juce::String error;
            EXPECT_TRUE (test::writeScreenshot (test::snapshot (*alert),
                                                "question-" + (title + " " + act).toLowerCase().replaceCharacter (' ', '-') + ".png",
                                                written, error))
                << error;
        }
        return alert;
    }

    // The texts of the box's buttons, from left to right.
    static juce::StringArray buttonsOf (juce::AlertWindow& alert)
    {
        std::vector<juce::Button*> buttons;
        for (auto* child : alert.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                buttons.push_back (button);
        std::sort (buttons.begin(), buttons.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
        juce::StringArray texts;
        for (auto* button : buttons)
            texts.add (button->getButtonText());
        return texts;
    }

    void click (juce::AlertWindow& alert, const juce::String& buttonText)
    {
        auto* button = test::findButton (alert, buttonText);
        ASSERT_NE (button, nullptr) << buttonText;
        test::clickAt (*button, button->getLocalBounds().getCentre());
        ASSERT_TRUE (pumpUntil ([] { return test::topModal<juce::AlertWindow>() == nullptr; }));
    }

    // The safe answers: Escape, then the safe button. Neither quits, and
    // the window stays open.
    void expectSafeAnswersKeepTheWindow (const juce::String& title, const juce::String& act, const juce::String& keep)
    {
        for (const auto byKey : { true, false })
        {
            SCOPED_TRACE (byKey ? "Escape" : keep);
            auto* alert = closeAndWaitForQuestion (title, act, keep);
            ASSERT_NE (alert, nullptr);
            if (byKey)
            {
                ASSERT_TRUE (test::pressKeyInFocusedWindow (juce::KeyPress (juce::KeyPress::escapeKey)));
                ASSERT_TRUE (pumpUntil ([] { return test::topModal<juce::AlertWindow>() == nullptr; }));
            }
            else
            {
                click (*alert, keep);
            }
            pump (50);
            EXPECT_EQ (quits, 0);
            EXPECT_TRUE (window->isShowing());
        }
    }

    // Writes two four-minute tracks into a cue folder below Music.
    void writeLongTracks()
    {
        for (auto name : { "Violins.wav", "Bass.wav" })
            ASSERT_TRUE (brenlow::test::writeTone (homeFolder ("Music/1M01 Opening").getChildFile (name), 240.0));
    }

    // Renders the session into Deliveries from the Export page and waits
    // until the render runs; the real boxes answer from then on.
    void startRender()
    {
        state().setOutputFolder (homeFolder ("Deliveries"));
        main().showPage (Page::levelsAndExport);
        pump (100);

        auto& page = *main().getExportPage();
        test::DialogRecorder warnings;   // the export's own questions, if any
        page.getRenderBar().renderButton.triggerClick();
        if (auto* box = warnings.waitForBox (300); box != nullptr && box->title == "Continue with these warnings?")
            warnings.answerBox (true);
        ASSERT_TRUE (pumpUntil ([&page] { return page.isRendering(); }));
        dialogs::setInterceptor (nullptr);
    }

    int quits = 0;
};

// A saved project opened and closed at once quits without a question; a
// changed assignment or preset asks, and saving the project ends that.
TEST_P (CloseWithUnsavedWorkTest, AnOpenedProjectAsksOnlyOnceItsSessionOrPresetChanged)
{
    test::writeTracks (homeFolder ("Music/1M01 Opening"), { "Kick.wav", "Violins.wav", "Bass.wav" });
    const auto projectFile = homeFolder ("Documents").getChildFile ("Opening.crvp");
    {
        // The project as an earlier session saved it, with a preset and
        // assignments of its own.
        Session earlier;
        auto preset = Preset::makeHybridOrchestraExample();
        preset.exportSettings.headroom.targetDb = -2.0;
        earlier.setPreset (preset);
        earlier.importPaths ({ homeFolder ("Music") }, true);
        ASSERT_EQ (earlier.getTracks().size(), 3u);
        earlier.assignTracks ({ earlier.getTracks()[2].id }, earlier.getPreset().schema.stems[0].id, true);
        ASSERT_TRUE (projectFile.replaceWithText (project::toJson (earlier, homeFolder ("Deliveries"), true)));
    }

    main().loadProjectFile (projectFile);
    ASSERT_EQ (state().projectFile, projectFile);
    // The header keeps saying that the preset is not the library's.
    ASSERT_TRUE (state().hasUnsavedPresetChanges());
    expectCloseQuitsAtOnce ("just opened");
    quits = 0;

    // An assignment changed: the project would lose it.
    auto& session = state().session;
    session.assignTracks ({ session.getTracks()[0].id }, session.getPreset().schema.stems[1].id, true);
    expectSafeAnswersKeepTheWindow ("The project has unsaved changes", "Quit without saving", "Cancel");
    auto* question = closeAndWaitForQuestion ("The project has unsaved changes", "Quit without saving", "Cancel");
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (test::alertMessage (*question),
               "Closing now loses the changes made to the project 'Opening' since it was last saved. To keep them, "
               "choose Cancel, then Save project in the Menu.");
    click (*question, "Cancel");

    main().saveProject (false);
    pump (50);
    expectCloseQuitsAtOnce ("project saved");
    quits = 0;

    // The preset changed: neither the library nor the project holds it.
    auto preset = session.getPreset();
    preset.exportSettings.headroom.targetDb = -6.0;
    session.updatePresetInPlace (preset);
    question = closeAndWaitForQuestion ("The preset has unsaved changes", "Quit without saving", "Cancel");
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (test::alertMessage (*question),
               "Closing now loses the changes made to the preset '" + preset.name
                   + "'. To keep them, choose Cancel, then save the preset on the Preset page, or Save project in "
                     "the Menu.");
    click (*question, "Cancel");
    EXPECT_EQ (quits, 0);

    main().saveProject (false);
    pump (50);
    expectCloseQuitsAtOnce ("project saved with its preset");
    EXPECT_DOUBLE_EQ (session.getPreset().exportSettings.headroom.targetDb, -6.0);
}

// Without a project, only the preset can be lost; only the button that
// names quitting quits.
TEST_P (CloseWithUnsavedWorkTest, AChangedLibraryPresetAsksAndOnlyQuitWithoutSavingQuits)
{
    ASSERT_FALSE (state().hasUnsavedPresetChanges());
    expectCloseQuitsAtOnce ("nothing changed");
    quits = 0;

    auto& session = state().session;
    auto preset = session.getPreset();
    preset.exportSettings.headroom.targetDb = -6.0;
    session.updatePresetInPlace (preset);
    ASSERT_TRUE (pumpUntil ([this] { return main().getPresetLabel().getText().endsWith ("*"); }));

    expectSafeAnswersKeepTheWindow ("The preset has unsaved changes", "Quit without saving", "Cancel");
    auto* question = closeAndWaitForQuestion ("The preset has unsaved changes", "Quit without saving", "Cancel");
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (test::alertMessage (*question),
               "Closing now loses the changes made to the preset '" + preset.name
                   + "'. To keep them, choose Cancel, then save the preset on the Preset page.");
    click (*question, "Quit without saving");
    EXPECT_TRUE (pumpUntil ([this] { return quits == 1; }));
    EXPECT_DOUBLE_EQ (session.getPreset().exportSettings.headroom.targetDb, -6.0);
}

// While a render runs, closing asks whether to stop it; keeping it
// rendering, by key or button, leaves the window and the render alone.
TEST_P (CloseWithUnsavedWorkTest, ARunningRenderIsStoppedOnlyByTheButtonThatSaysSo)
{
    // The library's own example preset: nothing else to lose on quitting.
    auto& session = state().session;
    const auto example = state().presetStore->load ("builtin-hybrid-orchestra-example");
    ASSERT_TRUE (example.ok);
    state().presetId = "builtin-hybrid-orchestra-example";
    session.setPreset (example.preset);
    ASSERT_FALSE (state().workQuittingWouldLose().any());
    writeLongTracks();
    session.importPaths ({ homeFolder ("Music") }, true);
    ASSERT_EQ (session.getTracks().size(), 2u);
    for (const auto& track : session.getTracks())
        session.assignTracks ({ track.id }, session.getPreset().schema.stems[0].id, true);
    startRender();
    auto& page = *main().getExportPage();

    const juce::String title ("A render is still running");
    expectSafeAnswersKeepTheWindow (title, "Stop the render and quit", "Keep rendering");
    auto* question = closeAndWaitForQuestion (title, "Stop the render and quit", "Keep rendering");
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (page.isRendering()) << "the render ended before the test could stop it";
    click (*question, "Stop the render and quit");
    EXPECT_TRUE (pumpUntil ([this] { return quits == 1; }));
}

// A render running and a project with unsaved changes: one question names
// both, and the answer that stops the render quits at once, so the render
// never goes on writing behind a second question.
TEST_P (CloseWithUnsavedWorkTest, ARenderAndUnsavedWorkAreOneQuestion)
{
    writeLongTracks();
    const auto projectFile = homeFolder ("Documents").getChildFile ("Opening.crvp");
    {
        Session earlier;
        earlier.setPreset (Preset::makeHybridOrchestraExample());
        earlier.importPaths ({ homeFolder ("Music") }, true);
        ASSERT_EQ (earlier.getTracks().size(), 2u);
        ASSERT_TRUE (projectFile.replaceWithText (project::toJson (earlier, homeFolder ("Deliveries"), true)));
    }
    main().loadProjectFile (projectFile);
    ASSERT_EQ (state().projectFile, projectFile);
    auto& session = state().session;
    for (const auto& track : session.getTracks())
        session.assignTracks ({ track.id }, session.getPreset().schema.stems[0].id, true);
    ASSERT_TRUE (state().workQuittingWouldLose().project);
    startRender();
    auto& page = *main().getExportPage();

    const juce::String title ("A render is still running");
    const juce::String stop ("Stop the render and quit without saving");
    expectSafeAnswersKeepTheWindow (title, stop, "Keep rendering");

    // The system's quit asks the same question.
    window->quitRequested();
    auto* question = waitForQuestion (title, stop, "Keep rendering");
    ASSERT_NE (question, nullptr);
    click (*question, "Keep rendering");
    EXPECT_EQ (quits, 0);

    question = closeAndWaitForQuestion (title, stop, "Keep rendering");
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (test::alertMessage (*question),
               "Closing now cancels it. Files already written stay where they are; nothing is left half-written.\n\n"
               "Closing also loses the changes made to the project 'Opening' since it was last saved. To keep them, "
               "choose Keep rendering, then Save project in the Menu.");
    EXPECT_TRUE (page.isRendering()) << "the render ended before the test could stop it";
    click (*question, stop);
    EXPECT_TRUE (pumpUntil ([this] { return quits == 1; }));
    pump (300);
    EXPECT_EQ (test::topModal<juce::AlertWindow>(), nullptr) << "a second question followed the answer to stop";
}

INSTANTIATE_TEST_SUITE_P (Display, CloseWithUnsavedWorkTest, ::testing::Values (false, true), test::displayName);

} // namespace
} // namespace brenlow::ui
