#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>
#include <vector>

namespace brenlow::ui::test
{

// A window manager on the test's display for the object's life, as on a
// desktop: windows are framed, placed and given the keyboard focus by it.
// When one already manages the display it is used; otherwise openbox is
// started and, when the object goes, stopped again.
class ScopedWindowManager
{
public:
    ScopedWindowManager();
    ~ScopedWindowManager();

    // True when a window manager manages the display.
    bool isRunning() const noexcept { return running; }

    // Why no window manager runs (openbox missing, or it did not start).
    const juce::String& getProblem() const noexcept { return problem; }

    // True when the openbox program can be found on the search path.
    static bool isOpenboxInstalled();

private:
    std::unique_ptr<juce::ChildProcess> openbox;
    bool running = false;
    juce::String problem;
};

// True when a window manager has announced itself on the display.
bool isWindowManagerRunning();

// The frame a window manager put around the window (a native window
// handle), as it announces it; nothing while the window has none.
std::optional<juce::BorderSize<int>> frameOf (void* nativeWindow);

// Asks the window manager to activate the window (a native window handle)
// as a task bar does when the user picks it; false when the request could
// not be sent.
bool askWindowManagerToActivate (void* nativeWindow);

// Asks the window manager to close the window (a native window handle), as
// its close button in the frame does; false when the request could not be
// sent.
bool askWindowManagerToClose (void* nativeWindow);

// True when the window (a native window handle), or a window inside it,
// has the display's input focus; asked over a display connection of its own,
// so that the framework's connection reads no event early (see below).
bool hasInputFocus (void* nativeWindow);

// Sends the window (a native window handle) an event of no meaning, over a
// connection of its own. The framework reads its connection's events when
// more of them arrive; one it took in early, while it waited for an answer of
// the display (whether a window has the focus, say), waits for that arrival,
// which a test, with no user moving the pointer, has to bring about.
bool sendEmptyEventTo (void* nativeWindow);

// Watches, over a display connection of its own, the sizes and places the
// display gives the windows directly below its root, from its construction
// on: what a user would see of a window, before any window manager frames it.
class DisplayGeometryRecorder
{
public:
    DisplayGeometryRecorder();
    ~DisplayGeometryRecorder();

    // False when the display could not be opened.
    bool isRecording() const noexcept;

    // The geometries the window (a native window handle) was given so far,
    // in order, in the display's pixels.
    std::vector<juce::Rectangle<int>> geometriesOf (void* nativeWindow);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
    std::vector<std::pair<unsigned long, juce::Rectangle<int>>> seen;
};

} // namespace brenlow::ui::test

// Skips the test, saying why, when openbox is not installed; fails it when
// no window manager could be started. Leaves a running ScopedWindowManager
// named by the argument.
#define CORVANE_START_WINDOW_MANAGER(name)                                                                      \
    if (! ::brenlow::ui::test::isWindowManagerRunning()                                                         \
        && ! ::brenlow::ui::test::ScopedWindowManager::isOpenboxInstalled())                                    \
        GTEST_SKIP() << "openbox is not installed (apt-get install openbox); this test needs a window manager."; \
    ::brenlow::ui::test::ScopedWindowManager name;                                                              \
    ASSERT_TRUE (name.isRunning()) << name.getProblem().toStdString()
