#pragma once

// Pointer input delivered through a shown component's window, as the
// windowing system delivers it, so the framework's own mouse source (and with
// it hover, focus and drag and drop) sees real moves, presses and releases.

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui::test
{

// A pointer event at a point of the component with the buttons and keys
// held (keys are read from the global modifier state, as for a real event),
// then the message loop run for `settleMilliseconds`.
void sendPointerEvent (juce::Component& component, juce::Point<int> position, juce::ModifierKeys buttonsAndKeys,
                       int settleMilliseconds);

// One notch of the mouse wheel at a point of the component, after a move of
// the pointer there when it is elsewhere; a positive delta rolls away from
// the user.
void wheelAt (juce::Component& component, juce::Point<int> position, float deltaY);

// Moves the framework's pointer to a point of the desktop outside every
// window: the window it was last over hears it leave.
void sendPointerOutTo (juce::Point<int> away);

} // namespace brenlow::ui::test
