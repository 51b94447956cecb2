#pragma once

// The Report step: what the last export delivered.

#include "core/audio/Spectrogram.h"
#include "core/audio/WaveformData.h"
#include "core/render/RenderReport.h"
#include "ui/widgets/SpectrogramView.h"
#include "ui/widgets/TextBlock.h"
#include "ui/widgets/TransportButton.h"
#include "ui/widgets/WaveformView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace brenlow::ui
{
class AppState;

// Wizard step 4: what the last export delivered. A status line for the run,
// the cues (when there are several), the selected cue's summary and
// problems, the table of its delivered files and a player for them, and the
// buttons that turn the report into files and text.
class ReportPage : public juce::Component,
                   private juce::ChangeListener,
                   private juce::ListBoxModel,
                   private juce::Timer
{
public:
    // One delivered file as the table shows it.
    struct Row
    {
        juce::String name;
        juce::File file;                 // empty: nothing was written
        WaveformEnvelope envelope;
        DeliverableKind kind = DeliverableKind::stem;
        juce::String format;
        juce::int64 size = 0;
        double length = 0.0;             // seconds
        int trackCount = 0;
        double peak = 0.0;               // dB
        bool peakPresent = false;
        juce::String status;
        bool statusIsProblem = false;
    };

    class DeliveryTable;

    static constexpr int defaultTransportHeight = 164;
    static constexpr int minimumTransportHeight = 140;
    static constexpr int maximumTransportHeight = 800;

    explicit ReportPage (AppState& state);
    ~ReportPage() override;

    // Rebuilds the page from the last report.
    void refresh();

    // Fills the summary, the problems and the table for one cue and resets
    // the player (the audition engine keeps playing).
    void showCue (const RenderReport& report);
    void showSelectedCue();

    // The cue shown: none without reports, else the selected one.
    const RenderReport* currentCue() const;

    // The audition key of the selected file; empty without one.
    juce::String deliveryKey() const;

    // Selects a table row, shows its waveform and spectrogram, and plays it
    // from a proportion of its length when asked.
    void auditionRow (int row, bool play, double startProportion);

    // Stops the audition of the selected delivered file, or auditions the
    // selected row (the first row with a file when none is selected).
    void toggleAudition();

    void requestSpectrogram (const juce::File& file);
    void refreshTransport();
    void setTransportHeight (int height);
    int getTransportHeight() const noexcept { return transportHeight; }

    // Renames a row's file on disk; a failure is shown in a box.
    bool renameRow (int row, const juce::String& newBaseName);

    // The report files and the delivery list. writeAndOpen is false with
    // the writer's error when the page was not written; a browser that
    // cannot be started is reported in a box of its own.
    bool writeAndOpen (const juce::File& file, juce::String& error);
    void openInBrowser();
    void saveHtml();
    void saveText();
    void copyDeliveryList();
    void openOutputFolder();

    DeliveryTable& getDeliveryTable() noexcept { return *deliveryTable; }
    int getSelectedRow() const noexcept { return selectedRow; }
    const juce::File& getSelectedFile() const noexcept { return selectedFile; }
    const juce::File& getTemporaryReport() const noexcept { return temporaryReport; }

    void visibilityChanged() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    class SpectrogramJob;
    class TransportGrip;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void wireReportButtons();
    void seekTo (double proportion);
    void rowClicked (int row, bool play);
    void sortChanged();
    bool canPlay();
    void setTextIfChanged (TextBlock& block, const juce::String& text);
    void applySpectrogram (SpectrogramData data, int generationOfResult);
    juce::File proposedSaveFolder() const;
    int cueCount() const;
    void layoutButtonRow (juce::Rectangle<int>& row);

    AppState& appState;
    juce::Label statusLabel;
    juce::ListBox cueList;
    TextBlock summaryBlock;
    TextBlock problemsBlock;
    juce::Rectangle<int> listPanel, summaryPanel;
    std::unique_ptr<DeliveryTable> deliveryTable;
    TransportButton transportButton;
    juce::ToggleButton autoplayToggle { "Autoplay" };
    SpectrogramView spectrogramView;
    WaveformView waveformView;
    juce::Label nameLabel;
    juce::Label timeLabel;
    juce::TextButton openInBrowserButton { "Open in browser" };
    juce::TextButton saveHtmlButton { "Save HTML" };
    juce::TextButton saveTextButton { "Save text" };
    juce::TextButton copyListButton { "Copy delivery list" };
    juce::TextButton openFolderButton { "Open output folder" };
    int selectedRow = -1;
    juce::File selectedFile;
    int transportHeight = defaultTransportHeight;
    std::unique_ptr<TransportGrip> grip;
    juce::ThreadPool spectrogramPool { 1 };
    std::atomic<int> generation { 0 };
    juce::File temporaryReport;

    // A rename rebuilds the page; these keep the cue the user was on.
    juce::String keptCueId;
    bool keepCueOnNextChange = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReportPage)
};

} // namespace brenlow::ui
