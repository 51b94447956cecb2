#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Every asynchronous message box, question, file chooser and context menu
// of the pages goes through these calls. By default they show the
// framework's own windows; an interceptor (installed by tests) receives the
// request instead and answers it later, as a user would, through the
// callback the request carries.
namespace brenlow::ui::dialogs
{

// The two buttons of a question: the one that does what it asks about
// (answered with true) and the one that leaves everything as it is.
struct QuestionButtons
{
    juce::String act = "Yes";
    juce::String keep = "No";
};

// A notice (answered is empty) or a question.
struct BoxRequest
{
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
    juce::String title;
    juce::String message;
    std::function<void (bool yes)> answered;   // empty for a notice
    QuestionButtons buttons;                    // a question's

    bool isQuestion() const { return answered != nullptr; }
};

// A file or folder chooser; chosen receives nothing when it was cancelled.
struct ChooserRequest
{
    juce::String title;
    juce::File initial;
    juce::String pattern;
    int flags = 0;   // juce::FileBrowserComponent flags
    std::function<void (const juce::Array<juce::File>& chosen)> chosen;
};

// A pop-up menu; chosen receives the item id, 0 when dismissed.
struct MenuRequest
{
    juce::PopupMenu menu;
    juce::PopupMenu::Options options;
    std::function<void (int itemId)> chosen;
};

class Interceptor
{
public:
    virtual ~Interceptor() = default;
    virtual void box (BoxRequest request) = 0;
    virtual void chooser (ChooserRequest request) = 0;
    virtual void menu (MenuRequest request) = 0;
};

// Installs the interceptor (null restores the real windows). The caller
// keeps it alive while installed.
void setInterceptor (Interceptor* interceptor);

// A message box with only an OK button.
void showNotice (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                 juce::Component* associated);

// A yes/no box; answered receives true for Yes.
void askYesNo (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
               juce::Component* associated, std::function<void (bool yes)> answered);

// A question whose answer can lose work or stop a run. Its buttons say what
// they do: `buttons.act` answers true; `buttons.keep`, Escape and the box's
// close button answer false. The keyboard focus starts on the safe button,
// and no letter answers, so a stray key press cannot do what it asks about.
void askBeforeActing (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      const QuestionButtons& buttons, juce::Component* associated,
                      std::function<void (bool act)> answered);

// A file or folder chooser, opened asynchronously.
void choose (const juce::String& title, const juce::File& initial, const juce::String& pattern, int flags,
             std::function<void (const juce::Array<juce::File>& chosen)> chosen);

// A pop-up menu, opened asynchronously.
void showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
               std::function<void (int itemId)> chosen);

} // namespace brenlow::ui::dialogs
