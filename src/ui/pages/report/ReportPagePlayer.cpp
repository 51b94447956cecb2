// The Report page's player: selecting and auditioning delivered files, their
// spectrogram, the transport and the player's height; and renaming a file.
#include "ui/pages/report/ReportPage.h"

#include "core/render/DeliverableColours.h"
#include "core/model/Types.h"
#include "ui/AppState.h"
#include "ui/AsyncDialogs.h"
#include "ui/pages/report/DeliveryTable.h"

namespace brenlow::ui
{

// Returns false after showing a notice with the device's error, so callers only need to return
// when it fails.
bool ReportPage::canPlay()
{
    if (appState.preview.hasDevice())
        return true;

    dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, "No audio output",
                         "Corvane could not open an audio device, so auditioning is unavailable.\n\n"
                             + appState.preview.getDeviceError(),
                         this);
    return false;
}

void ReportPage::auditionRow (int row, bool play, double startProportion)
{
    const auto& rows = deliveryTable->getRows();
    // An out-of-range row, such as -1 or one past the end after a rebuild, is ignored.
    if (row < 0 || row >= (int) rows.size())
        return;

    auto& table = deliveryTable->getTable();
    // Scrolls the row into view and deselects the others.
    table.selectRow (row, false, true);

    const auto& chosen = rows[(size_t) row];

    // A row with nothing written keeps its table highlight, but selectedRow becomes -1. Any
    // playback is stopped and both views are emptied, so deliveryKey is empty afterwards.
    if (chosen.file == juce::File())
    {
        selectedRow = -1;
        selectedFile = juce::File();
        appState.preview.stop();
        waveformView.clearEnvelope();
        spectrogramView.clearData();
        spectrogramView.setLoading (false);
        nameLabel.setText (chosen.name + "   (nothing was written)", juce::dontSendNotification);
        refreshTransport();
        return;
    }

    selectedRow = row;
    selectedFile = chosen.file;
    waveformView.setBaseColour (juce::Colour (coloursFor (chosen.kind).base));
    if (chosen.envelope.isEmpty())
        waveformView.clearEnvelope();
    else
        waveformView.setEnvelope (chosen.envelope);
    nameLabel.setText (chosen.name, juce::dontSendNotification);

    // An existing file always gets its spectrogram; playback starts only when asked.
    if (chosen.file.existsAsFile())
    {
        requestSpectrogram (chosen.file);

        if (play)
        {
            const auto* cue = currentCue();
            // Falls back to 48 kHz when there is no cue or its rate is not positive.
            const auto rate = cue != nullptr && cue->sampleRate > 0.0 ? cue->sampleRate : 48000.0;
            // For example, a 120 s file with proportion 0.25 starts at 30 s. A proportion of 1.5
            // clamps to 1.0, giving 120 s, and a length of 0 always starts at 0.
            const auto start = chosen.length > 0.0 ? juce::jlimit (0.0, 1.0, startProportion) * chosen.length : 0.0;
            appState.preview.play ({ chosen.file }, rate, chosen.name, deliveryKey(), start, -1.0);
        }
    }
    else
    {
        nameLabel.setText (chosen.name + "   (no longer on disk)", juce::dontSendNotification);
        // Raising the generation marks any spectrogram job still running as stale. removeAllJobs
        // interrupts running jobs and waits up to 200 ms for them.
        ++generation;
        spectrogramPool.removeAllJobs (true, 200);
        spectrogramView.clearData();
        spectrogramView.setLoading (false);
        appState.preview.stop();
    }

    refreshTransport();
}

// A selection-only click may autoplay. A play click first selects without playing; toggleAudition
// then stops the row if it is already playing, or else starts it.
void ReportPage::rowClicked (int row, bool play)
{
    if (! play)
    {
        // Autoplay walks the list silently when there is no output to play to.
        auditionRow (row, autoplayToggle.getToggleState() && appState.preview.hasDevice(), 0.0);
        return;
    }

    auditionRow (row, false, 0.0);
    toggleAudition();
}

void ReportPage::seekTo (double proportion)
{
    // While the selected file is active, this seeks within it; otherwise it restarts the selected
    // row from the given proportion.
    if (appState.preview.isActive (deliveryKey()) && deliveryKey().isNotEmpty())
    {
        appState.preview.seekToProportion (proportion);
        return;
    }

    if (selectedRow < 0 || ! canPlay())
        return;

    auditionRow (selectedRow, true, proportion);
}

void ReportPage::sortChanged()
{
    // After a sort, the selected file is found again by path; when rowFor gives a negative index,
    // the selection stays cleared.
    selectedRow = deliveryTable->rowFor (selectedFile);
    if (selectedRow >= 0)
        deliveryTable->getTable().selectRow (selectedRow, false, true);
}

void ReportPage::toggleAudition()
{
    const auto key = deliveryKey();
    auto& engine = appState.preview;

    // Stops only while this file is playing or loading; an active but idle audition falls through
    // and restarts from the beginning.
    if (key.isNotEmpty() && engine.isActive (key) && (engine.isPlaying() || engine.isLoading()))
    {
        engine.stop();
        refreshTransport();
        return;
    }

    // With no selection, the first row that has a file is used.
    auto row = selectedRow;
    if (row < 0)
    {
        const auto& rows = deliveryTable->getRows();
        for (size_t i = 0; i < rows.size() && row < 0; ++i)
            if (rows[i].file != juce::File())
                row = (int) i;
    }

    if (row < 0 || ! canPlay())
        return;

    auditionRow (row, true, 0.0);
}

void ReportPage::refreshTransport()
{
    auto& engine = appState.preview;
    const auto key = deliveryKey();
    // Only the selected file counts as active, even if the engine is playing something else.
    const bool active = key.isNotEmpty() && engine.isActive (key);

    bool anyFile = false;
    // The button is enabled when any row names a file, even one no longer on disk.
    for (const auto& row : deliveryTable->getRows())
        anyFile = anyFile || row.file != juce::File();

    transportButton.setEnabled (anyFile);
    transportButton.setPlaying (active && engine.isPlaying());
    transportButton.setBusy (active && engine.isLoading());

    // -1 means no playhead is drawn.
    const auto playhead = active ? engine.getPlayheadProportion() : -1.0;
    waveformView.setPlayheadProportion (playhead);
    spectrogramView.setPlayheadProportion (playhead);

    const auto markedFile = active ? selectedFile : juce::File();
    // The table repaints only when the marked file changes or the playhead moves by at least 0.002
    // of the length. For a 100 s file, that is every 0.2 s.
    if (markedFile != deliveryTable->getPlayingFile()
        || std::abs (playhead - deliveryTable->getPlayingProportion()) >= 0.002)
    {
        deliveryTable->setPlaying (markedFile, playhead);
        deliveryTable->getTable().repaint();
    }

    juce::String time;
    // Shows position and length while active, otherwise the selected row's length, otherwise an
    // empty label.
    if (active && engine.getLengthSeconds() > 0.0)
        time = describeDuration (engine.getPositionSeconds()) + " / " + describeDuration (engine.getLengthSeconds());
    else if (selectedRow >= 0 && selectedRow < (int) deliveryTable->getRows().size())
        time = describeDuration (deliveryTable->getRows()[(size_t) selectedRow].length);
    timeLabel.setText (time, juce::dontSendNotification);
}

void ReportPage::setTransportHeight (int height)
{
    // Clamps to the allowed range: 900 becomes 800, 100 becomes 140, and 300 stays.
    const auto bounded = height > maximumTransportHeight ? maximumTransportHeight
                                                         : (height <= minimumTransportHeight ? minimumTransportHeight : height);
    if (bounded == transportHeight)
        return;

    transportHeight = bounded;
    // The height is stored only when settings exist; resized then lays out the page with the new
    // height.
    if (appState.settings != nullptr)
        appState.settings->setValue ("reportTransportHeight", transportHeight);
    resized();
}

bool ReportPage::renameRow (int row, const juce::String& newBaseName)
{
    const auto& rows = deliveryTable->getRows();
    // Rows where nothing was written cannot be renamed.
    if (row < 0 || row >= (int) rows.size() || rows[(size_t) row].file == juce::File())
        return false;

    const auto file = rows[(size_t) row].file;

    // Also a file that still plays after a rebuild cleared the selection.
    const auto playingKey = juce::String ("delivered:") + file.getFullPathName();
    if ((deliveryKey().isNotEmpty() && appState.preview.isActive (deliveryKey())) || appState.preview.isActive (playingKey))
        appState.preview.stop();

    juce::String error;
    // The cue and the sort stay as they are through the rebuilds that follow.
    const auto* cue = currentCue();
    // The cue's groupId is kept, so the rebuild after the rename can return to the same cue.
    keptCueId = cue != nullptr ? cue->groupId : juce::String();
    keepCueOnNextChange = true;

    // On failure, the keep flags are cleared so that the next change rebuilds as usual.
    if (! appState.renameDeliveredFile (file, newBaseName, error))
    {
        keptCueId = {};
        keepCueOnNextChange = false;
        dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, "The file was not renamed", error, this);
        return false;
    }

    // The old path no longer exists, so the selection is dropped before the page is rebuilt.
    selectedRow = -1;
    selectedFile = juce::File();
    refresh();
    return true;
}

} // namespace brenlow::ui
