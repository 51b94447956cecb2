#include "core/report/HtmlReport.h"

#include "support/HeadlessChromium.h"
#include "ReportSamples.h"
#include "support/JucePrinters.h"

#include <gtest/gtest.h>

using namespace brenlow;

namespace
{
constexpr int arrowLeft = 37;
constexpr int arrowRight = 39;

// The report of a realistic delivery, opened in headless Chromium. Set
// CORVANE_REPORT_SAMPLE_DIR to a folder to keep the page and a screenshot of
// each cue there.
class HtmlReportInBrowser : public test::HeadlessBrowserTest
{
protected:
    HtmlReportInBrowser() : HeadlessBrowserTest ("the report", 1280, 900) {}

    juce::String pageUrl (const juce::File& file, const char* fragment = "") const
    {
        return juce::URL (file).toString (false) + fragment;
    }

    juce::String text (const juce::String& expression) { return evaluate (expression).toString(); }

    void press (const char* key, int code)
    {
        juce::String failure;
        EXPECT_TRUE (browser->pressKey (key, code, failure)) << failure;
    }

    // What the user sees of the tabs: which panel is shown, which button is
    // selected and focused, and the shown panel's headline.
    juce::String shownPanel() { return text ("Array.from(document.querySelectorAll('.panel.active')).map(p => p.id).join(',')"); }
    juce::String selectedTab() { return text ("Array.from(document.querySelectorAll('.tabs button[aria-selected=true]')).map(b => b.dataset.target).join(',')"); }
    juce::String focusedTab() { return text ("document.activeElement && document.activeElement.dataset.target || ''"); }
    juce::String shownHeadline() { return text ("document.querySelector('.panel.active .headline').textContent"); }
    juce::String fragment() { return text ("location.hash"); }

    void keepSample (const juce::String& name)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("CORVANE_REPORT_SAMPLE_DIR", {});
        if (folder.isEmpty())
            return;

        juce::String failure;
        EXPECT_TRUE (browser->screenshot (juce::File (folder).getChildFile (name + ".png"), failure)) << failure;
    }
};
} // namespace

TEST_F (HtmlReportInBrowser, CueTabsSwitchByKeyboardAndShowTheRightOutcome)
{
    const auto batch = test::realisticDelivery();
    const auto page = temp.child ("Corvane report.html");
    juce::String failure;
    ASSERT_TRUE (HtmlReport::write (batch, page, failure)) << failure;

    const auto sampleFolder = juce::SystemStats::getEnvironmentVariable ("CORVANE_REPORT_SAMPLE_DIR", {});
    if (sampleFolder.isNotEmpty())
    {
        ASSERT_TRUE (page.copyFileTo (juce::File (sampleFolder).getChildFile ("sample-report.html")));
    }

    ASSERT_TRUE (browser->load (pageUrl (page), failure)) << failure;

    // Every cue has its tab, with its name as the user wrote it.
    const juce::StringArray names { "Opening Titles", "Chase", "Love Theme", test::hostileCueName() };
    EXPECT_EQ (strings ("Array.from(document.querySelectorAll('.tabs button')).map(b => b.textContent)"), names);
    EXPECT_EQ (text ("Array.from(document.querySelectorAll('.tabs button.has-problem')).map(b => b.dataset.target).join(',')"), "cue1,cue2");
    EXPECT_EQ (text ("Array.from(document.querySelectorAll('.panel')).map(p => p.id).join(',')"), "cue0,cue1,cue2,cue3");
    EXPECT_EQ (text ("document.title"), "Corvane render report");
    EXPECT_EQ (text ("Array.from(document.querySelectorAll('.card')).map(c => c.textContent).join('|')"),
               "4cues|15files written|2need attention|12.5 selapsed|-0.60 dBshared gain");
    EXPECT_EQ (text ("document.querySelector('.card.bad .l').textContent"), "need attention");

    // Only the first cue is shown at first; the address names no cue until
    // the user switches, so the browser has no panel to scroll to.
    EXPECT_EQ (shownPanel(), "cue0");
    EXPECT_EQ (selectedTab(), "cue0");
    EXPECT_EQ (fragment(), "");
    EXPECT_EQ (shownHeadline(), juce::String::fromUTF8 ("Opening Titles \xe2\x80\x94 delivered"));
    EXPECT_EQ (text ("document.querySelector('.panel.active .headline').className"), "headline good");
    EXPECT_EQ (text ("document.querySelectorAll('.panel.active svg.wave').length"), "8");
    EXPECT_EQ (text ("getComputedStyle(document.getElementById('cue1')).display"), "none");
    keepSample ("sample-report-opening");

    // Right arrow walks the tabs in order, focusing each, and wraps round.
    struct Step { const char* key; int code; const char* panel; const char* headline; const char* headlineClass; };
    const Step steps[] {
        { "ArrowRight", arrowRight, "cue1", "Chase \xe2\x80\x94 failed", "headline bad" },
        { "ArrowRight", arrowRight, "cue2", "Love Theme \xe2\x80\x94 completed with problems", "headline bad" },
        { "ArrowRight", arrowRight, "cue3", "Tom & Jerry's \"<Finale>\" \xe2\x80\x94 delivered", "headline good" },
        { "ArrowRight", arrowRight, "cue0", "Opening Titles \xe2\x80\x94 delivered", "headline good" },
        { "ArrowLeft", arrowLeft, "cue3", "Tom & Jerry's \"<Finale>\" \xe2\x80\x94 delivered", "headline good" },
        { "ArrowLeft", arrowLeft, "cue2", "Love Theme \xe2\x80\x94 completed with problems", "headline bad" },
        { "ArrowLeft", arrowLeft, "cue1", "Chase \xe2\x80\x94 failed", "headline bad" },
    };

    for (const auto& step : steps)
    {
        press (step.key, step.code);
        EXPECT_EQ (shownPanel(), step.panel) << step.key << " to " << step.panel;
        EXPECT_EQ (selectedTab(), step.panel) << step.key << " to " << step.panel;
        EXPECT_EQ (focusedTab(), step.panel) << step.key << " to " << step.panel;
        EXPECT_EQ (fragment(), juce::String ("#") + step.panel);
        EXPECT_EQ (shownHeadline(), juce::String::fromUTF8 (step.headline));
        EXPECT_EQ (text ("document.querySelector('.panel.active .headline').className"), step.headlineClass);
    }

    // The failed cue shows its broken stem, its errors and the skipped check.
    EXPECT_EQ (text ("document.querySelector('#cue1 tr.bad td:last-child').textContent"),
               "'vln2_hi.wav' could not be read: the file is truncated.; 'vla.wav' has 3 channels; only the first 2 are used.");
    EXPECT_EQ (text ("document.querySelector('#cue1 ul.bad li').textContent"), "'2M03_Chase_Strings.wav' could not be written: the disk is full.");
    EXPECT_EQ (text ("document.querySelector('#cue1 p.muted:not(.path)').textContent"), "Source folder: Score/2M03 Chase");
    keepSample ("sample-report-chase");

    // A click on a tab shows its cue too.
    evaluate ("document.querySelector('.tabs button[data-target=cue3]').click()");
    EXPECT_EQ (shownPanel(), "cue3");
    EXPECT_EQ (text ("document.querySelector('#cue3 .file-name').textContent"), "4M01_<i>Keys<i> & \"Pads\".wav");
    EXPECT_EQ (text ("document.querySelectorAll('#cue3 .file-name i').length"), "0");

    EXPECT_EQ (browser->pageErrors(), juce::StringArray()) << "the page reported errors";
}

TEST_F (HtmlReportInBrowser, AddressFragmentChoosesTheCueAndAnEmptyRunStaysQuiet)
{
    const auto page = temp.child ("report.html");
    juce::String failure;
    ASSERT_TRUE (HtmlReport::write (test::realisticDelivery(), page, failure)) << failure;

    struct Case { const char* fragment; const char* shown; };
    const Case cases[] { { "#cue2", "cue2" }, { "#cue9", "cue0" }, { "#nothing", "cue0" }, { "#%E0%A4%A", "cue0" }, { "", "cue0" } };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (browser->load ("about:blank", failure)) << failure;
        ASSERT_TRUE (browser->load (pageUrl (page, c.fragment), failure)) << failure;
        EXPECT_EQ (shownPanel(), c.shown) << c.fragment;
        EXPECT_EQ (selectedTab(), c.shown) << c.fragment;
    }

    // A run without cues: no tab, no panel, keys do nothing, nothing breaks.
    const auto empty = temp.child ("empty.html");
    ASSERT_TRUE (HtmlReport::write ({}, empty, failure)) << failure;
    ASSERT_TRUE (browser->load (pageUrl (empty), failure)) << failure;
    EXPECT_EQ (text ("document.querySelectorAll('.tabs button, .panel').length"), "0");
    press ("ArrowRight", arrowRight);
    EXPECT_EQ (text ("document.querySelector('.card .l').textContent"), "cues");

    EXPECT_EQ (browser->pageErrors(), juce::StringArray()) << "the page reported errors";
}

// The saved page opens at its top, showing its title, summary and tabs, with
// or without a cue named in the address, and stays there while the tabs are
// switched.
TEST_F (HtmlReportInBrowser, OpensAtItsTopAndSwitchingTabsKeepsItThere)
{
    const auto page = temp.child ("Corvane report.html");
    juce::String failure;
    ASSERT_TRUE (HtmlReport::write (test::realisticDelivery(), page, failure)) << failure;

    const auto scrolled = [this] { return text ("String(Math.round(window.scrollY))"); };
    const auto titleOnScreen = [this] {
        return text ("String(document.querySelector('header h1').getBoundingClientRect().top >= 0)");
    };

    struct Case { const char* fragment; const char* shown; };
    const Case cases[] { { "", "cue0" }, { "#cue2", "cue2" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fragment);
        ASSERT_TRUE (browser->load ("about:blank", failure)) << failure;
        ASSERT_TRUE (browser->load (pageUrl (page, c.fragment), failure)) << failure;
        // The page is taller than the window, so a jump would show.
        ASSERT_GT (evaluate ("document.documentElement.scrollHeight - window.innerHeight").toString().getIntValue(), 200);
        EXPECT_EQ (shownPanel(), c.shown);
        EXPECT_EQ (scrolled(), "0");
        EXPECT_EQ (titleOnScreen(), "true");
        if (*c.fragment == 0)
            keepSample ("sample-report-as-opened");
    }

    // Switching by key and by click shows the cue and leaves the view alone.
    press ("ArrowRight", arrowRight);
    EXPECT_EQ (shownPanel(), "cue3");
    EXPECT_EQ (fragment(), "#cue3");
    EXPECT_EQ (scrolled(), "0");
    evaluate ("document.querySelector('.tabs button[data-target=cue1]').click()");
    EXPECT_EQ (shownPanel(), "cue1");
    EXPECT_EQ (fragment(), "#cue1");
    EXPECT_EQ (scrolled(), "0");

    EXPECT_EQ (browser->pageErrors(), juce::StringArray()) << "the page reported errors";
}
