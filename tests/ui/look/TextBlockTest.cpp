/*
 * Tests of TextBlock, a widget that draws lines of text. A new block takes its font, colour and
 * spacing when it is built, and a later palette change does not alter them. Its preferred height
 * comes from its line count, its font height and its line spacing. Drawing is checked by looking
 * for rows of a snapshot that carry ink. When asked, the block shortens long lines in the middle,
 * and only then does it take pointer clicks for itself.
 */
#include "LookTestSupport.h"

#include "ui/AppLookAndFeel.h"
#include "ui/widgets/TextBlock.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
TEST (TextBlock, StartsWithTheListFontAndThePrimaryText)
{
    test::ScopedDefaultPalette restore;
    TextBlock block;
    EXPECT_TRUE (block.text.isEmpty());
    EXPECT_FLOAT_EQ (block.font.getHeight(), AppLookAndFeel::monoListFont().getHeight());
    EXPECT_EQ (block.colour, defaultPalette().textPrimary);
    EXPECT_FLOAT_EQ (block.lineSpacing, 1.0f);

    bool interceptsSelf = true, interceptsChildren = true;
    block.getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
    EXPECT_FALSE (interceptsSelf);
    EXPECT_FALSE (interceptsChildren);

    // Its colour is taken once; a later palette change leaves it alone.
    auto palette = defaultPalette();
    palette.textPrimary = juce::Colours::red;
    applyPalette (palette);
    EXPECT_EQ (block.colour, defaultPalette().textPrimary);
}

TEST (TextBlock, PreferredHeightCountsLinesAndSpacing)
{
    TextBlock block;
    block.font = juce::Font (12.0f);

    block.text = "one\ntwo\nthree";
    // The argument acts as a lower bound on the line count: three lines asked for as five give 5 ×
    // 12, plus 2.
    EXPECT_EQ (block.getPreferredHeight (5), 5 * 12 + 2);
    // Asking for fewer rows than the text has still gives all three lines: 3 × 12 + 2 = 38.
    EXPECT_EQ (block.getPreferredHeight (2), 3 * 12 + 2);

    block.text = "one\n\nthree\n";
    // A trailing newline also counts as a line, so "one", "", "three" and "" give four lines.
    EXPECT_EQ (block.getPreferredHeight (0), 4 * 12 + 2); // empty lines count

    block.text = "one\ntwo";
    block.lineSpacing = 1.3f;
    // Each line is 12 × 1.3 = 15.6 pixels, taken as 16, so two lines give 32 + 2 = 34.
    EXPECT_EQ (block.getPreferredHeight (1), 2 * 16 + 2); // 15.6 rounded up
}

TEST (TextBlock, DrawsLinesAndNothingWithoutText)
{
    TextBlock block;
    block.colour = juce::Colours::white;
    block.setSize (200, 60);

    // For each of the 60 rows, whether any pixel in it has non-zero alpha.
    const auto inkRows = [&] {
        const auto image = test::snapshot (block);
        std::vector<bool> rows;
        for (int y = 0; y < 60; ++y)
        {
            bool ink = false;
            for (int x = 0; x < 200 && ! ink; ++x)
                ink = image.getPixelAt (x, y).getAlpha() > 0;
            rows.push_back (ink);
        }
        return rows;
    };

    // With empty text the block draws nothing at all.
    for (auto ink : inkRows())
        EXPECT_FALSE (ink);

    block.text = "MMMM\n\nMMMM";
    const auto rows = inkRows();
    const auto anyIn = [&rows] (int from, int to) {
        for (int y = from; y < to; ++y)
            if (rows[(size_t) y])
                return true;
        return false;
    };
    EXPECT_TRUE (anyIn (0, 12));
    EXPECT_FALSE (anyIn (12, 24));
    EXPECT_TRUE (anyIn (24, 36));
    EXPECT_FALSE (anyIn (36, 60));
}

// A long line keeps its start and end once the block is asked to shorten
// in the middle; other users of the block go on drawing lines as they were.
TEST (TextBlock, ShortensLongLinesInTheMiddleOnlyWhenAskedTo)
{
    const juce::String longLine ("Seaside_WLK3_6m30 Ebb Tide and the Long Night Shift Over the Harbour Alternate_03_Strings.wav");
    const juce::String shortLine ("Seaside_01_Strings.wav");
    TextBlock block;
    block.setSize (300, 60);
    block.text = longLine + "\n" + shortLine;
    const auto whole = juce::StringArray::fromLines (block.text);

    // True only when the block takes clicks itself but passes none to its children.
    const auto takesPointer = [&block]
    {
        bool self = false, children = true;
        block.getInterceptsMouseClicks (self, children);
        return self && ! children;
    };

    // By default the display lines are the text's own lines, unchanged.
    EXPECT_EQ (block.getDisplayLines(), whole);
    EXPECT_FALSE (takesPointer());

    block.setShortensInTheMiddle (true);
    EXPECT_TRUE (block.shortensInTheMiddle());
    EXPECT_TRUE (takesPointer()) << "the tooltip window would not find it";
    auto shown = block.getDisplayLines();
    ASSERT_EQ (shown.size(), 2);
    // The shortened first line must fit the 300-pixel width and keep its distinctive start and
    // end.
    EXPECT_LE (block.font.getStringWidthFloat (shown[0]), 300.0f) << shown[0];
    EXPECT_TRUE (shown[0].startsWith ("Seaside_WLK3")) << shown[0];
    EXPECT_TRUE (shown[0].endsWith ("_03_Strings.wav")) << shown[0];
    // A line that already fits is left as it is.
    EXPECT_EQ (shown[1], shortLine);

    // Wide enough, nothing is shortened.
    block.setSize ((int) std::ceil (block.font.getStringWidthFloat (longLine)), 60);
    EXPECT_EQ (block.getDisplayLines(), whole);

    block.setSize (300, 60);
    // Switching shortening off brings back the whole lines and stops the block taking clicks.
    block.setShortensInTheMiddle (false);
    EXPECT_EQ (block.getDisplayLines(), whole);
    EXPECT_FALSE (takesPointer());

    block.text = {};
    block.setShortensInTheMiddle (true);
    // Empty text yields no display lines even when shortening is on.
    EXPECT_TRUE (block.getDisplayLines().isEmpty());
}

// What is drawn is the shortened line, not the whole line cut at its end.
TEST (TextBlock, DrawsTheLinesShortenedInTheMiddle)
{
    TextBlock block;
    block.colour = juce::Colours::white;
    block.setShortensInTheMiddle (true);
    block.setSize (260, 16);
    block.text = "Seaside_WLK3_6m30 Ebb Tide and the Long Night Shift Over the Harbour Alternate_02_Brass.wav";

    const auto shown = block.getDisplayLines();
    ASSERT_EQ (shown.size(), 1);
    ASSERT_NE (shown[0], block.text);

    // The expected image draws the shortened line in the same colour and font, left-aligned and
    // vertically centred in a box one font height tall (rounded up) at the top. Zero differing
    // pixels means the block draws its display lines in just this way.
    juce::Image expected (juce::Image::ARGB, 260, 16, true);
    {
        juce::Graphics g (expected);
        g.setColour (block.colour);
        g.setFont (block.font);
        g.drawText (shown[0], 0, 0, 260, (int) std::ceil (block.font.getHeight()), juce::Justification::centredLeft, false);
    }

    const auto drawn = test::snapshot (block);
    int differing = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 260; ++x)
            differing += drawn.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

} // namespace
} // namespace brenlow::ui
