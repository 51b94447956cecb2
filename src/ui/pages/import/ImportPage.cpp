// The import step's page itself: its children and their wiring, the settings
// its toggles keep, the layout of the toolbar, table and preview panel, its
// painting, and how it follows the session and the waveform cache.
#include "ui/pages/import/ImportPage.h"

#include "ui/AppLookAndFeel.h"
#include "ui/AppState.h"
#include "ui/AppTheme.h"
#include "ui/Palette.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
// These settings keys keep the three toggles' states. The toggles are restored below and written
// back on each click.
const juce::String recurseKey = "importRecurse";
const juce::String autoplayKey = "importAutoplay";
const juce::String jumpSilenceKey = "importJumpSilence";

// The timer runs 15 times a second; each tick refreshes the transport and asks for up to 64
// prefetches.
constexpr int transportHz = 15;
constexpr int prefetchesPerTick = 64;
} // namespace

//==============================================================================
ImportPage::ImportPage (AppState& state) : appState (state)
{
    // The three magnifier buttons are owned through unique_ptr and must exist before they are
    // added as children below.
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

    // The saved states are restored without notifications, so restoring them does not write the
    // settings back. The defaults are recurse on, autoplay off and jump past silence on.
    recurseToggle.setToggleState (appState.settings->getBoolValue (recurseKey, true), juce::dontSendNotification);
    autoplayToggle.setToggleState (appState.settings->getBoolValue (autoplayKey, false), juce::dontSendNotification);
    jumpSilenceToggle.setToggleState (appState.settings->getBoolValue (jumpSilenceKey, true), juce::dontSendNotification);
    // Each edit of the search box reaches textEditorTextChanged, which filters the rows.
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
    // The whole-file button starts disabled.
    wholeFileButton->setEnabled (false);
    // Each view is wired with the other as its partner, once in each direction.
    wireView (spectrogramView, waveformView);
    wireView (waveformView, spectrogramView);

    table.setModel (this);
    table.setMultipleSelectionEnabled (true);
    table.setRowHeight (rowHeight);
    // Only the vertical scroll bar is shown.
    table.getViewport()->setScrollBarsShown (true, false);
    table.setHeaderHeight (headerHeight);

    auto& header = table.getHeader();
    const int sortable = juce::TableHeaderComponent::defaultFlags;
    // Clearing the sortable bit from the default flags gives the flags for unsortable columns;
    // only the Preview column uses them.
    const int unsortable = sortable & ~juce::TableHeaderComponent::sortable;
    // The arguments are name, column id, width and minimum width. A maximum of -1 leaves the width
    // without an upper limit.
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
    // The table starts sorted by file name, ascending.
    header.setSortColumnId (fileColumn, true);

    appState.session.addListener (this);
    appState.waveforms.listeners.add (this);
    // The listeners are registered before the first rebuild, and the timer starts last.
    rebuildVisibleRows();
    refreshTransport();
    startTimerHz (transportHz);
}

ImportPage::~ImportPage()
{
    // Both timers stop first, so no tick runs while the page is being torn down.
    stopTimer();
    settleTimer.stopTimer();
    ++spectrogramGeneration;
    // Running spectrogram jobs are interrupted, and the page waits up to 3 s for them to end.
    spectrogramPool.removeAllJobs (true, 3000);
    // A split cannot stop half-way without leaving its files in between;
    // give it time to finish.
    workPool.removeAllJobs (true, 30000);

    // A wait cursor shown for imports still in flight is hidden here.
    if (importsInFlight > 0)
        juce::MouseCursor::hideWaitCursor();

    // A rebuild that is still pending is cancelled, so it cannot run after the page is gone.
    cancelPendingUpdate();
    appState.waveforms.listeners.remove (this);
    appState.session.removeListener (this);
    searchBox.removeListener (this);
    // The table's model is cleared last, so the table no longer calls back into this page.
    table.setModel (nullptr);
}

//==============================================================================
// Layout and painting

void ImportPage::resized()
{
    auto area = getLocalBounds().reduced (12);

    // The panel is at least 164 px high. When the spare height is 165 or more, the remainder of
    // the spare beyond 164 over whole rows is added. For example, a spare of 300 with a row height
    // of 24 gives 164 + 136 % 24 = 180.
    int panelHeight = 164;
    const int spare = area.getHeight() - headerHeight - 48;
    if (spare >= 165)
        panelHeight = 164 + (spare - 164) % juce::jmax (1, rowHeight);

    // jmin keeps the panel within a window shorter than the panel.
    panelBounds = area.removeFromBottom (juce::jmin (panelHeight, area.getHeight()));

    area.removeFromBottom (6);
    auto toolbar = area.removeFromTop (30);
    area.removeFromTop (6);
    // Around the table: a 6 px gap above the panel, the 30 px toolbar on top, then 6 px gaps above
    // and below the table.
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
    // The search box and its label take the toolbar's right end, after the buttons and the recurse
    // toggle have filled it from the left.
    searchBox.setBounds (toolbar.removeFromRight (220));
    searchLabel.setBounds (toolbar.removeFromRight (56));

    const auto tableArea = table.getBounds();
    // The drop hint is a 40 px strip centred on the table, or the whole table when the table is
    // shorter than 40 px.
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

    // A toggle's width is its text in the body font plus 30 px for the tick box and padding.
    const auto toggleWidth = [] (const juce::Button& b)
    { return (int) std::ceil (AppLookAndFeel::textWidth (AppLookAndFeel::bodyFont(), b.getButtonText())) + 30; };
    jumpSilenceToggle.setBounds (top.removeFromRight (toggleWidth (jumpSilenceToggle)));
    top.removeFromRight (6);
    autoplayToggle.setBounds (top.removeFromRight (toggleWidth (autoplayToggle)));
    timeReadout.setBounds (top.removeFromRight (170));
    top.removeFromRight (6);
    // The title takes whatever is left between the transport button and the time readout.
    titleLabel.setBounds (top);

    inner.removeFromTop (6);
    // The waveform gets a 44 px strip at the bottom, a 5 px gap sits above it, and the spectrogram
    // fills the rest.
    waveformView.setBounds (inner.removeFromBottom (44));
    inner.removeFromBottom (5);
    spectrogramView.setBounds (inner);

    // The preview column is fitted after the table's bounds are set.
    fitPreviewColumn();
    updateSummary();
}

void ImportPage::paint (juce::Graphics& g)
{
    const auto& palette = detail::activePalette;
    g.fillAll (palette.windowBackground);

    // The preview panel is painted only when the layout gave it an area.
    if (! panelBounds.isEmpty())
    {
        const auto panel = panelBounds.toFloat();
        g.setGradientFill (AppLookAndFeel::raisedFill (palette.panelBackground, panel));
        g.fillRoundedRectangle (panel, 4.0f);
        g.setColour (palette.subtleOutline);
        // Inset by half a pixel, the 1 px outline falls on whole pixels.
        g.drawRoundedRectangle (panel.reduced (0.5f), 4.0f, 1.0f);
    }

    if (fileDragOver)
    {
        const auto area = getLocalBounds().reduced (4).toFloat();
        // While files are dragged over the page, a faint accent fill and a 2 px accent border
        // cover the page's area, inset by 4 px.
        g.setColour (palette.accent.withAlpha (0.12f));
        g.fillRoundedRectangle (area, 8.0f);
        g.setColour (palette.accent);
        g.drawRoundedRectangle (area, 8.0f, 2.0f);
    }
}

//==============================================================================
// Following the session and the cache

void ImportPage::sessionTracksChanged()
{
    // The track's file and id are copied before setSelectedFile, so the call does not use values
    // read through a pointer into the session's tracks.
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

    // The rows are rebuilt in every case, whether or not the selection changed.
    scheduleRebuild();
}

// An import notifies twice (the tracks, then their assignments) within one
// message: the rows are rebuilt once, right after it.
void ImportPage::scheduleRebuild()
{
    // Repeated triggers before the update runs coalesce into a single asynchronous update.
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
    // The table is repainted so its rows can show the new waveforms, and the selected track's
    // envelope is refreshed.
    table.repaint();
    refreshSelectedEnvelope();
}

void ImportPage::textEditorTextChanged (juce::TextEditor&)
{
    // The search filter rebuilds the rows at once, on each edit, without the asynchronous step.
    rebuildVisibleRows();
}

void ImportPage::timerCallback()
{
    refreshTransport();
    // Each tick asks for up to 64 prefetches.
    prefetchSome (prefetchesPerTick);
}

} // namespace brenlow::ui
