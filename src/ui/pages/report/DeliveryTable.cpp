// The Report page's table of delivered files: its columns and cells,
// sorting with names compared naturally, and renaming a file in place.
#include "ui/pages/report/DeliveryTable.h"

#include "core/render/DeliverableColours.h"
#include "core/model/Types.h"
#include "ui/AppLookAndFeel.h"
#include "ui/Palette.h"

#include <algorithm>

namespace brenlow::ui
{
namespace
{
// One header column: its id from ColumnId, title, starting and minimum width in pixels, and
// whether clicking its header sorts the rows.
struct ColumnSpec
{
    int id;
    const char* title;
    int width;
    int minimum;
    bool sortable;
};

// Columns in their default left-to-right order. With stretch-to-fit on, the starting widths, which
// sum to 1954, act as shares of the table's width rather than fixed sizes, and no column shrinks
// below its minimum. Preview is the only column that cannot be sorted.
constexpr ColumnSpec columnSpecs[] {
    { ReportPage::DeliveryTable::fileColumn, "File", 520, 150, true },
    { ReportPage::DeliveryTable::previewColumn, "Preview", 460, 90, false },
    { ReportPage::DeliveryTable::kindColumn, "Kind", 56, 44, true },
    { ReportPage::DeliveryTable::tracksColumn, "Tracks", 62, 50, true },
    { ReportPage::DeliveryTable::peakColumn, "Peak", 84, 76, true },   // "-15.2 dB" whole at 1360 px
    { ReportPage::DeliveryTable::formatColumn, "Format", 300, 90, true },
    { ReportPage::DeliveryTable::lengthColumn, "Length", 76, 60, true },
    { ReportPage::DeliveryTable::sizeColumn, "Size", 76, 56, true },
    { ReportPage::DeliveryTable::statusColumn, "Status", 320, 80, true },
};

// Three-way comparison built only from operator<, giving -1, 0 or 1; values where neither is less
// than the other give 0.
template <typename Number>
int compareNumbers (Number a, Number b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Folds any comparison result to -1, 0 or 1, so results from juce::String::compareNatural are on
// the same scale as the other columns.
int sign (int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// ASCII digits only; any other byte counts as text in compareNatural.
bool isDigit (char c) { return c >= '0' && c <= '9'; }

// Lower-cases only A to Z; every other byte, including UTF-8 bytes above 127, is left as it is.
char lowerAscii (char c) { return (c >= 'A' && c <= 'Z') ? (char) (c - 'A' + 'a') : c; }

// The kind's base colour, shared by the Kind text and the Preview waveform so both read as the
// same kind.
juce::Colour kindColour (DeliverableKind kind)
{
    return juce::Colour (coloursFor (kind).base);
}
} // namespace

// The editor is added hidden above the table. Return and focus loss commit a rename, Escape drops
// it, and this class listens to its keys so Tab can move on. Listening to the vertical scroll bar
// lets a scroll close the editor.
ReportPage::DeliveryTable::DeliveryTable()
    : table ({}, nullptr), editor ({}, 0)
{
    addAndMakeVisible (table);
    addChildComponent (editor);
    editor.setFont (AppLookAndFeel::bodyFont());
    editor.setBorder (juce::BorderSize<int> (1, 4, 1, 4));
    editor.onReturnKey = [this] { finishEdit (true); };
    editor.onEscapeKey = [this] { finishEdit (false); };
    editor.onFocusLost = [this] { finishEdit (true); };
    editor.addKeyListener (this);
    table.getVerticalScrollBar().addListener (this);

    table.setModel (this);
    table.setRowHeight (34);
    table.setHeaderHeight (28);
    // Only a vertical scroll bar, since stretch-to-fit keeps the columns within the table's width.
    table.getViewport()->setScrollBarsShown (true, false);

    auto& header = table.getHeader();
    for (const auto& spec : columnSpecs)
    {
        // Every column can be resized, dragged to a new place and hidden from the header's column
        // menu; only sortability comes from the spec.
        int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable
                    | juce::TableHeaderComponent::draggable | juce::TableHeaderComponent::appearsOnColumnMenu;
        if (spec.sortable)
            flags |= juce::TableHeaderComponent::sortable;
        // A maximum width of -1 leaves the column without an upper limit.
        header.addColumn (spec.title, spec.id, spec.width, spec.minimum, -1, flags);
    }
    header.setStretchToFitActive (true);
}

// Detaches the key listener, scroll listener and model before the members go, so no callback
// reaches a half-destroyed table.
ReportPage::DeliveryTable::~DeliveryTable()
{
    editor.removeKeyListener (this);
    table.getVerticalScrollBar().removeListener (this);
    table.setModel (nullptr);
}

void ReportPage::DeliveryTable::resized()
{
    table.setBounds (getLocalBounds());
}

// Both copies take the new rows: reportOrderRows keeps report order for when the sort is cleared,
// while rows is what is drawn and sorted. An open edit is dropped without renaming, and the
// playhead is cleared. Setting the header's sort column to 0 makes the header match the unsorted
// rows.
void ReportPage::DeliveryTable::setRows (std::vector<Row> newRows)
{
    reportOrderRows = std::move (newRows);
    rows = reportOrderRows;
    finishEdit (false);
    playingFile = juce::File();
    playingProportion = -1.0;
    table.getHeader().setSortColumnId (0, true);
    table.updateContent();
    table.deselectAllRows();
    table.repaint();
}

// The sort is read from the header before the rows are replaced, then applied to the new rows; a
// sort column of 0 just keeps report order. The edit, playhead and selection are reset as in
// setRows.
void ReportPage::DeliveryTable::setRowsKeepingSort (std::vector<Row> newRows)
{
    auto& header = table.getHeader();
    const auto column = header.getSortColumnId();
    const auto forwards = header.isSortedForwards();

    reportOrderRows = std::move (newRows);
    rows = reportOrderRows;
    finishEdit (false);
    playingFile = juce::File();
    playingProportion = -1.0;
    applySort (column, forwards);
    table.updateContent();
    table.deselectAllRows();
    table.repaint();
}

// Rows that wrote no file hold an empty File, so an empty argument is turned away rather than
// matching the first of them. The search runs in display order, so the index is valid for the
// table as sorted now.
int ReportPage::DeliveryTable::rowFor (const juce::File& file) const
{
    if (file == juce::File())
        return -1;

    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].file == file)
            return (int) i;

    return -1;
}

// Only stores the values; nothing is repainted here, so the playhead shows on the table's next
// repaint. A negative proportion hides it.
void ReportPage::DeliveryTable::setPlaying (const juce::File& file, double proportion)
{
    playingFile = file;
    playingProportion = proportion;
}

int ReportPage::DeliveryTable::getNumRows()
{
    return (int) rows.size();
}

void ReportPage::DeliveryTable::paintRowBackground (juce::Graphics& g, int row, int, int, bool selected)
{
    const auto palette = currentPalette();

    // The selection tint takes the place of the stripe; odd rows get a faint raised tint and even
    // rows none, so row 0 is plain.
    if (selected)
        g.fillAll (palette.accent.withAlpha (0.25f));
    else if (row % 2 == 1)
        g.fillAll (palette.raisedBackground.withAlpha (0.35f));
}

// No peak gives "-", a peak at or below -399 gives "-inf", and anything else one decimal with "
// dB".
juce::String ReportPage::DeliveryTable::peakText (const Row& row)
{
    if (! row.peakPresent)
        return "-";
    if (row.peak <= -399.0)
        return "-inf";
    return juce::String (row.peak, 1) + " dB";
}

// Zero or negative sizes give "-". Up to 1048575 bytes the size is whole kilobytes by integer
// division, e.g. 1536 gives "1 KB"; from 1048576 on it is megabytes to one decimal, e.g. 1572864
// gives "1.5 MB".
juce::String ReportPage::DeliveryTable::sizeText (juce::int64 bytes)
{
    if (bytes <= 0)
        return "-";
    if (bytes <= 1048575)
        return juce::String (bytes / 1024) + " KB";
    return juce::String ((double) bytes / 1048576.0, 1) + " MB";
}

juce::String ReportPage::DeliveryTable::kindText (DeliverableKind kind)
{
    switch (kind)
    {
        case DeliverableKind::fullMix: return "mix";
        case DeliverableKind::alternativeMix: return "alt";
        // The stem case breaks out to the common return, so any value not listed also reads
        // "stem".
        case DeliverableKind::stem: break;
    }
    return "stem";
}

void ReportPage::DeliveryTable::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    // Row numbers outside rows draw nothing.
    if (rowNumber < 0 || rowNumber >= (int) rows.size())
        return;

    const auto& row = rows[(size_t) rowNumber];
    const auto palette = currentPalette();

    // A one-pixel separator at each cell's right edge, stopping 2 pixels short of top and bottom.
    g.setColour (palette.outline.withAlpha (0.6f));
    g.fillRect (width - 1, 2, 1, juce::jmax (0, height - 4));

    // Text and waveform share a box inset 8 pixels left and right and 2 pixels top and bottom;
    // jmax keeps its size from going negative in very narrow cells.
    const juce::Rectangle<int> box (8, 2, juce::jmax (0, width - 16), juce::jmax (0, height - 4));
    // A row with an empty File was not written; dim draws its cells at half alpha.
    const bool written = row.file != juce::File();
    const auto dim = [written] (juce::Colour colour) { return written ? colour : colour.withMultipliedAlpha (0.5f); };

    g.setFont (AppLookAndFeel::bodyFont());

    const auto text = [&] (const juce::String& content, juce::Colour colour, juce::Justification justification,
                           bool ellipsis) {
        g.setColour (colour);
        g.drawText (content, box, justification, ellipsis);
    };
    const auto left = juce::Justification::centredLeft;
    const auto right = juce::Justification::centredRight;

    switch (columnId)
    {
        case fileColumn:
            // The name of a row with a problem status is drawn in the bad colour.
            text (row.name, dim (row.statusIsProblem ? palette.bad : palette.textPrimary), left, true);
            break;

        case previewColumn:
            // A row without an envelope shows a centred dash in the tiny font.
            if (row.envelope.isEmpty())
            {
                g.setFont (AppLookAndFeel::tinyFont());
                g.setColour (palette.textDisabled);
                g.drawText ("-", box, juce::Justification::centred, false);
            }
            else
            {
                WaveformView::drawEnvelope (g, box.toFloat(), row.envelope, dim (kindColour (row.kind)), true,
                                            0.0, 1.0, 0.0, 1.0);
                // The playhead appears only on a written row that is the playing file, with a
                // non-negative proportion. Its x follows the box: in a 460-pixel cell at 0.5 it is
                // 8 + 444 × 0.5 = 230.
                if (written && row.file == playingFile && playingProportion >= 0.0)
                {
                    g.setColour (palette.textPrimary.withAlpha (0.8f));
                    g.fillRect (juce::Rectangle<float> (8.0f + (float) (width - 16) * (float) playingProportion, 2.0f,
                                                        1.0f, (float) juce::jmax (0, height - 4)));
                }
            }
            break;

        case kindColumn:
            text (kindText (row.kind), dim (kindColour (row.kind)), left, false);
            break;

        case tracksColumn:
            // A track count of 0 or less prints as "-".
            text (row.trackCount > 0 ? juce::String (row.trackCount) : juce::String ("-"), dim (palette.textSecondary),
                  right, false);
            break;

        case peakColumn:
            text (peakText (row), dim (palette.textSecondary), right, false);
            break;

        case formatColumn:
            text (row.format, dim (palette.textSecondary), left, true);
            break;

        case lengthColumn:
            // A length of 0 or less prints as "-"; describeDuration formats anything else.
            text (row.length > 0.0 ? describeDuration (row.length) : juce::String ("-"), dim (palette.textSecondary),
                  right, false);
            break;

        case sizeColumn:
            text (sizeText (row.size), dim (palette.textSecondary), right, false);
            break;

        case statusColumn:
            // A problem status is never dimmed, so an error stays at full strength even on an
            // unwritten row.
            text (row.status, row.statusIsProblem ? palette.bad : dim (palette.textSecondary), left, true);
            break;

        default:
            break;
    }
}

// A single click on any cell reports the row with play false; the page decides what that does.
void ReportPage::DeliveryTable::cellClicked (int row, int, const juce::MouseEvent&)
{
    if (onRowClicked)
        onRowClicked (row, false);
}

void ReportPage::DeliveryTable::cellDoubleClicked (int row, int columnId, const juce::MouseEvent&)
{
    // A double click on the name of a written row opens the rename editor instead of reporting the
    // click; every other double click reports the row with play true.
    if (columnId == fileColumn && row >= 0 && row < (int) rows.size() && rows[(size_t) row].file != juce::File())
    {
        beginEdit (row);
        return;
    }

    if (onRowClicked)
        onRowClicked (row, true);
}

// Column 0 means no sort, so the report-order copy is restored. Otherwise the stable sort keeps
// rows that compare equal in the order they had before. The direction factor flips the sign for a
// descending sort, so compare itself only needs ascending order.
void ReportPage::DeliveryTable::applySort (int columnId, bool forwards)
{
    if (columnId == 0)
    {
        rows = reportOrderRows;
        return;
    }

    const int direction = forwards ? 1 : -1;
    std::stable_sort (rows.begin(), rows.end(), [columnId, direction] (const Row& a, const Row& b) {
        return compare (a, b, columnId) * direction < 0;
    });
}

// The rows move under any open editor, so it is closed without renaming before the table is
// redrawn; the page then hears of the change through onSortChanged.
void ReportPage::DeliveryTable::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    applySort (newSortColumnId, isForwards);
    finishEdit (false);
    table.updateContent();
    table.repaint();

    if (onSortChanged)
        onSortChanged();
}

// Ascending three-way comparison for one column. Preview and unknown ids give 0, which leaves
// those rows in place under the stable sort.
int ReportPage::DeliveryTable::compare (const Row& a, const Row& b, int columnId)
{
    switch (columnId)
    {
        case fileColumn: return compareNatural (a.name, b.name);
        case kindColumn: return compareNumbers ((int) a.kind, (int) b.kind);
        case tracksColumn: return compareNumbers (a.trackCount, b.trackCount);
        case peakColumn:
            // In ascending order, rows with a peak go before rows without one, and after them when
            // the sort is reversed; two rows without a peak compare equal.
            if (a.peakPresent != b.peakPresent)
                return a.peakPresent ? -1 : 1;
            return a.peakPresent ? compareNumbers (a.peak, b.peak) : 0;
        // Format and status use JUCE's natural comparison, ignoring case.
        case formatColumn: return sign (a.format.compareNatural (b.format, false));
        case lengthColumn: return compareNumbers (a.length, b.length);
        case sizeColumn: return compareNumbers (a.size, b.size);
        case statusColumn: return sign (a.status.compareNatural (b.status, false));
        default: break;
    }
    return 0;
}

// Walks both strings byte by byte in their std::string form. For example, "Take 2" against "take
// 10": the letters match ignoring case, then the runs 2 and 10 have 1 and 2 digits, so the result
// is -1. "v007" and "v7" are equal, since leading zeros are skipped and nothing follows.
int ReportPage::DeliveryTable::compareNatural (const juce::String& a, const juce::String& b)
{
    // Digit runs compare as numbers of any length: first by their length
    // once leading zeros are gone, then digit by digit, so no run overflows.
    const auto left = a.toStdString();
    const auto right = b.toStdString();
    size_t i = 0, j = 0;

    for (;;)
    {
        // A string that runs out first sorts first, so "Bass" comes before "Bass 2"; both running
        // out together means equal.
        if (i >= left.size())
            return j >= right.size() ? 0 : -1;
        if (j >= right.size())
            return 1;

        if (isDigit (left[i]) && isDigit (right[j]))
        {
            auto runEnd = [] (const std::string& text, size_t from) {
                while (from < text.size() && isDigit (text[from]))
                    ++from;
                return from;
            };
            auto skipZeros = [] (const std::string& text, size_t from, size_t end) {
                while (from < end && text[from] == '0')
                    ++from;
                return from;
            };

            // A run of only zeros skips to its end and has no digits left, so "00" equals "0".
            const auto leftEnd = runEnd (left, i), rightEnd = runEnd (right, j);
            const auto leftStart = skipZeros (left, i, leftEnd), rightStart = skipZeros (right, j, rightEnd);
            const auto leftDigits = leftEnd - leftStart, rightDigits = rightEnd - rightStart;

            if (leftDigits != rightDigits)
                return leftDigits < rightDigits ? -1 : 1;

            for (size_t k = 0; k < leftDigits; ++k)
                if (left[leftStart + k] != right[rightStart + k])
                    return left[leftStart + k] < right[rightStart + k] ? -1 : 1;

            // Equal runs are consumed whole, even when their zero counts differed, and the walk
            // resumes at the byte after each run.
            i = leftEnd;
            j = rightEnd;
            continue;
        }

        // Bytes of 128 and above count as negative, as a signed char does.
        const auto x = (signed char) lowerAscii (left[i]);
        const auto y = (signed char) lowerAscii (right[j]);
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
}

void ReportPage::DeliveryTable::beginEdit (int row)
{
    // Any open edit is committed first, so moving from one name to another keeps the first rename.
    finishEdit (true);

    // Rows without a file cannot be renamed.
    if (row < 0 || row >= (int) rows.size() || rows[(size_t) row].file == juce::File())
        return;

    editingRow = row;
    // The editor shows the base name without its extension, and that base name is what onRename
    // later receives.
    editor.setText (rows[(size_t) row].file.getFileNameWithoutExtension(), juce::dontSendNotification);

    // The cell rectangle arrives in table coordinates and is moved into this component's, where
    // the editor lives, then inset by one pixel at top and bottom.
    const auto cell = getLocalArea (&table, table.getCellPosition (fileColumn, row, true));
    editor.setBounds (cell.getX(), cell.getY() + 1, cell.getWidth(), juce::jmax (0, cell.getHeight() - 2));
    editor.setVisible (true);
    editor.toFront (false);
    editor.grabKeyboardFocus();
    // All the text is selected, so typing replaces the whole name.
    editor.selectAll();
}

bool ReportPage::DeliveryTable::finishEdit (bool commit)
{
    // A hidden editor means no edit is open, and that counts as success.
    if (! editor.isVisible())
        return true;

    const auto text = editor.getText().trim();
    const auto row = editingRow;
    // The edit state is cleared and the editor hidden before onRename runs. A call back into
    // finishEdit while the rename rebuilds the rows, such as the one from setRows, then finds the
    // editor hidden and returns at once.
    editingRow = -1;
    editor.setVisible (false);

    // Only a committed name that is not empty after trimming and differs from the current base
    // name reaches onRename; a blank or unchanged name just closes the editor.
    if (commit && onRename && row >= 0 && row < (int) rows.size() && text.isNotEmpty()
        && text != rows[(size_t) row].file.getFileNameWithoutExtension())
        return onRename (row, text);

    return true;
}

void ReportPage::DeliveryTable::scrollBarMoved (juce::ScrollBar*, double)
{
    // The editor sits above the table rather than inside it, so a scroll would leave it over the
    // wrong row; the edit is committed instead.
    finishEdit (true);
}

bool ReportPage::DeliveryTable::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    // Only Tab in the open name editor is handled; returning false leaves every other key to the
    // editor.
    if (origin != &editor || key.getKeyCode() != juce::KeyPress::tabKey || editingRow < 0)
        return false;

    const int step = key.getModifiers().isShiftDown() ? -1 : 1;
    int target = editingRow + step;
    // Rows without a file are stepped over in the direction of travel.
    while (target >= 0 && target < (int) rows.size() && rows[(size_t) target].file == juce::File())
        target += step;

    // Past the first or last written row, Tab is not consumed.
    if (target < 0 || target >= (int) rows.size())
        return false;

    // The rename rebuilds the table, so the next file is found again by
    // what it is, not by where it was.
    const auto targetFile = rows[(size_t) target].file;

    // When onRename refuses the name, no next edit starts, but the Tab is still consumed. The next
    // edit waits for the message loop, so the rebuild caused by the rename has finished. The
    // SafePointer covers the table being destroyed in between, and a file that has left the rows
    // ends the chain.
    if (finishEdit (true))
    {
        juce::Component::SafePointer<DeliveryTable> safe (this);
        juce::MessageManager::callAsync ([safe, targetFile] {
            if (safe == nullptr)
                return;
            const auto row = safe->rowFor (targetFile);
            if (row < 0)
                return;
            safe->table.scrollToEnsureRowIsOnscreen (row);
            safe->table.selectRow (row, false, true);
            safe->beginEdit (row);
        });
    }

    return true;
}

} // namespace brenlow::ui
