/*
 * Starts and ends the program: initialise makes its own look and feel the default before creating
 * the main window, shutdown tears both down in reverse order, and a system quit request goes
 * through the main window when one exists.
 */
#include "ui/BrenlowApplication.h"

namespace brenlow::ui
{

BrenlowApplication::BrenlowApplication() = default;

BrenlowApplication::~BrenlowApplication()
{
    // Only when shutdown did not run; the default look and feel is left alone.
    mainWindow.reset();
    lookAndFeel.reset();
}

const juce::String BrenlowApplication::getApplicationName()
{
    return "Corvane";
}

const juce::String BrenlowApplication::getApplicationVersion()
{
    return "0.97.2";
}

bool BrenlowApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void BrenlowApplication::initialise (const juce::String&)
{
    lookAndFeel = std::make_unique<AppLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    mainWindow = std::make_unique<MainWindow>();
}

void BrenlowApplication::shutdown()
{
    mainWindow.reset();
    // The default is cleared before the object is destroyed, so no component is left holding a
    // destroyed look and feel.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel.reset();
}

void BrenlowApplication::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->quitRequested();
    else
        quit();
}

} // namespace brenlow::ui
