/*
 * Helpers the interface tests share: they drive the JUCE message loop, scale waiting ceilings by
 * the build's slowdown, build synthetic mouse events and their times, compare colours, show
 * components as windows, and find buttons and alert windows. pumpUntil is the waiting primitive,
 * polling its condition between 10 ms slices of pump until a scaled deadline, and pumpTimerTicks
 * and waitForAlert build on it. ScopedDefaultPalette and ScopedWindow undo in their destructors
 * what they change. Screenshots go through fs::AtomicOutput and are committed only after the PNG
 * stream has closed.
 */
#include "GuiTestSupport.h"

#include "core/fs/AtomicWrite.h"

#include <iostream>

namespace brenlow::ui::test
{

// The destructor gives saved[i] back to the kind whose value is i, so this order must follow the
// kinds' values 0, 1 and 2.
ScopedDefaultPalette::ScopedDefaultPalette()
    : saved { coloursFor (DeliverableKind::stem), coloursFor (DeliverableKind::fullMix),
              coloursFor (DeliverableKind::alternativeMix) }
{
    applyPalette (defaultPalette());
}

ScopedDefaultPalette::~ScopedDefaultPalette()
{
    // The default palette goes on first and the saved colours after it, so the colours saved at
    // construction are what remain.
    applyPalette (defaultPalette());
    for (int i = 0; i < 3; ++i)
        setColoursFor (static_cast<DeliverableKind> (i), saved[i]);
}

int checkingBuildSlowdown()
{
    return CORVANE_TEST_SLOWDOWN;
}

int mustHappenWithin (int releaseMilliseconds)
{
    // For example a release ceiling of 10000 ms in a build with a slowdown of 5 becomes 50000 ms.
    return releaseMilliseconds * checkingBuildSlowdown();
}

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    // The condition is tested before the deadline, so one that already holds returns true at once,
    // even with a zero timeout.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) mustHappenWithin (timeoutMilliseconds);
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        pump (10);
    }
    return true;
}

bool pumpTimerTicks (int periodMilliseconds, int ticks)
{
    struct Probe : juce::Timer
    {
        void timerCallback() override { ++fired; }
        int fired = 0;
    } probe;
    probe.startTimer (periodMilliseconds);
    // The ceiling is 10 s plus the time the ticks themselves take: a 100 ms period and 3 ticks
    // give 10300 ms, which pumpUntil then scales.
    return pumpUntil ([&probe, ticks] { return probe.fired >= ticks; }, 10000 + periodMilliseconds * ticks);
}

juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> position, bool dragged,
                          juce::ModifierKeys modifiers)
{
    const auto now = juce::Time::getCurrentTime();
    const auto where = position.toFloat();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), where, modifiers, 0.0f, 0.0f,
                             0.0f, 0.0f, 0.0f, &component, &component, now, where, now, 1, dragged);
}

juce::int64 pointerEventTime (juce::ModifierKeys buttons)
{
    const auto now = juce::Time::currentTimeMillis();
    const auto& source = juce::Desktop::getInstance().getMainMouseSource();
    // A press, or any event while no drag is under way, is stamped now; only a release during a
    // drag is held back.
    if (buttons.isAnyMouseButtonDown() || ! source.isDragging())
        return now;
    // With the last press at 1000 ms and now at 1500 ms, the release gets 1100 ms, so the
    // framework does not take it for a drag.
    return juce::jmin (now, source.getLastMouseDownTime().toMilliseconds() + 100);
}

::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << " is not near "
                                         << expected.toDisplayString (true);
}

ScopedWindow::ScopedWindow (juce::Component& component, juce::Rectangle<int> bounds) : shown (component)
{
    shown.setBounds (bounds);
    // Style flags of 0; the 80 ms pump that follows gives the new window time to appear and paint.
    shown.addToDesktop (0);
    shown.setVisible (true);
    pump (80);
}

ScopedWindow::~ScopedWindow()
{
    shown.removeFromDesktop();
}

juce::File screenshotFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("screenshots");
}

bool writeScreenshot (const juce::Image& image, const juce::String& fileName, juce::File& written, juce::String& error)
{
    written = screenshotFolder().getChildFile (fileName);
    if (! written.getParentDirectory().createDirectory())
    {
        error = "The screenshot folder could not be created.";
        return false;
    }
    fs::AtomicOutput output (written);
    {
        juce::FileOutputStream stream (output.file());
        if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
        {
            error = "The screenshot could not be written.";
            return false;
        }
    }
    if (! output.commit())
    {
        error = output.getError();
        return false;
    }
    std::cout << "[ SHOT     ] " << written.getFullPathName() << std::endl;
    return true;
}

juce::Button* findButton (juce::Component& root, const juce::String& text)
{
    return findComponent<juce::Button> (root, [&text] (juce::Button& b) { return b.getButtonText() == text; });
}

juce::AlertWindow* waitForAlert (const juce::String& title)
{
    juce::AlertWindow* alert = nullptr;
    pumpUntil (
        [&]
        {
            alert = topModal<juce::AlertWindow>();
            return alert != nullptr && alert->getName() == title;
        });
    // pumpUntil's result is not used; alert holds the last component seen, so it is checked again
    // to return null after a timeout.
    return alert != nullptr && alert->getName() == title ? alert : nullptr;
}

juce::String alertMessage (const juce::AlertWindow& alert)
{
    // The window describes itself to assistive technology as "title. message".
    return alert.getDescription().fromFirstOccurrenceOf (alert.getName() + ". ", false, false);
}

} // namespace brenlow::ui::test
