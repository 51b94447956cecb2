// Opening the manual, a report, the output folder or the maker's web site on
// the desktop: when nothing can be started for it, a box says what was not
// opened and where it is, so the user can open it by hand.
#include "ShellTestSupport.h"

#include "ui/DesktopActions.h"
#include "ui/pages/export/ExportPage.h"
#include "ui/pages/report/ReportPage.h"
#include "../support/DialogRecorder.h"

#include <cstdlib>

namespace brenlow::ui
{
namespace
{
using test::pump;
using test::pumpUntil;

// The desktop's opener replaced: it notes what it is asked to open and
// answers that nothing could be started.
class DesktopActionsTest : public test::MainWindowFixture
{
protected:
    DesktopActionsTest()
    {
        setDesktopOpener ([this] (const juce::File& file)
                          {
                              asked.add (file);
                              return false;
                          });
    }

    ~DesktopActionsTest() override { setDesktopOpener ({}); }

    juce::Array<juce::File> asked;
};

TEST_F (DesktopActionsTest, EveryOpenThatFailsSaysWhatAndWhereInAWarningBox)
{
    openWindow();
    test::DialogRecorder dialogs;
    auto& state = main().getAppState();
    const auto output = homeFolder ("Deliveries/Delivery 2026-12 'final'");
    state.setOutputFolder (output);
    ASSERT_TRUE (pumpUntil ([this] { return main().getFooterSummary().getGroups().size() == 3; }));

    const auto manual = MainComponent::findManual (
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory());
    ASSERT_TRUE (manual.existsAsFile()) << "a build inside the repository finds the manual";

    const auto clickButton = [this] (Page page, const juce::String& text)
    {
        main().showPage (page);
        pump (50);
        auto* button = test::findButton (*main().getCurrentPage(), text);
        ASSERT_NE (button, nullptr) << text;
        ASSERT_TRUE (button->isEnabled()) << text;
        test::clickAt (*button, button->getLocalBounds().getCentre());
    };

    struct Case
    {
        const char* entry;
        std::function<void()> open;
        juce::File expected;
        juce::String title;
        juce::String message;
    };
    const Case cases[] = {
        { "the menu's Manual item",
          [this]
          {
              auto* menu = test::openMainMenu (main());
              ASSERT_NE (menu, nullptr);
              test::highlightMenuItem (main(), *menu, "Manual");
              test::pressKey (*menu, juce::KeyPress::returnKey);
          },
          manual, "The manual could not be opened", "The browser could not be launched.\n" + manual.getFullPathName() },
        { "the footer's export folder",
          [this]
          {
              auto& footer = main().getFooterSummary();
              test::clickAt (footer, footer.destinationArea().getCentre());
          },
          output, "The folder could not be opened", "The file manager could not be launched.\n" + output.getFullPathName() },
        { "the export step's Open folder", [&clickButton] { clickButton (Page::levelsAndExport, "Open folder"); }, output,
          "The folder could not be opened", "The file manager could not be launched.\n" + output.getFullPathName() },
        { "the report step's Open output folder", [&clickButton] { clickButton (Page::report, "Open output folder"); },
          output, "The folder could not be opened",
          "The file manager could not be launched.\n" + output.getFullPathName() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entry);
        asked.clear();
        dialogs.boxes.clear();
        c.open();
        auto* box = dialogs.waitForBox();
        ASSERT_NE (box, nullptr) << "nothing said that it was not opened";
        EXPECT_EQ (asked, juce::Array<juce::File> ({ c.expected }));
        EXPECT_EQ (box->icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_FALSE (box->isQuestion());
        EXPECT_EQ (box->title, c.title);
        EXPECT_EQ (box->message, c.message);
        dialogs.answerBox (true);
    }
}

// The desktop's own opener, replaced on the search path by a script that
// notes its argument and fails for what matches the shell pattern, as the
// desktop's opener does when no application is set up for a kind of file
// (or when there is no browser at all).
class ScopedFailingOpener
{
public:
    ScopedFailingOpener (const juce::File& folder, const juce::String& failingPattern)
        : bin (folder.getChildFile ("bin")), log (folder.getChildFile ("asked.txt"))
    {
        bin.createDirectory();
        const auto script = bin.getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.getFullPathName() + "'\n"
                                "case \"$1\" in " + failingPattern + ") exit 3 ;; esac\nexit 0\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        previousPath = std::getenv ("PATH");
        setenv ("PATH", (bin.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }

    ~ScopedFailingOpener() { setenv ("PATH", previousPath.toRawUTF8(), 1); }

    juce::StringArray askedFor() const { return juce::StringArray::fromLines (log.loadFileAsString().trimEnd()); }

private:
    juce::File bin, log;
    juce::String previousPath;
};

class DesktopOpenerTest : public ::testing::Test
{
protected:
    juce::StringArray askedFor() const { return opener.askedFor(); }

    brenlow::test::ScopedHome home;
    ScopedFailingOpener opener { home.home(), "*nohandler*" };
};

TEST_F (DesktopOpenerTest, AnOpenerThatEndsInAnErrorIsReportedAndEveryPathReachesItWhole)
{
    test::DialogRecorder dialogs;
    const auto page = home.home().getChildFile ("Report \"1M01\" $HOME 'a b'.html");
    page.replaceWithText ("<html></html>");
    const auto missing = home.home().getChildFile ("Mix nohandler.html");
    missing.replaceWithText ("<html></html>");
    const auto folder = home.home().getChildFile ("Delivery nohandler");
    folder.createDirectory();

    // Opened: the opener gets the whole path and nothing is reported.
    int pageFailures = 0;
    openWithDefaultApplication (page, [&pageFailures] { ++pageFailures; });
    ASSERT_TRUE (pumpUntil ([this] { return askedFor().size() == 1; }, 10000));
    EXPECT_EQ (askedFor()[0], page.getFullPathName());

    // Not opened: each way of opening hears of it.
    int fileFailures = 0, webFailures = 0;
    openWithDefaultApplication (missing, [&fileFailures] { ++fileFailures; });
    ASSERT_TRUE (pumpUntil ([&fileFailures] { return fileFailures == 1; }, 10000));
    openWebAddress (juce::URL ("https://example.org/manual/nohandler"), [&webFailures] { ++webFailures; });
    ASSERT_TRUE (pumpUntil ([&webFailures] { return webFailures == 1; }, 10000));

    openFolderContents (folder, nullptr);
    auto* box = dialogs.waitForBox (10000);
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->title, "The folder could not be opened");
    EXPECT_EQ (box->message, "The file manager could not be launched.\n" + folder.getFullPathName());

    const juce::StringArray all { page.getFullPathName(), missing.getFullPathName(),
                                  juce::String ("https://example.org/manual/nohandler"), folder.getFullPathName() };
    EXPECT_EQ (askedFor(), all);
    EXPECT_EQ (pageFailures, 0);
    EXPECT_EQ (fileFailures, 1);
    EXPECT_EQ (webFailures, 1);
}

// The maker's mark in the footer of the started application, on a desktop
// whose opener starts no browser for anything.
class CompanyMarkWithoutBrowserTest : public test::MainWindowFixture
{
protected:
    ScopedFailingOpener opener { home.home(), "*" };
};

TEST_F (CompanyMarkWithoutBrowserTest, AClickOnTheMarkThatStartsNoBrowserSaysSoWithTheAddress)
{
    openWindow();
    test::DialogRecorder dialogs;
    auto& mark = main().getCompanyMark();
    ASSERT_TRUE (mark.isShowing());

    test::clickAt (mark, mark.getLocalBounds().getCentre());

    auto* box = dialogs.waitForBox (10000);
    ASSERT_NE (box, nullptr) << "nothing said that the web site was not opened";
    EXPECT_EQ (opener.askedFor(), juce::StringArray { CompanyMark::makerWebSite });
    EXPECT_EQ (box->icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_FALSE (box->isQuestion());
    EXPECT_EQ (box->title, "The web site could not be opened");
    EXPECT_EQ (box->message, "The browser could not be launched.\n" + juce::String (CompanyMark::makerWebSite));
    dialogs.answerBox (true);
}

} // namespace
} // namespace brenlow::ui
