#pragma once

#include "ui/MainComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{

// The one document window: native title bar, resizable from 1100 x 720 to
// 8000 x 6000, owning the main component. Its close button goes through the
// main component's close request, so a running render is not cut off
// without asking; the main component's keys work whenever it is active.
class MainWindow : public juce::DocumentWindow
{
public:
    MainWindow();
    ~MainWindow() override;

    void closeButtonPressed() override;

    // Hands the main component's shortcuts the keys that did not pass it on
    // their way up (the focus on the window itself, or on nothing).
    bool keyPressed (const juce::KeyPress&) override;

    MainComponent* getMainComponent() const noexcept { return mainComponent.getComponent(); }

private:
    juce::Component::SafePointer<MainComponent> mainComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};

} // namespace brenlow::ui
