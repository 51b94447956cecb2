#pragma once

#include "ui/AsyncDialogs.h"

#include <deque>
#include <optional>

namespace brenlow::ui::test
{

// Takes the place of the real message boxes, file choosers and pop-up menus
// while it lives, keeps every request, and answers them when the test says
// so, through the same callbacks a user's answer would reach.
class DialogRecorder : public dialogs::Interceptor
{
public:
    DialogRecorder();
    ~DialogRecorder() override;

    void box (dialogs::BoxRequest request) override;
    void chooser (dialogs::ChooserRequest request) override;
    void menu (dialogs::MenuRequest request) override;

    // Runs the message loop until a request of that kind is waiting, at most
    // for the ceiling of pumpUntil (given for a release build); the oldest
    // one, or null.
    dialogs::BoxRequest* waitForBox (int timeoutMilliseconds = 10000);
    dialogs::ChooserRequest* waitForChooser (int timeoutMilliseconds = 10000);
    dialogs::MenuRequest* waitForMenu (int timeoutMilliseconds = 10000);

    // Answers the oldest waiting box (a notice is just dismissed) and
    // returns what it showed.
    std::optional<dialogs::BoxRequest> answerBox (bool yes);

    // Answers the oldest waiting chooser with these files (none cancels).
    std::optional<dialogs::ChooserRequest> answerChooser (const juce::Array<juce::File>& files);

    // Chooses the item of that text (looked for in submenus too) in the
    // oldest waiting menu; false, leaving the menu waiting, when there is no
    // such enabled item.
    bool pickMenuItem (const juce::String& text);

    // Dismisses the oldest waiting menu.
    void dismissMenu();

    // The texts of the items of a menu, submenu items as "Sub/Item";
    // disabled ones end in " (disabled)"; ticked ones in " (ticked)".
    static juce::StringArray itemTexts (const juce::PopupMenu& menu);

    // The id of the item of that text, searching submenus; 0 when absent.
    static int findItemId (const juce::PopupMenu& menu, const juce::String& text, bool* enabled = nullptr);

    std::deque<dialogs::BoxRequest> boxes;
    std::deque<dialogs::ChooserRequest> choosers;
    std::deque<dialogs::MenuRequest> menus;
};

} // namespace brenlow::ui::test
