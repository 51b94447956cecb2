#pragma once

// The import step's page. Its parts are in files of their own: the page's
// children, layout and following of the session in ImportPage.cpp, the track
// table and the assign menu in ImportPageTable.cpp, adding files in
// ImportPageImporting.cpp, the preview and zoom in ImportPagePreview.cpp, and
// splitting a track in ImportPageSplit.cpp.

#include "core/audio/Spectrogram.h"
#include "core/audio/WaveformData.h"
#include "core/model/Session.h"
#include "core/model/TrackItem.h"
#include "ui/WaveformCache.h"
#include "ui/widgets/SpectrogramView.h"
#include "ui/widgets/TransportButton.h"
#include "ui/widgets/WaveformView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

namespace brenlow::ui
{
class AppState;

// Wizard step 0: bringing audio files into the session. A toolbar (add
// files, add a folder, remove, clear, search), the sortable track table and,
// below it, the preview of one track: audition, waveform, spectrogram,
// zoom, and splitting the track in two. Imports and splits run on the
// page's worker thread, spectrograms on a thread of their own; everything
// else runs on the message thread.
class ImportPage : public juce::Component,
                   public juce::FileDragAndDropTarget,
                   public juce::TableListBoxModel,
                   public Session::Listener,
                   public WaveformCache::Listener,
                   public juce::TextEditor::Listener,
                   public juce::Timer,
                   private juce::AsyncUpdater
{
public:
    // Table column ids.
    enum Column : int
    {
        fileColumn = 1, previewColumn, cueColumn, formatColumn, durationColumn, rateColumn, depthColumn,
        channelsColumn, stemColumn, clipColumn, statusColumn
    };

    static constexpr int rowHeight = 34;
    static constexpr int headerHeight = 28;

    explicit ImportPage (AppState& state);
    ~ImportPage() override;

    //==========================================================================
    // The track table and importing

    // -1 when the session holds no tracks or the table shows all of them,
    // else the number of tracks the search filter leaves in the table.
    int filteredTrackCount() const;

    // Imports files and folders (folders with or without their sub-folders,
    // as the toggle says). The files are found and read on the worker
    // thread; imports asked for while one runs follow it in order.
    void importFiles (const juce::Array<juce::File>& paths);
    bool isImporting() const noexcept { return importsInFlight > 0; }

    void chooseFiles();
    void chooseFolder();
    void showAddFolderMenu();

    void rebuildVisibleRows();
    juce::StringArray selectedTrackIds() const;
    const TrackItem* trackForRow (int row) const;
    const std::vector<juce::String>& getVisibleRowIds() const noexcept { return visibleRowIds; }

    void updateSummary();
    void fitNameColumns();
    void fitPreviewColumn();

    //==========================================================================
    // The preview

    void setSelectedFile (const juce::File& file, const juce::String& trackId);
    void refreshSelectedEnvelope();
    void requestSpectrogram (const juce::File& file);

    bool canAudition();
    void togglePlayback();
    void playFromProportion (double proportion);
    double auditionStartProportion() const;
    void refreshTransport();

    void zoomBy (double factor, double anchor);
    void applyZoom (double start, double end);
    void resetZoom() { applyZoom (0.0, 1.0); }
    void analyseVisibleRange();
    double trackLengthSeconds() const;

    // A file proportion as a proportion of the views' width; -1 when it is
    // outside the visible part.
    double toViewProportion (double fileProportion) const;

    const juce::File& getSelectedFile() const noexcept { return selectedFile; }
    const juce::String& getSelectedTrackId() const noexcept { return selectedTrackId; }
    juce::Range<double> getVisibleRange() const noexcept { return { visibleStart, visibleEnd }; }
    juce::Range<double> getDataRange() const noexcept { return { dataStart, dataEnd }; }

    //==========================================================================
    // Splitting and the assign menu

    void offerSplitAt (double fileProportion);
    void askForSplitName (double seconds);
    void performSplit (double seconds, const juce::String& name);
    bool isSplitting() const noexcept { return splitInProgress; }
    void showSplitMarker (double fileProportion);
    void clearSplitMarker();
    void showAssignMenu (int row, juce::Point<int> screenPosition);

    //==========================================================================
    // The children, for the window's tests and the shell.
    juce::TextButton& getAddFilesButton() noexcept { return addFilesButton; }
    juce::TextButton& getAddFolderButton() noexcept { return addFolderButton; }
    juce::TextButton& getRemoveButton() noexcept { return removeButton; }
    juce::TextButton& getClearButton() noexcept { return clearButton; }
    juce::ToggleButton& getRecurseToggle() noexcept { return recurseToggle; }
    juce::ToggleButton& getAutoplayToggle() noexcept { return autoplayToggle; }
    juce::ToggleButton& getJumpSilenceToggle() noexcept { return jumpSilenceToggle; }
    juce::TextEditor& getSearchBox() noexcept { return searchBox; }
    juce::TableListBox& getTable() noexcept { return table; }
    juce::Label& getDropHint() noexcept { return dropHint; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getTimeReadout() noexcept { return timeReadout; }
    TransportButton& getTransportButton() noexcept { return transportButton; }
    SpectrogramView& getSpectrogramView() noexcept { return spectrogramView; }
    WaveformView& getWaveformView() noexcept { return waveformView; }
    MagnifierButton& getZoomInButton() noexcept { return *zoomInButton; }
    MagnifierButton& getZoomOutButton() noexcept { return *zoomOutButton; }
    MagnifierButton& getWholeFileButton() noexcept { return *wholeFileButton; }
    juce::Rectangle<int> getPanelBounds() const noexcept { return panelBounds; }

    //==========================================================================
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    juce::String getCellTooltip (int rowNumber, int columnId) override;
    void deleteKeyPressed (int lastRowSelected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;

    void sessionTracksChanged() override;
    void sessionAssignmentsChanged() override;
    void sessionPresetChanged() override;

    void waveformsReady() override;

    void textEditorTextChanged (juce::TextEditor&) override;

    void timerCallback() override;

private:
    class SpectrogramJob;
    class ImportJob;
    class SplitJob;
    struct SplitOutcome;

    // Waits after a zoom step before the visible part is analysed.
    class ZoomSettleTimer : public juce::Timer
    {
    public:
        explicit ZoomSettleTimer (ImportPage& owner) : page (owner) {}
        void timerCallback() override;

    private:
        ImportPage& page;
    };

    void handleAsyncUpdate() override;
    void scheduleRebuild();
    void prefetchSome (int count);
    void removeSelected();
    void askToClear();
    void finishImport (const juce::Array<juce::File>& paths, Session::ImportScan scan);
    void showImportProblems (const Session::ImportSummary& summary);
    void applySpectrogramResult (int generation, SpectrogramData spectrogram, WaveformEnvelope envelope, bool hasEnvelope);
    void finishSplit (const SplitOutcome& outcome);
    void showSplitFailure (const juce::String& message);
    void wireView (TimelineView& view, TimelineView& mirror);
    bool isWholeFileShown() const noexcept { return visibleStart <= 0.0 && visibleEnd >= 1.0; }
    bool isReadable (const TrackItem& track) const;
    // Seconds of a track, 0 without a usable rate.
    static double lengthOf (const TrackItem& track);
    juce::String auditionKey() const { return "track:" + selectedTrackId; }
    bool auditionIsActive() const;
    int measuredWidth (const juce::String& text);

    AppState& appState;

    // The table and importing
    std::vector<juce::String> visibleRowIds;
    // The rows' tracks as found at the last rebuild; checked against the
    // session's list before use (the session rebuilds it after every change).
    std::vector<const TrackItem*> visibleRowTracks;
    int sortColumnId = fileColumn;
    bool sortForwards = true;
    bool fileDragOver = false;
    juce::Rectangle<int> panelBounds;
    int importsInFlight = 0;
    // Envelopes queued a few at a time, so that a rebuild of thousands of
    // rows never wakes the cache's workers thousands of times at once.
    std::vector<juce::File> prefetchQueue;
    size_t prefetchNext = 0;
    std::unordered_map<juce::String, int> textWidths;  // body-font widths of drawn texts

    // The preview
    juce::File selectedFile;
    juce::String selectedTrackId;
    WaveformEnvelope selectedEnvelope;
    juce::File envelopeFile;
    double visibleStart = 0.0, visibleEnd = 1.0;
    double dataStart = 0.0, dataEnd = 1.0;
    SpectrogramData wholeFileSpectrogram;
    juce::File wholeFileSpectrogramFile;
    std::atomic<int> spectrogramGeneration { 0 };
    bool splitInProgress = false;

    // Children, in the order they are added.
    juce::TextButton addFilesButton { "Add files" };
    juce::TextButton addFolderButton { "Add folder" };
    juce::TextButton removeButton { "Remove selected" };
    juce::TextButton clearButton { "Clear list" };
    juce::ToggleButton recurseToggle { "Include sub-folders (one cue per folder)" };
    juce::Label searchLabel { {}, "Search" };
    juce::TextEditor searchBox;
    juce::TableListBox table;
    juce::Label dropHint { {}, "Drop audio files or folders anywhere on this page" };
    juce::Label titleLabel { {}, "Nothing selected" };
    TransportButton transportButton;
    juce::ToggleButton autoplayToggle { "Autoplay" };
    juce::ToggleButton jumpSilenceToggle { "Jump silence" };
    SpectrogramView spectrogramView;
    WaveformView waveformView;
    juce::Label timeReadout;
    std::unique_ptr<MagnifierButton> zoomInButton, zoomOutButton, wholeFileButton;

    ZoomSettleTimer settleTimer { *this };

    // Last, so they stop before anything their jobs report to goes.
    juce::ThreadPool spectrogramPool { 1 };
    juce::ThreadPool workPool { 1 };  // imports and splits, one after another

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImportPage)
};

} // namespace brenlow::ui
