#include "ReportPageTestSupport.h"

#include "DisplaySupport.h"
#include "support/HeadlessChromium.h"
#include "core/report/HtmlReport.h"
#include "ui/AppState.h"

using namespace brenlow;
using namespace brenlow::ui;
using namespace brenlow::ui::test;

namespace
{
class ReportPageFiles : public ReportPageFixture
{
protected:
    void SetUp() override { exportTwoCues(); }

    dialogs::ChooserRequest waitChooser()
    {
        auto* chooser = dialogs.waitForChooser();
        EXPECT_NE (chooser, nullptr);
        return chooser != nullptr ? *chooser : dialogs::ChooserRequest();
    }

    // The X clipboard as another program reads it while the application
    // runs. xclip asks the application, which answers on its message loop,
    // so the loop runs until xclip has gone: reading its output earlier
    // would hold the loop while xclip waits on it. The framework may have
    // read the request early, while it waited for an answer of the display,
    // and then handles it only when more events arrive: an empty event on
    // every turn brings them, as a user's pointer would. xclip writes only
    // once it has the answer, and the list is far smaller than a pipe holds,
    // so xclip never waits for its output to be read either.
    bool readClipboardWithXclip (juce::String& text, juce::String& error)
    {
        auto* peer = page().getPeer();
        if (peer == nullptr)
        {
            error = "The page is not in a window.";
            return false;
        }

        juce::ChildProcess xclip;
        if (! xclip.start (juce::StringArray { "xclip", "-o", "-selection", "clipboard" }))
        {
            error = "xclip could not be started.";
            return false;
        }

        const auto ceiling = 10000;
        const auto finished = pumpUntil (
            [&]
            {
                sendEmptyEventTo (peer->getNativeHandle());
                return ! xclip.isRunning();
            },
            ceiling);
        if (! finished)
        {
            xclip.kill();
            xclip.waitForProcessToFinish (1000);
            error = "xclip did not finish reading the clipboard within "
                    + juce::String (mustHappenWithin (ceiling) / 1000) + " seconds, so it was ended.";
            return false;
        }

        text = xclip.readAllProcessOutput();
        if (xclip.getExitCode() != 0)
        {
            error = "xclip failed with exit code " + juce::String (xclip.getExitCode()) + ": " + text;
            return false;
        }
        return true;
    }
};
} // namespace

TEST_F (ReportPageFiles, SaveTextWritesTheReportWithCrLfLineEnds)
{
    click ("Save text");
    const auto request = waitChooser();
    EXPECT_EQ (request.title, "Save the render report");
    EXPECT_EQ (request.initial, outputFolder.getChildFile ("Corvane report.txt"));
    EXPECT_EQ (request.pattern, "*.txt");
    EXPECT_NE (request.flags & juce::FileBrowserComponent::saveMode, 0);
    EXPECT_NE (request.flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);

    const auto target = home.home().getChildFile ("report.txt");
    dialogs.answerChooser ({ target });
    pump (40);
    ASSERT_TRUE (target.existsAsFile());

    juce::MemoryBlock bytes;
    target.loadFileAsData (bytes);
    const auto text = bytes.toString();
    EXPECT_TRUE (text.contains ("1M01 Opening Titles")) << text;
    EXPECT_TRUE (text.contains ("1M02 Chase"));
    const auto lineFeeds = text.length() - text.removeCharacters ("\n").length();
    const auto crlf = (text.length() - text.replace ("\r\n", "").length()) / 2;
    EXPECT_GT (lineFeeds, 10);
    EXPECT_EQ (lineFeeds, crlf) << "every line ends in CR LF";
    EXPECT_FALSE (text.startsWith ("\xef\xbb\xbf"));
    EXPECT_TRUE (dialogs.boxes.empty());

    // A cancelled chooser writes nothing and says nothing; an unwritable
    // target says why.
    click ("Save text");
    waitChooser();
    dialogs.answerChooser ({});
    pump (30);
    EXPECT_TRUE (dialogs.boxes.empty());

    const auto blocker = home.home().getChildFile ("a file");
    blocker.replaceWithText ("x");
    click ("Save text");
    waitChooser();
    dialogs.answerChooser ({ blocker.getChildFile ("report.txt") });
    auto* box = dialogs.waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->title, "The report was not saved");
    EXPECT_EQ (box->message, "Could not write to " + blocker.getChildFile ("report.txt").getFullPathName());
}

TEST_F (ReportPageFiles, CopyDeliveryListPutsItOnTheXClipboard)
{
    if (! juce::File ("/usr/bin/xclip").existsAsFile())
        GTEST_SKIP() << "xclip is not installed (./dev installs it), so the clipboard was not read back.";

    click ("Copy delivery list");
    const auto expected = state().lastReport.deliveryList();
    EXPECT_TRUE (expected.startsWith ("9 files in 2 cues\n\n1M01 Opening Titles\n  1M01 Opening Titles_01_Strings.wav"))
        << expected;
    juce::String clipboard, error;
    ASSERT_TRUE (readClipboardWithXclip (clipboard, error)) << error;
    EXPECT_EQ (clipboard, expected);
}

TEST_F (ReportPageFiles, OpenOutputFolderAndOpenInBrowserGoToTheDesktop)
{
    click ("Open output folder");
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], outputFolder);

    click ("Open in browser");
    ASSERT_EQ (opened.size(), 2);
    const auto page1 = opened[1];
    EXPECT_EQ (page1, page().getTemporaryReport());
    EXPECT_EQ (page1.getParentDirectory(), juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Corvane report"));
    EXPECT_EQ (page1.getFileName(), HtmlReport::suggestedFileName (state().lastReport));
    EXPECT_TRUE (page1.getFileName().startsWith ("Corvane report - ")) << page1.getFileName();
    EXPECT_TRUE (page1.existsAsFile());

    // A browser that cannot be started: the page is written, the box says where.
    openerAnswers = false;
    click ("Open in browser");
    auto* box = dialogs.waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->title, "The report could not be opened");
    EXPECT_EQ (box->message, "The page was written but the browser could not be launched.\n" + page1.getFullPathName());
    dialogs.answerBox (true);

    // The folder gone: the button is disabled from the next refresh on, and
    // the save chooser starts in the documents folder.
    ASSERT_TRUE (outputFolder.deleteRecursively());
    state().sendChangeMessage();
    pump (40);
    EXPECT_FALSE (button ("Open output folder").isEnabled());
    click ("Save HTML");
    const auto request = waitChooser();
    EXPECT_EQ (request.initial.getParentDirectory(), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    dialogs.answerChooser ({});

    // The temporary page goes with the page.
    window.reset();
    main.reset();
    pump (20);
    EXPECT_FALSE (page1.exists());
}

TEST_F (ReportPageFiles, SavedHtmlReportShowsTheRenamedDeliveryInABrowser)
{
    // A rename first, so the page must name the file as it now is.
    table().getEditor().onFocusLost = nullptr;   // the bare X server's focus moves (see the rename tests)
    clickCell (0, ReportPage::DeliveryTable::fileColumn, true);
    typeInEditor ("1M01 Strings final", juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_EQ (rowNames()[0], "1M01 Strings final.wav");

    click ("Save HTML");
    const auto request = waitChooser();
    EXPECT_EQ (request.title, "Save the report as a web page");
    EXPECT_EQ (request.initial, outputFolder.getChildFile (HtmlReport::suggestedFileName (state().lastReport)));
    EXPECT_EQ (request.initial.getFileName(), "Corvane report - Delivery.html") << "named after the export folder";
    EXPECT_EQ (request.pattern, "*.html");
    const auto target = home.home().getChildFile ("report.html");
    dialogs.answerChooser ({ target });
    pump (40);
    ASSERT_TRUE (target.existsAsFile());
    EXPECT_TRUE (dialogs.boxes.empty());

    const auto executable = brenlow::test::HeadlessChromium::findExecutable();
    if (! executable.existsAsFile())
        GTEST_SKIP() << "Chromium is not installed (./dev installs it), so the saved page was not opened.";

    brenlow::test::HeadlessChromium browser (executable, home.home().getChildFile ("chromium-profile"), 1280, 900);
    ASSERT_TRUE (browser.isReady()) << browser.startError();
    juce::String failure;
    ASSERT_TRUE (browser.load (juce::URL (target).toString (false), failure)) << failure;

    const auto evaluate = [&] (const juce::String& expression) {
        const auto value = browser.evaluate (expression, failure);
        EXPECT_TRUE (failure.isEmpty()) << failure;
        return value.toString();
    };
    EXPECT_EQ (evaluate ("Array.from(document.querySelectorAll('.tabs button')).map(b => b.textContent).join('|')"),
               "1M01 Opening Titles|1M02 Chase");
    EXPECT_EQ (evaluate ("document.querySelector('.panel.active').id"), "cue0");
    EXPECT_TRUE (evaluate ("Array.from(document.querySelectorAll('#cue0 .file-name')).map(n => n.textContent).join('|')")
                     .contains ("1M01 Strings final.wav"));
    EXPECT_EQ (evaluate ("document.querySelectorAll('#cue0 svg.wave').length"), "5");
    EXPECT_TRUE (browser.pressKey ("ArrowRight", 39, failure)) << failure;
    EXPECT_EQ (evaluate ("document.querySelector('.panel.active').id"), "cue1");
    EXPECT_EQ (browser.pageErrors(), juce::StringArray()) << "the page reported errors";
}
