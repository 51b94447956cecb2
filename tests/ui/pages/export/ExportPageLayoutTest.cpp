#include "ExportPageLayoutTestSupport.h"

namespace brenlow::ui
{
namespace
{
struct ExportPageLayoutTest : test::ExportLayoutFixture {};

std::map<juce::String, int> allIn (int column)
{
    std::map<juce::String, int> columns;
    for (auto name : { "naming", "namingRules", "cues", "cleanup", "rules", "formats", "headroom" })
        columns[name] = column;
    return columns;
}

TEST_F (ExportPageLayoutTest, ColumnsAndTheirWidthsFollowTheContentWidth)
{
    open();
    struct Case
    {
        int contentWidth;
        std::vector<int> widths;
    };
    const Case cases[] = {
        { 880, { 440, 404 } },                 // nothing fits the second column
        { 1089, { 440, 613 } },
        { 1547, { 445, 1066 } },               // the last width with two columns
        { 1548, { 440, 440, 620 } },
        { 2000, { 440, 440, 620, 440 } },
        { 3000, { 470, 470, 1196, 804 } },
    };
    for (const auto& c : cases)
    {
        layOutContentAt (c.contentWidth);
        EXPECT_EQ (columnWidths(), c.widths) << c.contentWidth;
        EXPECT_EQ (content().columnBounds.size(), (int) c.widths.size());
        // Every card lies inside its column, and no two cards overlap.
        for (const auto& placed : content().placedBlocks)
        {
            EXPECT_TRUE (content().columnBounds[placed.column].contains (placed.bounds.withHeight (1)))
                << placed.name << " at " << c.contentWidth;
            for (const auto& other : content().placedBlocks)
            {
                if (other.name != placed.name)
                {
                    EXPECT_FALSE (placed.bounds.intersects (other.bounds)) << placed.name << " / " << other.name;
                }
            }
        }
        // The report section starts below every card.
        for (const auto& placed : content().placedBlocks)
            EXPECT_GE (content().reportTop, placed.bounds.getBottom());
        EXPECT_GE (content().contentHeight, content().issuesLabel.getBottom());
    }

    layOutContentAt (880);
    EXPECT_EQ (columnsOfBlocks(), allIn (0));

    // Only the third column is wide enough for the naming blocks and the formats.
    layOutContentAt (1900);
    auto columns = columnsOfBlocks();
    EXPECT_EQ (columns["naming"], 2);
    EXPECT_EQ (columns["namingRules"], 2);
    EXPECT_EQ (columns["formats"], 2);
    EXPECT_EQ (columns["cues"], 0);
    EXPECT_EQ (columns["cleanup"], 1);
    EXPECT_EQ (columns["rules"], 0);
}

TEST_F (ExportPageLayoutTest, ThePageShowsMoreColumnsAsTheWindowWidens)
{
    for (auto [width, columns] : { std::pair { 1100, 2 }, { 1360, 2 }, { 2400, 4 } })
    {
        open (width);
        EXPECT_EQ ((int) columnWidths().size(), columns) << width;
        // The content fills the viewport's width and the render bar sits below it.
        EXPECT_LE (content().getWidth(), width);
        EXPECT_GE (content().getWidth(), width - 20);
        EXPECT_EQ (page->getRenderBar().getBottom(), page->getHeight());
        window.reset();
        page.reset();
    }
}

TEST_F (ExportPageLayoutTest, ADraggedBlockStaysWhereItWasDroppedAndIsThereAtTheNextStart)
{
    open (1360);
    ASSERT_EQ (columnWidths().size(), 2u);
    auto before = columnsOfBlocks();
    ASSERT_EQ (before["cues"], 0);

    // Drop "cues" just below the top of the second column's first card: it
    // goes after that card.
    const auto second = content().columnBounds[1];
    dragBlock ("cues", { second.getCentreX(), second.getY() + 30 });

    auto after = columnsOfBlocks();
    EXPECT_EQ (after["cues"], 1);
    const auto stored = juce::StringArray::fromLines (setting ("exportBlockColumns"));
    EXPECT_EQ (stored.indexOf ("cues:1"), stored.indexOf ("naming:1") + 1) << stored.joinIntoString ("|");
    EXPECT_EQ (stored[stored.size() - 1], "@columns:2");
    juce::StringArray secondColumn;
    for (const auto& placed : content().placedBlocks)
        if (placed.column == 1)
            secondColumn.add (placed.name);
    EXPECT_EQ (secondColumn.indexOf ("cues"), 1) << secondColumn.joinIntoString (",");

    // Dropping outside every column changes nothing.
    dragBlock ("rules", { content().getWidth() - 2, 20 });
    EXPECT_EQ (columnsOfBlocks(), after);

    // The next start restores it; a wider window calls for more columns
    // than were arranged, so there the automatic placement applies.
    close();
    open (1360);
    EXPECT_EQ (columnsOfBlocks(), after);
    close();
    open (2400);
    EXPECT_EQ (columnsOfBlocks()["cues"], 0);
    EXPECT_FALSE (setting ("exportBlockColumns").isEmpty());

    // Reset: automatic placement, nothing stored.
    page->resetBlockArrangement();
    close();
    open (1360);
    EXPECT_EQ (columnsOfBlocks(), before);
    EXPECT_TRUE (setting ("exportBlockColumns").isEmpty());
}

TEST_F (ExportPageLayoutTest, DraggingADividerMovesWidthBetweenItsColumnsAndIsStored)
{
    open (1360);
    const auto start = columnWidths();
    ASSERT_EQ (start.size(), 2u);
    // The pointer, in the content's coordinates, carries the column's right edge.
    const auto dragDivider = [this] (std::initializer_list<int> xs)
    {
        auto* splitter = content().splitter (0);
        ASSERT_NE (splitter, nullptr);
        ASSERT_TRUE (splitter->isVisible());
        const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
        const auto grip = splitter->getLocalBounds().getCentre();
        splitter->mouseDown (test::mouseAt (*splitter, grip, false, leftButton));
        for (auto x : xs)
        {
            // The splitter follows the divider, so each point is converted anew.
            const auto at = splitter->getLocalPoint (&content(), juce::Point<int> (x, grip.y + splitter->getY()));
            splitter->mouseDrag (test::mouseAt (*splitter, at, true, leftButton));
        }
        splitter->mouseUp (test::mouseAt (*splitter, grip, true));
    };
    const auto left = content().columnsLeft;
    dragDivider ({ left + start[0] + 60, left + start[0] + 120 });

    auto widths = columnWidths();
    EXPECT_EQ (widths[0], start[0] + 120);
    EXPECT_EQ (widths[0] + widths[1], start[0] + start[1]);
    const auto stored = juce::StringArray::fromTokens (setting ("exportColumnWidths"), ",", {});
    ASSERT_EQ (stored.size(), 2);
    for (const auto& value : stored)
        EXPECT_EQ (value.fromFirstOccurrenceOf (".", false, false).length(), 4) << value;

    // Never narrower than 440, whichever way it is dragged.
    dragDivider ({ 300, 100 });
    EXPECT_EQ (columnWidths()[0], 440);
    dragDivider ({ 1000, 5000 });
    EXPECT_EQ (columnWidths()[1], 440);
    const auto last = columnWidths();

    // Restored at the next start (within a pixel of rounding to four decimals).
    close();
    open (1360);
    EXPECT_NEAR (columnWidths()[0], last[0], 1);

    page->resetBlockArrangement();
    EXPECT_EQ (columnWidths(), start);
    EXPECT_TRUE (setting ("exportColumnWidths").isEmpty());
}

TEST_F (ExportPageLayoutTest, OnlyWellFormedStoredLayoutsAreUsed)
{
    struct Case
    {
        const char* columns;
        const char* expectedArrangement;
        int expectedColumnCount;
    };
    const Case arrangements[] = {
        { "cues:1\nrules:1\nheadroom:0\n@columns:2", "cues:1\nrules:1\nheadroom:0", 2 },
        { "cues:3\ncues:0\nrules:x\nbogus:0\n@columns:123", "cues:0", 0 },   // first line counts, columns renumbered
        { "naming:2\r\nformats:5", "naming:0\nformats:1", 0 },
        { "", "", 0 },
    };
    for (const auto& c : arrangements)
    {
        open();
        state->settings->setValue ("exportBlockColumns", juce::String (c.columns));
        close();
        open();
        EXPECT_EQ (content().arrangement, juce::String (c.expectedArrangement)) << c.columns;
        EXPECT_EQ (content().storedColumnCount, c.expectedColumnCount) << c.columns;
        close();
    }

    struct WidthCase
    {
        const char* widths;
        bool used;
    };
    const WidthCase widths[] = {
        { "0.3,0.7", true },   { "0.99,0.01", false }, { "0.4,0.4", false },
        { "0.2,0.2,0.2,0.2,0.2", false }, { "0.5", false }, { "0.5,abc", false },
    };
    for (const auto& c : widths)
    {
        open();
        state->settings->setValue ("exportColumnWidths", juce::String (c.widths));
        close();
        open (1360);
        EXPECT_EQ (! content().widthFractions.empty(), c.used) << c.widths;
        close();
    }

    // Fractions that would leave the last column under 440 keep the planned widths.
    open (1360);
    const auto planned = columnWidths();
    content().setColumnWidths ({ 0.9, 0.1 });
    EXPECT_EQ (columnWidths(), planned);
    content().setColumnWidths ({ 0.45, 0.55 });
    EXPECT_EQ (columnWidths()[0], (int) (0.45 * content().availableWidth));
}

TEST_F (ExportPageLayoutTest, EmptyingAColumnRenumbersTheOnesToItsRight)
{
    open();
    layOutContentAt (1900);   // three columns: cues and rules in the first
    ASSERT_EQ (columnWidths().size(), 3u);
    content().moveBlock ("cues", { content().columnBounds[1].getCentreX(), 10000 });
    content().moveBlock ("rules", { content().columnBounds[1].getCentreX(), 10000 });
    EXPECT_FALSE (content().arrangement.contains (":2"));
    // The arrangement now has two columns: one narrow and the main column.
    EXPECT_EQ (columnWidths().size(), 2u);
    auto columns = columnsOfBlocks();
    EXPECT_EQ (columns["naming"], 1);
    EXPECT_EQ (columns["cues"], 0);
}

TEST_F (ExportPageLayoutTest, AFormatNoteMakesItsCardTallerAndMovesTheCardsBelow)
{
    open (1360);
    const auto find = [this] (const juce::String& name)
    {
        for (const auto& placed : content().placedBlocks)
            if (placed.name == name)
                return placed;
        return ExportPage::Content::Placed {};
    };
    const auto formats = find ("formats");
    juce::Array<ExportPage::Content::Placed> below;
    for (const auto& placed : content().placedBlocks)
        if (placed.column == formats.column && placed.bounds.getY() > formats.bounds.getY())
            below.add (placed);
    ASSERT_FALSE (below.isEmpty());

    // Dither on floating-point output gives the first row a note.
    auto preset = state->session.getPreset();
    preset.exportSettings.formats[0].sampleFormat = SampleFormat::float32;
    preset.exportSettings.formats[0].dither = DitherMode::tpdfShaped;
    state->session.updatePresetInPlace (preset);
    test::pump (150);
    const auto grown = find ("formats").bounds.getHeight() - formats.bounds.getHeight();
    EXPECT_GT (grown, 0);
    for (const auto& placed : below)
        EXPECT_EQ (find (placed.name).bounds.getY(), placed.bounds.getY() + grown) << placed.name;
}

} // namespace
} // namespace brenlow::ui
