#pragma once

// The export step's scrolling content and the grips and splitters that
// rearrange its cards; shared by the export page's own source files only.

#include "ui/pages/export/ExportPage.h"
#include "ui/pages/export/SectionHeader.h"
#include "ui/pages/export/SettingsBlocks.h"
#include "ui/widgets/TextBlock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace brenlow::ui
{

// The grip over a card's title: dragging it moves the block to another
// column or position. Draws nothing; the title shows through.
class ExportPage::BlockHandle : public juce::Component
{
public:
    explicit BlockHandle (const juce::String& blockName);

    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    const juce::String name;
    bool dragging = false;

    // Block name and pointer position in the Content's coordinates.
    std::function<void (const juce::String&, juce::Point<int>)> onDrag, onDrop;
    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BlockHandle)
};

// The gap between two columns; dragging it moves the width from one column
// to the other.
class ExportPage::ColumnSplitter : public juce::Component
{
public:
    explicit ColumnSplitter (int columnToTheLeft);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void paint (juce::Graphics&) override;

    const int index;
    std::function<void (int)> onDragStart;
    std::function<void (int, int)> onDrag;   // index, pointer x in the Content

private:
    bool isDragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColumnSplitter)
};

// The scrolling content of the export step: the settings blocks as cards in
// one to four columns that follow the width, and below them, full width,
// the "Report" section (analysis text, cue table, cleaned-track list and
// the planner's errors and warnings).
//
// The arrangement is kept as text, one "name:column" line per block, with
// an optional "@columns:N" line recording how many columns the width called
// for when the user arranged the blocks; it is used at that width and at
// narrower ones. Column widths are kept as fractions of the width the
// columns share.
class ExportPage::Content : public juce::Component,
                            public juce::DragAndDropContainer
{
public:
    struct Placed
    {
        juce::String name;
        int column = 0;
        juce::Rectangle<int> bounds;   // the card
    };

    explicit Content (ExportSettingsControls& controls);
    ~Content() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Takes an arrangement text, lays out and reports the new height.
    void setArrangement (const juce::String& text);
    void setColumnWidths (std::vector<double> fractions);
    void clearColumnWidths();

    static juce::String withoutEmptyColumns (const juce::String& text);
    int arrangedColumnCount() const;

    // The height a label of several lines needs.
    static int textBlockHeight (const juce::Label& label, int minimumLines);

    int columnAt (juce::Point<int> point) const;
    juce::Rectangle<int> dropLineFor (const juce::String& name, juce::Point<int> point) const;
    void moveBlock (const juce::String& name, juce::Point<int> point);
    void moveDivider (int index, int x);

    // The views of the analysis that other parts of the page own: the cue
    // table and the cleaned-track list. Each is shown below the analysis
    // text while visible, at the height its function gives for the width.
    void attachCueTable (juce::Component* table, std::function<int()> preferredHeight);
    void attachCleanedList (juce::Component* list, std::function<int (int width)> preferredHeight);

    BlockHandle* handleFor (const juce::String& name) const;
    ColumnSplitter* splitter (int index) const;

    std::function<void (const juce::String&)> onArrangementChanged;
    std::function<void (const juce::String&)> onColumnWidthsChanged;
    std::function<void()> onLayoutChanged;

    // Layout results, rebuilt by every resized().
    juce::String arrangement;
    int storedColumnCount = 0;
    int columnCount = 1;
    std::vector<double> widthFractions;
    std::vector<int> columnWidths;
    std::vector<int> dragStartWidths;
    int availableWidth = 0;
    int columnsLeft = 12;
    juce::Array<Placed> placedBlocks;
    juce::Array<juce::Rectangle<int>> columnBounds;
    juce::Array<juce::Rectangle<int>> panels;
    juce::Array<bool> panelIsCard;
    int hoverColumn = -1;
    juce::Rectangle<int> dropLine;
    int contentHeight = 1200;
    int reportTop = 0;

    SectionHeader reportHeader { "Report", {} };
    TextBlock analysisText;
    juce::Label issuesLabel;

private:
    struct Block
    {
        juce::String name;
        int minWidth = 0;
        juce::String group;
        SettingsBlock* component = nullptr;
    };

    struct Column
    {
        int x = 0;
        int width = 0;
        int top = 12;
        juce::StringArray groups;
        bool hasCards = false;
    };

    void placeBlock (const Block& block, int columnIndex, std::vector<Column>& columns);
    void afterChange();

    std::vector<Block> blocks;
    juce::OwnedArray<BlockHandle> handles;
    juce::OwnedArray<ColumnSplitter> splitters;

    juce::Component* cueTable = nullptr;
    std::function<int()> cueTableHeight;
    juce::Component* cleanedList = nullptr;
    std::function<int (int)> cleanedListHeight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
};

} // namespace brenlow::ui
