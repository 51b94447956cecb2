/*
 * Checks the header's title banner and maker mark: the width each asks for at a given height, the
 * fall-back to plain text when no picture is found, and which side of their bounds they paint.
 * Pictures come either from a FakeArtwork or from the normal lookup. Snapshots are searched for
 * opaque pixels with hasInk.
 */
#include "LookTestSupport.h"

#include "ui/AppLookAndFeel.h"
#include "ui/widgets/HeaderMarks.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
// Walks the area row by row and stops at the first pixel whose alpha exceeds 100. An empty area
// gives false, and the area must lie inside the image.
bool hasInk (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 100)
                return true;
    return false;
}

TEST (HeaderMarks, LogosAreSizedByTheirPicturesAndNeverEnlarged)
{
    test::FakeArtwork fake;
    fake.add ("corvane_logo.png", juce::Image (juce::Image::RGB, 300, 60, true)); // black: keyed, nothing to trim
    juce::Image mark (juce::Image::ARGB, 80, 80, false);
    mark.clear (mark.getBounds(), juce::Colours::white);
    fake.add ("orvelle_logo.png", mark);

    TitleBanner banner;
    // The 300x60 picture at height 30 scales to 150. At height 200 it would reach 1000, but it
    // stops at its own 300, just as the 80-pixel mark stops at 80.
    EXPECT_EQ (banner.preferredWidthFor (30), 150);
    EXPECT_EQ (banner.preferredWidthFor (200), 300);
    CompanyMark company;
    EXPECT_EQ (company.preferredWidthFor (20), 20);
    EXPECT_EQ (company.preferredWidthFor (100), 80);
}

TEST (HeaderMarks, WithoutLogosTheNamesAreShownAsText)
{
    test::ScopedDefaultPalette restore;
    // A fake with no files answers every lookup with null, so both widgets fall back to showing
    // their names as text.
    test::FakeArtwork nothing;

    TitleBanner banner;
    CompanyMark company;
    // The expected width is the font's fractional string width, rounded up.
    EXPECT_EQ (banner.preferredWidthFor (40),
               (int) std::ceil (AppLookAndFeel::titleFont().getStringWidthFloat ("Corvane")));
    EXPECT_EQ (company.preferredWidthFor (40),
               (int) std::ceil (AppLookAndFeel::smallFont().getStringWidthFloat ("Orvelle")));

    // The banner's name sits at the left, the maker's at the right.
    banner.setSize (300, 40);
    auto image = test::snapshot (banner);
    EXPECT_TRUE (hasInk (image, { 0, 0, 60, 40 }));
    EXPECT_FALSE (hasInk (image, { 200, 0, 100, 40 }));

    company.setSize (300, 40);
    image = test::snapshot (company);
    EXPECT_FALSE (hasInk (image, { 0, 0, 200, 40 }));
    EXPECT_TRUE (hasInk (image, { 250, 0, 50, 40 }));
}

TEST (HeaderMarks, CompanyMarkNamesTheMakersSite)
{
    CompanyMark company;
    EXPECT_EQ (company.getTooltip(), "Orvelle - https://www.orvelle.example/");
    EXPECT_EQ (company.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (HeaderMarks, EmbeddedLogosAreDrawn)
{
    TitleBanner banner;
    banner.setSize (400, 40);
    const auto width = banner.preferredWidthFor (40);
    EXPECT_GT (width, 60);
    EXPECT_LT (width, 400);

    const auto image = test::snapshot (banner);
    EXPECT_TRUE (hasInk (image, { 0, 0, width, 40 }));
    EXPECT_FALSE (hasInk (image, { width + 2, 0, 400 - width - 2, 40 }));
}

} // namespace
} // namespace brenlow::ui
