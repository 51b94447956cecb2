#include "ManualTestSupport.h"

#include "support/HeadlessChromium.h"
#include "support/JucePrinters.h"

#include <iostream>

namespace brenlow::ui::test
{
namespace
{
// The manual as a reader's browser shows it: headless Chromium loads the
// page from the repository; a screenshot of the whole page is left in the
// build's screenshot folder for a person to look at.
class ManualInBrowser : public brenlow::test::HeadlessBrowserTest
{
protected:
    ManualInBrowser() : HeadlessBrowserTest ("the manual", 1100, 900) {}
};

TEST_F (ManualInBrowser, EveryImageLoadsEveryInPageLinkLandsAndNothingComplains)
{
    const auto manual = repositoryManual();
    ASSERT_TRUE (manual.existsAsFile()) << manual.getFullPathName();

    juce::String failure;
    ASSERT_TRUE (browser->load (juce::URL (manual).toString (false), failure)) << failure;

    // The five steps are there, each with its screenshot, and every image
    // the page shows has loaded (a missing file has no natural width).
    const auto images = strings ("Array.from(document.images).map(i => i.getAttribute('src'))");
    for (const auto* file : { "step-1-import.png", "step-2-preset.png", "step-3-review.png", "step-4-export.png",
                              "step-5-report.png" })
        EXPECT_TRUE (images.contains (file)) << file << " is not shown";

    EXPECT_EQ (strings ("Array.from(document.images).filter(i => !i.complete || i.naturalWidth === 0)"
                        ".map(i => i.getAttribute('src'))"),
               juce::StringArray())
        << "images that did not load";

    for (const auto& image : images)
    {
        const auto file = manual.getParentDirectory().getChildFile (image);
        EXPECT_TRUE (file.existsAsFile()) << image;
        EXPECT_LT (file.getSize(), 300 * 1024) << image << " is too large for the repository";
    }

    // Every link within the page leads to an element that exists.
    const auto inPage = strings ("Array.from(document.querySelectorAll('a[href^=\"#\"]')).map(a => a.getAttribute('href'))");
    EXPECT_GT (inPage.size(), 10) << "the contents list links the sections";
    EXPECT_EQ (strings ("Array.from(document.querySelectorAll('a[href^=\"#\"]')).map(a => a.getAttribute('href'))"
                        ".filter(h => h.length < 2 || !document.getElementById(decodeURIComponent(h.slice(1))))"),
               juce::StringArray())
        << "in-page links that lead nowhere";

    // Every id is used once, so a link cannot land on the wrong one.
    EXPECT_EQ (strings ("(() => { const ids = Array.from(document.querySelectorAll('[id]')).map(e => e.id);"
                        " return ids.filter((id, i) => ids.indexOf(id) !== i); })()"),
               juce::StringArray())
        << "ids used twice";

    // Self-contained: no script, no style sheet or image from elsewhere,
    // no link that leaves the page for the network.
    EXPECT_EQ (evaluate ("document.scripts.length").toString(), "0");
    EXPECT_EQ (strings ("Array.from(document.querySelectorAll('[src], link[href]'))"
                        ".map(e => e.getAttribute('src') || e.getAttribute('href'))"
                        ".filter(u => /^[a-z]+:|^\\/\\//i.test(u))"),
               juce::StringArray())
        << "resources from outside the manual's folder";

    // Following a link scrolls its section into view.
    evaluate ("document.querySelector('a[href=\"#keywords\"]').click()");
    EXPECT_EQ (evaluate ("location.hash").toString(), "#keywords");
    EXPECT_TRUE ((bool) evaluate ("Math.abs(document.getElementById('keywords').getBoundingClientRect().top) < 40"))
        << "the section is not scrolled into view";
    evaluate ("window.scrollTo(0, 0)");

    const auto shot = screenshotFolder().getChildFile ("manual-in-browser.png");
    ASSERT_TRUE (shot.getParentDirectory().createDirectory());
    ASSERT_TRUE (browser->screenshot (shot, failure)) << failure;
    std::cout << "[ SHOT     ] " << shot.getFullPathName() << std::endl;

    EXPECT_EQ (browser->pageErrors(), juce::StringArray()) << "the page reported errors";
}

} // namespace
} // namespace brenlow::ui::test
