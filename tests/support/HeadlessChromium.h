#pragma once

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <sys/types.h>

#include <memory>
#include <vector>

namespace brenlow::test
{

// Debian's Chromium, started headless and driven through its remote
// debugging protocol over a pipe (file descriptors 3 and 4 of the browser), so
// a test can load a page, press keys as a user would and read the page's DOM
// and console without putting anything into the page itself.
class HeadlessChromium
{
public:
    // The browser's executable, or a nonexistent file when it is not installed.
    static juce::File findExecutable();

    // Starts the browser with a fresh profile in `profileFolder` and opens one
    // empty page of the given size. Check isReady() and startError().
    HeadlessChromium (const juce::File& executable, const juce::File& profileFolder, int width, int height);
    ~HeadlessChromium();

    HeadlessChromium (const HeadlessChromium&) = delete;
    HeadlessChromium& operator= (const HeadlessChromium&) = delete;

    bool isReady() const noexcept { return ! sessionId.isEmpty(); }
    const juce::String& startError() const noexcept { return error; }

    // Loads a URL and waits for its load event; false with `failure` set when
    // it does not load in time.
    bool load (const juce::String& url, juce::String& failure);

    // The value of a JavaScript expression evaluated in the page, as JSON
    // would give it; void with `failure` set when it throws or times out.
    juce::var evaluate (const juce::String& expression, juce::String& failure);

    // Presses and releases a key that types no text ("ArrowRight", "ArrowLeft").
    bool pressKey (const juce::String& key, int virtualKeyCode, juce::String& failure);

    // A PNG of the whole page.
    bool screenshot (const juce::File& target, juce::String& failure);

    // Uncaught exceptions, console errors and error log entries of the page
    // since it was opened, one line each.
    juce::StringArray pageErrors() const;

private:
    juce::var call (const juce::String& method, const juce::var& params, bool onPage, juce::String& failure);
    bool send (const juce::var& message);
    bool receiveOne (int timeoutMs);
    bool waitForEvent (const juce::String& method, size_t fromIndex, int timeoutMs);
    void stop();

    pid_t pid = -1;
    int toBrowser = -1;
    int fromBrowser = -1;
    int nextId = 1;
    std::string pending;
    std::vector<juce::var> events;
    std::vector<juce::var> replies;
    juce::String sessionId;
    juce::String error;
    juce::File logFile;
};

// A test that looks at pages in a headless browser of its own, one page of
// the given size, with a temporary folder for its profile and for the
// pages. Skipped, saying what went unchecked, when the browser is not
// installed.
class HeadlessBrowserTest : public ::testing::Test
{
protected:
    // `checked` names what the tests look at ("the report").
    HeadlessBrowserTest (const juce::String& checked, int width, int height);

    void SetUp() override;

    // The value of a JavaScript expression in the page; failing to evaluate
    // it fails the test.
    juce::var evaluate (const juce::String& expression);

    // The values of an expression that gives an array, as strings.
    juce::StringArray strings (const juce::String& expression);

    TempFolder temp;
    std::unique_ptr<HeadlessChromium> browser;

private:
    juce::String checked;
    int width, height;
};

} // namespace brenlow::test
