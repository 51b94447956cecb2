/*
 * Edits to cue settings and to the track list. Each edit finds its cue or track, returns without
 * any effect when the target is missing or the value is already set, and otherwise changes it,
 * pushes an undo snapshot and tells listeners that tracks changed. Two edits skip the snapshot:
 * the relative path and renaming a track's file on disk. Removing tracks also removes the cues
 * left without any track.
 */
#include "core/model/Session.h"

#include "core/fs/FileRename.h"

#include <algorithm>
#include <cmath>

namespace brenlow
{
namespace
{

bool containsControlCharacter (const juce::String& text)
{
    // Flags the C0 control codes and DEL; tabs and newlines are refused along with the rest.
    for (auto c : text)
        if (c < 32 || c == 127)
            return true;

    return false;
}

bool isAcceptableCueName (const juce::String& name)
{
    // Refuses an empty or over-long name and any name holding a path separator or a ".." step.
    return name.isNotEmpty()
        && name.length() <= Session::maximumCueNameLength
        && ! name.containsAnyOf ("/\\")
        && ! name.contains ("..")
        && ! containsControlCharacter (name);
}

} // namespace

//==============================================================================
void Session::setGroupIncluded (const juce::String& groupId, bool included)
{
    auto* group = findGroupMutable (groupId);

    if (group == nullptr || group->included == included)
        return;

    group->included = included;
    pushHistory();
    notifyTracksChanged();
}

void Session::setGroupTrim (const juce::String& groupId, double seconds)
{
    // Negative, NaN and infinite values all mean no trim.
    const auto value = std::isfinite (seconds) && seconds > 0.0 ? seconds : 0.0;
    auto* group = findGroupMutable (groupId);

    // Exact comparison after clamping, so setting -1 on an untrimmed cue becomes 0 and changes
    // nothing.
    if (group == nullptr || group->trimStartSeconds == value)
        return;

    group->trimStartSeconds = value;
    pushHistory();
    notifyTracksChanged();
}

void Session::setGroupRelativePath (const juce::String& groupId, const juce::String& relativePath)
{
    auto* group = findGroupMutable (groupId);

    if (group == nullptr || group->relativePath == relativePath)
        return;

    // Not part of an undo snapshot, which holds assignments and cue names.
    group->relativePath = relativePath;
    notifyTracksChanged();
}

void Session::setSubmixStemForGroup (const juce::String& groupId, const SubmixDefinition& mix,
                                     const juce::String& stemId, bool include)
{
    auto* group = findGroupMutable (groupId);

    if (group == nullptr)
        return;

    // The cue's own list starts as a copy of the mix's and then stays.
    auto entry = group->submixOverrides.find (mix.id);

    // The copy is made before the check below, so a call that changes nothing still leaves an
    // override equal to the mix's list.
    if (entry == group->submixOverrides.end())
        entry = group->submixOverrides.emplace (mix.id, mix.stems).first;

    auto& stems = entry->second;

    if (stems.contains (stemId) == include)
        return;

    if (include)
        stems.add (stemId);
    else
        stems.removeString (stemId);

    pushHistory();
    notifyTracksChanged();
}

bool Session::clearSubmixOverrides (const juce::String& groupId)
{
    auto* group = findGroupMutable (groupId);

    // Returns false when there was nothing to clear, so callers can tell whether anything changed.
    if (group == nullptr || group->submixOverrides.empty())
        return false;

    group->submixOverrides.clear();
    pushHistory();
    notifyTracksChanged();
    return true;
}

bool Session::hasSubmixOverrides (const juce::String& groupId) const
{
    const auto* group = findGroup (groupId);
    return group != nullptr && ! group->submixOverrides.empty();
}

bool Session::renameGroup (const juce::String& groupId, const juce::String& newName)
{
    // The trimmed name is what is validated and stored, so "  Cue 2 " is saved as "Cue 2".
    const auto name = newName.trim();

    if (! isAcceptableCueName (name))
        return false;

    auto* group = findGroupMutable (groupId);

    if (group == nullptr)
        return false;

    if (group->name == name)
        return true;

    group->name = name;
    pushHistory();
    notifyTracksChanged();
    return true;
}

//==============================================================================
void Session::removeTracks (const juce::StringArray& trackIds)
{
    // Unknown ids are ignored, and every track carrying a listed id is removed, duplicates
    // included.
    const std::unordered_set<juce::String> doomed (trackIds.begin(), trackIds.end());
    const auto sizeBefore = tracks.size();

    tracks.erase (std::remove_if (tracks.begin(), tracks.end(),
                                  [&doomed] (const TrackItem& track) { return doomed.count (track.id) > 0; }),
                  tracks.end());

    if (tracks.size() == sizeBefore)
        return;

    // Cues must be pruned before the snapshot, so that the snapshot's cue names match the cues
    // that remain.
    pruneEmptyGroups();
    pushHistory();
    notifyTracksChanged();
}

void Session::clearTracks()
{
    // With no tracks nothing is cleared, and any cues present are left as they are.
    if (tracks.empty())
        return;

    tracks.clear();
    // With no tracks left, no cue can be in use.
    groups.clear();
    pushHistory();
    notifyTracksChanged();
}

void Session::pruneEmptyGroups()
{
    std::unordered_set<juce::String> usedGroupIds;

    for (auto& track : tracks)
        usedGroupIds.insert (track.groupId);

    groups.erase (std::remove_if (groups.begin(), groups.end(),
                                  [&usedGroupIds] (const TrackGroup& group) { return usedGroupIds.count (group.id) == 0; }),
                  groups.end());
}

bool Session::renameTrackFile (const juce::String& trackId, const juce::String& newName, juce::String& error)
{
    auto* track = findTrackMutable (trackId);

    if (track == nullptr)
    {
        error = "That track is no longer in the list.";
        return false;
    }

    // Copied because track->file is replaced below, and the old path is still needed for the
    // comparison.
    const auto file = track->file;

    if (! file.existsAsFile())
    {
        error = "That file is not where it was imported from. It may have been moved or renamed since it was added to the list.";
        return false;
    }

    juce::File renamed;

    // Its false result is passed on with whatever it wrote to `error`.
    if (! fs::renameWithinFolder (file, newName, renamed, error))
        return false;

    if (renamed.getFullPathName() == file.getFullPathName())
        return true;  // the same name: nothing was touched

    // The on-disk rename is not an undo step; only the track's path is updated and listeners told.
    track->file = renamed;
    notifyTracksChanged();
    return true;
}

} // namespace brenlow
