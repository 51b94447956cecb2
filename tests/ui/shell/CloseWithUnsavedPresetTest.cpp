// Closing the window with unsaved changes of the session's preset asks
// first; without them it closes at once.
#include "ShellTestSupport.h"

#include "../support/DialogRecorder.h"

namespace brenlow::ui
{
namespace
{
using test::pump;
using test::pumpUntil;

class CloseWithUnsavedPresetTest : public test::ShellDisplayFixture
{
protected:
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
};

TEST_P (CloseWithUnsavedPresetTest, TheCloseButtonAsksBeforeUnsavedPresetChangesAreLost)
{
    openActivatedWindow();
    int quits = 0;
    window->onQuit = [&quits] { ++quits; };
    test::DialogRecorder dialogs;
    auto& state = main().getAppState();
    ASSERT_FALSE (state.hasUnsavedPresetChanges());

    // Nothing unsaved: closed at once, without a question.
    pressCloseButton();
    ASSERT_TRUE (pumpUntil ([&quits] { return quits == 1; }, 10000));
    EXPECT_TRUE (dialogs.boxes.empty());

    // The export settings changed: the header shows the unsaved mark.
    auto preset = state.session.getPreset();
    preset.exportSettings.headroom.targetDb = -6.0;
    state.session.updatePresetInPlace (preset);
    ASSERT_TRUE (pumpUntil ([this] { return main().getPresetLabel().getText().endsWith ("*"); }));

    for (const auto quitAnyway : { false, true })
    {
        SCOPED_TRACE (quitAnyway ? "Yes" : "No");
        pressCloseButton();
        auto* box = dialogs.waitForBox (10000);
        ASSERT_NE (box, nullptr) << "closed without asking";
        EXPECT_TRUE (box->isQuestion());
        EXPECT_EQ (box->icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (box->title, "The preset has unsaved changes");
        EXPECT_EQ (box->message, "Closing now loses the changes made to the preset '" + preset.name
                                     + "'; save them first on the Preset page to keep them.");
        EXPECT_EQ (quits, 1);

        dialogs.answerBox (quitAnyway);
        pump (20);
        EXPECT_EQ (quits, quitAnyway ? 2 : 1);
        EXPECT_TRUE (window->isShowing());
        EXPECT_DOUBLE_EQ (state.session.getPreset().exportSettings.headroom.targetDb, -6.0);
    }
}

INSTANTIATE_TEST_SUITE_P (Display, CloseWithUnsavedPresetTest, ::testing::Values (false, true), test::displayName);

} // namespace
} // namespace brenlow::ui
