#include "DialogRecorder.h"
#include "ShellTestSupport.h"

#include "ui/AsyncDialogs.h"

namespace brenlow::ui::test
{
namespace
{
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
    EXPECT_EQ (DialogRecorder::itemTexts (recorder.menus.front().menu),
               (juce::StringArray { "Unassigned (ticked)", "New stem from template/Strings",
                                    "New stem from template/Brass (disabled)" }));
    EXPECT_FALSE (recorder.pickMenuItem ("Brass"));   // disabled: the menu stays up
    EXPECT_FALSE (recorder.pickMenuItem ("Woodwinds"));
    EXPECT_EQ (chosen, -1);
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
    EXPECT_TRUE (pumpUntil ([&answers] { return answers == 1; }));
    EXPECT_TRUE (yes);

    pump (20);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

} // namespace brenlow::ui::test
