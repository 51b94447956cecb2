// The review step's frame: its controls and their layout, the buttons' state
// with the summary line under the tree, and the timer through which the
// session's notifications reach the tree and the transport.
#include "ui/pages/review/ReviewPage.h"

#include "ui/AppState.h"
#include "ui/AppTheme.h"
#include "ui/Palette.h"
#include "ui/RowSlices.h"
#include "ui/pages/review/ReviewTrackChecks.h"
#include "ui/pages/review/ReviewTreeItems.h"

namespace brenlow::ui
{
namespace
{
// Each tick of this timer either rebuilds the tree or refreshes the buttons, then polls the
// transport and readout, so a burst of session notifications between two ticks costs one rebuild.
constexpr int treeTimerHz = 10;

using reviewTracks::isUnassigned;
} // namespace

//==============================================================================
ReviewPage::ReviewPage (AppState& state)
    : appState (state)
{
    tree.setName ({});

    // The cue selector and its label are added here even with a single cue; resized only gives
    // them bounds when more than one cue exists.
    addAllAndMakeVisible (*this, { &rerunButton, &undoButton, &redoButton, &assignButton, &lockButton, &unlockButton,
                                   &ruleButton, &expandButton, &collapseButton, &trackButton, &mixButton,
                                   &mixTargetBox, &waveformView, &filterLabel, &filterBox, &cueLabel, &cueBox, &tree,
                                   &summaryLabel, &readoutLabel });

    filterBox.setComponentID ("filterBox");
    cueBox.setComponentID ("cueBox");
    mixTargetBox.setComponentID ("mixTargetBox");
    summaryLabel.setComponentID ("summary");
    readoutLabel.setComponentID ("readout");
    waveformView.setComponentID ("waveform");

    rerunButton.setTooltip ("Run the keyword engine again. Locked assignments are left alone.");
    assignButton.setTooltip ("Move every selected track to one stem.");
    lockButton.setTooltip ("Pin the selected assignments so automatic passes cannot change them.");
    ruleButton.setTooltip ("Turn a correction into a keyword rule in this session's preset. The preset library is "
                           "only changed when you save it.");
    trackButton.setTooltip ("Audition the selection, or stop it. A track plays on its own. A stem heading plays "
                            "everything under it, summed.");
    mixButton.setTooltip ("Audition the sum of every assigned track in the chosen cue, or stop it. Choose a cue "
                          "first: separate cues are separate pieces of music and are never summed together.");
    waveformView.setTooltip ("What is being auditioned. Click anywhere to jump to that point.");
    cueBox.setTooltip ("Which cue this page is about. Each one is a separate delivery, so what you hear here is what "
                       "that cue alone will contain.");
    mixTargetBox.setTooltip ("What the Mix button plays: everything, or one of the alternative mixes defined in step 2.");

    waveformView.setPlaceholderText ("Press Track or Mix to audition");
    // A click on the waveform arrives as a proportion across it, and waveformClicked decides
    // whether that seeks the running audition or starts a new one.
    waveformView.onSeek = [this] (double proportion) { waveformClicked (proportion); };

    // Right-justified because resized places each of these labels directly to the left of the
    // control or area it describes.
    for (auto* label : { &filterLabel, &cueLabel, &readoutLabel })
    {
        label->setJustificationType (juce::Justification::centredRight);
        setLabelTone (*label, LabelTone::secondary);
    }

    setLabelTone (summaryLabel, LabelTone::secondary);

    // The item ids start at 1 because a ComboBox treats id 0 as nothing selected;
    // dontSendNotification keeps filterBoxChanged from running while the page is still being
    // built.
    filterBox.addItem ("Everything", 1);
    filterBox.addItem ("Needs attention", 2);
    filterBox.addItem ("Unassigned only", 3);
    filterBox.addItem ("Ambiguous only", 4);
    filterBox.setSelectedId (1, juce::dontSendNotification);

    cueBox.onChange = [this] { cueBoxChanged(); };
    filterBox.onChange = [this] { filterBoxChanged(); };
    mixTargetBox.onChange = [this] { mixTargetBoxChanged(); };

    auto& session = appState.session;
    // Re-run, undo and redo go straight to the session; the page sees their effect only through
    // its listener callbacks, which mark the tree for the next tick.
    rerunButton.onClick = [&session] { session.autoAssignAll(); };
    undoButton.onClick = [&session] { session.undo(); };
    redoButton.onClick = [&session] { session.redo(); };
    assignButton.onClick = [this] { showAssignMenu(); };
    // Lock and unlock act on getSelectedTrackIds, so a selected stem heading locks or unlocks
    // every track shown under it.
    lockButton.onClick = [this] { appState.session.setLocked (getSelectedTrackIds(), true); };
    unlockButton.onClick = [this] { appState.session.setLocked (getSelectedTrackIds(), false); };
    ruleButton.onClick = [this] { showRuleMenu(); };
    expandButton.onClick = [this] { setAllHeadingsOpen (true); };
    collapseButton.onClick = [this] { setAllHeadingsOpen (false); };
    // No start proportion means the audition toggles and plays from the first audible sound.
    trackButton.onClick = [this] { auditionSelection (std::nullopt); };
    mixButton.onClick = [this] { playMix(); };

    // Headings open by default so new stems show their tracks, the hidden root makes stems the
    // top-level rows, and multi-select lets assign and lock act on many tracks at once.
    tree.setDefaultOpenness (true);
    tree.setMultiSelectEnabled (true);
    tree.setRootItemVisible (false);
    tree.setIndentSize (18);
    // The page owns the root node and the tree holds only a pointer to it, which is why the
    // destructor detaches it.
    rootNode = std::make_unique<RootNode>();
    tree.setRootItem (rootNode.get());

    // Listeners are registered before the first rebuild so a change that arrives after it still
    // marks the tree dirty.
    appState.session.addListener (this);
    appState.waveforms.listeners.add (this);
    rebuildTree();
    startTimerHz (treeTimerHz);
}

ReviewPage::~ReviewPage()
{
    // A queued handleAsyncUpdate must not run on a page being destroyed, and both timers are
    // stopped before the listeners go away.
    cancelPendingUpdate();
    stopTimer();
    meterTimer.stopTimer();
    appState.session.removeListener (this);
    appState.waveforms.listeners.remove (this);
    // rootNode is declared after tree, so it is destroyed first; detaching it here keeps the tree
    // from holding a dangling root while it is destroyed.
    tree.setRootItem (nullptr);
}

//==============================================================================
void ReviewPage::paint (juce::Graphics& g)
{
    g.fillAll (detail::activePalette.windowBackground);
}

void ReviewPage::resized()
{
    // A 12-pixel margin all round; the rows below are cut from this area from the top, with the
    // summary cut from the bottom.
    auto area = getLocalBounds().reduced (12);

    auto top = area.removeFromTop (30);
    rerunButton.setBounds (sliceLeft (top, 150));
    // Left-side gaps are 5 pixels between related buttons and 12 between groups.
    sliceLeft (top, 5);
    undoButton.setBounds (sliceLeft (top, 64));
    sliceLeft (top, 5);
    redoButton.setBounds (sliceLeft (top, 64));
    sliceLeft (top, 12);
    assignButton.setBounds (sliceLeft (top, 110));
    sliceLeft (top, 5);
    lockButton.setBounds (sliceLeft (top, 64));
    sliceLeft (top, 5);
    unlockButton.setBounds (sliceLeft (top, 74));
    sliceLeft (top, 5);
    ruleButton.setBounds (sliceLeft (top, 130));

    // The right side is sliced from the edge inwards, so the box comes first and its label lands
    // just left of it.
    filterBox.setBounds (sliceRight (top, 160));
    filterLabel.setBounds (sliceRight (top, 46));

    // With one cue the selector gets no space, and the top row ends with the filter.
    if (cueSelectorNeeded())
    {
        sliceRight (top, 12);
        cueBox.setBounds (sliceRight (top, 200));
        cueLabel.setBounds (sliceRight (top, 40));
    }

    area.removeFromTop (6);
    auto transport = area.removeFromTop (38);
    // The 38-pixel transport row is reduced vertically, so buttons end up 30 pixels tall and the
    // combo box 28.
    trackButton.setBounds (sliceLeft (transport, 110).reduced (0, 4));
    sliceLeft (transport, 5);
    mixButton.setBounds (sliceLeft (transport, 86).reduced (0, 4));
    sliceLeft (transport, 5);
    mixTargetBox.setBounds (sliceLeft (transport, 170).reduced (0, 5));
    sliceLeft (transport, 12);
    collapseButton.setBounds (sliceRight (transport, 110).reduced (0, 4));
    sliceRight (transport, 5);
    expandButton.setBounds (sliceRight (transport, 100).reduced (0, 4));
    sliceRight (transport, 12);

    // The readout may take at most half of what remains, so the waveform keeps the rest: with 400
    // pixels left and text needing 250, the readout gets 200.
    const int readoutWidth = juce::jlimit (0, transport.getWidth() / 2, transportReadoutWidth());
    readoutLabel.setBounds (sliceRight (transport, readoutWidth));

    // The gap is only kept when the readout shows text, so an empty readout gives its space to the
    // waveform.
    if (readoutWidth > 0)
        sliceRight (transport, 6);

    waveformView.setBounds (transport);

    area.removeFromTop (6);
    // The summary takes a 22-pixel strip at the bottom, and the tree fills everything between the
    // transport row and that strip.
    summaryLabel.setBounds (area.removeFromBottom (22));
    area.removeFromBottom (6);
    tree.setBounds (area);
}

int ReviewPage::transportReadoutWidth() const
{
    const auto text = readoutLabel.getText();

    // Empty text needs no width, which lets resized drop the readout entirely.
    if (text.isEmpty())
        return 0;

    // getLabelFont takes a non-const Label, hence the cast; the measured width is rounded up and
    // padded by 6 pixels.
    const auto font = getLookAndFeel().getLabelFont (const_cast<juce::Label&> (readoutLabel));
    return (int) std::ceil (font.getStringWidthFloat (text)) + 6;
}

//==============================================================================
bool ReviewPage::cueSelectorNeeded() const
{
    return appState.session.getGroups().size() > 1;
}

void ReviewPage::refreshButtons()
{
    auto& session = appState.session;
    undoButton.setEnabled (session.canUndo());
    redoButton.setEnabled (session.canRedo());

    // Read from the cached selection, so asking at every tick does not walk the tree.
    const bool anySelected = ! getSelectedTrackIds().isEmpty();
    setAllEnabled ({ &assignButton, &lockButton, &unlockButton, &ruleButton }, anySelected);

    const bool device = appState.preview.hasDevice();
    trackButton.setEnabled (anySelected && device);
    // Mix needs at least one track to play; that list is empty while several cues exist and none
    // is chosen.
    mixButton.setEnabled (device && ! tracksForMixTarget().empty());

    int usable = 0, unassigned = 0, ambiguous = 0, review = 0;

    for (const auto& track : session.getTracks())
    {
        // Only usable tracks in the chosen cue are counted, or in every cue when none is chosen;
        // the unassigned, ambiguous and review counts are all among these usable tracks.
        if ((selectedCueId.isNotEmpty() && track.groupId != selectedCueId) || ! Session::isUsable (track))
            continue;

        ++usable;
        unassigned += isUnassigned (track) ? 1 : 0;
        ambiguous += track.confidence == AssignmentConfidence::ambiguous ? 1 : 0;
        review += track.confidence == AssignmentConfidence::review ? 1 : 0;
    }

    juce::String text;

    if (const auto* group = session.findGroup (selectedCueId))
        text << group->name << "   ";

    // With 12 usable tracks, 3 unassigned, 1 ambiguous and 2 to check, the line reads "12 usable
    // track(s)   3 unassigned   1 ambiguous   2 to check".
    text << usable << " usable track(s)   " << unassigned << " unassigned   " << ambiguous << " ambiguous   " << review
         << " to check";

    // The hint explains why Mix is disabled in that state, matching the empty result of
    // tracksForMixTarget.
    if (selectedCueId.isEmpty() && session.getGroups().size() > 1)
        text << "      Choose a cue to hear its mix: cues are never summed together.";

    summaryLabel.setText (text, juce::dontSendNotification);
}

void ReviewPage::sessionChanged()
{
    // Only flags are set here: the tree waits for the next tick, and the meters recollect their
    // tracks the next time they are asked for targets.
    treeDirty = true;
    meteredTracksStale = true;
}

void ReviewPage::timerCallback()
{
    if (treeDirty)
    {
        // Cleared before the rebuild so a notification raised during rebuildTree sets it again and
        // is handled on the following tick.
        treeDirty = false;
        rebuildTree();
    }
    else
    {
        refreshButtons();
    }

    // The transport and readout are polled at every tick rather than driven by notifications from
    // the engine.
    refreshTransport();
    updateMeterTimerAndReadout();

    // A relayout happens only when the readout's needed width differs from its current width by 5
    // pixels or more: a label 80 wide whose text now needs 83 is left alone.
    if (std::abs (transportReadoutWidth() - readoutLabel.getWidth()) >= 5)
        resized();
}

} // namespace brenlow::ui
