#include "ui/MainWindow.h"

#include "ui/Palette.h"

namespace brenlow::ui
{
namespace
{
void quitApplication()
{
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->systemRequestedQuit();
}
} // namespace

MainWindow::MainWindow()
    : DocumentWindow ("Corvane", detail::activePalette.windowBackground, juce::DocumentWindow::allButtons, true)
{
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    setResizeLimits (1100, 720, 8000, 6000);

    auto* content = new MainComponent();
    mainComponent = content;
    setContentOwned (content, true);

    centreWithSize (getWidth(), getHeight());
    setVisible (true);

    // The window would otherwise keep the focus itself, and the shortcuts of
    // the main component would only work after a first click into it.
    content->grabKeyboardFocus();
}

MainWindow::~MainWindow() = default;

void MainWindow::closeButtonPressed()
{
    if (mainComponent != nullptr)
        mainComponent->requestClose ([] { quitApplication(); });
    else
        quitApplication();
}

} // namespace brenlow::ui
