#pragma once

#include "core/render/DeliverableColours.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brenlow::ui::test
{

// Puts the default palette and deliverable colours back when it goes, so a
// test's palette never leaks into the next.
struct ScopedDefaultPalette
{
    ScopedDefaultPalette();
    ~ScopedDefaultPalette();

    DeliverableColours saved[3];
};

// How many times longer the same work takes in this build than in a
// release build, as the build sets it: 1 in a release build, more in a
// checking build (ThreadSanitizer, AddressSanitizer), which runs the program
// and the framework many times slower.
int checkingBuildSlowdown();

// A ceiling for a wait on something that must happen, given as it would be
// for a release build, scaled for this build.
int mustHappenWithin (int releaseMilliseconds);

// Runs the message loop for a while, so windows paint and timers fire. For
// letting things settle, and for giving something that must NOT happen the
// chance to show: never for waiting on something that must happen.
void pump (int milliseconds = 60);

// Runs the message loop until the condition holds; true when it held. For
// waiting on something that must happen, however busy the machine: the
// ceiling (given for a release build, scaled by mustHappenWithin) is reached
// only by a broken program.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 10000);

// Runs the message loop until a timer of that period, started now, has fired
// that many times. The framework fires due timers in the order they fall
// due, so by then every timer of that period or a shorter one that was
// running already has fired at least as often: a page's timer has done the
// work it does on its next ticks. False when the ceiling was reached.
bool pumpTimerTicks (int periodMilliseconds, int ticks = 1);

// The component drawn into an image of its size.
juce::Image snapshot (juce::Component& component);

// A mouse event at a point of the component, as a click (or a drag), with
// the given buttons and keys held.
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> position, bool dragged = false,
                          juce::ModifierKeys modifiers = {});

// The time for a pointer event with those buttons held that a test sends
// through a window: now, except for the release that ends a press, which
// comes at most a tenth of a second after the press, as in a user's quick
// click. The framework takes a press held longer than 300 ms for a drag
// (it asks the event times), and a slow build holds every press that long.
juce::int64 pointerEventTime (juce::ModifierKeys buttons);

// Each of alpha, red, green and blue within the tolerance.
::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance = 2);

// The component shown on the desktop as a window of its own for the
// object's life.
class ScopedWindow
{
public:
    explicit ScopedWindow (juce::Component& component, juce::Rectangle<int> bounds);
    ~ScopedWindow();

private:
    juce::Component& shown;
};

// A component that counts its paints, to see whether a change repaints.
template <typename ComponentType>
struct PaintCounting : ComponentType
{
    void paint (juce::Graphics& g) override
    {
        ++paints;
        ComponentType::paint (g);
    }
    int paints = 0;
};

// Runs the message loop until the component has painted and then stayed
// unpainted for a while (at most a few seconds), so a count taken after it
// is not disturbed by a window's first exposure arriving late on a busy
// machine.
template <typename ComponentType>
void settlePaints (PaintCounting<ComponentType>& component)
{
    int quietSlices = 0;
    for (int slice = 0; slice < 60 && (component.paints == 0 || quietSlices < 4); ++slice)
    {
        const auto before = component.paints;
        pump (50);
        quietSlices = component.paints == before ? quietSlices + 1 : 0;
    }
}

// The first component below (or equal to) the root of that type that the
// predicate accepts.
template <typename Type, typename Predicate>
Type* findComponent (juce::Component& root, Predicate accept)
{
    if (auto* typed = dynamic_cast<Type*> (&root))
        if (accept (*typed))
            return typed;

    for (auto* child : root.getChildren())
        if (auto* found = findComponent<Type> (*child, accept))
            return found;

    return nullptr;
}

// A visible tooltip window below (or equal to) the root.
inline juce::TooltipWindow* visibleTooltipIn (juce::Component& root)
{
    return findComponent<juce::TooltipWindow> (root, [] (juce::TooltipWindow& tip) { return tip.isVisible(); });
}

// The button of that text below the root.
juce::Button* findButton (juce::Component& root, const juce::String& text);

// The modal component on top, as that type; null when there is none or it
// is of another type.
template <typename Type>
Type* topModal()
{
    return dynamic_cast<Type*> (juce::Component::getCurrentlyModalComponent());
}

// Waits for an alert window of that title to be the modal component on top.
juce::AlertWindow* waitForAlert (const juce::String& title);

// The message an alert window shows under its title.
juce::String alertMessage (const juce::AlertWindow& alert);

// The folder beside the test executable that screenshots go into.
juce::File screenshotFolder();

// Writes the image as a PNG file of that name into the screenshot folder
// and prints its path for a person to look at.
bool writeScreenshot (const juce::Image& image, const juce::String& fileName, juce::File& written,
                      juce::String& error);

} // namespace brenlow::ui::test
