// The Report page's frame: its controls and their wiring, the page rebuilt
// from the last report, the cue list, the summary and problems of a cue, the
// spectrogram job and the player's grip, and the page's layout and painting.
#include "ui/pages/report/ReportPage.h"

#include "core/fs/SafePath.h"
#include "core/render/DeliverableColours.h"
#include "core/model/Types.h"
#include "ui/AppLookAndFeel.h"
#include "ui/AppState.h"
#include "ui/AppTheme.h"
#include "ui/AsyncDialogs.h"
#include "ui/Palette.h"
#include "ui/RowSlices.h"
#include "ui/pages/report/DeliveryTable.h"

#include <cmath>
#include <unordered_map>

namespace brenlow::ui
{
namespace
{
// Settings key from which the constructor reads the player's height.
constexpr const char* transportHeightKey = "reportTransportHeight";
// Prefix of the key deliveryKey builds; the selected file's full path follows it.
constexpr const char* deliveredKeyPrefix = "delivered:";
// Height of a cue-list row, which holds two lines: the cue name and a file count.
constexpr int cueRowHeight = 36;
// The least width the file name needs beside the first player row before it moves to a line of its
// own.
constexpr int minimumNameWidth = 160;
// Height of the extra line the name takes when it has no room in the first row.
constexpr int nameLineHeight = 24;

// Converts a linear peak with 20·log10, e.g. 0.5 gives "-6.0 dB". Zero or negative input, and any
// result at or below -399 dB, print as "-inf".
juce::String linearPeakInDb (double linear)
{
    if (linear > 0.0)
    {
        const auto db = 20.0 * std::log10 (linear);
        if (db > -399.0)
            return juce::String (db, 1) + " dB";
    }
    return "-inf";
}

juce::String gainInDb (double db)
{
    // Takes a value already in decibels; at or below -399 it prints "-inf".
    return db <= -399.0 ? juce::String ("-inf") : juce::String (db, 1) + " dB";
}

bool cueNeedsAttention (const RenderReport& report)
{
    return report.needsAttention();
}

void setTextColour (juce::Label& label, juce::Colour colour)
{
    // A plain colour: a later palette change must not re-tone the label.
    label.getProperties().remove ("corvaneLabelTone");
    // The colour is set directly on the label, so only a later setTextColour or setLabelTone
    // changes it.
    label.setColour (juce::Label::textColourId, colour);
}
} // namespace

// Computes a delivered file's spectrogram on the page's pool and posts it
// back with the request's generation, so a result for a file that is no
// longer selected is dropped.
class ReportPage::SpectrogramJob : public juce::ThreadPoolJob
{
public:
    // The job keeps a raw pointer to the page. The page's destructor removes all jobs and waits up
    // to a second for them before it goes.
    SpectrogramJob (ReportPage& owner, juce::File fileToRead, int generationOfRequest)
        : juce::ThreadPoolJob ("report spectrogram"), page (&owner), file (std::move (fileToRead)),
          requestGeneration (generationOfRequest)
    {
    }

    ~SpectrogramJob() override = default;

    JobStatus runJob() override
    {
        juce::String error;
        // The computation runs on the pool thread; any error text is not used here.
        auto data = computeSpectrogramFromFile (file, error, 10, 700);

        // A job cancelled by removeAllJobs while it was computing drops its result rather than
        // posting it.
        if (shouldExit())
            return jobHasFinished;

        // The result goes to the message thread through a SafePointer, so a page destroyed before
        // the message runs gets nothing. The generation travels with the result so
        // applySpectrogram can drop a stale one.
        juce::Component::SafePointer<ReportPage> safe (page);
        const auto generationOfResult = requestGeneration;
        juce::MessageManager::callAsync ([safe, generationOfResult, result = std::move (data)]() mutable {
            if (safe != nullptr)
                safe->applySpectrogram (std::move (result), generationOfResult);
        });
        return jobHasFinished;
    }

private:
    ReportPage* page;
    juce::File file;
    int requestGeneration;
};

// The handle above the player; dragging it up makes the player taller.
class ReportPage::TransportGrip : public juce::Component
{
public:
    explicit TransportGrip (ReportPage& owner) : page (&owner)
    {
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    }

    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    // The height at the press is recorded so the drag works from that start rather than adding up
    // steps. Dragging up gives a negative distance, so a start of 300 and a drag of 40 pixels up
    // asks for 340.
    void mouseDown (const juce::MouseEvent&) override { heightAtDragStart = page->getTransportHeight(); }
    // Clamping to the allowed range is left to setTransportHeight.
    void mouseDrag (const juce::MouseEvent& event) override
    {
        page->setTransportHeight (heightAtDragStart - event.getDistanceFromDragStartY());
    }

    void paint (juce::Graphics& g) override
    {
        const bool active = isMouseOverOrDragging();
        // The lines are fully opaque while the mouse is over the grip or dragging it; mouseEnter
        // and mouseExit repaint for that.
        g.setColour (currentPalette().outline.withAlpha (active ? 1.0f : 0.7f));
        const auto centre = getLocalBounds().toFloat().getCentre();
        // Three 28-pixel lines, one pixel thick and 3 pixels apart, centred on the grip.
        for (const auto offset : { -3.5f, -0.5f, 2.5f })
            g.fillRect (centre.x - 14.0f, centre.y + offset, 28.0f, 1.0f);
    }

private:
    ReportPage* page;
    // Holds the default only until the first mouseDown sets it.
    int heightAtDragStart = defaultTransportHeight;
};

void ReportPage::requestSpectrogram (const juce::File& file)
{
    spectrogramView.setLoading (true);
    // Queued and running jobs are cancelled, waiting up to 200 ms for a running one to stop. The
    // generation then goes up, so a result already posted by an older job fails the check in
    // applySpectrogram.
    spectrogramPool.removeAllJobs (true, 200);
    const auto requested = ++generation;
    spectrogramPool.addJob (new SpectrogramJob (*this, file, requested), true);
}

void ReportPage::applySpectrogram (SpectrogramData data, int generationOfResult)
{
    // A stale result is dropped without touching the view, so the loading state set by the newer
    // request stays.
    if (generation.load() != generationOfResult)
        return;

    if (data.isEmpty())
        spectrogramView.clearData();
    else
        spectrogramView.setData (std::move (data));
    spectrogramView.setLoading (false);
}

ReportPage::ReportPage (AppState& state)
    : appState (state)
{
    deliveryTable = std::make_unique<DeliveryTable>();
    grip = std::make_unique<TransportGrip> (*this);
    // Without settings, the player starts at the default height.
    if (appState.settings != nullptr)
        transportHeight = appState.settings->getIntValue (transportHeightKey, defaultTransportHeight);

    addAllAndMakeVisible (*this, { &statusLabel, &cueList, &summaryBlock, &problemsBlock, deliveryTable.get(),
                                   &transportButton, &autoplayToggle, &spectrogramView, &waveformView, &nameLabel,
                                   &timeLabel, &openInBrowserButton, &saveHtmlButton, &saveTextButton,
                                   &copyListButton, &openFolderButton, grip.get() });

    statusLabel.setFont (AppLookAndFeel::headingFont());
    summaryBlock.font = AppLookAndFeel::monoFont();
    // The colour is taken from the palette once, at construction.
    summaryBlock.colour = currentPalette().textPrimary;
    summaryBlock.lineSpacing = 1.0f;
    summaryBlock.repaint();
    cueList.setModel (this);
    cueList.setRowHeight (cueRowHeight);
    nameLabel.setFont (AppLookAndFeel::bodyFont());
    setLabelTone (timeLabel, LabelTone::secondary);
    timeLabel.setJustificationType (juce::Justification::centredRight);
    waveformView.setPlaceholderText ("Pick a delivered file to hear it");
    problemsBlock.font = AppLookAndFeel::monoListFont();
    problemsBlock.colour = currentPalette().bad;
    // The problems block stays hidden until showCue finds errors or warnings.
    problemsBlock.setVisible (false);

    statusLabel.setComponentID ("statusLabel");
    cueList.setComponentID ("cueList");
    transportButton.setComponentID ("transportButton");
    timeLabel.setComponentID ("timeLabel");
    nameLabel.setComponentID ("nameLabel");

    transportButton.setTooltip ("Play the selected file, or stop what is playing.");
    transportButton.onClick = [this] { toggleAudition(); };
    autoplayToggle.setTooltip ("Start each file as soon as you click it, so a delivery can be checked by walking down the list.");
    // Autoplay starts switched on.
    autoplayToggle.setToggleState (true, juce::dontSendNotification);

    // Both views seek the player through the same path.
    waveformView.onSeek = [this] (double p) { seekTo (p); };
    spectrogramView.onSeek = [this] (double p) { seekTo (p); };

    // The table only reports sorting, renames and clicks; the page decides what each does.
    deliveryTable->onSortChanged = [this] { sortChanged(); };
    deliveryTable->onRename = [this] (int row, juce::String name) { return renameRow (row, name); };
    deliveryTable->onRowClicked = [this] (int row, bool play) { rowClicked (row, play); };

    wireReportButtons();

    // Each change in AppState brings a refresh through changeListenerCallback; the first refresh
    // runs here so a report that already exists is shown.
    appState.addChangeListener (this);
    refresh();
}

ReportPage::~ReportPage()
{
    // The timer stops first so no transport refresh runs while the page is torn down. The pool is
    // drained next, waiting up to a second, because jobs hold a raw pointer to this page.
    stopTimer();
    spectrogramPool.removeAllJobs (true, 1000);
    appState.removeChangeListener (this);
    cueList.setModel (nullptr);
    // A temporary report file left on disk is deleted with the page.
    if (temporaryReport.existsAsFile())
        temporaryReport.deleteFile();
}

int ReportPage::cueCount() const
{
    // Zero when there is no last report, whatever reports might be stored.
    return appState.hasLastReport ? (int) appState.lastReport.reports.size() : 0;
}

const RenderReport* ReportPage::currentCue() const
{
    const auto count = cueCount();
    if (count == 0)
        return nullptr;
    // With one cue the list is hidden and its selection is ignored.
    if (count == 1)
        return &appState.lastReport.reports.front();

    // The selection is clamped, so no selection (-1) gives the first cue.
    const auto row = juce::jlimit (0, count - 1, cueList.getSelectedRow());
    return &appState.lastReport.reports[(size_t) row];
}

juce::String ReportPage::deliveryKey() const
{
    // Nothing selected gives an empty key; otherwise, for example, "delivered:" followed by the
    // file's full path.
    if (selectedFile == juce::File())
        return {};
    return deliveredKeyPrefix + selectedFile.getFullPathName();
}

void ReportPage::setTextIfChanged (TextBlock& block, const juce::String& text)
{
    // Equal text skips the repaint.
    if (block.text == text)
        return;
    block.text = text;
    block.repaint();
}

void ReportPage::refresh()
{
    const bool hasReport = appState.hasLastReport;
    // The report buttons need a report; Open folder needs only an existing output folder.
    for (auto* button : { &saveHtmlButton, &saveTextButton, &copyListButton, &openInBrowserButton })
        button->setEnabled (hasReport);
    openFolderButton.setEnabled (appState.outputFolder.isDirectory());

    if (! hasReport)
    {
        statusLabel.setText ("No render yet", juce::dontSendNotification);
        setLabelTone (statusLabel, LabelTone::secondary);
        setTextIfChanged (summaryBlock, "Run an export on the previous page and the delivery will be listed here, "
                                        "with every file it wrote and a player to check them.");
        setTextIfChanged (problemsBlock, {});
        problemsBlock.setVisible (false);
        cueList.updateContent();
        deliveryTable->setRows ({});
        selectedRow = -1;
        selectedFile = juce::File();
        resized();
        return;
    }

    const auto& batch = appState.lastReport;
    const auto palette = currentPalette();
    const auto n = (int) batch.reports.size();
    const auto f = batch.failedCount();
    const auto files = batch.totalFilesWritten();

    // The status line checks in order: a failed run or no cues, then cues needing attention, then
    // a single cue, then several cues that all succeeded.
    if (! batch.allSucceeded || n == 0)
    {
        statusLabel.setText ("Run failed", juce::dontSendNotification);
        setTextColour (statusLabel, palette.bad);
    }
    else if (f > 0)
    {
        statusLabel.setText (juce::String (f) + " of " + juce::String (n) + " cue(s) need attention",
                             juce::dontSendNotification);
        setTextColour (statusLabel, palette.bad);
    }
    else if (n < 2)
    {
        const auto& first = batch.first();
        auto text = "Rendered " + juce::String (files) + " file(s)";
        if (first.check.status == NullTest::Status::passed)
            text << "  -  stems reconstruct the mix";
        statusLabel.setText (text, juce::dontSendNotification);
        // A single cue with any warning shows in the warning colour rather than the good one.
        setTextColour (statusLabel, first.warnings.isEmpty() ? palette.good : palette.warning);
    }
    else
    {
        statusLabel.setText (juce::String (n) + " cues delivered, " + juce::String (files) + " files",
                             juce::dontSendNotification);
        setTextColour (statusLabel, palette.good);
    }

    cueList.updateContent();

    // The cue list only matters with two or more cues. The selection goes to the cue kept after a
    // rename, else to the first cue needing attention, else to the first cue.
    if (n >= 2)
    {
        int row = -1;

        // After a rename the user stays on the cue they were renaming in.
        if (keptCueId.isNotEmpty())
            for (int i = 0; i < n && row < 0; ++i)
                if (batch.reports[(size_t) i].groupId == keptCueId)
                    row = i;

        for (int i = 0; i < n && row < 0; ++i)
            if (cueNeedsAttention (batch.reports[(size_t) i]))
                row = i;

        // No match leaves row at -1, which becomes the first cue.
        row = juce::jmax (0, row);
        // Selecting a row calls showCue through selectedRowsChanged only when
        // the selection changes; the call below covers both cases.
        cueList.selectRow (row, false, true);
        cueList.scrollToEnsureRowIsOnscreen (row);
    }

    // currentCue cannot be null here, since n > 0 means at least one report.
    if (n > 0)
        showCue (*currentCue());

    // The layout depends on the cue count and on whether the table now has rows.
    resized();
}

void ReportPage::showCue (const RenderReport& report)
{
    juce::StringArray lines;
    // The length comes from frames over sample rate, e.g. 480000 frames at 48000 Hz gives 10 s; a
    // sample rate of 0 gives 0 s.
    const auto seconds = report.sampleRate > 0.0 ? (double) report.frames / report.sampleRate : 0.0;
    lines.add ("Length " + describeDuration (seconds));
    lines.add (describeSampleRate (report.sampleRate) + " " + describeChannels (report.channels));
    lines.add (report.assignedStemsText() + " - " + report.emptyStemsText());
    lines.add ({});
    // The peak mode picks true peak or sample peak, both for the mix line and for the after-gain
    // line.
    if (report.peakMode == PeakMode::truePeak)
        lines.add ("True peak " + linearPeakInDb (report.mixTruePeak));
    else
        lines.add ("Mix peak " + linearPeakInDb (report.mixSamplePeak));
    lines.add ("Global gain " + gainInDb (report.gain.gainDb) + (report.gain.heldAtZero ? "  (attenuate only)" : ""));
    lines.add ("After gain " + linearPeakInDb (report.peakMode == PeakMode::truePeak ? report.afterGainTruePeak
                                                                                      : report.afterGainSamplePeak));
    // A silence that would print as 0.00 s is no news to the user.
    if (report.leadingSilenceSeconds >= 0.005)
        lines.add ("Leading silence " + juce::String (report.leadingSilenceSeconds, 2) + " s");
    // A reconstruction that passed or failed adds no line here; only not run and skipped do, each
    // after a blank line.
    if (report.check.status == NullTest::Status::notRun)
        lines.addArray ({ juce::String(), "Reconstruction not run" });
    else if (report.check.status == NullTest::Status::skipped)
        lines.addArray ({ juce::String(), "Reconstruction check skipped" });
    setTextIfChanged (summaryBlock, lines.joinIntoString ("\n"));

    juce::StringArray problems;
    // Errors come before warnings, each with its prefix, one per line.
    for (const auto& error : report.errors)
        problems.add ("Error: " + error);
    for (const auto& warning : report.warnings)
        problems.add ("Warning: " + warning);
    setTextIfChanged (problemsBlock, problems.joinIntoString ("\n"));
    problemsBlock.setVisible (! problems.isEmpty());

    // The first stem of each name (ignoring case), found once per cue
    // rather than once per file.
    std::unordered_map<juce::String, const StemReport*> stemsByName;
    stemsByName.reserve (report.stems.size());
    // emplace leaves an existing key alone, so the first stem of a name wins.
    for (const auto& stem : report.stems)
        stemsByName.emplace (stem.name.toLowerCase(), &stem);

    std::vector<Row> rows;
    rows.reserve (report.writtenFiles.size());
    for (const auto& written : report.writtenFiles)
    {
        Row row;
        row.name = written.file.getFileName();
        row.file = written.file;
        row.envelope = written.envelope;
        row.kind = written.kind;
        row.format = written.description;
        row.size = written.sizeBytes;
        // The length comes from the envelope's duration, not from the report's frame count.
        row.length = written.envelope.durationSeconds;
        // A written peak above -399 counts as present; otherwise a matching stem may supply its
        // after-gain peak.
        if (written.peakDb > -399.0)
        {
            row.peak = written.peakDb;
            row.peakPresent = true;
        }

        // Only a stem takes its stem's tracks and errors: a mix may carry a
        // stem's name without being that stem.
        if (written.kind == DeliverableKind::stem)
        {
            const auto found = stemsByName.find (written.label.toLowerCase());
            if (found != stemsByName.end())
            {
                const auto& stem = *found->second;
                row.trackCount = stem.trackCount;
                if (! row.peakPresent)
                {
                    row.peak = stem.peakAfterDb;
                    row.peakPresent = true;
                }
                // A stem's first error replaces "digital silence" and marks the row as a problem.
                if (stem.digitalSilence)
                    row.status = "digital silence";
                if (! stem.errors.isEmpty())
                {
                    row.status = stem.errors[0];
                    row.statusIsProblem = true;
                }
            }
        }

        // This text replaces any status set above, while statusIsProblem keeps its value.
        if (written.ownGain)
            row.status = "own gain, not the exact sum of its stems";

        rows.push_back (std::move (row));
    }

    // keepCueOnNextChange is only true from a rename until changeListenerCallback clears it, so a
    // rename keeps the user's sort and any other change resets it.
    if (keepCueOnNextChange)
        deliveryTable->setRowsKeepingSort (std::move (rows));
    else
        deliveryTable->setRows (std::move (rows));

    // A new cue clears the file selection and the player views. The generation goes up and the
    // pool is drained, so a spectrogram still being computed for the old cue is dropped.
    selectedRow = -1;
    selectedFile = juce::File();
    ++generation;
    spectrogramPool.removeAllJobs (true, 200);
    waveformView.clearEnvelope();
    waveformView.setPlayheadProportion (-1.0);
    spectrogramView.clearData();
    spectrogramView.setLoading (false);
    nameLabel.setText ({}, juce::dontSendNotification);
    timeLabel.setText ({}, juce::dontSendNotification);
    refreshTransport();
    resized();
}

void ReportPage::showSelectedCue()
{
    if (const auto* cue = currentCue())
        showCue (*cue);
}

void ReportPage::selectedRowsChanged (int)
{
    // The cue list's selection drives which cue is shown.
    showSelectedCue();
}

int ReportPage::getNumRows()
{
    return cueCount();
}

void ReportPage::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= cueCount())
        return;

    const auto& cue = appState.lastReport.reports[(size_t) row];
    const auto palette = currentPalette();
    const bool attention = cueNeedsAttention (cue);

    // The attention tint is painted over the selection tint, so a selected cue that needs
    // attention shows both.
    if (selected)
        g.fillAll (palette.accent.withAlpha (0.25f));
    if (attention)
        g.fillAll (palette.bad.withAlpha (0.16f));

    // A 4-pixel stripe on the left, red for attention and green otherwise, 3 pixels short of top
    // and bottom.
    const auto stripeWidth = juce::jmin (width, 4);
    g.setColour (attention ? palette.bad : palette.good);
    g.fillRoundedRectangle (0.0f, 3.0f, (float) stripeWidth, (float) juce::jmax (0, height - 6), 2.0f);

    const auto x = stripeWidth + 6;
    const auto textWidth = width - stripeWidth - 12;
    const auto inner = juce::jmax (0, height - 4);
    // The inner height splits in two: at 36 pixels the inner height is 32, giving 16 for the name
    // and 16 for the file line.
    const auto firstHeight = inner / 2;

    g.setFont (AppLookAndFeel::bodyFont());
    g.setColour (attention ? palette.bad : palette.textPrimary);
    // The cue's folder name as its output folder and files show it.
    const auto name = paths::withControlCharactersReplaced (cue.cueName);
    // An empty name shows as "Delivery".
    g.drawText (name.isEmpty() ? juce::String ("Delivery") : name, x, 2, textWidth, firstHeight,
                juce::Justification::centredLeft, true);

    // Only one suffix is added, chosen in order: a failed null test, then errors, then warnings.
    auto second = juce::String ((int) cue.writtenFiles.size()) + " file(s)";
    if (cue.check.status == NullTest::Status::failed)
        second << "   null test failed";
    else if (! cue.errors.isEmpty())
        second << "   " << cue.errors.size() << " error(s)";
    else if (! cue.warnings.isEmpty())
        second << "   " << cue.warnings.size() << " warning(s)";

    g.setFont (AppLookAndFeel::captionFont());
    g.setColour (attention ? palette.bad.withAlpha (0.85f) : palette.textSecondary);
    g.drawText (second, x, 2 + firstHeight, textWidth, inner - firstHeight, juce::Justification::centredLeft, true);
}

void ReportPage::visibilityChanged()
{
    // The 10 Hz timer runs only while the page is on screen; each tick refreshes the transport.
    if (isShowing())
        startTimerHz (10);
    else
        stopTimer();
}

void ReportPage::lookAndFeelChanged()
{
}

void ReportPage::paint (juce::Graphics& g)
{
    const auto palette = currentPalette();
    g.fillAll (palette.windowBackground);

    // Panels are drawn only behind the cue list and the summary, using rectangles that resized
    // stores.
    const auto panel = [&g, &palette] (juce::Rectangle<int> area) {
        g.setGradientFill (AppLookAndFeel::raisedFill (palette.panelBackground, area.toFloat()));
        g.fillRect (area);
    };

    // The list panel is skipped while the list is hidden, that is, with fewer than two cues.
    if (cueList.isVisible() && ! listPanel.isEmpty())
        panel (listPanel);
    if (! summaryPanel.isEmpty())
        panel (summaryPanel);
}

void ReportPage::layoutButtonRow (juce::Rectangle<int>& row)
{
    // Laid out from the right edge, so Open folder ends up rightmost. The widths sum to 658; with
    // 5-pixel gaps between the five buttons, the row takes 678 pixels.
    const std::pair<juce::TextButton*, int> buttons[] { { &openFolderButton, 170 }, { &copyListButton, 150 },
                                                        { &saveTextButton, 92 }, { &saveHtmlButton, 96 },
                                                        { &openInBrowserButton, 150 } };
    bool first = true;
    for (const auto& [button, width] : buttons)
    {
        if (! first)
            row.removeFromRight (5);
        first = false;
        button->setBounds (sliceRight (row, width));
    }
}

void ReportPage::resized()
{
    auto area = getLocalBounds().reduced (12);
    // Keeps the area's size non-negative in a window smaller than the 12-pixel margins.
    area.setSize (juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight()));

    // The cue list shows only with two or more cues; resized sets this on each layout.
    const bool showList = cueCount() >= 2;
    cueList.setVisible (showList);

    // A fixed 290-pixel left column holds the status, the cue list and the summary, with 12 pixels
    // before the right side.
    auto left = sliceLeft (area, 290);
    sliceLeft (area, 12);

    statusLabel.setBounds (sliceTop (left, 30));
    sliceTop (left, 6);
    // The summary takes its preferred height plus 6 pixels of padding on each side; the list gets
    // what is left above it.
    summaryPanel = sliceBottom (left, summaryBlock.getPreferredHeight (1) + 12);
    summaryBlock.setBounds (summaryPanel.reduced (6));
    sliceBottom (left, 12);
    listPanel = left;
    cueList.setBounds (listPanel);

    auto right = area;
    // The player controls show only while the table has rows; without rows the report buttons take
    // a row of their own at the bottom.
    const bool hasRows = ! deliveryTable->getRows().empty();
    for (juce::Component* c : { (juce::Component*) &transportButton, (juce::Component*) &autoplayToggle,
                                (juce::Component*) &spectrogramView, (juce::Component*) &waveformView,
                                (juce::Component*) &nameLabel, (juce::Component*) &timeLabel,
                                (juce::Component*) grip.get() })
        c->setVisible (hasRows);

    if (! hasRows)
    {
        auto buttonRow = sliceBottom (right, 30);
        layoutButtonRow (buttonRow);
        sliceBottom (right, 6);
    }
    else
    {
        // The transport, Autoplay, report buttons, time label and their gaps
        // take 1089 of the first row; the name needs some room of its own.
        const bool nameOnOwnLine = right.getWidth() - 1089 < minimumNameWidth;
        // The player may grow to two thirds of the area's height, but never below the minimum. At
        // a height of 900 the limit is 600; the stored height is clamped to that range, the name
        // line added if needed, and the sum capped at the area's height.
        const auto upper = juce::jmax (minimumTransportHeight, (int) std::floor (area.getHeight() * 2.0 / 3.0));
        // A name on a line of its own adds that line, so the views keep their height.
        const auto playerHeight = juce::jmin (juce::jlimit (minimumTransportHeight, upper, transportHeight)
                                                  + (nameOnOwnLine ? nameLineHeight : 0),
                                              area.getHeight());
        auto player = right.removeFromBottom (playerHeight);
        // The grip takes 10 pixels just above the player, with 6 more pixels before the table.
        grip->setBounds (sliceBottom (right, 10));
        sliceBottom (right, 6);

        sliceTop (player, 6);
        sliceBottom (player, 6);
        auto row = sliceTop (player, 30);

        transportButton.setBounds (sliceLeft (row, 96));
        sliceLeft (row, 5);
        autoplayToggle.setBounds (sliceLeft (row, 110));
        sliceLeft (row, 12);
        layoutButtonRow (row);
        sliceRight (row, 12);
        timeLabel.setBounds (sliceRight (row, 170));
        sliceRight (row, 6);

        // At ordinary window widths the buttons leave the name no room in
        // the row; it then gets a line of its own under the row.
        if (! nameOnOwnLine)
            nameLabel.setBounds (row);
        else
            nameLabel.setBounds (sliceTop (player, nameLineHeight));

        sliceTop (player, 6);
        // The waveform keeps a fixed 44 pixels at the bottom; the spectrogram takes the rest of
        // the player.
        waveformView.setBounds (sliceBottom (player, 44));
        sliceBottom (player, 5);
        spectrogramView.setBounds (player);
    }

    if (problemsBlock.isVisible())
    {
        // The problems block goes above the table and takes at most a third of the height left for
        // it.
        const auto height = juce::jmin (problemsBlock.getPreferredHeight (1), right.getHeight() / 3);
        problemsBlock.setBounds (right.removeFromTop (height));
        sliceTop (right, 6);
    }
    deliveryTable->setBounds (right);
}

void ReportPage::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // refresh reads keptCueId and keepCueOnNextChange, so they are cleared only after it and hold
    // for one change only.
    refresh();
    keptCueId = {};
    keepCueOnNextChange = false;
}

void ReportPage::timerCallback()
{
    refreshTransport();
}

} // namespace brenlow::ui
