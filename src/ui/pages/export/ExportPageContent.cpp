// The export step's scrolling content: the settings cards in columns, moving
// cards and column dividers by dragging, and the "Report" section below.
#include "ui/pages/export/ExportPageContent.h"

#include "ui/AppLookAndFeel.h"
#include "ui/AppTheme.h"
#include "ui/Palette.h"
#include "ui/RowSlices.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace brenlow::ui
{
namespace
{
constexpr int margin = 12;
constexpr int gap = 12;
// Narrow columns are clamped between these widths; wideMinimum is the width the main column's
// layout reserves.
constexpr int narrowMinimum = 440;
constexpr int narrowMaximum = 470;
constexpr int wideMinimum = 620;
// The height of the drag grip laid over the top of each card.
constexpr int handleHeight = 39;

// minWidth is the narrowest column a block may go in; blocks of the same group are kept together
// by the automatic placement.
struct BlockSpec
{
    const char* name;
    int minWidth;
    const char* group;
};

// In the order the layout registers them, matching the controls' blocks().
constexpr BlockSpec blockSpecs[] = {
    { "naming", 620, "naming" },   { "namingRules", 440, "naming" }, { "cues", 440, "delivery" },
    { "cleanup", 440, "audio" },   { "rules", 440, "delivery" },      { "formats", 620, "audio" },
    { "headroom", 440, "audio" },
};

// For example, "cues : 2" gives the name "cues", and columnOf gives 2. A line without a colon
// comes back whole from both, so callers only pass lines that contain ":".
juce::String nameOf (const juce::String& line)
{
    return line.upToFirstOccurrenceOf (":", false, false).trim();
}

int columnOf (const juce::String& line)
{
    return line.fromLastOccurrenceOf (":", false, false).trim().getIntValue();
}
} // namespace

ExportPage::BlockHandle::BlockHandle (const juce::String& blockName) : name (blockName)
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void ExportPage::BlockHandle::mouseDrag (const juce::MouseEvent& e)
{
    // Marks the gesture as a drag, so mouseUp drops instead of clicking.
    dragging = true;
    if (onDrag && getParentComponent() != nullptr)
        onDrag (name, e.getEventRelativeTo (getParentComponent()).getPosition());
}

void ExportPage::BlockHandle::mouseUp (const juce::MouseEvent& e)
{
    if (dragging && onDrop && getParentComponent() != nullptr)
        onDrop (name, e.getEventRelativeTo (getParentComponent()).getPosition());
    else if (! dragging && onClick)
        onClick();
    // Reset on every release, so the next press starts as a click.
    dragging = false;
}

ExportPage::ColumnSplitter::ColumnSplitter (int columnToTheLeft) : index (columnToTheLeft)
{
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

void ExportPage::ColumnSplitter::mouseDown (const juce::MouseEvent&)
{
    // Notifies the owner before any drag event, so it can snapshot the widths the drag is measured
    // from.
    isDragging = true;
    if (onDragStart)
        onDragStart (index);
}

void ExportPage::ColumnSplitter::mouseDrag (const juce::MouseEvent& e)
{
    if (onDrag && getParentComponent() != nullptr)
        onDrag (index, e.getEventRelativeTo (getParentComponent()).getPosition().x);
}

void ExportPage::ColumnSplitter::paint (juce::Graphics& g)
{
    // The divider draws only while hovered or dragged; otherwise the drag flag is cleared and the
    // gap stays blank.
    if (! isMouseOverOrDragging())
    {
        isDragging = false;
        return;
    }
    g.setColour (detail::activePalette.accent.withAlpha (0.35f));
    g.fillRect (getWidth() / 2 - 1, 2, 2, getHeight() - 4);
}

// ---------------------------------------------------------------------------

ExportPage::Content::Content (ExportSettingsControls& controls)
{
    // Components and specs are paired by index; whichever list is longer has its surplus ignored.
    const auto components = controls.blocks();
    for (size_t i = 0; i < components.size() && i < std::size (blockSpecs); ++i)
    {
        blocks.push_back ({ blockSpecs[i].name, blockSpecs[i].minWidth, blockSpecs[i].group, components[i] });
        addAndMakeVisible (*components[i]);
    }

    addAndMakeVisible (reportHeader);
    analysisText.font = AppLookAndFeel::monoListFont();
    analysisText.colour = detail::activePalette.textPrimary;
    // Spaced out so the padded label/value columns read as a table.
    analysisText.lineSpacing = 1.5f;
    addAndMakeVisible (analysisText);
    issuesLabel.setJustificationType (juce::Justification::topLeft);
    issuesLabel.setFont (AppLookAndFeel::monoListFont());
    issuesLabel.setBorderSize ({});
    addAndMakeVisible (issuesLabel);

    for (const auto& block : blocks)
    {
        auto* handle = handles.add (new BlockHandle (block.name));
        // Repaints only when the hovered column or the drop line changes.
        handle->onDrag = [this] (const juce::String& name, juce::Point<int> point)
        {
            const auto column = columnAt (point);
            const auto line = dropLineFor (name, point);
            if (column != hoverColumn || line != dropLine)
            {
                hoverColumn = column;
                dropLine = line;
                repaint();
            }
        };
        // Clears the indicators before moveBlock, because moveBlock triggers the layout and the
        // repaint after it.
        handle->onDrop = [this] (const juce::String& name, juce::Point<int> point)
        {
            hoverColumn = -1;
            dropLine = {};
            moveBlock (name, point);
            repaint();
        };
        // A press and release without a drag only clears any leftover indicators.
        handle->onClick = [this]
        {
            hoverColumn = -1;
            dropLine = {};
            repaint();
        };
        addAndMakeVisible (handle);
    }
}

ExportPage::Content::~Content() = default;

// The table is added hidden and is not owned here; its owner decides visibility.
void ExportPage::Content::attachCueTable (juce::Component* table, std::function<int()> preferredHeight)
{
    cueTable = table;
    cueTableHeight = std::move (preferredHeight);
    if (cueTable != nullptr)
        addChildComponent (*cueTable);
}

void ExportPage::Content::attachCleanedList (juce::Component* list, std::function<int (int)> preferredHeight)
{
    cleanedList = list;
    cleanedListHeight = std::move (preferredHeight);
    if (cleanedList != nullptr)
        addChildComponent (*cleanedList);
}

ExportPage::BlockHandle* ExportPage::Content::handleFor (const juce::String& name) const
{
    for (auto* handle : handles)
        if (handle->name == name)
            return handle;
    return nullptr;
}

ExportPage::ColumnSplitter* ExportPage::Content::splitter (int index) const
{
    // OwnedArray's operator[] gives nullptr for an index outside the array.
    return splitters[index];
}

// For example, three lines in a font 14.2 high give 3 × (15 + 3) = 54. Empty text with
// minimumLines 1 gives 18.
int ExportPage::Content::textBlockHeight (const juce::Label& label, int minimumLines)
{
    const auto text = label.getText();
    const auto lines = text.isEmpty() ? 0 : juce::StringArray::fromLines (text).size();
    return juce::jmax (lines, minimumLines) * ((int) std::ceil (label.getFont().getHeight()) + 3);
}

// The arrangement has already been through withoutEmptyColumns, so it holds no "@columns:" line
// that could be counted as a column here.
int ExportPage::Content::arrangedColumnCount() const
{
    std::set<int> columns;
    for (const auto& line : juce::StringArray::fromLines (arrangement))
        if (line.contains (":"))
            columns.insert (columnOf (line));
    return (int) columns.size();
}

// Renumbers the used columns densely and drops the "@columns:" line and any line without a colon.
// For example, "cues:1", "naming:3" and "@columns:4" become "cues:0" and "naming:1".
juce::String ExportPage::Content::withoutEmptyColumns (const juce::String& text)
{
    juce::StringArray kept;
    std::set<int> columns;
    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.contains (":") && ! line.startsWith ("@columns:"))
        {
            kept.add (line);
            columns.insert (columnOf (line));
        }

    const std::vector<int> ranked (columns.begin(), columns.end());
    juce::StringArray rewritten;
    for (const auto& line : kept)
    {
        // The rank is the column's position among the sorted distinct columns.
        const auto rank = std::lower_bound (ranked.begin(), ranked.end(), columnOf (line)) - ranked.begin();
        rewritten.add (nameOf (line) + ":" + juce::String ((int) rank));
    }
    return rewritten.joinIntoString ("\n");
}

// Relays out, repaints and then tells the owner, which relays out the page around the new content.
void ExportPage::Content::afterChange()
{
    resized();
    repaint();
    if (onLayoutChanged)
        onLayoutChanged();
}

void ExportPage::Content::setArrangement (const juce::String& text)
{
    // Read from the raw text before it is normalised. The last "@columns:" line wins, and the
    // count stays 0 without one.
    storedColumnCount = 0;
    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.startsWith ("@columns:"))
            storedColumnCount = line.fromFirstOccurrenceOf (":", false, false).getIntValue();
    arrangement = withoutEmptyColumns (text);
    afterChange();
}

void ExportPage::Content::setColumnWidths (std::vector<double> fractions)
{
    widthFractions = std::move (fractions);
    afterChange();
}

void ExportPage::Content::clearColumnWidths()
{
    widthFractions.clear();
    dragStartWidths.clear();
    afterChange();
}

// The card adds a margin around the block, and the column's top moves a further margin below the
// card. For example, a top of 12 and a block 100 high put the block at y 24 and the card at 12 to
// 136, and the next card starts at 148.
void ExportPage::Content::placeBlock (const Block& block, int columnIndex, std::vector<Column>& columns)
{
    auto& column = columns[(size_t) columnIndex];
    const juce::Rectangle<int> inner (column.x + margin, column.top + margin, juce::jmax (0, column.width - 2 * margin), 0);
    const auto height = block.component->getPreferredHeight (inner.getWidth());
    block.component->setBounds (inner.withHeight (height));

    const auto bottom = inner.getY() + height;
    const juce::Rectangle<int> card (column.x, column.top, column.width, bottom - inner.getY() + 2 * margin);
    panels.add (card);
    panelIsCard.add (true);
    column.top = bottom + 2 * margin;
    column.hasCards = true;
    placedBlocks.add ({ block.name, columnIndex, card });
    column.groups.addIfNotAlreadyThere (block.group);
}

void ExportPage::Content::resized()
{
    // Every list rebuilt below is cleared first, so repeated layouts never add duplicate entries.
    panels.clearQuick();
    panelIsCard.clearQuick();
    placedBlocks.clearQuick();
    columnBounds.clearQuick();

    const auto w = getWidth();
    const auto h = getHeight();
    const auto W = juce::jmax (0, w - 2 * margin);
    const auto L = juce::jmax (0, h - 2 * margin);

    // The column plan: one or two narrow columns, the main column, and a
    // wide one at the right when there is room.
    int narrowCount = W < 1524 ? 1 : 2;
    // For example, W 1400 gives one narrow column plus the main one. W 1600 gives two narrow
    // columns and no extra one, because the extra needs 880 + 1096 = 1976. W 2000 gives four
    // columns. The extra column cannot appear with a single narrow column, because that would need
    // W of at least 1536, which already means two narrow columns.
    int extra = W >= narrowCount * narrowMinimum + 1096 ? 1 : 0;
    columnCount = narrowCount + extra + 1;

    const auto arranged = arrangedColumnCount();
    // With a recorded "@columns:N", the stored arrangement is used when the width calls for at
    // most N columns; without one, it is used when it names at least as many columns as the width
    // calls for.
    const auto useStored = storedColumnCount > 0 ? columnCount <= storedColumnCount
                                                 : (arranged > 0 && columnCount <= arranged);
    if (useStored && arranged > 0)
    {
        // Fewer columns than the width offers: narrow ones go first (one
        // stays), then the extra one.
        const auto removed = juce::jmin (juce::jmax (0, columnCount - arranged), narrowCount - 1);
        narrowCount -= removed;
        if (columnCount - removed > arranged)
            extra = 0;
    }

    // For example, W 2000 with two narrow columns and the extra one gives (2000 − 440 − 36 − 620)
    // / 3 = 301, clamped to 440. That leaves rest 1096, a wide column of 440 and a main column of
    // 644, which add up to 2000 with the gaps.
    const auto narrow = juce::jlimit (narrowMinimum, narrowMaximum,
                                      (W - narrowMinimum * extra - gap * (narrowCount + extra) - wideMinimum) / (narrowCount + 1));
    const auto rest = W - narrowCount * (narrow + gap);
    int wide = 0, main = rest;
    if (extra != 0)
    {
        wide = juce::jmax (narrowMinimum, (2 * rest) / 5);
        main = rest - wide - gap;
    }

    const auto columnTotal = narrowCount + 1 + extra;
    const auto gaps = gap * (columnTotal - 1);
    std::vector<int> widths ((size_t) narrowCount, narrow);
    widths.push_back (main);
    if (extra != 0)
        widths.push_back (wide);

    // Stored fractions apply only when their count matches the current column total and their sum
    // is positive. Each column but the last gets at least narrowMinimum, and the last takes the
    // remainder. If that remainder is narrower than narrowMinimum, the computed widths are kept.
    if ((int) widthFractions.size() == columnTotal)
    {
        double sum = 0.0;
        for (auto f : widthFractions)
            sum += f;
        if (sum > 0.0)
        {
            const auto avail = W - gaps;
            std::vector<int> fractionWidths;
            int used = 0;
            for (int i = 0; i < columnTotal - 1; ++i)
            {
                fractionWidths.push_back (juce::jmax (narrowMinimum, (int) (widthFractions[(size_t) i] * avail / sum)));
                used += fractionWidths.back();
            }
            fractionWidths.push_back (avail - used);
            if (fractionWidths.back() >= narrowMinimum)
                widths = fractionWidths;
        }
    }

    std::vector<Column> columns;
    for (int i = 0, x = margin; i < columnTotal; ++i)
    {
        // Each column starts with its top at the margin, no groups and no cards.
        columns.push_back ({ x, widths[(size_t) i], margin, {}, false });
        x += widths[(size_t) i] + gap;
    }

    // Blocks the stored arrangement places, then the rest automatically.
    std::vector<bool> placed (blocks.size(), false);
    std::vector<size_t> pending;
    if (useStored)
    {
        for (const auto& line : juce::StringArray::fromLines (arrangement))
        {
            const auto name = nameOf (line);
            for (size_t b = 0; b < blocks.size(); ++b)
            {
                // Each block is placed once, by the first line that names it. A line whose column
                // is out of range or too narrow for the block sends it to automatic placement.
                if (blocks[b].name != name || placed[b])
                    continue;
                placed[b] = true;
                const auto column = columnOf (line);
                if (column >= 0 && column < columnTotal && columns[(size_t) column].width >= blocks[b].minWidth)
                    placeBlock (blocks[b], column, columns);
                else
                    pending.push_back (b);
            }
        }
    }
    for (size_t b = 0; b < blocks.size(); ++b)
        if (! placed[b])
            pending.push_back (b);

    // Widest requirements go first; the stable sort keeps registration order among equal widths.
    std::stable_sort (pending.begin(), pending.end(),
                      [this] (size_t a, size_t b) { return blocks[a].minWidth > blocks[b].minWidth; });
    const auto indexOf = [&] (const char* name)
    { return std::find_if (pending.begin(), pending.end(), [&] (size_t b) { return blocks[b].name == name; }); };
    // namingRules is moved to right after naming. The position of naming is looked up again after
    // the erase, because the erase invalidates the old iterator.
    if (auto rules = indexOf ("namingRules"), naming = indexOf ("naming"); rules != pending.end() && naming != pending.end())
    {
        const auto moved = *rules;
        pending.erase (rules);
        pending.insert (indexOf ("naming") + 1, moved);
    }

    // While some column is still empty, a block other than a naming one goes to the shortest
    // column wide enough for it. After that, and always for naming blocks, the shortest fitting
    // column that already holds its group is preferred. If no column has its group, any fitting
    // column is used, and if none is wide enough the block falls back to column 0. On equal tops,
    // the leftmost column wins.
    for (auto b : pending)
    {
        const auto& block = blocks[b];
        const auto someColumnEmpty = std::any_of (columns.begin(), columns.end(), [] (const Column& c) { return ! c.hasCards; });
        int chosen = -1;
        const auto pick = [&] (bool sameGroupOnly)
        {
            for (int c = 0; c < (int) columns.size(); ++c)
            {
                const auto& column = columns[(size_t) c];
                if (column.width < block.minWidth || (sameGroupOnly && ! column.groups.contains (block.group)))
                    continue;
                if (chosen < 0 || column.top < columns[(size_t) chosen].top)
                    chosen = c;
            }
        };
        if (! someColumnEmpty || block.group == "naming")
            pick (true);
        if (chosen < 0)
            pick (false);
        placeBlock (block, juce::jmax (0, chosen), columns);
    }

    // Columns and the splitters between them.
    int lowest = margin;
    // Every column's bounds reach down to the bottom of the tallest column.
    for (const auto& column : columns)
        lowest = juce::jmax (lowest, column.top);
    for (const auto& column : columns)
        columnBounds.add ({ column.x, margin, column.width, lowest - margin });

    // Splitters are only ever added, and surplus ones are hidden below. Each keeps the index it
    // was created with, and a drag is measured against the widths at its start.
    while (splitters.size() < columnTotal - 1)
    {
        auto* splitter = splitters.add (new ColumnSplitter (splitters.size()));
        splitter->onDragStart = [this] (int) { dragStartWidths = columnWidths; };
        splitter->onDrag = [this] (int index, int x) { moveDivider (index, x); };
        addAndMakeVisible (splitter);
    }
    for (int i = 0; i < splitters.size(); ++i)
    {
        auto* splitter = splitters[i];
        splitter->setVisible (i < columnTotal - 1);
        if (i < columnTotal - 1)
        {
            const auto& column = columns[(size_t) i];
            // The splitter fills the gap to the right of column i.
            splitter->setBounds (column.x + column.width, margin, gap, lowest - margin);
            splitter->toFront (false);
        }
    }

    // Kept for moveDivider, which works in the same coordinates.
    columnWidths = widths;
    availableWidth = W - gaps;
    columnsLeft = margin;

    // The report section, full width below the lowest card.
    juce::Rectangle<int> area (margin, margin, W, L);
    // Skips past the cards, so the report section starts below the tallest column.
    sliceTop (area, lowest - 2 * margin);
    sliceTop (area, gap);

    // The header spans nearly the full width, independent of the area's x and width.
    reportHeader.setBounds (sliceTop (area, 27).withX (24).withWidth (juce::jmax (0, w - 36)));
    reportTop = reportHeader.getY();
    analysisText.setBounds (sliceTop (area, analysisText.getPreferredHeight (2)));
    sliceTop (area, 6);
    if (cueTable != nullptr && cueTable->isVisible() && cueTableHeight)
    {
        cueTable->setBounds (sliceTop (area, cueTableHeight()));
        sliceTop (area, 6);
    }
    if (cleanedList != nullptr && cleanedList->isVisible() && cleanedListHeight)
    {
        cleanedList->setBounds (sliceTop (area, cleanedListHeight (area.getWidth())));
        // The cleaned list gets a raised panel behind it, not a card.
        panels.add (cleanedList->getBounds());
        panelIsCard.add (false);
        sliceTop (area, 6);
    }
    issuesLabel.setBounds (sliceTop (area, textBlockHeight (issuesLabel, 1)));
    // The content's own height comes from the bottom of the issues label.
    contentHeight = issuesLabel.getBottom() + margin;

    // Every block is placed above, so each has its grip laid over the top of its card.
    for (const auto& block : placedBlocks)
        if (auto* handle = handleFor (block.name))
        {
            handle->setBounds (block.bounds.withHeight (handleHeight));
            handle->setVisible (true);
            handle->toFront (false);
        }
}

// Only x is tested; margins and gaps between columns give -1.
int ExportPage::Content::columnAt (juce::Point<int> point) const
{
    for (int i = 0; i < columnBounds.size(); ++i)
        if (columnBounds[i].getX() <= point.x && point.x < columnBounds[i].getRight())
            return i;
    return -1;
}

juce::Rectangle<int> ExportPage::Content::dropLineFor (const juce::String& name, juce::Point<int> point) const
{
    const auto column = columnAt (point);
    if (column < 0)
        return {};

    const auto bounds = columnBounds[column];
    int lowest = bounds.getY();
    int nextTop = std::numeric_limits<int>::max();
    for (const auto& block : placedBlocks)
    {
        if (block.column != column || block.name == name)
            continue;
        lowest = juce::jmax (lowest, block.bounds.getBottom());
        if (block.bounds.getY() > point.y)
            nextTop = juce::jmin (nextTop, block.bounds.getY());
    }
    // The line sits 6 above the first card that starts below the pointer, or 6 below the lowest
    // card in the column. The dragged block's own card is not counted.
    const auto y = nextTop != std::numeric_limits<int>::max() ? nextTop - 6 : lowest + 6;
    return { bounds.getX(), y - 1, bounds.getWidth(), 2 };
}

// Dropping outside every column does nothing. Otherwise the other cards keep their column and top,
// the dragged block is inserted at the pointer's y, and everything is written out in column order,
// then top to bottom.
void ExportPage::Content::moveBlock (const juce::String& name, juce::Point<int> point)
{
    const auto column = columnAt (point);
    if (column < 0)
        return;

    struct Entry
    {
        juce::String name;
        int column;
        int y;
    };
    std::vector<Entry> entries;
    for (const auto& block : placedBlocks)
        if (block.name != name)
            entries.push_back ({ block.name, block.column, block.bounds.getY() });
    entries.push_back ({ name, column, point.y });
    std::stable_sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b)
                      { return a.column != b.column ? a.column < b.column : a.y < b.y; });

    juce::StringArray lines;
    for (const auto& entry : entries)
        lines.add (entry.name + ":" + juce::String (entry.column));
    // Records how many columns the width called for, not how many are in use, so the arrangement
    // also holds at narrower widths.
    lines.add ("@columns:" + juce::String (columnCount));
    const auto text = lines.joinIntoString ("\n");

    // The owner gets the raw text with its "@columns:" line; the content keeps it with empty
    // columns removed.
    setArrangement (text);
    if (onArrangementChanged)
        onArrangementChanged (text);
}

void ExportPage::Content::moveDivider (int index, int x)
{
    // During a drag, every move starts again from the widths at drag start, so the result depends
    // only on the current pointer x.
    const auto& start = dragStartWidths.empty() ? columnWidths : dragStartWidths;
    if (index < 0 || index + 1 >= (int) start.size() || availableWidth <= 0)
        return;

    auto widths = start;
    int left = columnsLeft;
    for (int i = 0; i < index; ++i)
        left += start[(size_t) i] + gap;
    const auto pair = start[(size_t) index] + start[(size_t) index + 1];
    // The two neighbouring widths keep their sum, and the left one stays between narrowMinimum and
    // the sum minus narrowMinimum. For example, widths 440 and 948, a left edge of 12 and x 600
    // give 588 and 800, stored as "0.4236,0.5764" of 1388.
    widths[(size_t) index] = juce::jlimit (narrowMinimum, juce::jmax (narrowMinimum, pair - narrowMinimum), x - left);
    widths[(size_t) index + 1] = pair - widths[(size_t) index];

    widthFractions.clear();
    juce::StringArray texts;
    for (auto width : widths)
    {
        widthFractions.push_back ((double) width / availableWidth);
        texts.add (juce::String (widthFractions.back(), 4));
    }
    afterChange();
    if (onColumnWidthsChanged)
        onColumnWidthsChanged (texts.joinIntoString (","));
}

void ExportPage::Content::paint (juce::Graphics& g)
{
    const auto& palette = detail::activePalette;
    // Card and list panels are drawn first, so the hover tint and drop line lie over them.
    for (int i = 0; i < panels.size(); ++i)
        drawSubPanel (g, panels[i], panelIsCard[i] ? palette.panelBackground : palette.raisedBackground);

    if (hoverColumn >= 0 && hoverColumn < columnBounds.size())
    {
        g.setColour (palette.accent.withAlpha (0.1f));
        g.fillRect (columnBounds[hoverColumn]);
    }
    if (dropLine.getWidth() >= 1 && dropLine.getHeight() >= 1)
    {
        g.setColour (palette.accent);
        g.fillRect (dropLine);
        // Short vertical ticks mark both ends of the drop line.
        g.fillRect (dropLine.getX(), dropLine.getY() - 3, 2, 8);
        g.fillRect (dropLine.getRight() - 2, dropLine.getY() - 3, 2, 8);
    }
}

void ExportPage::Content::mouseDown (const juce::MouseEvent&)
{
    // A click on the background ends a text edit in progress.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr && focused != this
                                                                          && isParentOf (focused))
        focused->giveAwayKeyboardFocus();
}

} // namespace brenlow::ui
