#include "LookTestSupport.h"

#include "ui/AppLookAndFeel.h"
#include "ui/widgets/TextBlock.h"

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
    EXPECT_EQ (block.getPreferredHeight (5), 5 * 12 + 2);
    EXPECT_EQ (block.getPreferredHeight (2), 3 * 12 + 2);

    block.text = "one\n\nthree\n";
    EXPECT_EQ (block.getPreferredHeight (0), 4 * 12 + 2); // empty lines count

    block.text = "one\ntwo";
    block.lineSpacing = 1.3f;
    EXPECT_EQ (block.getPreferredHeight (1), 2 * 16 + 2); // 15.6 rounded up
}

TEST (TextBlock, DrawsLinesAndNothingWithoutText)
{
    TextBlock block;
    block.colour = juce::Colours::white;
    block.setSize (200, 60);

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

} // namespace
} // namespace brenlow::ui
