#include "ui/pages/review/ReviewPage.h"

#include "ui/AppLookAndFeel.h"
#include "ui/AppState.h"
#include "ui/AppTheme.h"
#include "ui/AsyncDialogs.h"
#include "ui/Palette.h"
#include "ui/RowSlices.h"
#include "ui/StemQuickAdd.h"
#include "ui/TrackRename.h"
#include "ui/pages/AssignMenu.h"
#include "ui/pages/review/ReviewTreeItems.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace brenlow::ui
{
namespace
{
constexpr int treeTimerHz = 10;
constexpr int meterTimerHz = 60;
constexpr double laterStartSeconds = 225.0;   // start points beyond this begin the window there

bool isUnassigned (const TrackItem& track) { return track.stemId.isEmpty(); }

bool isAssignedAndUsable (const TrackItem& track)
{
    return Session::isUsable (track) && ! isUnassigned (track);
}

bool keyIsOurs (const juce::String& key)
{
    return key.startsWith ("track:") || key.startsWith ("mix:");
}

// The box's texts from the second item on.
juce::StringArray textsAfterFirst (const juce::ComboBox& box)
{
    juce::StringArray texts;

    for (int i = 1; i < box.getNumItems(); ++i)
        texts.add (box.getItemText (i));

    return texts;
}

void showNoAudioOutput (const PreviewEngine& engine, juce::Component* page)
{
    dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, "No audio output",
                         "Corvane could not open an audio device, so auditioning is unavailable.\n\n"
                             + engine.getDeviceError(),
                         page);
}
} // namespace

//==============================================================================
ReviewPage::ReviewPage (AppState& state)
    : appState (state)
{
    tree.setName ({});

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
    waveformView.onSeek = [this] (double proportion) { waveformClicked (proportion); };

    for (auto* label : { &filterLabel, &cueLabel, &readoutLabel })
    {
        label->setJustificationType (juce::Justification::centredRight);
        setLabelTone (*label, LabelTone::secondary);
    }

    setLabelTone (summaryLabel, LabelTone::secondary);

    filterBox.addItem ("Everything", 1);
    filterBox.addItem ("Needs attention", 2);
    filterBox.addItem ("Unassigned only", 3);
    filterBox.addItem ("Ambiguous only", 4);
    filterBox.setSelectedId (1, juce::dontSendNotification);

    cueBox.onChange = [this] { cueBoxChanged(); };
    filterBox.onChange = [this] { filterBoxChanged(); };
    mixTargetBox.onChange = [this] { mixTargetBoxChanged(); };

    auto& session = appState.session;
    rerunButton.onClick = [&session] { session.autoAssignAll(); };
    undoButton.onClick = [&session] { session.undo(); };
    redoButton.onClick = [&session] { session.redo(); };
    assignButton.onClick = [this] { showAssignMenu(); };
    lockButton.onClick = [this] { appState.session.setLocked (getSelectedTrackIds(), true); };
    unlockButton.onClick = [this] { appState.session.setLocked (getSelectedTrackIds(), false); };
    ruleButton.onClick = [this] { showRuleMenu(); };
    expandButton.onClick = [this] { setAllHeadingsOpen (true); };
    collapseButton.onClick = [this] { setAllHeadingsOpen (false); };
    trackButton.onClick = [this] { auditionSelection (std::nullopt); };
    mixButton.onClick = [this] { playMix(); };

    tree.setDefaultOpenness (true);
    tree.setMultiSelectEnabled (true);
    tree.setRootItemVisible (false);
    tree.setIndentSize (18);
    rootNode = std::make_unique<RootNode>();
    tree.setRootItem (rootNode.get());

    appState.session.addListener (this);
    appState.waveforms.listeners.add (this);
    rebuildTree();
    startTimerHz (treeTimerHz);
}

ReviewPage::~ReviewPage()
{
    cancelPendingUpdate();
    stopTimer();
    meterTimer.stopTimer();
    appState.session.removeListener (this);
    appState.waveforms.listeners.remove (this);
    tree.setRootItem (nullptr);
}

//==============================================================================
void ReviewPage::paint (juce::Graphics& g)
{
    g.fillAll (detail::activePalette.windowBackground);
}

void ReviewPage::resized()
{
    auto area = getLocalBounds().reduced (12);

    auto top = area.removeFromTop (30);
    rerunButton.setBounds (sliceLeft (top, 150));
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

    filterBox.setBounds (sliceRight (top, 160));
    filterLabel.setBounds (sliceRight (top, 46));

    if (cueSelectorNeeded())
    {
        sliceRight (top, 12);
        cueBox.setBounds (sliceRight (top, 200));
        cueLabel.setBounds (sliceRight (top, 40));
    }

    area.removeFromTop (6);
    auto transport = area.removeFromTop (38);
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

    const int readoutWidth = juce::jlimit (0, transport.getWidth() / 2, transportReadoutWidth());
    readoutLabel.setBounds (sliceRight (transport, readoutWidth));

    if (readoutWidth > 0)
        sliceRight (transport, 6);

    waveformView.setBounds (transport);

    area.removeFromTop (6);
    summaryLabel.setBounds (area.removeFromBottom (22));
    area.removeFromBottom (6);
    tree.setBounds (area);
}

int ReviewPage::transportReadoutWidth() const
{
    const auto text = readoutLabel.getText();

    if (text.isEmpty())
        return 0;

    const auto font = getLookAndFeel().getLabelFont (const_cast<juce::Label&> (readoutLabel));
    return (int) std::ceil (font.getStringWidthFloat (text)) + 6;
}

//==============================================================================
bool ReviewPage::cueSelectorNeeded() const
{
    return appState.session.getGroups().size() > 1;
}

bool ReviewPage::alphabeticalStems() const
{
    return appState.alphabeticalStems();
}

void ReviewPage::setAlphabeticalStems (bool alphabetical)
{
    if (alphabetical == alphabeticalStems())
        return;

    appState.setAlphabeticalStems (alphabetical);
    rebuildTree();
}

bool ReviewPage::shouldShow (const TrackItem& track) const
{
    if (selectedCueId.isNotEmpty() && track.groupId != selectedCueId)
        return false;

    switch (filterMode)
    {
        case 1:
            return isUnassigned (track) || track.confidence == AssignmentConfidence::review
                   || track.confidence == AssignmentConfidence::ambiguous;
        case 2: return isUnassigned (track);
        case 3: return track.confidence == AssignmentConfidence::ambiguous;
        default: return true;
    }
}

void ReviewPage::filterBoxChanged()
{
    const int id = filterBox.getSelectedId();
    filterMode = (id >= 2 && id <= 4) ? id - 1 : 0;
    rebuildTree();
}

//==============================================================================
void ReviewPage::rebuildTree()
{
    const juce::ScopedValueSetter<bool> rebuildingNow (rebuilding, true);

    rebuildCueBox();
    rebuildMixTargetBox();
    meteredTracksStale = true;   // the cue or mix may have changed with the boxes

    // The selection is kept by the items' unique names, wherever an item
    // sits after the rebuild: a track moved to another stem is found under
    // its new heading. The openness state finds items by their path only.
    std::unordered_set<juce::String> selectedTracks, selectedHeadings;

    for (int i = 0; i < rootNode->getNumSubItems(); ++i)
    {
        auto* heading = dynamic_cast<StemNode*> (rootNode->getSubItem (i));

        if (heading == nullptr)
            continue;

        if (heading->isSelected())
            selectedHeadings.insert (heading->getStemId());

        for (int j = 0; j < heading->getNumSubItems(); ++j)
            if (auto* row = dynamic_cast<TrackNode*> (heading->getSubItem (j)); row != nullptr && row->isSelected())
                selectedTracks.insert (row->getTrackId());
    }

    const auto state = tree.getOpennessState (true);
    rootNode->clearSubItems();
    selectedTrackIdsStale = true;

    const auto& tracks = appState.session.getTracks();
    const auto& schema = appState.session.getPreset().schema;

    rowPositions.clear();
    rowPositions.reserve (tracks.size());

    for (size_t i = 0; i < tracks.size(); ++i)
        rowPositions.emplace (tracks[i].id, i);

    // Each heading is filled before it joins the tree, so the tree lays
    // itself out once per heading rather than once per track.
    auto unassigned = std::make_unique<StemNode> (*this, juce::String(), "Unassigned", detail::activePalette.bad, 0);

    for (const auto& track : tracks)
        if (isUnassigned (track) && shouldShow (track))
            unassigned->addSubItem (new TrackNode (*this, track.id));

    rootNode->addSubItem (unassigned.release());

    // Tracks by stem id, in session order, gathered in one pass.
    std::unordered_map<juce::String, std::vector<const TrackItem*>> tracksByStem;

    for (const auto& track : tracks)
        if (! isUnassigned (track) && shouldShow (track))
            tracksByStem[track.stemId].push_back (&track);

    for (auto position : assignMenu::stemPositionsInMenuOrder (schema, alphabeticalStems()))
    {
        const auto& stem = schema.stems[(size_t) position];
        auto heading = std::make_unique<StemNode> (*this, stem.id, stem.displayName, juce::Colour (stem.colour), stem.index);

        if (const auto found = tracksByStem.find (stem.id); found != tracksByStem.end())
            for (const auto* track : found->second)
                heading->addSubItem (new TrackNode (*this, track->id));

        rootNode->addSubItem (heading.release());
    }

    if (state != nullptr)
        tree.restoreOpennessState (*state, false);

    for (int i = 0; i < rootNode->getNumSubItems(); ++i)
    {
        auto* heading = dynamic_cast<StemNode*> (rootNode->getSubItem (i));

        if (heading == nullptr)
            continue;

        if (selectedHeadings.count (heading->getStemId()) != 0)
            heading->setSelected (true, false);

        if (! selectedTracks.empty())
            for (int j = 0; j < heading->getNumSubItems(); ++j)
                if (auto* row = dynamic_cast<TrackNode*> (heading->getSubItem (j));
                    row != nullptr && selectedTracks.count (row->getTrackId()) != 0)
                    row->setSelected (true, false);
    }

    selectedTrackIdsStale = true;
    refreshButtons();
}

void ReviewPage::rebuildCueBox()
{
    const auto groups = appState.session.getGroups();
    const bool needed = groups.size() > 1;

    if (needed != cueBox.isVisible())
    {
        cueBox.setVisible (needed);
        cueLabel.setVisible (needed);
        resized();
    }

    if (! needed)
    {
        selectedCueId.clear();
        cueBox.clear (juce::dontSendNotification);
        return;
    }

    // Distinct stems of each cue's usable, assigned tracks.
    std::unordered_map<juce::String, std::unordered_set<juce::String>> stemsByCue;

    for (const auto& track : appState.session.getTracks())
        if (isAssignedAndUsable (track))
            stemsByCue[track.groupId].insert (track.stemId);

    juce::StringArray texts;

    for (const auto& group : groups)
    {
        const auto found = stemsByCue.find (group.id);
        const auto stems = found != stemsByCue.end() ? (int) found->second.size() : 0;
        texts.add (group.name + "  (" + juce::String (stems) + ")");
    }

    if (cueBox.getNumItems() > 0 && textsAfterFirst (cueBox) == texts)
        return;

    cueBox.clear (juce::dontSendNotification);
    cueBox.addItem ("All cues", 1);

    for (int i = 0; i < texts.size(); ++i)
        cueBox.addItem (texts[i], i + 2);

    for (size_t i = 0; i < groups.size(); ++i)
    {
        if (groups[i].id == selectedCueId)
        {
            cueBox.setSelectedId ((int) i + 2, juce::dontSendNotification);
            return;
        }
    }

    if (cueChosenByUser)
    {
        selectedCueId.clear();
        cueBox.setSelectedId (1, juce::dontSendNotification);
    }
    else
    {
        selectedCueId = groups.front().id;
        cueBox.setSelectedId (2, juce::dontSendNotification);
    }
}

void ReviewPage::cueBoxChanged()
{
    cueChosenByUser = true;
    const auto groups = appState.session.getGroups();
    const int index = cueBox.getSelectedId() - 2;
    selectedCueId = juce::isPositiveAndBelow (index, (int) groups.size()) ? groups[(size_t) index].id : juce::String();
    meteredTracksStale = true;

    appState.preview.stop();
    rebuildTree();
    refreshButtons();
    showSelectedTrackWaveform();
}

void ReviewPage::rebuildMixTargetBox()
{
    const auto& mixes = appState.session.getPreset().schema.submixes;
    juce::StringArray names;

    for (const auto& mix : mixes)
        names.add (mix.name);

    if (mixTargetBox.getNumItems() > 0 && textsAfterFirst (mixTargetBox) == names)
        return;

    mixTargetBox.clear (juce::dontSendNotification);
    mixTargetBox.addItem ("Full mix", 1);

    for (int i = 0; i < names.size(); ++i)
        mixTargetBox.addItem (names[i], i + 2);

    for (size_t i = 0; i < mixes.size(); ++i)
    {
        if (mixes[i].id == mixTargetId)
        {
            mixTargetBox.setSelectedId ((int) i + 2, juce::dontSendNotification);
            return;
        }
    }

    mixTargetId.clear();
    mixTargetBox.setSelectedId (1, juce::dontSendNotification);
}

void ReviewPage::mixTargetBoxChanged()
{
    const auto& mixes = appState.session.getPreset().schema.submixes;
    const int index = mixTargetBox.getSelectedId() - 2;
    mixTargetId = juce::isPositiveAndBelow (index, (int) mixes.size()) ? mixes[(size_t) index].id : juce::String();
    meteredTracksStale = true;
    appState.preview.stop();
    refreshButtons();
}

//==============================================================================
const juce::StringArray& ReviewPage::getSelectedTrackIds() const
{
    if (! selectedTrackIdsStale)
        return selectedTrackIds;

    // One walk over the headings and their rows; every track has one row,
    // so each id comes once.
    selectedTrackIds.clearQuick();

    for (int i = 0; i < rootNode->getNumSubItems(); ++i)
    {
        auto* heading = rootNode->getSubItem (i);
        const bool wholeHeading = heading->isSelected();

        for (int j = 0; j < heading->getNumSubItems(); ++j)
        {
            auto* row = heading->getSubItem (j);

            if (wholeHeading || row->isSelected())
                if (auto* trackNode = dynamic_cast<TrackNode*> (row))
                    selectedTrackIds.add (trackNode->getTrackId());
        }
    }

    selectedTrackIdsStale = false;
    return selectedTrackIds;
}

void ReviewPage::refreshButtons()
{
    auto& session = appState.session;
    undoButton.setEnabled (session.canUndo());
    redoButton.setEnabled (session.canRedo());

    const bool anySelected = ! getSelectedTrackIds().isEmpty();
    setAllEnabled ({ &assignButton, &lockButton, &unlockButton, &ruleButton }, anySelected);

    const bool device = appState.preview.hasDevice();
    trackButton.setEnabled (anySelected && device);
    mixButton.setEnabled (device && ! tracksForMixTarget().empty());

    int usable = 0, unassigned = 0, ambiguous = 0, review = 0;

    for (const auto& track : session.getTracks())
    {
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

    text << usable << " usable track(s)   " << unassigned << " unassigned   " << ambiguous << " ambiguous   " << review
         << " to check";

    if (selectedCueId.isEmpty() && session.getGroups().size() > 1)
        text << "      Choose a cue to hear its mix: cues are never summed together.";

    summaryLabel.setText (text, juce::dontSendNotification);
}

void ReviewPage::setAllHeadingsOpen (bool open)
{
    for (int i = 0; i < rootNode->getNumSubItems(); ++i)
        rootNode->getSubItem (i)->setOpen (open);
}

//==============================================================================
void ReviewPage::assignTracksTo (const juce::StringArray& trackIds, const juce::String& stemId)
{
    if (! trackIds.isEmpty())
        appState.session.assignTracks (trackIds, stemId, false);
}

void ReviewPage::buildAssignMenu (bool atPointer)
{
    const auto ids = getSelectedTrackIds();

    if (ids.isEmpty())
        return;

    auto options = menuIn (*this);
    options = atPointer ? options.withMousePosition() : options.withTargetComponent (&assignButton);

    juce::Component::SafePointer<ReviewPage> safeThis (this);

    dialogs::showMenu (assignMenu::build (appState, ids.size(), false), options, [safeThis, ids] (int result)
    {
        if (safeThis == nullptr || result <= 0)
            return;

        auto& page = *safeThis;
        auto& state = page.appState;

        if (handleStemQuickAdd (result, state, &page, ids))
            return;

        if (result == assignMenu::unassignedId)
        {
            page.assignTracksTo (ids, {});
        }
        else if (result == assignMenu::renameFileId)
        {
            askToRenameTrackFile (state, &page, ids[0]);
        }
        else if (result == assignMenu::sortAlphabeticallyId)
        {
            page.setAlphabeticalStems (! page.alphabeticalStems());
        }
        else
        {
            const int position = assignMenu::stemPositionFor (result);
            const auto& stems = state.session.getPreset().schema.stems;

            if (juce::isPositiveAndBelow (position, (int) stems.size()))
                page.assignTracksTo (ids, stems[(size_t) position].id);
        }
    });
}

void ReviewPage::showStemMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "Sort stems alphabetically", true, alphabeticalStems());
    menu.addSeparator();
    menu.addItem (2, "Expand all");
    menu.addItem (3, "Collapse all");

    juce::Component::SafePointer<ReviewPage> safeThis (this);

    dialogs::showMenu (menu, menuIn (*this).withTargetComponent (&tree), [safeThis] (int result)
    {
        if (safeThis == nullptr)
            return;

        if (result == 1)
            safeThis->setAlphabeticalStems (! safeThis->alphabeticalStems());
        else if (result == 2 || result == 3)
            safeThis->setAllHeadingsOpen (result == 2);
    });
}

void ReviewPage::showRuleMenu()
{
    const auto ids = getSelectedTrackIds();

    if (ids.isEmpty())
        return;

    auto& session = appState.session;
    const auto* track = session.findTrack (ids[0]);

    if (track == nullptr)
        return;

    const auto fileName = track->displayFileName();

    if (isUnassigned (*track))
    {
        dialogs::showNotice (juce::MessageBoxIconType::InfoIcon, "Assign it first",
                             "Assign '" + fileName + "' to a stem, then save that correction as a rule.", this);
        return;
    }

    const auto candidates = session.suggestKeywordsFor (track->id);

    if (candidates.isEmpty())
    {
        dialogs::showNotice (juce::MessageBoxIconType::InfoIcon, "Nothing new to add",
                             "Every usable word in '" + fileName + "' is already a rule somewhere in this schema.", this);
        return;
    }

    const auto stemId = track->stemId;
    const auto* stem = session.getPreset().schema.findById (stemId);
    const auto stemName = stem != nullptr ? stem->displayName : juce::String();

    juce::PopupMenu menu;
    menu.addSectionHeader ("Add a keyword to " + stemName);

    for (int i = 0; i < candidates.size(); ++i)
        menu.addItem (i + 1, candidates[i]);

    juce::Component::SafePointer<ReviewPage> safeThis (this);

    dialogs::showMenu (menu, menuIn (*this).withTargetComponent (&ruleButton),
                       [safeThis, candidates, stemId, stemName] (int result)
    {
        if (safeThis == nullptr || ! juce::isPositiveAndBelow (result - 1, candidates.size()))
            return;

        const auto keyword = candidates[result - 1];

        dialogs::askYesNo (juce::MessageBoxIconType::QuestionIcon, "Add this rule?",
                           "'" + keyword + "' will be added to " + stemName
                               + " in the preset loaded in this session.\n\nThe preset library on disk is not changed "
                                 "until you save the preset on the Preset page.",
                           safeThis.getComponent(), [safeThis, stemId, keyword] (bool yes)
        {
            if (safeThis == nullptr || ! yes)
                return;

            juce::String error;

            if (safeThis->appState.session.addKeywordRule (stemId, keyword, error))
                safeThis->appState.sendChangeMessage();
            else
                dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, "The rule was not added", error,
                                     safeThis.getComponent());
        });
    });
}

//==============================================================================
juce::String ReviewPage::currentTrackKey() const
{
    const auto ids = getSelectedTrackIds();
    return "track:" + (ids.isEmpty() ? juce::String ("none") : ids.joinIntoString ("+"));
}

bool ReviewPage::isAuditioningOurs() const
{
    const auto& engine = appState.preview;
    return (engine.isPlaying() || engine.isLoading()) && keyIsOurs (engine.getCurrentKey());
}

std::vector<const TrackItem*> ReviewPage::tracksForMixTarget() const
{
    std::vector<const TrackItem*> chosen;
    const auto& session = appState.session;

    if (selectedCueId.isEmpty() && session.getGroups().size() > 1)
        return chosen;

    const auto* mix = session.getPreset().schema.findSubmix (mixTargetId);

    // An alternative mix plays the stems each cue keeps for it: the mix's
    // own list unless the cue has its own exceptions.
    std::unordered_map<juce::String, std::unordered_set<juce::String>> stemsByCue;

    auto stemsOfMixFor = [&] (const juce::String& cueId) -> const std::unordered_set<juce::String>&
    {
        auto found = stemsByCue.find (cueId);

        if (found == stemsByCue.end())
        {
            std::unordered_set<juce::String> stems;
            const auto* group = session.findGroup (cueId);
            const auto list = group != nullptr ? group->stemsForSubmix (*mix) : mix->stems;

            for (const auto& stemId : list)
                stems.insert (stemId);

            found = stemsByCue.emplace (cueId, std::move (stems)).first;
        }

        return found->second;
    };

    for (const auto& track : session.getTracks())
    {
        if ((selectedCueId.isNotEmpty() && track.groupId != selectedCueId) || ! isAssignedAndUsable (track))
            continue;

        if (mix != nullptr && stemsOfMixFor (track.groupId).count (track.stemId) == 0)
            continue;

        chosen.push_back (&track);
    }

    return chosen;
}

juce::Array<juce::File> ReviewPage::filesForMixTarget() const
{
    juce::Array<juce::File> files;

    for (const auto* track : tracksForMixTarget())
        files.add (track->file);

    return files;
}

void ReviewPage::auditionSelection (std::optional<double> startProportion)
{
    const auto ids = getSelectedTrackIds();

    // Without a selection there is nothing to hear, device or not.
    if (ids.isEmpty())
        return;

    juce::Array<juce::File> files;
    juce::String label;

    for (const auto& id : ids)
    {
        if (const auto* track = appState.session.findTrack (id))
        {
            if (files.isEmpty())
                label = track->displayFileName();

            files.add (track->file);
        }
    }

    if (ids.size() > 1)
        label << " + " << (ids.size() - 1) << " more";

    toggleAudition (files, label, currentTrackKey(), startProportion);
}

void ReviewPage::playMix()
{
    const auto files = filesForMixTarget();
    const auto& session = appState.session;
    const auto* mix = session.getPreset().schema.findSubmix (mixTargetId);

    juce::String label;

    if (const auto* group = session.findGroup (selectedCueId))
        label << group->name << " - ";

    label << (mix != nullptr ? mix->name : juce::String ("Full mix")) << " (" << files.size() << " tracks)";

    toggleAudition (files, label, "mix:" + selectedCueId + ":" + mixTargetId, std::nullopt);
}

void ReviewPage::toggleAudition (const juce::Array<juce::File>& files, const juce::String& label,
                                 const juce::String& key, std::optional<double> startProportion)
{
    auto& engine = appState.preview;

    if (! engine.hasDevice())
    {
        showNoAudioOutput (engine, this);
        return;
    }

    if (files.isEmpty())
        return;

    const double rate = appState.session.getPreset().exportSettings.masterSampleRate;

    if (startProportion.has_value())
    {
        double start = 0.0;

        if (! shownEnvelope.isEmpty() && shownEnvelope.durationSeconds > 0.0)
            start = juce::jlimit (0.0, 1.0, *startProportion) * shownEnvelope.durationSeconds;

        engine.play (files, rate, label, key, start < laterStartSeconds ? 0.0 : start, start);
    }
    else
    {
        engine.toggle (files, rate, label, key, 0.0, PreviewEngine::fromFirstSound);
    }

    refreshTransport();
}

//==============================================================================
void ReviewPage::selectionChanged()
{
    selectedTrackIdsStale = true;

    if (! rebuilding)
        selectionChangedByUser = true;

    triggerAsyncUpdate();
}

void ReviewPage::handleAsyncUpdate()
{
    auto& engine = appState.preview;

    if (std::exchange (selectionChangedByUser, false) && engine.getCurrentKey().startsWith ("track:")
        && ! engine.isActive (currentTrackKey()))
        engine.stop();

    showSelectedTrackWaveform();
}

void ReviewPage::showSelectedTrackWaveform()
{
    const auto ids = getSelectedTrackIds();
    const auto* track = ids.size() == 1 ? appState.session.findTrack (ids[0]) : nullptr;

    if (track == nullptr || ! Session::isUsable (*track))
    {
        shownFile = juce::File();
        waveformView.clearEnvelope();
        waveformView.setLoading (false);
        return;
    }

    if (shownFile == track->file)
        return;

    if (const auto envelope = appState.waveforms.get (track->file))
    {
        shownFile = track->file;
        shownEnvelope = *envelope;
        waveformView.setEnvelope (shownEnvelope);
        waveformView.setLoading (false);
        shownWindowTag.clear();
    }
    else
    {
        shownFile = juce::File();
        waveformView.clearEnvelope();
        waveformView.setLoading (true);
    }
}

void ReviewPage::refreshTransport()
{
    auto& engine = appState.preview;
    const auto trackKey = currentTrackKey();
    const auto mixKey = "mix:" + selectedCueId + ":" + mixTargetId;

    trackButton.setPlaying (engine.isActive (trackKey) && engine.isPlaying());
    trackButton.setBusy (engine.isActive (trackKey) && engine.isLoading());
    mixButton.setPlaying (engine.isActive (mixKey) && engine.isPlaying());
    mixButton.setBusy (engine.isActive (mixKey) && engine.isLoading());

    const bool ours = isAuditioningOurs();
    const bool mixAudible = ours && engine.getCurrentKey().startsWith ("mix:");

    if (getSelectedTrackIds().size() == 1 && ! mixAudible)
    {
        showSelectedTrackWaveform();
        shownWindowTag.clear();
        waveformView.setPlayheadProportion (engine.isActive (trackKey) ? engine.getPlayheadProportion() : -1.0);
    }
    else if (ours)
    {
        shownFile = juce::File();
        const auto loadedKey = engine.getLoadedKey();
        const auto tag = loadedKey + "@" + juce::String (engine.getWindow().startSeconds, 3);

        if (loadedKey.isNotEmpty() && tag != shownWindowTag)
        {
            shownWindowTag = tag;
            shownEnvelope = engine.getEnvelope();

            if (shownEnvelope.isEmpty())
                waveformView.clearEnvelope();
            else
                waveformView.setEnvelope (shownEnvelope);
        }

        if (engine.isLoading())
        {
            waveformView.setLoadingText (mixAudible ? "Preparing the mix" : "Preparing");
            waveformView.setLoadingProgress (engine.getLoadProgress());
        }

        waveformView.setLoading (engine.isLoading());
        waveformView.setPlayheadProportion (engine.getProportionWithinWindow());
    }
    else
    {
        waveformView.setPlayheadProportion (-1.0);
        shownWindowTag.clear();
        showSelectedTrackWaveform();
    }
}

void ReviewPage::waveformClicked (double proportion)
{
    auto& engine = appState.preview;
    const auto trackKey = currentTrackKey();
    const bool trackActive = engine.isActive (trackKey) && (engine.isPlaying() || engine.isLoading());

    if (shownFile != juce::File())
    {
        if (trackActive)
        {
            engine.seekToProportion (proportion);
            refreshTransport();
        }
        else
        {
            auditionSelection (proportion);
        }

        return;
    }

    if ((trackActive || engine.getCurrentKey().startsWith ("mix:")) && engine.isPlaying())
    {
        engine.seekToProportionWithinWindow (proportion);
        refreshTransport();
        return;
    }

    auditionSelection (proportion);
}

void ReviewPage::sessionChanged()
{
    treeDirty = true;
    meteredTracksStale = true;
}

const TrackItem* ReviewPage::trackForRow (const juce::String& trackId) const
{
    const auto& tracks = appState.session.getTracks();
    const auto found = rowPositions.find (trackId);

    if (found != rowPositions.end() && found->second < tracks.size() && tracks[found->second].id == trackId)
        return &tracks[found->second];

    return appState.session.findTrack (trackId);
}

void ReviewPage::waveformsReady()
{
    refreshTransport();
}

//==============================================================================
StemMeters::Targets ReviewPage::meterTargetsFor (const juce::String& key, double positionSeconds)
{
    if (key != meteredKey || meteredTracksStale)
    {
        meteredKey = key;
        meteredTracksStale = false;
        meteredTracks.clear();
        const auto& tracks = appState.session.getTracks();

        if (key.startsWith ("track:"))
        {
            // One pass over the tracks, however many ids the key joins.
            std::unordered_set<juce::String> ids;

            for (const auto& id : juce::StringArray::fromTokens (key.fromFirstOccurrenceOf ("track:", false, false), "+", {}))
                ids.insert (id);

            for (const auto& track : tracks)
                if (ids.count (track.id) != 0)
                    meteredTracks.push_back ({ track.stemId, track.file, nullptr });
        }
        else if (key.startsWith ("mix:"))
        {
            std::unordered_set<juce::String> paths;

            for (const auto& file : filesForMixTarget())
                paths.insert (file.getFullPathName());

            for (const auto& track : tracks)
                if (paths.count (track.file.getFullPathName()) != 0)
                    meteredTracks.push_back ({ track.stemId, track.file, nullptr });
        }
    }

    StemMeters::Targets targets;

    for (auto& metered : meteredTracks)
    {
        // A missing envelope is asked for (and so queued) again each frame.
        if (metered.envelope == nullptr)
            metered.envelope = appState.waveforms.get (metered.file);

        const auto* envelope = metered.envelope.get();

        if (envelope == nullptr || envelope->isEmpty() || envelope->durationSeconds <= 0.0)
            continue;

        StemMeters::raiseTarget (targets, metered.stemId, StemMeters::levelAt (*envelope, positionSeconds));
    }

    return targets;
}

void ReviewPage::updateStemLevels()
{
    const double now = juce::Time::getMillisecondCounterHiRes() * 0.001;
    auto& engine = appState.preview;
    StemMeters::Targets targets;

    if (isAuditioningOurs() && engine.isPlaying())
        targets = meterTargetsFor (engine.getCurrentKey(), engine.getPositionSeconds());

    meters.advance (targets, now);
}

void ReviewPage::MeterTimer::timerCallback()
{
    page.updateStemLevels();

    const bool stillPlaying = page.isAuditioningOurs() && page.appState.preview.isPlaying();

    if (page.meters.isSettled() && ! stillPlaying)
    {
        page.meters.clear();
        stopTimer();
    }

    page.tree.repaint();
}

void ReviewPage::updateMeterTimerAndReadout()
{
    auto& engine = appState.preview;
    const bool ours = isAuditioningOurs();

    if (ours && engine.isPlaying() && ! meterTimer.isTimerRunning())
        meterTimer.startTimerHz (meterTimerHz);

    if (ours)
    {
        const double length = engine.getLengthSeconds();
        const auto text = engine.isPlaying() && length > 0.0
                              ? describeDuration (engine.getPositionSeconds()) + " / " + describeDuration (length)
                              : engine.getStatus();
        readoutLabel.setText (text, juce::dontSendNotification);
    }
    else if (readoutLabel.getText().isNotEmpty())
    {
        readoutLabel.setText ({}, juce::dontSendNotification);
    }
}

void ReviewPage::timerCallback()
{
    if (treeDirty)
    {
        treeDirty = false;
        rebuildTree();
    }
    else
    {
        refreshButtons();
    }

    refreshTransport();
    updateMeterTimerAndReadout();

    if (std::abs (transportReadoutWidth() - readoutLabel.getWidth()) >= 5)
        resized();
}

} // namespace brenlow::ui
