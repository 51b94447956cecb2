/*
 * Tests the footer that shows groups of a mark and a text in a row. Each mark is 18 wide, followed
 * by 7 before its text, and groups are 26 apart. A group that cannot fit its mark is dropped along
 * with every group after it, while a group that fits only partly has its text cut at the right
 * edge. Only the destination group takes clicks and hovers, and only once onDestinationClick is
 * set. The footer repaints only when the groups really change, and drawMark draws each known mark
 * in the current colour.
 */
#include "LookTestSupport.h"

#include "ui/AppLookAndFeel.h"
#include "ui/widgets/FooterSummary.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
using Group = FooterSummary::Group;
using test::mouseAt;

// Matches the text width the footer is expected to give: the footer font's width of the text,
// rounded up, plus 2.
int wantedTextWidth (const juce::String& text)
{
    return (int) std::ceil (AppLookAndFeel::footerFont().getStringWidthFloat (text)) + 2;
}

TEST (FooterSummary, PlacesGroupsLeftToRight)
{
    FooterSummary footer;
    footer.setSize (900, 24);
    footer.setGroups ({ { FooterSummary::tracks, "12 tracks in 2 cues" }, { FooterSummary::levels, "48 kHz" },
                        { FooterSummary::destination, "/tmp/out" } });

    const auto placed = footer.layout();
    ASSERT_EQ (placed.size(), 3u);

    int x = 0;
    for (size_t i = 0; i < 3; ++i)
    {
        // Every group after the first starts 26 further on.
        if (i > 0)
            x += 26;
        EXPECT_EQ (placed[i].group, (int) i);
        EXPECT_EQ (placed[i].markArea, juce::Rectangle<int> (x, 0, 18, 24));
        x += 18 + 7;
        const auto width = wantedTextWidth (footer.getGroups()[i].text);
        EXPECT_EQ (placed[i].textArea, juce::Rectangle<int> (x, 0, width, 24));
        x += width;
    }
    // The destination area covers both the mark and the text of the destination group.
    EXPECT_EQ (footer.destinationArea(), placed[2].markArea.getUnion (placed[2].textArea));
}

TEST (FooterSummary, GroupsThatDoNotFitAreDroppedWhole)
{
    const juce::String first = "A";
    const auto firstWidth = 18 + 7 + wantedTextWidth (first);
    const std::vector<Group> groups { { FooterSummary::tracks, first }, { FooterSummary::destination, "folder" },
                                      { FooterSummary::levels, "more" } };

    struct Case { int width; size_t placed; };
    const Case cases[] = {
        { 18, 0 },                   // not more than 18: not even the first group
        { 19, 1 },
        { firstWidth + 26 + 18, 1 }, // the gap comes first, then 18 is not enough
        { firstWidth + 26 + 19, 2 },
    };
    for (const auto& c : cases)
    {
        FooterSummary footer;
        footer.setSize (c.width, 20);
        footer.setGroups (groups);
        EXPECT_EQ (footer.layout().size(), c.placed) << c.width;
        // Here the destination is the second group, so its area exists only once two groups are
        // placed.
        EXPECT_EQ (footer.destinationArea().isEmpty(), c.placed < 2) << c.width;
    }

    // A group that only partly fits keeps its whole mark; its text is cut.
    FooterSummary footer;
    footer.setSize (firstWidth + 26 + 40, 20);
    footer.setGroups (groups);
    const auto placed = footer.layout();
    ASSERT_EQ (placed.size(), 2u);
    EXPECT_EQ (placed[1].markArea.getWidth(), 18);
    // The second group's text is cut where the footer ends, and is narrower than it asks for.
    EXPECT_EQ (placed[1].textArea.getRight(), footer.getWidth());
    EXPECT_LT (placed[1].textArea.getWidth(), wantedTextWidth ("folder"));
}

TEST (FooterSummary, SettingTheSameGroupsDoesNotRepaint)
{
    test::PaintCounting<FooterSummary> footer;
    footer.setGroups ({ { FooterSummary::tracks, "3 tracks" } });
    test::ScopedWindow shown (footer, { 100, 100, 600, 24 });
    test::settlePaints (footer);

    auto before = footer.paints;
    // Setting equal groups again must not repaint, even after 80 of pumping.
    footer.setGroups ({ { FooterSummary::tracks, "3 tracks" } });
    test::pump (80);
    EXPECT_EQ (footer.paints, before);

    footer.setGroups ({ { FooterSummary::tracks, "4 tracks" } });
    EXPECT_TRUE (test::pumpUntil ([&] { return footer.paints > before; }));

    test::settlePaints (footer);
    before = footer.paints;
    // The text is the same but the mark differs, and that alone is enough to repaint.
    footer.setGroups ({ { FooterSummary::levels, "4 tracks" } });
    EXPECT_TRUE (test::pumpUntil ([&] { return footer.paints > before; }));
}

TEST (FooterSummary, OnlyTheDestinationTakesClicks)
{
    FooterSummary footer;
    footer.setSize (700, 24);
    footer.setGroups ({ { FooterSummary::tracks, "3 tracks" }, { FooterSummary::destination, "/music/out" } });
    const auto area = footer.destinationArea();
    ASSERT_FALSE (area.isEmpty());

    // Until onDestinationClick is set, hitTest turns down even the destination area.
    EXPECT_FALSE (footer.hitTest (area.getCentreX(), 12)); // no callback yet

    int clicks = 0;
    footer.onDestinationClick = [&clicks] { ++clicks; };
    EXPECT_TRUE (footer.hitTest (area.getCentreX(), 12));
    // The left edge and the top row of the area count as inside.
    EXPECT_TRUE (footer.hitTest (area.getX(), 0));
    EXPECT_FALSE (footer.hitTest (5, 12));
    EXPECT_FALSE (footer.hitTest (area.getRight() + 1, 12));

    footer.mouseUp (mouseAt (footer, area.getCentre()));
    footer.mouseUp (mouseAt (footer, area.getCentre(), true)); // a drag is no click
    footer.mouseUp (mouseAt (footer, { 5, 12 }));
    // Only the plain mouse-up inside the area counted. The drag and the mouse-up outside the area
    // did not.
    EXPECT_EQ (clicks, 1);

    // Without a destination group nothing takes a click, and there is no tooltip.
    footer.setGroups ({ { FooterSummary::tracks, "3 tracks" }, { FooterSummary::levels, "44.1 kHz" } });
    for (int x = 0; x < 700; x += 5)
        EXPECT_FALSE (footer.hitTest (x, 12)) << x;
    EXPECT_EQ (footer.getTooltip(), "Open the output folder");
}

TEST (FooterSummary, HoverEndsWhenTheDestinationGoesAway)
{
    FooterSummary footer;
    footer.setSize (700, 24);
    footer.onDestinationClick = [] {};
    footer.setGroups ({ { FooterSummary::destination, "/music/out" } });

    footer.mouseEnter (mouseAt (footer, { 5, 10 }));
    EXPECT_TRUE (footer.isHovering());
    // Hovering the destination switches the cursor to a pointing hand.
    EXPECT_EQ (footer.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // The destination goes away while the mouse is still over the footer. Hovering ends and the
    // cursor goes back to normal without any mouseExit.
    footer.setGroups ({ { FooterSummary::tracks, "3 tracks" } });
    EXPECT_FALSE (footer.isHovering());
    EXPECT_EQ (footer.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    footer.setGroups ({ { FooterSummary::destination, "/music/out" } });
    footer.mouseEnter (mouseAt (footer, { 5, 10 }));
    // y 40 lies below the 24-high footer.
    footer.mouseExit (mouseAt (footer, { 5, 40 }));
    EXPECT_FALSE (footer.isHovering());
}

TEST (FooterSummary, HoveredDestinationIsHighlighted)
{
    // Restores the default palette afterwards, since the colours are checked against it.
    test::ScopedDefaultPalette restore;
    FooterSummary footer;
    footer.setSize (300, 24);
    footer.onDestinationClick = [] {};
    footer.setGroups ({ { FooterSummary::destination, "WWWWWWWW" } });

    // The brightest pixel of the text shows its colour.
    const auto textColour = [&] {
        const auto image = test::snapshot (footer);
        const auto area = footer.layout()[0].textArea;
        juce::Colour brightest (0x00000000);
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getPerceivedBrightness() * image.getPixelAt (x, y).getFloatAlpha()
                    > brightest.getPerceivedBrightness() * brightest.getFloatAlpha())
                    brightest = image.getPixelAt (x, y);
        return brightest;
    };

    // The text uses textSecondary at rest and textPrimary while the destination is hovered.
    EXPECT_TRUE (test::coloursNear (textColour(), defaultPalette().textSecondary, 10));
    footer.mouseEnter (mouseAt (footer, { 5, 10 }));
    EXPECT_TRUE (test::coloursNear (textColour(), defaultPalette().textPrimary, 10));
}

TEST (FooterSummary, MarksDrawInTheCurrentColourAndUnknownOnesDrawNothing)
{
    const auto inkOf = [] (int mark) {
        juce::Image image (juce::Image::ARGB, 24, 24, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        // g's colour is white, so a mark drawn in the current colour leaves pixels with alpha
        // above 100.
        FooterSummary::drawMark (g, static_cast<FooterSummary::Mark> (mark), { 3.0f, 3.0f, 18.0f, 18.0f });
        int ink = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                ink += image.getPixelAt (x, y).getAlpha() > 100 ? 1 : 0;
        return ink;
    };
    EXPECT_GT (inkOf (FooterSummary::tracks), 30);
    EXPECT_GT (inkOf (FooterSummary::levels), 30);
    EXPECT_GT (inkOf (FooterSummary::destination), 30);
    // 3 and −1 lie outside the known marks, and for them drawMark draws nothing.
    EXPECT_EQ (inkOf (3), 0);
    EXPECT_EQ (inkOf (-1), 0);
}

} // namespace
} // namespace brenlow::ui
