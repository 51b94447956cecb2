/*
 * Tests the dialogs wrappers by both routes. While a DialogRecorder is alive, question boxes,
 * notices, file choosers and menus are captured and answered through it, and it calls back the
 * callbacks the caller passed. Without one, a real alert window appears under AppLookAndFeel and
 * its buttons or keys give the answer. Each real-box test installs a local look and feel as the
 * default and clears it after a final pump, before the local object goes out of scope.
 */
#include "DialogRecorder.h"
#include "ShellTestSupport.h"

#include "ui/AsyncDialogs.h"

#include <vector>

namespace brenlow::ui::test
{
namespace
{
// One ticked top item, a separator and a submenu holding an enabled and a disabled item, so that
// ticks, submenus and disabled states all show in the recorder's item texts.
juce::PopupMenu sampleMenu()
{
    juce::PopupMenu sub;
    sub.addItem (11, "Strings");
    sub.addItem (12, "Brass", false);

    juce::PopupMenu menu;
    menu.addItem (1, "Unassigned", true, true);
    menu.addSeparator();
    menu.addSubMenu ("New stem from template", sub);
    return menu;
}
} // namespace

TEST (AsyncDialogs, RecorderReceivesEveryKindAndAnswersThroughTheCallbacks)
{
    DialogRecorder recorder;

    bool yes = false;
    dialogs::askYesNo (juce::MessageBoxIconType::WarningIcon, "Delete this preset?", "It goes to the bin.", nullptr,
                       [&yes] (bool answer) { yes = answer; });
    dialogs::showNotice (juce::MessageBoxIconType::InfoIcon, "Done", "All written.", nullptr);

    ASSERT_EQ (recorder.boxes.size(), 2u);
    EXPECT_TRUE (recorder.boxes.front().isQuestion());
    EXPECT_FALSE (recorder.boxes.back().isQuestion());
    // Boxes are answered in the order they arrived: the first answer goes to the question and
    // returns it, and the next goes to the notice titled "Done".
    const auto question = recorder.answerBox (true);
    ASSERT_TRUE (question.has_value());
    EXPECT_EQ (question->title, "Delete this preset?");
    EXPECT_TRUE (yes);
    EXPECT_EQ (recorder.answerBox (false)->title, "Done");

    juce::Array<juce::File> picked;
    dialogs::choose ("Add files", {}, "*.wav", juce::FileBrowserComponent::openMode,
                     [&picked] (const juce::Array<juce::File>& files) { picked = files; });
    ASSERT_NE (recorder.waitForChooser(), nullptr);
    const juce::File file ("/tmp/a.wav");
    recorder.answerChooser ({ file });
    EXPECT_EQ (picked, juce::Array<juce::File> { file });

    int chosen = -1;
    dialogs::showMenu (sampleMenu(), {}, [&chosen] (int id) { chosen = id; });
    // Submenu items are prefixed with the submenu's name and a slash, separators are left out, and
    // ticked or disabled states are marked in parentheses.
    EXPECT_EQ (DialogRecorder::itemTexts (recorder.menus.front().menu),
               (juce::StringArray { "Unassigned (ticked)", "New stem from template/Strings",
                                    "New stem from template/Brass (disabled)" }));
    EXPECT_FALSE (recorder.pickMenuItem ("Brass"));   // disabled: the menu stays up
    // An item that is not in the menu also returns false, and the callback never runs, so chosen
    // stays at -1.
    EXPECT_FALSE (recorder.pickMenuItem ("Woodwinds"));
    EXPECT_EQ (chosen, -1);
    // An enabled item passes its id to the callback and removes the menu from the recorder.
    EXPECT_TRUE (recorder.pickMenuItem ("Strings"));
    EXPECT_EQ (chosen, 11);
    EXPECT_TRUE (recorder.menus.empty());
}

TEST (AsyncDialogs, WithoutARecorderTheRealBoxIsShownAndItsButtonAnswers)
{
    AppLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    int answers = 0;
    bool yes = false;
    dialogs::askYesNo (juce::MessageBoxIconType::QuestionIcon, "Keep going?", "The render continues.", nullptr,
                       [&] (bool answer) { ++answers; yes = answer; });

    auto* alert = waitForAlert ("Keep going?");
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alertMessage (*alert), "The render continues.");
    auto* button = findButton (*alert, "Yes");
    ASSERT_NE (button, nullptr);
    button->triggerClick();
    // The click's answer arrives through the message loop, so the test pumps until the callback
    // has run.
    EXPECT_TRUE (pumpUntil ([&answers] { return answers == 1; }));
    EXPECT_TRUE (yes);

    pump (20);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

// A question that can lose work: its buttons say what they do. Escape
// gives the safe answer, and so does Return while the focus is where it
// starts; no letter answers it.
TEST (AsyncDialogs, AQuestionBeforeActingIsAnsweredOnlyByItsNamedButtonOrTheSafeKeys)
{
    AppLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    std::vector<bool> answers;
    // Shows the question and then posts empty events to its native window until the display gives
    // it keyboard focus, since keys pressed before that would go elsewhere. EXPECT is used here
    // instead of ASSERT because this lambda returns a pointer.
    const auto ask = [&answers]
    {
        dialogs::askBeforeActing (juce::MessageBoxIconType::WarningIcon, "The preset has unsaved changes",
                                  "Closing now loses them.", { "Quit without saving", "Cancel" }, nullptr,
                                  [&answers] (bool act) { answers.push_back (act); });
        auto* alert = waitForAlert ("The preset has unsaved changes");
        EXPECT_NE (alert, nullptr);
        if (alert != nullptr)
        {
            EXPECT_TRUE (pumpUntil (
                [alert]
                {
                    sendEmptyEventTo (alert->getPeer()->getNativeHandle());
                    return peerWithInputFocus() == alert->getPeer();
                }))
                << "the display never gave the question the keys";
        }
        return alert;
    };

    auto* alert = ask();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alertMessage (*alert), "Closing now loses them.");
    EXPECT_NE (findButton (*alert, "Quit without saving"), nullptr);
    EXPECT_NE (findButton (*alert, "Cancel"), nullptr);
    EXPECT_EQ (findButton (*alert, "Yes"), nullptr);
    // Each letter is the first letter of a button text; none of them may close the box or record
    // an answer.
    for (const auto key : { juce::KeyPress ('q'), juce::KeyPress ('y'), juce::KeyPress ('c') })
    {
        ASSERT_TRUE (pressKeyInFocusedWindow (key));
        pump (50);
        EXPECT_EQ (topModal<juce::AlertWindow>(), alert) << key.getTextDescription();
    }
    EXPECT_TRUE (answers.empty());
    for (const auto key : { juce::KeyPress::escapeKey, juce::KeyPress::returnKey })
    {
        const auto answered = answers.size();
        if (key == juce::KeyPress::returnKey)
        {
            // Escape closed the first box, so Return needs a freshly asked one while its focus is
            // still where it starts.
            ASSERT_NE (alert = ask(), nullptr);
        }
        ASSERT_TRUE (pressKeyInFocusedWindow (juce::KeyPress (key)));
        ASSERT_TRUE (pumpUntil ([&answers, answered] { return answers.size() == answered + 1; }));
        EXPECT_FALSE (answers.back());
    }

    for (const auto* buttonText : { "Cancel", "Quit without saving" })
    {
        const auto answered = answers.size();
        alert = ask();
        ASSERT_NE (alert, nullptr);
        auto* button = findButton (*alert, buttonText);
        ASSERT_NE (button, nullptr);
        clickAt (*button, button->getLocalBounds().getCentre());
        ASSERT_TRUE (pumpUntil ([&answers, answered] { return answers.size() == answered + 1; }));
    }
    // In order: Escape, Return and Cancel each answered false, and only the button that names
    // quitting answered true.
    EXPECT_EQ (answers, (std::vector<bool> { false, false, false, true }));

    pump (20);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

} // namespace brenlow::ui::test
