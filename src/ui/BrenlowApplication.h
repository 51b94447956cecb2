#pragma once

#include "ui/AppLookAndFeel.h"
#include "ui/MainWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace brenlow::ui
{

// Starts and ends the program: installs the look and feel, opens the one
// main window, and tears both down. The command line is ignored.
class BrenlowApplication : public juce::JUCEApplication
{
public:
    BrenlowApplication();
    ~BrenlowApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

    // Quits, after asking first when the session's preset has unsaved
    // changes (a running render is cancelled without asking).
    void systemRequestedQuit() override;

    MainWindow* getMainWindow() const noexcept { return mainWindow.get(); }

private:
    std::unique_ptr<AppLookAndFeel> lookAndFeel;
    std::unique_ptr<MainWindow> mainWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrenlowApplication)
};

} // namespace brenlow::ui
