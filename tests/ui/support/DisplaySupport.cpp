#include "DisplaySupport.h"

#include <dlfcn.h>

// Only the types and constants of Xlib; its functions are looked up at run
// time, as the framework does. Included last: it defines macros that clash
// with names of the framework's interface classes.
#include <X11/Xlib.h>

namespace brenlow::ui::test
{
namespace
{
// The libX11 calls the helpers need.
struct X11
{
    X11()
    {
        library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;

        load (openDisplay, "XOpenDisplay");
        load (closeDisplay, "XCloseDisplay");
        load (internAtom, "XInternAtom");
        load (defaultRoot, "XDefaultRootWindow");
        load (getProperty, "XGetWindowProperty");
        load (freeData, "XFree");
        load (setErrorHandler, "XSetErrorHandler");
        load (sync, "XSync");
        load (selectInput, "XSelectInput");
        load (pending, "XPending");
        load (nextEvent, "XNextEvent");
        load (sendEvent, "XSendEvent");
        load (getInputFocus, "XGetInputFocus");
        load (queryTree, "XQueryTree");
        complete = openDisplay && closeDisplay && internAtom && defaultRoot && getProperty && freeData
                   && setErrorHandler && sync && selectInput && pending && nextEvent && sendEvent && getInputFocus
                   && queryTree;
    }

    ~X11()
    {
        if (library != nullptr)
            dlclose (library);
    }

    template <typename Function>
    void load (Function& function, const char* name)
    {
        function = reinterpret_cast<Function> (dlsym (library, name));
    }

    void* library = nullptr;
    bool complete = false;
    decltype (&XOpenDisplay) openDisplay = nullptr;
    decltype (&XCloseDisplay) closeDisplay = nullptr;
    decltype (&XInternAtom) internAtom = nullptr;
    decltype (&XDefaultRootWindow) defaultRoot = nullptr;
    decltype (&XGetWindowProperty) getProperty = nullptr;
    decltype (&XFree) freeData = nullptr;
    decltype (&XSetErrorHandler) setErrorHandler = nullptr;
    decltype (&XSync) sync = nullptr;
    decltype (&XSelectInput) selectInput = nullptr;
    decltype (&XPending) pending = nullptr;
    decltype (&XNextEvent) nextEvent = nullptr;
    decltype (&XSendEvent) sendEvent = nullptr;
    decltype (&XGetInputFocus) getInputFocus = nullptr;
    decltype (&XQueryTree) queryTree = nullptr;
};

int ignoreErrors (Display*, XErrorEvent*)
{
    return 0;
}

// Runs `ask (x, display)` over a connection of its own to the display, with
// the display's errors ignored: a window named may be gone, and the default
// handler would end the process. `otherwise` when there is no display.
template <typename Result, typename Ask>
Result askTheDisplay (Result otherwise, Ask&& ask)
{
    X11 x;
    if (! x.complete)
        return otherwise;

    auto* display = x.openDisplay (nullptr);
    if (display == nullptr)
        return otherwise;

    const auto previousHandler = x.setErrorHandler (ignoreErrors);
    Result result = ask (x, display);
    x.sync (display, False);
    x.setErrorHandler (previousHandler);
    x.closeDisplay (display);
    return result;
}

// A WINDOW-typed property of one value; 0 when absent or on an error.
::Window windowProperty (X11& x, Display* display, ::Window window, Atom property)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;

    ::Window value = 0;
    if (x.getProperty (display, window, property, 0, 1, False, 33 /* XA_WINDOW */, &actualType, &format, &items,
                       &remaining, &data)
            == Success
        && data != nullptr && actualType == 33 && format == 32 && items == 1)
        value = *reinterpret_cast<::Window*> (data);

    if (data != nullptr)
        x.freeData (data);
    return value;
}

juce::File openboxProgram()
{
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
    {
        if (! juce::File::isAbsolutePath (folder))
            continue;
        const auto candidate = juce::File (folder).getChildFile ("openbox");
        if (candidate.existsAsFile())
            return candidate;
    }
    return {};
}

// Sends a message of that type about the window to the root window, where
// the window manager listens, with the first two data values.
bool sendToWindowManager (void* nativeWindow, const char* messageType, long first, long second)
{
    return askTheDisplay (false, [&] (X11& x, Display* display)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = (::Window) (juce::pointer_sized_uint) nativeWindow;
        event.xclient.message_type = x.internAtom (display, messageType, False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = first;
        event.xclient.data.l[1] = second;

        return x.sendEvent (display, x.defaultRoot (display), False,
                            SubstructureRedirectMask | SubstructureNotifyMask, &event)
               != 0;
    });
}
} // namespace

bool isWindowManagerRunning()
{
    return askTheDisplay (false, [] (X11& x, Display* display)
    {
        const auto check = x.internAtom (display, "_NET_SUPPORTING_WM_CHECK", True);
        if (check == None)
            return false;

        // The window a manager names on the root may be gone with it.
        const auto named = windowProperty (x, display, x.defaultRoot (display), check);
        return named != 0 && windowProperty (x, display, named, check) == named;
    });
}

std::optional<juce::BorderSize<int>> frameOf (void* nativeWindow)
{
    using Frame = std::optional<juce::BorderSize<int>>;
    return askTheDisplay (Frame(), [&] (X11& x, Display* display)
    {
        Frame frame;
        const auto extents = x.internAtom (display, "_NET_FRAME_EXTENTS", True);
        if (extents == None)
            return frame;

        Atom actualType = 0;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;

        if (x.getProperty (display, (::Window) (juce::pointer_sized_uint) nativeWindow, extents, 0, 4, False,
                           6 /* XA_CARDINAL */, &actualType, &format, &items, &remaining, &data)
                == Success
            && data != nullptr && format == 32 && items == 4)
        {
            // Left, right, top, bottom, each stored as a long.
            const auto* sizes = reinterpret_cast<const long*> (data);
            frame = juce::BorderSize<int> ((int) sizes[2], (int) sizes[0], (int) sizes[3], (int) sizes[1]);
        }

        if (data != nullptr)
            x.freeData (data);
        return frame;
    });
}

bool askWindowManagerToActivate (void* nativeWindow)
{
    // What a task bar sends when the user picks a window (source 2: a pager,
    // which managers obey without their focus-stealing checks).
    return sendToWindowManager (nativeWindow, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
}

bool askWindowManagerToClose (void* nativeWindow)
{
    // What a pager sends for its close button; the manager asks the window
    // to close as its own frame's button does.
    return sendToWindowManager (nativeWindow, "_NET_CLOSE_WINDOW", CurrentTime, 2);
}

bool hasInputFocus (void* nativeWindow)
{
    return askTheDisplay (false, [&] (X11& x, Display* display)
    {
        ::Window focused = 0;
        int revertTo = 0;
        x.getInputFocus (display, &focused, &revertTo);

        // The focus may sit on a window inside it; up to the root.
        const auto window = (::Window) (juce::pointer_sized_uint) nativeWindow;
        const auto root = x.defaultRoot (display);
        for (auto w = focused; w != 0 && w != PointerRoot && w != root;)
        {
            if (w == window)
                return true;

            ::Window treeRoot = 0, parent = 0;
            ::Window* children = nullptr;
            unsigned int count = 0;
            if (x.queryTree (display, w, &treeRoot, &parent, &children, &count) == 0)
                break;
            if (children != nullptr)
                x.freeData (children);
            w = parent;
        }

        return false;
    });
}

bool sendEmptyEventTo (void* nativeWindow)
{
    return askTheDisplay (false, [&] (X11& x, Display* display)
    {
        // A client message of a type no one knows, which its receiver ignores.
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = (::Window) (juce::pointer_sized_uint) nativeWindow;
        event.xclient.message_type = x.internAtom (display, "CORVANE_TEST_NOTHING", False);
        event.xclient.format = 32;
        return x.sendEvent (display, event.xclient.window, False, NoEventMask, &event) != 0;
    });
}

bool ScopedWindowManager::isOpenboxInstalled()
{
    return openboxProgram() != juce::File();
}

ScopedWindowManager::ScopedWindowManager()
{
    if (isWindowManagerRunning())
    {
        running = true;
        return;
    }

    const auto program = openboxProgram();
    if (program == juce::File())
    {
        problem = "openbox is not installed.";
        return;
    }

    // openbox names itself on the display before it takes on new windows;
    // the command it runs once it has started completely is the sign that
    // it is ready.
    const auto readySign = juce::File::createTempFile (".openbox-ready");
    readySign.deleteFile();
    const auto touch = juce::File ("/usr/bin/touch").existsAsFile() ? juce::String ("/usr/bin/touch") : juce::String ("touch");

    // Its output is not read, so it is not kept.
    openbox = std::make_unique<juce::ChildProcess>();
    if (! openbox->start (juce::StringArray { program.getFullPathName(), "--sm-disable", "--startup",
                                              touch + " " + readySign.getFullPathName().quoted() },
                          0))
    {
        openbox.reset();
        problem = "openbox could not be started.";
        return;
    }

    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (! (readySign.existsAsFile() && isWindowManagerRunning()) && openbox->isRunning()
           && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (20);

    running = readySign.existsAsFile() && isWindowManagerRunning();
    readySign.deleteFile();
    if (! running)
        problem = openbox->isRunning() ? "openbox did not take over the display within 10 seconds."
                                       : "openbox stopped at once (exit code " + juce::String (openbox->getExitCode()) + ").";
}

ScopedWindowManager::~ScopedWindowManager()
{
    if (openbox == nullptr)
        return;

    openbox->kill();
    openbox->waitForProcessToFinish (5000);

    // The windows it framed go back to the root; wait until the display no
    // longer names a manager, so the next test starts bare.
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (isWindowManagerRunning() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (20);
}

struct DisplayGeometryRecorder::Connection
{
    X11 x;
    Display* display = nullptr;
};

DisplayGeometryRecorder::DisplayGeometryRecorder() : connection (std::make_unique<Connection>())
{
    auto& x = connection->x;
    if (! x.complete)
        return;

    connection->display = x.openDisplay (nullptr);
    if (connection->display == nullptr)
        return;

    // Any number of clients may watch the root's children (only redirecting
    // them is reserved to the window manager).
    x.selectInput (connection->display, x.defaultRoot (connection->display), SubstructureNotifyMask);
    x.sync (connection->display, False);
}

DisplayGeometryRecorder::~DisplayGeometryRecorder()
{
    if (connection->display != nullptr)
        connection->x.closeDisplay (connection->display);
}

bool DisplayGeometryRecorder::isRecording() const noexcept
{
    return connection->display != nullptr;
}

std::vector<juce::Rectangle<int>> DisplayGeometryRecorder::geometriesOf (void* nativeWindow)
{
    if (connection->display != nullptr)
    {
        auto& x = connection->x;
        x.sync (connection->display, False);
        while (x.pending (connection->display) > 0)
        {
            XEvent event;
            x.nextEvent (connection->display, &event);
            if (event.type == ConfigureNotify)
            {
                const auto& configure = event.xconfigure;
                seen.emplace_back (configure.window, juce::Rectangle<int> (configure.x, configure.y, configure.width, configure.height));
            }
        }
    }

    std::vector<juce::Rectangle<int>> geometries;
    for (const auto& [window, geometry] : seen)
        if (window == (unsigned long) (juce::pointer_sized_uint) nativeWindow)
            geometries.push_back (geometry);
    return geometries;
}

} // namespace brenlow::ui::test
