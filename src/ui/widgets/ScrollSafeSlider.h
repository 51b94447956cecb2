#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{

// A slider inside a view that scrolls. The mouse wheel moves it only once
// the user has chosen it: clicked into it (or into its text box) or reached
// it with Tab, so that it holds the keyboard focus. Until then the wheel
// goes on to what holds the slider, and a view scrolled past it keeps
// scrolling. (Combo boxes never take the wheel, so they need no such care.)
class ScrollSafeSlider : public juce::Slider
{
public:
    ScrollSafeSlider();

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;

private:
    bool isUnderPointer() const;

    bool chosen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollSafeSlider)
};

} // namespace brenlow::ui
