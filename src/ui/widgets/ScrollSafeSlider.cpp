#include "ui/widgets/ScrollSafeSlider.h"

namespace brenlow::ui
{

ScrollSafeSlider::ScrollSafeSlider()
{
    setWantsKeyboardFocus (true);
}

void ScrollSafeSlider::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (chosen && hasKeyboardFocus (true))
        juce::Slider::mouseWheelMove (event, wheel);
    else
        juce::Component::mouseWheelMove (event, wheel);
}

void ScrollSafeSlider::focusGained (FocusChangeType cause)
{
    // A click on a blank part of the slider's card hands the focus to the
    // card's first control, which is not choosing it. A focus handed back
    // (the window active again) stays as chosen as it was.
    if (cause != focusChangedDirectly)
        chosen = cause == focusChangedByTabKey || isUnderPointer();
    juce::Slider::focusGained (cause);
}

void ScrollSafeSlider::focusLost (FocusChangeType cause)
{
    // Passed on to something else: not to the slider's own text box, and
    // not lost only because the window was deactivated.
    const auto* now = getCurrentlyFocusedComponent();
    if (now != nullptr && now != this && ! isParentOf (now))
        chosen = false;
    juce::Slider::focusLost (cause);
}

bool ScrollSafeSlider::isUnderPointer() const
{
    const auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    return under == this || isParentOf (under);
}

} // namespace brenlow::ui
