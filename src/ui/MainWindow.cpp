#include "ui/MainWindow.h"

#include "ui/Palette.h"
#include "ui/ThemeSettings.h"

namespace brenlow::ui
{
namespace
{
void quitApplication()
{
    if (juce::JUCEApplicationBase::getInstance() != nullptr)
        juce::JUCEApplicationBase::quit();
}
} // namespace

MainWindow::MainWindow()
    : DocumentWindow ("Corvane", detail::activePalette.windowBackground, juce::DocumentWindow::allButtons, false),
      onQuit (quitApplication)
{
    // The window is built completely before it goes on the desktop. Put
    // there first, it would tell the display each intermediate size and
    // place (the framework's 128 x 128, the resize minimum in the corner),
    // and a late answer about one of those can win over the final bounds.
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    setResizeLimits (1100, 720, 8000, 6000);

    auto* content = new MainComponent();
    mainComponent = content;
    setContentOwned (content, true);

    setBounds (windowBoundsOnDisplay (*this, getBounds()));
    centreWithSize (getWidth(), getHeight());
    addToDesktop();
    setVisible (true);

    // The window would otherwise keep the focus itself, and the shortcuts of
    // the main component would only work after a first click into it.
    content->grabKeyboardFocus();
}

MainWindow::~MainWindow() = default;

bool MainWindow::keyPressed (const juce::KeyPress& key)
{
    // A key reaches the window without passing the main component when the
    // focus sits on the window itself (where activation by a window manager
    // puts it) or nowhere; the shortcuts hold then too.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const auto passedMain = focused != nullptr && mainComponent != nullptr
                            && (focused == mainComponent.getComponent() || mainComponent->isParentOf (focused));

    if (mainComponent != nullptr && ! passedMain && mainComponent->keyPressed (key))
        return true;

    return DocumentWindow::keyPressed (key);
}

void MainWindow::closeButtonPressed()
{
    if (mainComponent != nullptr)
        mainComponent->requestClose ([this] { quit(); });
    else
        quit();
}

void MainWindow::quitRequested()
{
    if (mainComponent != nullptr)
        mainComponent->requestQuit ([this] { quit(); });
    else
        quit();
}

void MainWindow::quit()
{
    if (onQuit)
        onQuit();
}

} // namespace brenlow::ui
