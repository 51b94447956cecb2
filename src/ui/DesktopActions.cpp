#include "ui/DesktopActions.h"

#include "ui/AsyncDialogs.h"

#include <memory>

namespace brenlow::ui
{
namespace
{
DesktopOpener& installedOpener()
{
    static DesktopOpener opener;
    return opener;
}

// Watches the desktop's opener for a while after it was started. It ends
// with an error when nothing could be started for what it was given (no
// application set up for it, none installed), and then `failed` runs. One
// still running after the watch has started an application and waits for it
// to close, which is success; it is left to run. Deletes itself.
class OpenerWatch : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    static void start (std::unique_ptr<juce::ChildProcess> opener, std::function<void()> failed)
    {
        new OpenerWatch (std::move (opener), std::move (failed));
    }

private:
    static constexpr int pollMilliseconds = 50;
    static constexpr int watchMilliseconds = 10000;

    OpenerWatch (std::unique_ptr<juce::ChildProcess> p, std::function<void()> f)
        : opener (std::move (p)), failed (std::move (f))
    {
        startTimer (pollMilliseconds);
    }

    void timerCallback() override
    {
        if (opener->isRunning())
        {
            watched += pollMilliseconds;
            if (watched < watchMilliseconds)
                return;
            delete this;
            return;
        }

        const auto succeeded = opener->getExitCode() == 0;
        auto report = std::move (failed);
        delete this;
        if (! succeeded && report)
            report();
    }

    std::unique_ptr<juce::ChildProcess> opener;
    std::function<void()> failed;
    int watched = 0;
};

// Hands the path or address to the desktop's opener, which starts the
// application the desktop has for it. The target is one argument of its
// own, never read by a shell.
void startDesktopOpener (const juce::String& target, std::function<void()> failed)
{
    auto opener = std::make_unique<juce::ChildProcess>();
    if (! opener->start (juce::StringArray { "xdg-open", target }, 0))
    {
        if (failed)
            failed();
        return;
    }

    OpenerWatch::start (std::move (opener), std::move (failed));
}

void open (const juce::File& target, std::function<void()> failed)
{
    if (installedOpener())
    {
        if (! installedOpener() (target) && failed)
            failed();
        return;
    }

    startDesktopOpener (target.getFullPathName(), std::move (failed));
}
} // namespace

void setDesktopOpener (DesktopOpener opener)
{
    installedOpener() = std::move (opener);
}

void openFolderContents (const juce::File& folder, juce::Component* associated)
{
    if (! folder.isDirectory())
        return;

    juce::Component::SafePointer<juce::Component> box (associated);
    open (folder,
          [folder, box]
          {
              dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, "The folder could not be opened",
                                   "The file manager could not be launched.\n" + folder.getFullPathName(),
                                   box.getComponent());
          });
}

std::function<void()> sayNoBrowserStarted (const juce::String& title, const juce::String& where,
                                           juce::Component* associated)
{
    juce::Component::SafePointer<juce::Component> box (associated);
    return [title, where, box]
    {
        dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, title,
                             "The browser could not be launched.\n" + where, box.getComponent());
    };
}

void openWithDefaultApplication (const juce::File& file, std::function<void()> failed)
{
    open (file, std::move (failed));
}

void openWebAddress (const juce::URL& address, std::function<void()> failed)
{
    startDesktopOpener (address.toString (true), std::move (failed));
}

} // namespace brenlow::ui
