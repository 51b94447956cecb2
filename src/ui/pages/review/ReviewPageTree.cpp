// The review step's tree: its rebuild from the session, keeping openness and
// the selection by track id, the cue, "Show" and stem-order choices that
// decide what it lists, the cue and mix-target boxes rebuilt with it, and the
// selection it hands to the rest of the page.
#include "ui/pages/review/ReviewPage.h"

#include "ui/AppState.h"
#include "ui/Palette.h"
#include "ui/pages/AssignMenu.h"
#include "ui/pages/review/ReviewTrackChecks.h"
#include "ui/pages/review/ReviewTreeItems.h"

#include <unordered_map>
#include <unordered_set>

namespace brenlow::ui
{
namespace
{
using reviewTracks::isAssignedAndUsable;
using reviewTracks::isUnassigned;

// The box's texts from the second item on.
juce::StringArray textsAfterFirst (const juce::ComboBox& box)
{
    juce::StringArray texts;

    // Starting at index 1 skips the fixed first entry ("All cues" or "Full mix"), so the result
    // compares directly with the list of cue or mix texts; a box with one item or none gives an
    // empty array.
    for (int i = 1; i < box.getNumItems(); ++i)
        texts.add (box.getItemText (i));

    return texts;
}
} // namespace

//==============================================================================
bool ReviewPage::alphabeticalStems() const
{
    return appState.alphabeticalStems();
}

void ReviewPage::setAlphabeticalStems (bool alphabetical)
{
    // A repeated choice returns here and costs no tree rebuild.
    if (alphabetical == alphabeticalStems())
        return;

    appState.setAlphabeticalStems (alphabetical);
    rebuildTree();
}

bool ReviewPage::shouldShow (const TrackItem& track) const
{
    // A chosen cue narrows every Show mode: only tracks whose groupId matches it pass before the
    // mode is checked. An empty selectedCueId stands for all cues.
    if (selectedCueId.isNotEmpty() && track.groupId != selectedCueId)
        return false;

    // Mode 1 keeps anything needing attention (unassigned, or review or ambiguous confidence), 2
    // only unassigned tracks, 3 only ambiguous ones; 0 and any other value list every track.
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
    // Box ids 2 to 4 map to modes 1 to 3. Id 1, or 0 when nothing is selected, gives mode 0. For
    // example, id 3 gives mode 2, unassigned only.
    filterMode = (id >= 2 && id <= 4) ? id - 1 : 0;
    rebuildTree();
}

//==============================================================================
void ReviewPage::rebuildTree()
{
    // rebuilding stays true until this method returns, so the selectionChanged calls fired while
    // items are cleared and reselected are not counted as the user's own choice.
    const juce::ScopedValueSetter<bool> rebuildingNow (rebuilding, true);

    // The cue box goes first because it may reset selectedCueId, which shouldShow reads for every
    // track below.
    rebuildCueBox();
    rebuildMixTargetBox();
    meteredTracksStale = true;   // the cue or mix may have changed with the boxes

    // The selection is kept by the items' unique names, wherever an item
    // sits after the rebuild: a track moved to another stem is found under
    // its new heading. The openness state finds items by their path only.
    std::unordered_set<juce::String> selectedTracks, selectedHeadings;

    for (int i = 0; i < rootNode->getNumSubItems(); ++i)
    {
        // The cast skips any child of the root that is not a heading.
        auto* heading = dynamic_cast<StemNode*> (rootNode->getSubItem (i));

        if (heading == nullptr)
            continue;

        if (heading->isSelected())
            selectedHeadings.insert (heading->getStemId());

        for (int j = 0; j < heading->getNumSubItems(); ++j)
            if (auto* row = dynamic_cast<TrackNode*> (heading->getSubItem (j)); row != nullptr && row->isSelected())
                selectedTracks.insert (row->getTrackId());
    }

    // The openness state is taken before the items are cleared, because clearing deletes them. It
    // may come back null, which is checked before restoring.
    const auto state = tree.getOpennessState (true);
    rootNode->clearSubItems();
    // The cached id list refers to rows that are about to be deleted.
    selectedTrackIdsStale = true;

    const auto& tracks = appState.session.getTracks();
    const auto& schema = appState.session.getPreset().schema;

    // rowPositions maps each track id to its index in the session's track vector for trackForRow.
    // If ids repeat, emplace keeps the first index.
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

    // Headings follow the assign menu's stem order, alphabetical or schema order as chosen. Every
    // stem gets a heading even when none of its tracks pass the filter.
    for (auto position : assignMenu::stemPositionsInMenuOrder (schema, alphabeticalStems()))
    {
        const auto& stem = schema.stems[(size_t) position];
        auto heading = std::make_unique<StemNode> (*this, stem.id, stem.displayName, juce::Colour (stem.colour), stem.index);

        if (const auto found = tracksByStem.find (stem.id); found != tracksByStem.end())
            for (const auto* track : found->second)
                heading->addSubItem (new TrackNode (*this, track->id));

        rootNode->addSubItem (heading.release());
    }

    // Passing false stops the tree from reapplying the selection stored with the state; the
    // selection is reapplied by id below instead.
    if (state != nullptr)
        tree.restoreOpennessState (*state, false);

    for (int i = 0; i < rootNode->getNumSubItems(); ++i)
    {
        auto* heading = dynamic_cast<StemNode*> (rootNode->getSubItem (i));

        if (heading == nullptr)
            continue;

        // Passing false as the second argument adds to the selection rather than replacing it, so
        // several kept items end up selected together.
        if (selectedHeadings.count (heading->getStemId()) != 0)
            heading->setSelected (true, false);

        // Rows are scanned only when some track was selected before the rebuild.
        if (! selectedTracks.empty())
            for (int j = 0; j < heading->getNumSubItems(); ++j)
                if (auto* row = dynamic_cast<TrackNode*> (heading->getSubItem (j));
                    row != nullptr && selectedTracks.count (row->getTrackId()) != 0)
                    row->setSelected (true, false);
    }

    // This is set again so the next getSelectedTrackIds walks the finished tree, even if it was
    // called while items were being added.
    selectedTrackIdsStale = true;
    refreshButtons();
}

void ReviewPage::rebuildCueBox()
{
    // The cue box is shown only when the session has more than one group. A change in visibility
    // calls resized() so the layout makes or frees room for it.
    const auto groups = appState.session.getGroups();
    const bool needed = groups.size() > 1;

    if (needed != cueBox.isVisible())
    {
        cueBox.setVisible (needed);
        cueLabel.setVisible (needed);
        resized();
    }

    // With one group or none, the cue filter is cleared, so shouldShow passes tracks of any group.
    if (! needed)
    {
        selectedCueId.clear();
        cueBox.clear (juce::dontSendNotification);
        return;
    }

    // Distinct stems of each cue's usable, assigned tracks.
    std::unordered_map<juce::String, std::unordered_set<juce::String>> stemsByCue;

    // Each cue's label counts distinct stems among its usable, assigned tracks. For example, three
    // tracks filed under drums, drums and bass give "Name  (2)".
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

    // When the box already lists exactly these texts it is left alone, so the current choice stays
    // as it is.
    if (cueBox.getNumItems() > 0 && textsAfterFirst (cueBox) == texts)
        return;

    cueBox.clear (juce::dontSendNotification);
    cueBox.addItem ("All cues", 1);

    // Item ids are the group index plus 2, because id 1 is "All cues"; cueBoxChanged relies on
    // this numbering.
    for (int i = 0; i < texts.size(); ++i)
        cueBox.addItem (texts[i], i + 2);

    // The previous cue stays selected if it is still among the groups.
    for (size_t i = 0; i < groups.size(); ++i)
    {
        if (groups[i].id == selectedCueId)
        {
            cueBox.setSelectedId ((int) i + 2, juce::dontSendNotification);
            return;
        }
    }

    // If the previous cue is gone, the box falls back to "All cues" once the user has picked a
    // cue, and to the first cue before that. Because needed holds here, there are at least two
    // groups, so front() exists.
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
    // Id 1 ("All cues") gives index -1 and id 0 (nothing selected) gives -2. Both fail the range
    // check and clear the cue filter.
    const int index = cueBox.getSelectedId() - 2;
    selectedCueId = juce::isPositiveAndBelow (index, (int) groups.size()) ? groups[(size_t) index].id : juce::String();
    meteredTracksStale = true;

    // Preview stops before the tree changes, and the waveform is refreshed last so that it reads
    // the rebuilt selection.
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

    // This follows the same reuse rule as the cue box: an unchanged name list leaves the box and
    // its choice untouched. Item ids are the submix index plus 2.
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

    // A mix target that is no longer in the schema falls back to "Full mix" with an empty id.
    mixTargetId.clear();
    mixTargetBox.setSelectedId (1, juce::dontSendNotification);
}

//==============================================================================
const juce::StringArray& ReviewPage::getSelectedTrackIds() const
{
    // The list is rebuilt only after selectionChanged or rebuildTree has marked it stale;
    // otherwise the cached array is returned.
    if (! selectedTrackIdsStale)
        return selectedTrackIds;

    // One walk over the headings and their rows; every track has one row,
    // so each id comes once.
    selectedTrackIds.clearQuick();

    for (int i = 0; i < rootNode->getNumSubItems(); ++i)
    {
        auto* heading = rootNode->getSubItem (i);
        // A selected heading counts as selecting all of its listed rows, so selecting a stem
        // yields every track the filter shows under it, even if no row is selected.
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

void ReviewPage::setAllHeadingsOpen (bool open)
{
    for (int i = 0; i < rootNode->getNumSubItems(); ++i)
        rootNode->getSubItem (i)->setOpen (open);
}

void ReviewPage::selectionChanged()
{
    // This only marks the cache stale and queues an async update. A burst of item notifications,
    // as in a rebuild, therefore collapses into one handleAsyncUpdate call.
    selectedTrackIdsStale = true;

    // Selection changes made inside rebuildTree are not recorded as the user's.
    if (! rebuilding)
        selectionChangedByUser = true;

    triggerAsyncUpdate();
}

const TrackItem* ReviewPage::trackForRow (const juce::String& trackId) const
{
    const auto& tracks = appState.session.getTracks();
    const auto found = rowPositions.find (trackId);

    // The cached index is used only if it is in range and the track there still has this id, since
    // the session's tracks may have shifted since the last rebuild. Otherwise the lookup falls
    // back to the session's findTrack.
    if (found != rowPositions.end() && found->second < tracks.size() && tracks[found->second].id == trackId)
        return &tracks[found->second];

    return appState.session.findTrack (trackId);
}

} // namespace brenlow::ui
