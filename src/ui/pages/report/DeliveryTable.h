#pragma once

// The Report page's table of the files one cue delivered; shared by the
// page's own source files only.

#include "ui/pages/report/ReportPage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace brenlow::ui
{

// The files one cue delivered: name, waveform, kind, tracks, peak, format,
// length, size and status, sortable by any column but the waveform. A double
// click on a name renames the file in place; Tab and Shift+Tab carry the
// editor to the next or previous file.
class ReportPage::DeliveryTable : public juce::Component,
                                  private juce::TableListBoxModel,
                                  private juce::ScrollBar::Listener,
                                  public juce::KeyListener
{
public:
    enum ColumnId : int { fileColumn = 1, previewColumn, kindColumn, tracksColumn, peakColumn, formatColumn,
                          lengthColumn, sizeColumn, statusColumn };

    DeliveryTable();
    ~DeliveryTable() override;

    // Takes new rows in report order, with the sort cleared.
    void setRows (std::vector<Row> newRows);

    // Takes new rows and keeps the current sort.
    void setRowsKeepingSort (std::vector<Row> newRows);

    // First row in display order holding the file; -1 for none or an empty file.
    int rowFor (const juce::File& file) const;

    void beginEdit (int row);

    // Closes the editor; a committed, changed name is passed to onRename,
    // whose answer is returned. Anything else returns true.
    bool finishEdit (bool commit);

    static int compare (const Row& a, const Row& b, int columnId);
    static int compareNatural (const juce::String& a, const juce::String& b);

    // Draws the playhead of the file in the Preview column; -1 for none.
    void setPlaying (const juce::File& file, double proportion);
    const juce::File& getPlayingFile() const noexcept { return playingFile; }
    double getPlayingProportion() const noexcept { return playingProportion; }

    const std::vector<Row>& getRows() const noexcept { return rows; }
    int getEditingRow() const noexcept { return editingRow; }
    juce::TableListBox& getTable() noexcept { return table; }
    juce::TextEditor& getEditor() noexcept { return editor; }

    // Texts of the cells as they are drawn (tests and tooltips).
    static juce::String peakText (const Row& row);
    static juce::String sizeText (juce::int64 bytes);
    static juce::String kindText (DeliverableKind kind);

    std::function<void()> onSortChanged;
    std::function<void (int row, bool play)> onRowClicked;
    std::function<bool (int row, juce::String newBaseName)> onRename;

    void resized() override;

    // Tab and Shift+Tab pressed in the name editor.
    bool keyPressed (const juce::KeyPress&, juce::Component* origin) override;

private:
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent&) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    void scrollBarMoved (juce::ScrollBar*, double) override;

    void applySort (int columnId, bool forwards);

    juce::TableListBox table;
    juce::TextEditor editor;
    int editingRow = -1;
    std::vector<Row> rows;
    std::vector<Row> reportOrderRows;
    juce::File playingFile;
    double playingProportion = -1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeliveryTable)
};

} // namespace brenlow::ui
