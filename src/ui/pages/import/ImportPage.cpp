#include "ui/pages/import/ImportPage.h"

#include "core/audio/AudioIO.h"
#include "core/audio/MemoryBudget.h"
#include "core/audio/SplitTrack.h"
#include "core/fs/NameText.h"
#include "core/fs/SafePath.h"
#include "core/model/Types.h"
#include "ui/AppLookAndFeel.h"
#include "ui/AppState.h"
#include "ui/AppTheme.h"
#include "ui/AsyncDialogs.h"
#include "ui/NamePrompt.h"
#include "ui/Palette.h"
#include "ui/pages/AssignMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace brenlow::ui
{
namespace
{
const juce::String recurseKey = "importRecurse";
const juce::String autoplayKey = "importAutoplay";
const juce::String jumpSilenceKey = "importJumpSilence";

constexpr int transportHz = 15;
constexpr int prefetchesPerRebuild = 64;
constexpr int prefetchesPerTick = 64;

const Palette& palette() { return detail::activePalette; }

bool hasClipping (const WaveformEnvelope* envelope)
{
    return envelope != nullptr && envelope->clippedSamples > 2;
}

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, juce::Justification justification,
               bool ellipsis = true)
{
    g.drawText (text, box.getX(), box.getY(), juce::jmax (0, box.getWidth()), juce::jmax (0, box.getHeight()),
                justification, ellipsis);
}

} // namespace

//==============================================================================
ImportPage::ImportPage (AppState& state) : appState (state)
{
    zoomInButton = std::make_unique<MagnifierButton> ("zoom in", MagnifierButton::zoomIn);
    zoomOutButton = std::make_unique<MagnifierButton> ("zoom out", MagnifierButton::zoomOut);
    wholeFileButton = std::make_unique<MagnifierButton> ("whole file", MagnifierButton::whole);

    addAllAndMakeVisible (*this, { &addFilesButton, &addFolderButton, &removeButton, &clearButton, &recurseToggle,
                                   &searchLabel, &searchBox, &table, &dropHint, &titleLabel, &transportButton,
                                   &autoplayToggle, &jumpSilenceToggle, &spectrogramView, &waveformView, &timeReadout });
    addAllAndMakeVisible (*this, { zoomInButton.get(), zoomOutButton.get(), wholeFileButton.get() });

    addFilesButton.setTooltip ("Add individual audio files (WAV, AIFF, FLAC).");
    addFolderButton.setTooltip ("Add every audio file in a folder.");
    removeButton.setTooltip ("Remove the selected tracks from the list. The files on disk are never touched.");
    clearButton.setTooltip ("Empty the track list.");
    recurseToggle.setTooltip ("Look inside sub-folders too. Every folder with audio in it becomes a cue of its own, "
                              "and each cue is rendered separately.");
    searchBox.setTooltip ("Filter the list by file name.");
    autoplayToggle.setTooltip ("Audition each file as soon as it is selected.");
    jumpSilenceToggle.setTooltip ("Start playback at the first sound instead of the top of the file, past the silence "
                                  "the DAW wrote before the first note.");
    zoomInButton->setTooltip ("Show less of the file, in more detail. The wheel over either display does the same.");
    zoomOutButton->setTooltip ("Show more of the file.");
    wholeFileButton->setTooltip ("Back to the whole file.");

    searchLabel.setJustificationType (juce::Justification::centredRight);
    setLabelTone (searchLabel, LabelTone::secondary);
    setPlaceholder (searchBox, "file name...");
    searchBox.setIndents (4, 7);  // the text centred in the toolbar's height, as the theme sets it
    dropHint.setJustificationType (juce::Justification::centred);
    setLabelTone (dropHint, LabelTone::disabled);
    dropHint.setInterceptsMouseClicks (false, false);
    titleLabel.setFont (AppLookAndFeel::headingFont());
    timeReadout.setFont (AppLookAndFeel::monoFont());
    timeReadout.setJustificationType (juce::Justification::centredRight);
    setLabelTone (timeReadout, LabelTone::secondary);
    waveformView.setPlaceholderText ("No file selected");

    recurseToggle.setToggleState (appState.settings->getBoolValue (recurseKey, true), juce::dontSendNotification);
    autoplayToggle.setToggleState (appState.settings->getBoolValue (autoplayKey, false), juce::dontSendNotification);
    jumpSilenceToggle.setToggleState (appState.settings->getBoolValue (jumpSilenceKey, true), juce::dontSendNotification);
    searchBox.addListener (this);

    addFilesButton.onClick = [this] { chooseFiles(); };
    addFolderButton.onClick = [this] { showAddFolderMenu(); };
    removeButton.onClick = [this] { removeSelected(); };
    clearButton.onClick = [this] { askToClear(); };
    recurseToggle.onClick = [this] { appState.settings->setValue (recurseKey, recurseToggle.getToggleState()); };
    autoplayToggle.onClick = [this] { appState.settings->setValue (autoplayKey, autoplayToggle.getToggleState()); };
    jumpSilenceToggle.onClick = [this]
    { appState.settings->setValue (jumpSilenceKey, jumpSilenceToggle.getToggleState()); };
    transportButton.onClick = [this] { togglePlayback(); };
    zoomInButton->onClick = [this] { zoomBy (0.5, 0.5); };
    zoomOutButton->onClick = [this] { zoomBy (2.0, 0.5); };
    wholeFileButton->onClick = [this] { applyZoom (0.0, 1.0); };
    wholeFileButton->setEnabled (false);
    wireView (spectrogramView, waveformView);
    wireView (waveformView, spectrogramView);

    table.setModel (this);
    table.setMultipleSelectionEnabled (true);
    table.setRowHeight (rowHeight);
    table.getViewport()->setScrollBarsShown (true, false);
    table.setHeaderHeight (headerHeight);

    auto& header = table.getHeader();
    const int sortable = juce::TableHeaderComponent::defaultFlags;
    const int unsortable = sortable & ~juce::TableHeaderComponent::sortable;
    header.addColumn ("File", fileColumn, 260, 140, -1, sortable);
    header.addColumn ("Preview", previewColumn, 150, 80, -1, unsortable);
    header.addColumn ("Cue", cueColumn, 130, 70, -1, sortable);
    header.addColumn ("Format", formatColumn, 66, 50, -1, sortable);
    header.addColumn ("Duration", durationColumn, 88, 70, -1, sortable);
    header.addColumn ("Rate", rateColumn, 76, 60, -1, sortable);
    header.addColumn ("Depth", depthColumn, 80, 60, -1, sortable);
    header.addColumn ("Ch", channelsColumn, 56, 40, -1, sortable);
    header.addColumn ("Stem", stemColumn, 160, 100, -1, sortable);
    header.addColumn ("!", clipColumn, 74, 60, -1, sortable);
    header.addColumn ("Status", statusColumn, 200, 120, -1, sortable);
    header.setSortColumnId (fileColumn, true);

    appState.session.addListener (this);
    appState.waveforms.listeners.add (this);
    rebuildVisibleRows();
    refreshTransport();
    startTimerHz (transportHz);
}

ImportPage::~ImportPage()
{
    stopTimer();
    settleTimer.stopTimer();
    ++spectrogramGeneration;
    spectrogramPool.removeAllJobs (true, 3000);
    // A split cannot stop half-way without leaving its files in between;
    // give it time to finish.
    workPool.removeAllJobs (true, 30000);

    if (importsInFlight > 0)
        juce::MouseCursor::hideWaitCursor();

    cancelPendingUpdate();
    appState.waveforms.listeners.remove (this);
    appState.session.removeListener (this);
    searchBox.removeListener (this);
    table.setModel (nullptr);
}

//==============================================================================
// Layout and painting

void ImportPage::resized()
{
    auto area = getLocalBounds().reduced (12);

    int panelHeight = 164;
    const int spare = area.getHeight() - headerHeight - 48;
    if (spare >= 165)
        panelHeight = 164 + (spare - 164) % juce::jmax (1, rowHeight);

    panelBounds = area.removeFromBottom (juce::jmin (panelHeight, area.getHeight()));

    area.removeFromBottom (6);
    auto toolbar = area.removeFromTop (30);
    area.removeFromTop (6);
    area.removeFromBottom (6);
    table.setBounds (area);

    addFilesButton.setBounds (toolbar.removeFromLeft (110));
    toolbar.removeFromLeft (6);
    addFolderButton.setBounds (toolbar.removeFromLeft (120));
    toolbar.removeFromLeft (6);
    removeButton.setBounds (toolbar.removeFromLeft (140));
    toolbar.removeFromLeft (6);
    clearButton.setBounds (toolbar.removeFromLeft (100));
    toolbar.removeFromLeft (12);
    recurseToggle.setBounds (toolbar.removeFromLeft (270));
    searchBox.setBounds (toolbar.removeFromRight (220));
    searchLabel.setBounds (toolbar.removeFromRight (56));

    const auto tableArea = table.getBounds();
    dropHint.setBounds (tableArea.getHeight() < 40 ? tableArea : tableArea.withSizeKeepingCentre (tableArea.getWidth(), 40));

    auto inner = panelBounds.reduced (12, 6);
    auto top = inner.removeFromTop (30);
    transportButton.setBounds (top.removeFromLeft (96));
    top.removeFromLeft (12);
    wholeFileButton->setBounds (top.removeFromRight (30));
    top.removeFromRight (3);
    zoomOutButton->setBounds (top.removeFromRight (30));
    top.removeFromRight (3);
    zoomInButton->setBounds (top.removeFromRight (30));
    top.removeFromRight (9);

    const auto toggleWidth = [] (const juce::Button& b)
    { return (int) std::ceil (AppLookAndFeel::textWidth (AppLookAndFeel::bodyFont(), b.getButtonText())) + 30; };
    jumpSilenceToggle.setBounds (top.removeFromRight (toggleWidth (jumpSilenceToggle)));
    top.removeFromRight (6);
    autoplayToggle.setBounds (top.removeFromRight (toggleWidth (autoplayToggle)));
    timeReadout.setBounds (top.removeFromRight (170));
    top.removeFromRight (6);
    titleLabel.setBounds (top);

    inner.removeFromTop (6);
    waveformView.setBounds (inner.removeFromBottom (44));
    inner.removeFromBottom (5);
    spectrogramView.setBounds (inner);

    fitPreviewColumn();
    updateSummary();
}

void ImportPage::paint (juce::Graphics& g)
{
    g.fillAll (palette().windowBackground);

    if (! panelBounds.isEmpty())
    {
        const auto panel = panelBounds.toFloat();
        g.setGradientFill (AppLookAndFeel::raisedFill (palette().panelBackground, panel));
        g.fillRoundedRectangle (panel, 4.0f);
        g.setColour (palette().subtleOutline);
        g.drawRoundedRectangle (panel.reduced (0.5f), 4.0f, 1.0f);
    }

    if (fileDragOver)
    {
        const auto area = getLocalBounds().reduced (4).toFloat();
        g.setColour (palette().accent.withAlpha (0.12f));
        g.fillRoundedRectangle (area, 8.0f);
        g.setColour (palette().accent);
        g.drawRoundedRectangle (area, 8.0f, 2.0f);
    }
}

//==============================================================================
// The table's rows

bool ImportPage::isReadable (const TrackItem& track) const
{
    return track.readError.isEmpty() && track.info.lengthInSamples >= 1;
}

double ImportPage::lengthOf (const TrackItem& track)
{
    return track.info.sampleRate > 0.0 ? (double) track.info.lengthInSamples / track.info.sampleRate : 0.0;
}

int ImportPage::filteredTrackCount() const
{
    const auto& tracks = appState.session.getTracks();
    const auto total = (int) tracks.size();
    auto shown = (int) visibleRowIds.size();

    // Asked between a session change and the rebuild it scheduled: counted
    // afresh.
    if (isUpdatePending())
    {
        const auto filter = searchBox.getText().trim();
        shown = filter.isEmpty() ? total
                                 : (int) std::count_if (tracks.begin(), tracks.end(), [&filter] (const TrackItem& t)
                                                        { return t.displayFileName().containsIgnoreCase (filter); });
    }

    return total == 0 || shown == total ? -1 : shown;
}

void ImportPage::rebuildVisibleRows()
{
    cancelPendingUpdate();
    const auto filter = searchBox.getText().trim();
    const auto& session = appState.session;
    const auto& tracks = session.getTracks();
    const auto& schema = session.getPreset().schema;

    // The selection follows its tracks, not its row numbers; tracks gone
    // leave it.
    juce::StringArray selectedBefore;
    {
        const auto selection = table.getSelectedRows();
        for (int r = 0; r < selection.getNumRanges(); ++r)
            for (auto row = selection.getRange (r).getStart(); row < selection.getRange (r).getEnd(); ++row)
                if (row >= 0 && row < (int) visibleRowIds.size())
                    selectedBefore.add (visibleRowIds[(size_t) row]);
    }

    std::unordered_map<juce::String, juce::String> cueNames;
    if (sortColumnId == cueColumn)
        for (const auto& cue : session.getGroups())
            cueNames[cue.id] = cue.name;

    // Each row's key is made once per rebuild.
    struct Row
    {
        const TrackItem* track;
        juce::String key;
    };

    std::vector<Row> rows;
    rows.reserve (tracks.size());

    for (const auto& track : tracks)
    {
        if (filter.isNotEmpty() && ! track.displayFileName().containsIgnoreCase (filter))
            continue;

        juce::String key;

        switch (sortColumnId)
        {
            case cueColumn:
                if (const auto found = cueNames.find (track.groupId); found != cueNames.end())
                    key = found->second;
                break;
            case formatColumn: key = track.info.formatName; break;
            case durationColumn: key = juce::String (lengthOf (track), 6).paddedLeft ('0', 16); break;
            case rateColumn: key = juce::String (track.info.sampleRate, 1).paddedLeft ('0', 12); break;
            case depthColumn: key = juce::String (track.info.bitsPerSample).paddedLeft ('0', 4); break;
            case channelsColumn: key = juce::String (track.info.numChannels).paddedLeft ('0', 4); break;
            case stemColumn:
            {
                const auto* stem = track.stemId.isNotEmpty() ? schema.findById (track.stemId) : nullptr;
                key = stem != nullptr ? stem->displayName : juce::String ("zzz unassigned");
                break;
            }
            case clipColumn:
                // Only what is cached already: sorting must not queue every file.
                key = hasClipping (appState.waveforms.peek (track.file).get()) ? "0 clipped" : "1";
                break;
            case statusColumn: key = toString (track.confidence); break;
            default: key = track.displayFileName(); break;
        }

        rows.push_back ({ &track, std::move (key) });
    }

    if (sortForwards)
        std::stable_sort (rows.begin(), rows.end(),
                          [] (const Row& a, const Row& b) { return a.key.compareIgnoreCase (b.key) < 0; });
    else
        std::stable_sort (rows.begin(), rows.end(),
                          [] (const Row& a, const Row& b) { return b.key.compareIgnoreCase (a.key) < 0; });

    visibleRowIds.clear();
    visibleRowIds.reserve (rows.size());
    visibleRowTracks.clear();
    visibleRowTracks.reserve (rows.size());
    for (const auto& row : rows)
    {
        visibleRowIds.push_back (row.track->id);
        visibleRowTracks.push_back (row.track);
    }

    // Every readable track's envelope is prepared ahead, the shown rows
    // first, a few at once and the rest at the transport timer's pace.
    prefetchQueue.clear();
    prefetchNext = 0;
    prefetchQueue.reserve (tracks.size());
    for (const auto& row : rows)
        if (isReadable (*row.track))
            prefetchQueue.push_back (row.track->file);
    if (filter.isNotEmpty())
        for (const auto& track : tracks)
            if (isReadable (track) && ! track.displayFileName().containsIgnoreCase (filter))
                prefetchQueue.push_back (track.file);
    prefetchSome (prefetchesPerRebuild);

    table.updateContent();

    {
        std::unordered_map<juce::String, int> rowOfId;
        rowOfId.reserve (visibleRowIds.size());
        for (int i = 0; i < (int) visibleRowIds.size(); ++i)
            rowOfId.emplace (visibleRowIds[(size_t) i], i);

        juce::SparseSet<int> selection;
        for (const auto& id : selectedBefore)
            if (const auto found = rowOfId.find (id); found != rowOfId.end())
                selection.addRange ({ found->second, found->second + 1 });

        table.setSelectedRows (selection, juce::dontSendNotification);
    }

    table.repaint();
    updateSummary();
}

void ImportPage::prefetchSome (int count)
{
    for (; count > 0 && prefetchNext < prefetchQueue.size(); --count)
        appState.waveforms.prefetch (prefetchQueue[prefetchNext++]);

    if (prefetchNext >= prefetchQueue.size())
    {
        prefetchQueue.clear();
        prefetchNext = 0;
    }
}

void ImportPage::handleAsyncUpdate()
{
    rebuildVisibleRows();
}

juce::StringArray ImportPage::selectedTrackIds() const
{
    juce::StringArray ids;
    const auto selection = table.getSelectedRows();

    for (int r = 0; r < selection.getNumRanges(); ++r)
    {
        const auto range = selection.getRange (r);

        for (int row = range.getStart(); row < range.getEnd(); ++row)
            if (trackForRow (row) != nullptr)
                ids.add (visibleRowIds[(size_t) row]);
    }

    return ids;
}

const TrackItem* ImportPage::trackForRow (int row) const
{
    if (row < 0 || row >= (int) visibleRowIds.size())
        return nullptr;

    const auto& id = visibleRowIds[(size_t) row];
    const auto& tracks = appState.session.getTracks();
    const auto* remembered = row < (int) visibleRowTracks.size() ? visibleRowTracks[(size_t) row] : nullptr;

    // The remembered track when it is still in the list under that id; a
    // search otherwise.
    if (remembered != nullptr && ! tracks.empty())
    {
        const auto first = reinterpret_cast<std::uintptr_t> (tracks.data());
        const auto last = reinterpret_cast<std::uintptr_t> (tracks.data() + tracks.size());
        const auto at = reinterpret_cast<std::uintptr_t> (remembered);

        if (at >= first && at < last && remembered->id == id)
            return remembered;
    }

    return appState.session.findTrack (id);
}

void ImportPage::updateSummary()
{
    const bool hasTracks = ! appState.session.getTracks().empty();
    dropHint.setVisible (! hasTracks);
    setAllEnabled ({ &removeButton, &clearButton }, hasTracks);

    const bool showCues = appState.session.getGroups().size() > 1;
    if (table.getHeader().isColumnVisible (cueColumn) != showCues)
        table.getHeader().setColumnVisible (cueColumn, showCues);

    fitNameColumns();
}

int ImportPage::measuredWidth (const juce::String& text)
{
    if (text.isEmpty())
        return 0;

    if (const auto found = textWidths.find (text); found != textWidths.end())
        return found->second;

    if (textWidths.size() > 50000)
        textWidths.clear();

    const auto width = (int) std::ceil (AppLookAndFeel::textWidth (AppLookAndFeel::bodyFont(), text));
    textWidths.emplace (text, width);
    return width;
}

void ImportPage::fitNameColumns()
{
    auto& header = table.getHeader();
    int fileWidth = 0, cueWidth = 0, formatWidth = 0, durationWidth = 0, rateWidth = 0, depthWidth = 0;
    int shownRows = 0;
    const bool cueShown = header.isColumnVisible (cueColumn);

    std::unordered_map<juce::String, int> cueWidths;
    if (cueShown)
        for (const auto& cue : appState.session.getGroups())
            cueWidths[cue.id] = measuredWidth (cue.name);

    for (int row = 0; row < (int) visibleRowIds.size(); ++row)
    {
        const auto* track = trackForRow (row);
        if (track == nullptr)
            continue;

        ++shownRows;
        fileWidth = juce::jmax (fileWidth, measuredWidth (track->displayFileName()));
        formatWidth = juce::jmax (formatWidth, measuredWidth (track->info.formatName));
        durationWidth = juce::jmax (durationWidth, measuredWidth (track->info.describeDuration()));
        rateWidth = juce::jmax (rateWidth, measuredWidth (track->info.describeSampleRate()));
        depthWidth = juce::jmax (depthWidth, measuredWidth (track->info.describeDepth()));

        if (cueShown)
        {
            const auto found = cueWidths.find (track->groupId);
            cueWidth = juce::jmax (cueWidth, found != cueWidths.end() ? found->second : measuredWidth ("-"));
        }
    }

    const auto setWidth = [&header] (int column, int width)
    {
        if (header.getColumnWidth (column) != width)
            header.setColumnWidth (column, width);
    };

    if (shownRows > 0)
    {
        if (fileWidth > 0)
            setWidth (fileColumn, (fileWidth < 176 ? 200 : juce::jmin (fileWidth, 596)) + 24);

        if (cueShown && cueWidth > 0)
            setWidth (cueColumn, (cueWidth < 66 ? 90 : juce::jmin (cueWidth, 296)) + 24);
    }

    const auto titled = [this] (const juce::String& title, int widest) { return juce::jmax (measuredWidth (title), widest) + 24; };
    setWidth (formatColumn, titled ("Format", formatWidth));
    setWidth (durationColumn, titled ("Duration", durationWidth));
    setWidth (rateColumn, titled ("Rate", rateWidth));
    setWidth (depthColumn, titled ("Depth", depthWidth));

    fitPreviewColumn();
}

void ImportPage::fitPreviewColumn()
{
    auto& header = table.getHeader();
    int others = 0;

    for (int i = 0; i < header.getNumColumns (true); ++i)
    {
        const auto id = header.getColumnIdOfIndex (i, true);
        if (id != previewColumn)
            others += header.getColumnWidth (id);
    }

    const auto available = table.getViewport()->getMaximumVisibleWidth();
    if (available <= 0)
        return;

    const auto width = juce::jmax (120, available - others);
    if (header.getColumnWidth (previewColumn) != width)
        header.setColumnWidth (previewColumn, width);
}

int ImportPage::getNumRows()
{
    return (int) visibleRowIds.size();
}

void ImportPage::paintRowBackground (juce::Graphics& g, int rowNumber, int, int, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll (palette().accent.withAlpha (0.25f));
    else if (rowNumber % 2 == 1)
        g.fillAll (palette().raisedBackground.withAlpha (0.35f));
}

void ImportPage::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    const auto* track = trackForRow (rowNumber);
    if (track == nullptr)
        return;

    const bool readable = isReadable (*track);
    const juce::Rectangle<int> box (8, 0, width - 16, height);
    g.setFont (AppLookAndFeel::bodyFont());
    g.setColour (readable ? palette().textPrimary : palette().bad);

    const auto& schema = appState.session.getPreset().schema;
    const auto* stem = track->stemId.isNotEmpty() ? schema.findById (track->stemId) : nullptr;

    switch (columnId)
    {
        case fileColumn:
            drawText (g, track->displayFileName(), box, juce::Justification::centredLeft);
            break;

        case previewColumn:
        {
            if (! readable)
            {
                g.setColour (palette().textDisabled);
                g.setFont (AppLookAndFeel::tinyFont());
                drawText (g, "unreadable", box, juce::Justification::centred, false);
                break;
            }

            const auto envelope = appState.waveforms.get (track->file);

            for (int next = rowNumber + 1; next <= rowNumber + 8; ++next)
                if (const auto* ahead = trackForRow (next); ahead != nullptr && isReadable (*ahead))
                    appState.waveforms.prefetch (ahead->file);

            if (envelope != nullptr)
            {
                const auto colour = stem != nullptr ? juce::Colour (stem->colour) : palette().unassigned;
                WaveformView::drawEnvelope (g, juce::Rectangle<int> (8, 4, width - 16, height - 8).toFloat(), *envelope,
                                            colour, true, 0.0, 1.0, 0.0, 1.0);
            }
            else
            {
                g.setColour (palette().textDisabled);
                g.setFont (AppLookAndFeel::tinyFont());
                drawText (g, "...", box, juce::Justification::centred, false);
            }
            break;
        }

        case cueColumn:
        {
            const auto* cue = appState.session.findGroup (track->groupId);
            g.setColour (palette().textSecondary);
            drawText (g, cue != nullptr ? cue->name : juce::String ("-"), box, juce::Justification::centredLeft);
            break;
        }

        case formatColumn:
            drawText (g, track->info.formatName, box, juce::Justification::centredLeft);
            break;
        case durationColumn:
            drawText (g, track->info.describeDuration(), box, juce::Justification::centredRight);
            break;
        case rateColumn:
            drawText (g, track->info.describeSampleRate(), box, juce::Justification::centredRight);
            break;
        case depthColumn:
            drawText (g, track->info.describeDepth(), box, juce::Justification::centredRight);
            break;
        case channelsColumn:
            drawText (g, track->info.describeChannels(), box, juce::Justification::centredRight);
            break;

        case stemColumn:
            if (stem != nullptr)
            {
                g.setColour (juce::Colour (stem->colour));
                g.fillRoundedRectangle (juce::Rectangle<int> (8, 8, 10, juce::jmax (0, height - 16)).toFloat(), 2.0f);
                g.setColour (palette().textPrimary);
                drawText (g, stem->displayName, { 24, 0, width - 32, height }, juce::Justification::centredLeft);
            }
            else
            {
                g.setColour (palette().textDisabled);
                drawText (g, "-", box, juce::Justification::centredLeft);
            }
            break;

        case clipColumn:
            if (readable && hasClipping (appState.waveforms.get (track->file).get()))
            {
                const juce::Rectangle<int> badge (8 + (width - 16 - 62) / 2, 6, 62, juce::jmax (0, height - 12));
                g.setColour (palette().bad.withAlpha (0.22f));
                g.fillRoundedRectangle (badge.toFloat(), 3.0f);
                g.setColour (palette().bad);
                g.setFont (AppLookAndFeel::captionFont());
                drawText (g, "Clipped", badge, juce::Justification::centred);
            }
            break;

        case statusColumn:
            if (track->readError.isNotEmpty())
            {
                g.setColour (palette().bad);
                drawText (g, track->readError, box, juce::Justification::centredLeft);
            }
            else if (readable)
            {
                const auto pillWidth = juce::jmin (width - 16, 86);
                const juce::Rectangle<int> pill (8, 6, juce::jmax (0, pillWidth), juce::jmax (0, height - 12));
                const auto colour = colourForConfidence ((int) track->confidence);
                g.setColour (colour.withAlpha (0.22f));
                g.fillRoundedRectangle (pill.toFloat(), 3.0f);
                g.setColour (colour);
                g.setFont (AppLookAndFeel::captionFont());
                drawText (g, describe (track->confidence), pill, juce::Justification::centred);
                g.setColour (palette().textSecondary);
                g.setFont (AppLookAndFeel::bodyFont());
                drawText (g, track->matchedKeywords.joinIntoString (", "),
                          { pillWidth + 14, 0, width - 16 - pillWidth - 6, height }, juce::Justification::centredLeft);
            }
            break;

        default:
            break;
    }
}

void ImportPage::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    sortColumnId = newSortColumnId;
    sortForwards = isForwards;
    rebuildVisibleRows();
}

juce::String ImportPage::getCellTooltip (int rowNumber, int columnId)
{
    const auto* track = trackForRow (rowNumber);
    if (track == nullptr)
        return {};

    auto fileText = [track]
    {
        juce::StringArray lines { paths::displayPathOf (track->file) };
        lines.addArray (track->warnings);
        return lines.joinIntoString ("\n");
    };

    switch (columnId)
    {
        case fileColumn: return fileText();
        case previewColumn: return fileText() + "\nDouble-click to audition.";
        case cueColumn:
        {
            const auto* cue = appState.session.findGroup (track->groupId);
            return cue != nullptr ? "Cue folder: " + paths::displayPathOf (cue->folder) : juce::String();
        }
        case clipColumn:
        {
            const auto envelope = appState.waveforms.get (track->file);
            if (envelope == nullptr)
                return "Not checked yet.";
            return hasClipping (envelope.get()) ? "Clipped." : "Not clipped.";
        }
        case stemColumn:
        case statusColumn:
            return track->reason + "\nRight-click to assign this to a stem.";
        default:
            return {};
    }
}

void ImportPage::deleteKeyPressed (int)
{
    removeSelected();
}

void ImportPage::removeSelected()
{
    appState.session.removeTracks (selectedTrackIds());
}

void ImportPage::askToClear()
{
    if (appState.session.getTracks().empty())
        return;

    dialogs::askYesNo (juce::MessageBoxIconType::QuestionIcon, "Clear the track list?",
                       "This removes every track from the list. The files on disk are not affected.", this,
                       [safe = juce::Component::SafePointer<ImportPage> (this)] (bool yes)
                       {
                           if (safe == nullptr || ! yes)
                               return;
                           safe->appState.preview.stop();
                           safe->appState.session.clearTracks();
                           safe->setSelectedFile ({}, {});
                           safe->refreshTransport();
                       });
}

//==============================================================================
// Following the session and the cache

void ImportPage::sessionTracksChanged()
{
    if (const auto* track = appState.session.findTrack (selectedTrackId); track != nullptr && track->file != selectedFile)
    {
        const auto file = track->file;
        const auto id = track->id;
        setSelectedFile (file, id);
    }
    else if (track == nullptr && selectedTrackId.isNotEmpty())
    {
        // The previewed track was removed.
        setSelectedFile ({}, {});
    }

    scheduleRebuild();
}

// An import notifies twice (the tracks, then their assignments) within one
// message: the rows are rebuilt once, right after it.
void ImportPage::scheduleRebuild()
{
    triggerAsyncUpdate();
}

void ImportPage::sessionAssignmentsChanged()
{
    scheduleRebuild();
}

void ImportPage::sessionPresetChanged()
{
    scheduleRebuild();
}

void ImportPage::waveformsReady()
{
    table.repaint();
    refreshSelectedEnvelope();
}

void ImportPage::textEditorTextChanged (juce::TextEditor&)
{
    rebuildVisibleRows();
}

void ImportPage::timerCallback()
{
    refreshTransport();
    prefetchSome (prefetchesPerTick);
}

//==============================================================================
// The assign menu

void ImportPage::cellClicked (int rowNumber, int, const juce::MouseEvent& event)
{
    if (! event.mods.isPopupMenu())
        return;

    if (! table.isRowSelected (rowNumber))
        table.selectRow (rowNumber);

    showAssignMenu (rowNumber, event.getScreenPosition());
}

void ImportPage::showAssignMenu (int, juce::Point<int> screenPosition)
{
    const auto ids = selectedTrackIds();
    if (ids.isEmpty())
        return;

    auto menu = assignMenu::build (appState, ids.size(), true);
    menu.setLookAndFeel (&getLookAndFeel());

    dialogs::showMenu (menu,
                       menuIn (*this).withTargetScreenArea ({ screenPosition.x - 1, screenPosition.y - 1, 2, 2 }),
                       [safe = juce::Component::SafePointer<ImportPage> (this), ids] (int result)
                       {
                           if (safe != nullptr)
                               assignMenu::handleResult (result, safe->appState, safe.getComponent(), ids);
                       });
}

} // namespace brenlow::ui
