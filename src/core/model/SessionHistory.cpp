/*
 * Keeps an undo history of snapshots that hold only each track's stem-assignment fields and each
 * group's name. historyIndex points at the snapshot that matches the current state. pushHistory
 * records a snapshot after a change, undo and redo move the index and write that snapshot back by
 * id, and startHistoryHere resets the history to a single baseline.
 */
#include "core/model/Session.h"

namespace brenlow
{

Session::HistoryEntry Session::captureState() const
{
    HistoryEntry entry;
    entry.assignments.reserve (tracks.size());
    entry.groupNames.reserve (groups.size());

    for (auto& track : tracks)
        entry.assignments.push_back ({ track.id, track.stemId, track.source, track.confidence, track.reason,
                                       track.matchedKeywords });

    for (auto& group : groups)
        entry.groupNames.emplace_back (group.id, group.name);

    return entry;
}

void Session::pushHistory()
{
    // Entries past historyIndex are redo states, and recording a new change drops them. Example:
    // three entries at index 0 after two undos shrink to one, and the push then makes two entries
    // with index 1.
    history.erase (history.begin() + (historyIndex + 1), history.end());
    history.push_back (captureState());

    if ((int) history.size() > maximumHistoryEntries)
        history.erase (history.begin());

    historyIndex = (int) history.size() - 1;
}

void Session::startHistoryHere()
{
    history.clear();
    // With -1 the erase in pushHistory starts at begin(), so nothing is kept and the baseline
    // lands at index 0.
    historyIndex = -1;
    pushHistory();
}

void Session::restoreState (const HistoryEntry& entry)
{
    const auto groupIndex = indexGroupsById();

    for (auto& [groupId, name] : entry.groupNames)
        if (const auto found = groupIndex.find (groupId); found != groupIndex.end())
            groups[found->second].name = name;

    const auto trackIndex = indexTracksById();

    // Tracks removed since the snapshot are skipped, and tracks added since keep their present
    // assignment.
    for (auto& state : entry.assignments)
    {
        const auto found = trackIndex.find (state.trackId);

        if (found == trackIndex.end())
            continue;

        auto& track = tracks[found->second];
        track.stemId = state.stemId;
        track.source = state.source;
        track.confidence = state.confidence;
        track.reason = state.reason;
        track.matchedKeywords = state.matchedKeywords;
    }

    // Snapshots do not hold the preset: a stem deleted since then must not
    // come back as an assignment that nothing can render.
    clearAssignmentsToUnknownStems();
}

void Session::undo()
{
    if (! canUndo())
        return;

    // The entry at historyIndex is the state now shown, so the index moves before restoring.
    --historyIndex;
    restoreState (history[(size_t) historyIndex]);
    notifyAssignmentsChanged();
    notifyTracksChanged();
}

void Session::redo()
{
    if (! canRedo())
        return;

    ++historyIndex;
    restoreState (history[(size_t) historyIndex]);
    notifyAssignmentsChanged();
    notifyTracksChanged();
}

} // namespace brenlow
