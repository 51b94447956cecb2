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
        interceptor->box ({ icon, title, message, nullptr });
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
        interceptor->box ({ icon, title, message, std::move (answered) });
        return;
    }

    juce::NativeMessageBox::showYesNoBox (icon, title, message, associated,
                                          juce::ModalCallbackFunction::create (
                                              [answered = std::move (answered)] (int result) { answered (result != 0); }));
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
