/*
 * Runs a headless Chromium as a child process and speaks the DevTools protocol over two pipes,
 * which the browser reads on descriptor 3 and writes on 4; each message is JSON ended by a NUL.
 * The constructor starts the browser, opens and attaches one page and keeps its session id, which
 * page-level calls carry. call sends a numbered request and pumps receiveOne, which splits
 * incoming bytes into replies matched by id and events kept for waitForEvent and pageErrors. stop,
 * also run by the destructor, closes the browser, kills its process group and closes the pipes.
 */
#include "support/HeadlessChromium.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the browser inherits this process's environment.
extern char** environ;

namespace brenlow::test
{
namespace
{
// The limit on waiting for any one reply, and in load also on waiting for the load event.
constexpr int callTimeoutMs = 30000;

// A descriptor moved above the standard ones and 3 and 4, so that mapping the
// browser's ends onto 3 and 4 can never overwrite one another.
int movedHigh (int fd)
{
    // F_DUPFD_CLOEXEC returns the lowest free descriptor from 10 up and keeps it close-on-exec, so
    // only what the spawn actions dup2 onto 3 and 4 reaches the browser.
    const auto moved = fcntl (fd, F_DUPFD_CLOEXEC, 10);
    close (fd);
    return moved;
}

juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    // The returned var takes the reference-counted object, so nothing is freed here.
    auto* o = new juce::DynamicObject();
    for (const auto& [name, value] : properties)
        o->setProperty (name, value);
    return juce::var (o);
}

juce::String describeConsoleArguments (const juce::var& arguments)
{
    juce::StringArray parts;
    if (auto* list = arguments.getArray())
        for (const auto& argument : *list)
            parts.add (argument.hasProperty ("value") ? argument["value"].toString() : argument["description"].toString());
    return parts.joinIntoString (" ");
}
} // namespace

juce::File HeadlessChromium::findExecutable()
{
    const juce::File debianPath ("/usr/bin/chromium");
    if (debianPath.existsAsFile())
        return debianPath;

    // Only absolute PATH entries are tried; an empty or relative entry yields a nonexistent File
    // and is passed over. An empty File comes back when nothing is found, and SetUp treats that as
    // not installed.
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
    {
        const auto candidate = juce::File::isAbsolutePath (folder) ? juce::File (folder).getChildFile ("chromium") : juce::File();
        if (candidate.existsAsFile())
            return candidate;
    }

    return {};
}

HeadlessChromium::HeadlessChromium (const juce::File& executable, const juce::File& profileFolder, int width, int height)
{
    std::signal (SIGPIPE, SIG_IGN); // a browser that dies must fail the test, not end it

    // The pipes are named from the browser's side: it reads browserReads and writes browserWrites,
    // and the parent keeps the opposite ends.
    int browserReads[2], browserWrites[2];
    if (pipe2 (browserReads, O_CLOEXEC) != 0 || pipe2 (browserWrites, O_CLOEXEC) != 0)
    {
        error = "Could not create the pipes to the browser.";
        return;
    }

    const auto childIn = movedHigh (browserReads[0]);
    toBrowser = movedHigh (browserReads[1]);
    fromBrowser = movedHigh (browserWrites[0]);
    const auto childOut = movedHigh (browserWrites[1]);

    logFile = profileFolder.getSiblingFile (profileFolder.getFileName() + "-browser.log");
    const auto logPath = logFile.getFullPathName().toStdString();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // Standard input comes from /dev/null, and standard output and error both go to the log file,
    // whose tail the setup error quotes.
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);
    posix_spawn_file_actions_adddup2 (&actions, childIn, 3);
    posix_spawn_file_actions_adddup2 (&actions, childOut, 4);

    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    posix_spawnattr_setpgroup (&attributes, 0); // its own group, so every process it starts can be ended with it
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP);

    std::vector<std::string> arguments {
        executable.getFullPathName().toStdString(),
        "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--user-data-dir=" + profileFolder.getFullPathName().toStdString(),
        "--remote-debugging-pipe", "--hide-scrollbars", "--mute-audio",
        "--window-size=" + std::to_string (width) + "," + std::to_string (height),
        "about:blank"
    };
    std::vector<char*> argv;
    // argv points into `arguments`, which must outlive the posix_spawn call.
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    const auto spawned = posix_spawn (&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    posix_spawnattr_destroy (&attributes);
    // The parent drops the browser's ends so that, once the browser exits, reads on fromBrowser
    // see end of file instead of running into the timeout.
    close (childIn);
    close (childOut);

    // posix_spawn returns the error number itself rather than setting errno, hence strerror
    // (spawned).
    if (spawned != 0)
    {
        pid = -1;
        error = "Could not start " + executable.getFullPathName() + ": " + juce::String (strerror (spawned));
        return;
    }

    juce::String failure;
    // With flatten, the attached page's messages travel on the same pipe, told apart by the
    // sessionId this returns.
    const auto target = call ("Target.createTarget", object ({ { "url", "about:blank" } }), false, failure);
    const auto attached = target.isObject()
        ? call ("Target.attachToTarget", object ({ { "targetId", target["targetId"] }, { "flatten", true } }), false, failure)
        : juce::var();

    if (! attached.isObject())
    {
        error = "The browser did not open a page (" + failure + "). Its log: " + logFile.loadFileAsString().getLastCharacters (2000);
        return;
    }

    sessionId = attached["sessionId"].toString();

    // These calls go on even if one fails, and failure keeps the last message; any failure ends
    // setup below.
    for (const auto* method : { "Page.enable", "Runtime.enable", "Log.enable" })
        call (method, object ({}), true, failure);

    call ("Emulation.setFocusEmulationEnabled", object ({ { "enabled", true } }), true, failure);
    call ("Emulation.setDeviceMetricsOverride",
          object ({ { "width", width }, { "height", height }, { "deviceScaleFactor", 1 }, { "mobile", false } }), true, failure);

    if (failure.isNotEmpty())
    {
        error = "The browser refused to set up the page: " + failure;
        sessionId.clear();
    }
}

HeadlessChromium::~HeadlessChromium()
{
    stop();
}

void HeadlessChromium::stop()
{
    // pid is reset to -1 at the end, so a second stop, such as the destructor after an explicit
    // one, only tidies what is left.
    if (pid > 0)
    {
        // Sent at browser level, without a session id, and its reply is never awaited.
        send (object ({ { "id", nextId++ }, { "method", "Browser.close" } }));

        int status = 0;
        bool exited = false;
        // Polls for up to 5000 ms in 20 ms steps and reaps the browser if it exits.
        for (int waited = 0; waited < 5000 && ! exited; waited += 20)
        {
            exited = waitpid (pid, &status, WNOHANG) == pid;
            if (! exited)
                juce::Thread::sleep (20);
        }

        kill (-pid, SIGKILL); // whatever the browser left running in its group

        // Only when polling did not reap it; after SIGKILL this blocking wait collects the killed
        // process.
        if (! exited)
            waitpid (pid, &status, 0);

        pid = -1;
    }

    for (auto* fd : { &toBrowser, &fromBrowser })
    {
        if (*fd >= 0)
            close (*fd);
        *fd = -1;
    }

    logFile.deleteFile();
}

bool HeadlessChromium::send (const juce::var& message)
{
    if (toBrowser < 0)
        return false;

    auto text = juce::JSON::toString (message, true).toStdString();
    // The NUL ends the message on the pipe, where receiveOne splits on it.
    text.push_back ('\0');
    size_t written = 0;

    // Loops over partial writes and retries on EINTR. With SIGPIPE ignored, a browser that has
    // gone makes write fail, and send returns false.
    while (written < text.size())
    {
        const auto n = ::write (toBrowser, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += (size_t) n;
    }

    return true;
}

bool HeadlessChromium::receiveOne (int timeoutMs)
{
    if (fromBrowser < 0)
        return false;

    pollfd p { fromBrowser, POLLIN, 0 };
    // Timeout or poll error returns false with the pipe left open, so the caller decides whether
    // to keep waiting.
    if (poll (&p, 1, timeoutMs) <= 0)
        return false;

    char buffer[65536];
    const auto n = ::read (fromBrowser, buffer, sizeof (buffer));
    if (n <= 0)
    {
        // End of file or a real read error closes the pipe for good; an interrupted read returns
        // false but keeps it.
        if (n == 0 || errno != EINTR)
        {
            close (fromBrowser);
            fromBrowser = -1;
        }
        return false;
    }

    // pending carries bytes across reads, since one message can span several reads and one read
    // can hold several messages.
    pending.append (buffer, (size_t) n);

    for (auto end = pending.find ('\0'); end != std::string::npos; end = pending.find ('\0'))
    {
        const auto message = juce::JSON::parse (juce::String::fromUTF8 (pending.data(), (int) end));
        pending.erase (0, end + 1);

        // Replies carry the request's id and events a method; a message with neither is dropped.
        if (message.hasProperty ("id"))
            replies.push_back (message);
        else if (message.hasProperty ("method"))
            events.push_back (message);
    }

    // True whenever bytes arrived, even if no whole message was completed.
    return true;
}

juce::var HeadlessChromium::call (const juce::String& method, const juce::var& params, bool onPage, juce::String& failure)
{
    const auto id = nextId++;
    auto message = object ({ { "id", id }, { "method", method }, { "params", params } });
    if (onPage)
        message.getDynamicObject()->setProperty ("sessionId", sessionId);

    if (! send (message))
    {
        failure = method + " could not be sent: the browser has gone.";
        return {};
    }

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) callTimeoutMs;

    for (;;)
    {
        // Replies for other ids stay queued for their own calls.
        for (auto it = replies.begin(); it != replies.end(); ++it)
        {
            if ((int) (*it)["id"] != id)
                continue;

            const auto reply = *it;
            replies.erase (it);

            if (reply.hasProperty ("error"))
            {
                failure = method + " failed: " + reply["error"]["message"].toString();
                return {};
            }

            return reply["result"];
        }

        const auto now = juce::Time::getMillisecondCounter();
        // A failed receive with the pipe still open, such as a timeout or an interrupt, loops back
        // to the deadline check; a closed pipe gives up at once.
        if (now >= deadline || (! receiveOne ((int) (deadline - now)) && fromBrowser < 0))
        {
            failure = method + " got no answer from the browser.";
            return {};
        }
    }
}

bool HeadlessChromium::waitForEvent (const juce::String& method, size_t fromIndex, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    for (;;)
    {
        // Events are never removed, so starting at fromIndex ignores everything before the
        // caller's mark. Only events of this page's session count.
        for (auto i = fromIndex; i < events.size(); ++i)
            if (events[i]["method"].toString() == method && events[i]["sessionId"].toString() == sessionId)
                return true;

        const auto now = juce::Time::getMillisecondCounter();
        if (now >= deadline || (! receiveOne ((int) (deadline - now)) && fromBrowser < 0))
            return false;
    }
}

bool HeadlessChromium::load (const juce::String& url, juce::String& failure)
{
    // The mark is taken before navigating, because the load event can arrive while call is still
    // pumping for the navigate reply.
    const auto mark = events.size();
    const auto result = call ("Page.navigate", object ({ { "url", url } }), true, failure);

    if (! result.isObject())
        return false;

    // A navigation that fails still returns a result, with errorText set instead of an error
    // reply.
    if (result.hasProperty ("errorText"))
    {
        failure = url + " did not load: " + result["errorText"].toString();
        return false;
    }

    if (! waitForEvent ("Page.loadEventFired", mark, callTimeoutMs))
    {
        failure = url + " did not finish loading.";
        return false;
    }

    return true;
}

juce::var HeadlessChromium::evaluate (const juce::String& expression, juce::String& failure)
{
    // returnByValue puts the result's value in result.value; when the call fails, the void result
    // gives a void value.
    const auto result = call ("Runtime.evaluate", object ({ { "expression", expression }, { "returnByValue", true } }), true, failure);

    if (result.hasProperty ("exceptionDetails"))
    {
        failure = "'" + expression + "' threw: " + result["exceptionDetails"]["exception"]["description"].toString();
        return {};
    }

    return result["result"]["value"];
}

bool HeadlessChromium::pressKey (const juce::String& key, int virtualKeyCode, juce::String& failure)
{
    // A raw key down and then a key up, with key also used as code; this stops at the first event
    // that fails.
    for (const auto* type : { "rawKeyDown", "keyUp" })
    {
        const auto params = object ({ { "type", type }, { "key", key }, { "code", key },
                                      { "windowsVirtualKeyCode", virtualKeyCode }, { "nativeVirtualKeyCode", virtualKeyCode } });
        if (! call ("Input.dispatchKeyEvent", params, true, failure).isObject())
            return false;
    }

    return true;
}

bool HeadlessChromium::screenshot (const juce::File& target, juce::String& failure)
{
    const auto metrics = call ("Page.getLayoutMetrics", object ({}), true, failure);
    // cssContentSize spans the whole page, and captureBeyondViewport lets the clip reach past the
    // window.
    const auto size = metrics["cssContentSize"];
    const auto clip = object ({ { "x", 0 }, { "y", 0 }, { "width", size["width"] }, { "height", size["height"] }, { "scale", 1 } });
    const auto shot = call ("Page.captureScreenshot", object ({ { "format", "png" }, { "clip", clip }, { "captureBeyondViewport", true } }),
                            true, failure);

    juce::MemoryOutputStream png;
    if (! shot.isObject() || ! juce::Base64::convertFromBase64 (png, shot["data"].toString()))
        return false;

    return target.replaceWithData (png.getData(), png.getDataSize());
}

juce::StringArray HeadlessChromium::pageErrors() const
{
    juce::StringArray errors;

    // Scans every event since the browser started, so errors from pages loaded earlier are
    // included too.
    for (const auto& event : events)
    {
        const auto method = event["method"].toString();
        const auto& params = event["params"];

        if (method == "Runtime.exceptionThrown")
        {
            const auto& details = params["exceptionDetails"];
            const auto description = details["exception"]["description"].toString();
            errors.add ("exception: " + (description.isNotEmpty() ? description : details["text"].toString()));
        }
        else if (method == "Runtime.consoleAPICalled" && (params["type"] == "error" || params["type"] == "assert"))
        {
            errors.add ("console: " + describeConsoleArguments (params["args"]));
        }
        else if (method == "Log.entryAdded" && params["entry"]["level"] == "error")
        {
            errors.add ("log: " + params["entry"]["text"].toString() + " " + params["entry"]["url"].toString());
        }
    }

    return errors;
}

HeadlessBrowserTest::HeadlessBrowserTest (const juce::String& whatIsChecked, int pageWidth, int pageHeight)
    : checked (whatIsChecked), width (pageWidth), height (pageHeight)
{
}

void HeadlessBrowserTest::SetUp()
{
    const auto executable = HeadlessChromium::findExecutable();
    // GTEST_SKIP returns from SetUp, so the test body is skipped rather than failed.
    if (! executable.existsAsFile())
        GTEST_SKIP() << "Chromium is not installed (Debian package chromium; ./dev test installs it), "
                        "so " << checked << " was not checked in a browser.";

    browser = std::make_unique<HeadlessChromium> (executable, temp.child ("profile"), width, height);
    // A browser that started but could not set up its page fails the test with the reason.
    ASSERT_TRUE (browser->isReady()) << browser->startError();
}

juce::var HeadlessBrowserTest::evaluate (const juce::String& expression)
{
    juce::String failure;
    const auto value = browser->evaluate (expression, failure);
    // EXPECT rather than ASSERT, so a failing expression is reported and the test goes on with the
    // void value.
    EXPECT_TRUE (failure.isEmpty()) << failure;
    return value;
}

juce::StringArray HeadlessBrowserTest::strings (const juce::String& expression)
{
    juce::StringArray list;
    const auto result = evaluate (expression);
    // A result that is not an array gives an empty list.
    if (const auto* values = result.getArray())
        for (const auto& value : *values)
            list.add (value.toString());
    return list;
}

} // namespace brenlow::test
