#include "ui/AsyncDialogs.h"

#include <memory>

namespace brenlow::ui::dialogs
{
namespace
{
Interceptor*& installedInterceptor()
{
    static Interceptor* interceptor = nullptr;
    return interceptor;
}

// What a question's buttons end its modal state with; Escape and closing the
// box end it with 0 too.
constexpr int keepResult = 0;
constexpr int actResult = 1;
} // namespace

void setInterceptor (Interceptor* interceptor)
{
    installedInterceptor() = interceptor;
}

void showNotice (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                 juce::Component* associated)
{
    if (auto* interceptor = installedInterceptor())
    {
        interceptor->box ({ icon, title, message, nullptr, {} });
        return;
    }

    juce::NativeMessageBox::showMessageBoxAsync (icon, title, message, associated);
}

void askYesNo (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
               juce::Component* associated, std::function<void (bool yes)> answered)
{
    if (answered == nullptr)
        answered = [] (bool) {};

    if (auto* interceptor = installedInterceptor())
    {
        interceptor->box ({ icon, title, message, std::move (answered), {} });
        return;
    }

    juce::NativeMessageBox::showYesNoBox (icon, title, message, associated,
                                          juce::ModalCallbackFunction::create (
                                              [answered = std::move (answered)] (int result) { answered (result != 0); }));
}

void askBeforeActing (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      const QuestionButtons& buttons, juce::Component* associated,
                      std::function<void (bool act)> answered)
{
    if (answered == nullptr)
        answered = [] (bool) {};

    if (auto* interceptor = installedInterceptor())
    {
        interceptor->box ({ icon, title, message, std::move (answered), buttons });
        return;
    }

    // The framework's two-button boxes give Return and each button's first
    // letter to the first button. Here Escape gives the safe answer, and the
    // keyboard focus starts on the safe button, so Return gives it too until
    // the user moves the focus.
    auto& lookAndFeel = associated != nullptr ? associated->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
    auto* alert = lookAndFeel.createAlertWindow (title, message, {}, {}, {}, icon, 0, associated);
    alert->addButton (buttons.act, actResult);
    alert->addButton (buttons.keep, keepResult, juce::KeyPress (juce::KeyPress::escapeKey));
    alert->setEscapeKeyCancels (true);

    for (auto* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->setExplicitFocusOrder (button->getButtonText() == buttons.keep ? 1 : 2);

    alert->enterModalState (true,
                            juce::ModalCallbackFunction::create (
                                [answered = std::move (answered)] (int result) { answered (result == actResult); }),
                            true);
}

void choose (const juce::String& title, const juce::File& initial, const juce::String& pattern, int flags,
             std::function<void (const juce::Array<juce::File>& chosen)> chosen)
{
    if (chosen == nullptr)
        chosen = [] (const juce::Array<juce::File>&) {};

    if (auto* interceptor = installedInterceptor())
    {
        interceptor->chooser ({ title, initial, pattern, flags, std::move (chosen) });
        return;
    }

    // The chooser must outlive its own callback, so it is let go on the next
    // turn of the message loop.
    auto fileChooser = std::make_shared<juce::FileChooser> (title, initial, pattern);
    fileChooser->launchAsync (flags,
                              [keep = fileChooser, chosen = std::move (chosen)] (const juce::FileChooser& done) mutable
                              {
                                  auto results = done.getResults();
                                  results.removeIf ([] (const juce::File& f) { return f == juce::File(); });
                                  chosen (results);
                                  juce::MessageManager::callAsync ([released = std::move (keep)] {});
                              });
}

void showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
               std::function<void (int itemId)> chosen)
{
    if (chosen == nullptr)
        chosen = [] (int) {};

    if (auto* interceptor = installedInterceptor())
    {
        interceptor->menu ({ menu, options, std::move (chosen) });
        return;
    }

    // Showing a menu hands its items to the menu window, so it works on a copy.
    juce::PopupMenu shown (menu);
    shown.showMenuAsync (options, std::move (chosen));
}

} // namespace brenlow::ui::dialogs
