/*
 * Builds a component laid out like the main window's frame and writes a picture of it under the
 * default palette and under the brighter one. For each palette the test applies it, builds the
 * preview, snapshots it, writes the image to a file and reads the file back to check its size and
 * one background pixel. AppLookAndFeel is made the default so the widgets draw as they do in the
 * application, and it is cleared again before the local look-and-feel goes out of scope.
 */
#include "LookTestSupport.h"

#include "ui/AppLookAndFeel.h"
#include "ui/ThemeSettings.h"
#include "ui/widgets/FooterSummary.h"
#include "ui/widgets/HeaderMarks.h"
#include "ui/widgets/StepBar.h"
#include "ui/widgets/TransportButton.h"

namespace brenlow::ui
{
namespace
{
// The window's frame as the main window lays it out: header with banner,
// step bar, a strip of page, footer with summary and maker's mark. Writes a
// picture of it for a person to look at.
class HeaderFooterPreview : public juce::Component
{
public:
    HeaderFooterPreview()
    {
        steps.setCurrentPage (Page::presetAndStems);
        steps.setStepEnabled (Page::report, false);
        // A move to (-1, -1) falls outside every tab, so no tab shows as hovered in the picture.
        steps.mouseMove (test::mouseAt (steps, { -1, -1 }));
        footer.onDestinationClick = [] {};
        footer.setGroups ({ { FooterSummary::tracks, "24 tracks in 2 cues   9 stems   3 unassigned" },
                            { FooterSummary::levels, "48.0 kHz   target -3.0 dB true peak" },
                            { FooterSummary::destination, "Delivery 2026-12" } });
        play.setPlaying (true);
        for (auto* c : std::initializer_list<juce::Component*> { &banner, &steps, &footer, &mark, &play, &stop, &zoomIn, &zoomOut, &whole })
            addAndMakeVisible (c);
        setSize (1360, 260);
    }

    void resized() override
    {
        auto area = getLocalBounds();
        auto header = area.removeFromTop (44).reduced (12, 0);
        // The banner takes three quarters of the header height less 18: (44 - 18) * 3 / 4 = 19
        // with integer division.
        const auto bannerHeight = (44 - 18) * 3 / 4;
        // The preferred width for that height, capped at half the header, then centred vertically
        // in the header's left strip.
        const auto bannerWidth = juce::jmin (banner.preferredWidthFor (bannerHeight), header.getWidth() / 2);
        banner.setBounds (header.removeFromLeft (bannerWidth).withSizeKeepingCentre (bannerWidth, bannerHeight));
        steps.setBounds (area.removeFromTop (60));

        auto footerArea = area.removeFromBottom (44).reduced (12, 0);
        // The mark is capped at a quarter of the footer's width, sits 6 pixels below the footer's
        // top, and is kept 12 pixels away from the summary.
        const auto markWidth = juce::jmin (mark.preferredWidthFor (32), footerArea.getWidth() / 4);
        mark.setBounds (footerArea.removeFromRight (markWidth).withTrimmedTop (6).withHeight (32));
        footerArea.removeFromRight (12);
        footer.setBounds (footerArea);

        // The page strip is 260 - 44 - 60 - 44 = 112 pixels high; the inset leaves 52, and the
        // buttons sit 30 high at its top.
        auto page = area.reduced (24, 30);
        play.setBounds (page.removeFromLeft (140).withHeight (30));
        page.removeFromLeft (8);
        stop.setBounds (page.removeFromLeft (30).withHeight (30));
        page.removeFromLeft (24);
        for (auto* button : { &zoomIn, &zoomOut, &whole })
        {
            button->setBounds (page.removeFromLeft (30).withHeight (30));
            page.removeFromLeft (6);
        }
    }

    void paint (juce::Graphics& g) override
    {
        const auto& p = detail::activePalette;
        g.fillAll (p.windowBackground);
        g.setColour (p.panelBackground);
        // The footer band gets the panel colour, with a one-pixel outline along its top edge.
        g.fillRect (getLocalBounds().removeFromBottom (44));
        g.setColour (p.subtleOutline);
        g.fillRect (0, getHeight() - 44, getWidth(), 1);
    }

    TitleBanner banner;
    StepBar steps;
    FooterSummary footer;
    CompanyMark mark;
    TransportButton play { "Audition mix" };
    TransportButton stop;
    MagnifierButton zoomIn { "zoom in", MagnifierButton::zoomIn };
    MagnifierButton zoomOut { "zoom out", MagnifierButton::zoomOut };
    MagnifierButton whole { "whole file", MagnifierButton::whole };
};

TEST (Screenshot, HeaderStepBarAndFooterInBothPalettes)
{
    test::ScopedDefaultPalette restore;
    AppLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    std::vector<juce::Image> pictures;
    for (const auto& [name, palette] : { std::make_pair ("look-default.png", defaultPalette()),
                                         std::make_pair ("look-brighter.png", brighterPalette()) })
    {
        applyPalette (palette);
        HeaderFooterPreview preview;
        const auto image = test::snapshot (preview);
        juce::File file;
        juce::String error;
        // writeScreenshot returns the written file and any error message through its reference
        // arguments.
        ASSERT_TRUE (test::writeScreenshot (image, name, file, error)) << error;

        const auto reread = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (reread.isValid());
        EXPECT_EQ (reread.getBounds(), juce::Rectangle<int> (1360, 260));
        // (1350, 150) lies in the page strip to the right of every button and above the footer,
        // which starts at y 216, so only the window background is painted there.
        EXPECT_EQ (reread.getPixelAt (1350, 150), palette.windowBackground);
        pictures.push_back (reread);
    }
    // The two palettes differ in windowBackground, so this pixel tells the two pictures apart.
    EXPECT_NE (pictures[0].getPixelAt (1350, 150), pictures[1].getPixelAt (1350, 150));
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

} // namespace
} // namespace brenlow::ui
