/*
 * Delivers pointer events by calling the shown component's peer, so they go through JUCE's own
 * mouse source as real window-system input does. Each function converts a point of the component
 * into the coordinates of the peer's top-level component, hands the event to the peer, then runs
 * the message loop so the event's effects happen. sendPointerEvent also sets the global modifier
 * state around the call and clears it afterwards.
 */
#include "PointerInput.h"

#include "GuiTestSupport.h"

namespace brenlow::ui::test
{

void sendPointerEvent (juce::Component& component, juce::Point<int> position, juce::ModifierKeys buttonsAndKeys,
                       int settleMilliseconds)
{
    auto* peer = component.getPeer();
    // An ASSERT in a void function returns early, so an unshown component gets no event.
    ASSERT_NE (peer, nullptr) << "the component must be shown in a window";
    const auto where = peer->getComponent().getLocalPoint (&component, position.toFloat());
    // Set before the call so handlers that read the global modifiers see these keys; afterwards
    // the buttons are dropped, as after a release, and finally everything is cleared so the next
    // event starts with nothing held.
    juce::ModifierKeys::currentModifiers = buttonsAndKeys;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, buttonsAndKeys,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            pointerEventTime (buttonsAndKeys));
    juce::ModifierKeys::currentModifiers = buttonsAndKeys.withoutMouseButtons();
    pump (settleMilliseconds);
    juce::ModifierKeys::currentModifiers = {};
}

void wheelAt (juce::Component& component, juce::Point<int> position, float deltaY)
{
    auto* peer = component.getPeer();
    ASSERT_NE (peer, nullptr) << "the component must be shown in a window";

    // The display reports the pointer's move before a wheel at a new place;
    // what showed under the pointer's last place (a tooltip) hears it and
    // goes, as it would for a user.
    const auto& source = juce::Desktop::getInstance().getMainMouseSource();
    // Only when the main mouse source is somewhere else: a move with no buttons and a 10 ms
    // settle, compared in rounded screen pixels.
    if (source.getScreenPosition().roundToInt() != component.localPointToGlobal (position))
        sendPointerEvent (component, position, {}, 10);
    juce::MouseWheelDetails wheel;
    wheel.deltaX = 0.0f;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;
    peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                            peer->getComponent().getLocalPoint (&component, position.toFloat()),
                            juce::Time::currentTimeMillis(), wheel);
    pump (30);
}

void sendPointerOutTo (juce::Point<int> away)
{
    // With nothing under the pointer, no event is sent but the loop still runs; otherwise the
    // desktop point is converted into that peer's coordinates, which places it outside the window.
    if (auto* over = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse())
        if (auto* peer = over->getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                    peer->globalToLocal (away.toFloat()), {},
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    pump (30);
}

} // namespace brenlow::ui::test
