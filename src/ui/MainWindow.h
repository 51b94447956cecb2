#pragma once

#include "ui/MainComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brenlow::ui
{

// The one document window: native title bar, resizable from 1100 x 720 to
// 8000 x 6000, owning the main component. Its close button and the system's
// quit request go through the main component, so that unsaved preset
// changes are not lost, nor a running render cut off by the close button,
// without asking; the main component's keys work whenever it is active.
class MainWindow : public juce::DocumentWindow
{
public:
    MainWindow();
    ~MainWindow() override;

    void closeButtonPressed() override;

    // A quit request of the system: through the main component's question
    // about unsaved preset changes, then onQuit.
    void quitRequested();

    // Hands the main component's shortcuts the keys that did not pass it on
    // their way up (the focus on the window itself, or on nothing).
    bool keyPressed (const juce::KeyPress&) override;

    MainComponent* getMainComponent() const noexcept { return mainComponent.getComponent(); }

    // Ends the program once closing was agreed to (tests put their own).
    std::function<void()> onQuit;

private:
    void quit();

    juce::Component::SafePointer<MainComponent> mainComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};

} // namespace brenlow::ui
