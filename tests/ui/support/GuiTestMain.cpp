#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <clocale>
#include <dlfcn.h>

namespace
{
// Under a bare virtual display no window manager has registered the hint
// atoms that JUCE only looks up (never creates); setting a property with a
// missing atom is a fatal X error. Interning them ourselves, on a connection
// that stays open so the server does not reset and forget them, gives the
// windows the same start they get on a desktop.
// The library stays mapped until the process ends (RTLD_NODELETE): Xlib keeps
// caches for the life of the process that only its own data points to, and
// once the framework and we had closed it, the leak checker of a sanitizer
// build found them unreferenced and could not even name their allocator.
class WindowManagerAtoms
{
public:
    WindowManagerAtoms()
    {
        library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (library == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        using Flush = int (*) (void*);

        auto openDisplay = (OpenDisplay) dlsym (library, "XOpenDisplay");
        auto internAtom = (InternAtom) dlsym (library, "XInternAtom");
        auto flush = (Flush) dlsym (library, "XFlush");
        closeDisplay = (CloseDisplay) dlsym (library, "XCloseDisplay");

        if (openDisplay == nullptr || internAtom == nullptr || flush == nullptr || closeDisplay == nullptr)
            return;

        display = openDisplay (nullptr);
        if (display == nullptr)
            return;

        for (auto name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                           "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                           "_NET_WM_STATE_FULLSCREEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                           "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_FULLSCREEN",
                           "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE" })
            internAtom (display, name, 0);

        flush (display);
    }

    ~WindowManagerAtoms()
    {
        if (display != nullptr)
            closeDisplay (display);
        if (library != nullptr)
            dlclose (library);
    }

private:
    using CloseDisplay = int (*) (void*);
    void* library = nullptr;
    void* display = nullptr;
    CloseDisplay closeDisplay = nullptr;
};
} // namespace

// Interface tests run with a message manager and a desktop, as the
// application does; each test pumps the message loop itself
// (MessageManager::runDispatchLoopUntil) to let windows paint and timers fire.
int main (int argc, char** argv)
{
    std::setlocale (LC_CTYPE, "C.UTF-8");
    ::testing::InitGoogleTest (&argc, argv);

    WindowManagerAtoms atoms;
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
