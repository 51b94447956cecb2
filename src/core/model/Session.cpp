/*
 * Holds the session's read-only look-ups and the listener plumbing: the constructor sets up the
 * engine and the first snapshot, the finders scan the track and cue vectors in order and return
 * the first match, and the notify methods fan a change out to every registered listener. Pointers
 * handed out point into the `tracks` and `groups` vectors, so they stay valid only until those
 * vectors are next resized or reordered.
 */
#include "core/model/Session.h"

namespace brenlow
{

Session::Session()
    : preset (Preset::makeBuiltInDefault())
{
    // The engine starts with the default options; prepareEngine copies them again before each
    // assignment pass.
    engine.fuzzyEnabled = assignmentOptions.fuzzyEnabled;
    engine.maxEditDistance = assignmentOptions.maxEditDistance;
    engine.minFuzzyLength = assignmentOptions.minFuzzyLength;

    // Records the starting state, so the history is never empty once the session exists and later
    // undos have a snapshot to return to.
    pushHistory();
}

Session::~Session() = default;

//==============================================================================
std::vector<TrackGroup> Session::getGroups() const
{
    // A cue is kept in `groups` even with no tracks; only cues that some track points at are
    // returned.
    std::unordered_set<juce::String> usedGroupIds;

    for (auto& track : tracks)
        usedGroupIds.insert (track.groupId);

    std::vector<TrackGroup> result;

    for (auto& group : groups)
        if (usedGroupIds.count (group.id) > 0)
            result.push_back (group);

    return result;
}

std::vector<const TrackItem*> Session::tracksInGroup (const juce::String& groupId) const
{
    std::vector<const TrackItem*> result;

    for (auto& track : tracks)
        if (track.groupId == groupId)
            result.push_back (&track);

    return result;
}

const TrackGroup* Session::findGroup (const juce::String& groupId) const
{
    for (auto& group : groups)
        if (group.id == groupId)
            return &group;

    return nullptr;
}

TrackGroup* Session::findGroupMutable (const juce::String& groupId)
{
    // Reuses the const search; the cast only removes the const this call added, since `*this` is
    // non-const here.
    return const_cast<TrackGroup*> (static_cast<const Session&> (*this).findGroup (groupId));
}

const TrackItem* Session::findTrack (const juce::String& trackId) const
{
    for (auto& track : tracks)
        if (track.id == trackId)
            return &track;

    return nullptr;
}

TrackItem* Session::findTrackMutable (const juce::String& trackId)
{
    return const_cast<TrackItem*> (static_cast<const Session&> (*this).findTrack (trackId));
}

std::vector<TrackItem*> Session::findTracksMutable (const juce::StringArray& trackIds)
{
    // Built once per call, so a long id list costs one hash look-up per id instead of a scan of
    // every track.
    const auto index = indexTracksById();
    std::vector<TrackItem*> found;

    for (auto& trackId : trackIds)
        if (const auto entry = index.find (trackId); entry != index.end())
            found.push_back (&tracks[entry->second]);

    return found;
}

Session::IndexById Session::indexTracksById() const
{
    IndexById index;
    index.reserve (tracks.size());

    for (size_t i = 0; i < tracks.size(); ++i)
        index.emplace (tracks[i].id, i);  // keeps the first of equal ids

    return index;
}

Session::IndexById Session::indexGroupsById() const
{
    IndexById index;
    index.reserve (groups.size());

    // As for tracks, the first cue with a given id is the one indexed.
    for (size_t i = 0; i < groups.size(); ++i)
        index.emplace (groups[i].id, i);

    return index;
}

//==============================================================================
bool Session::isUsable (const TrackItem& track)
{
    // A track that failed to read, or read as empty, is left out of assignment passes and usable
    // counts.
    return track.info.lengthInSamples > 0 && track.readError.isEmpty();
}

std::vector<const TrackItem*> Session::tracksForStem (const juce::String& stemId) const
{
    std::vector<const TrackItem*> result;

    for (auto& track : tracks)
        if (track.stemId == stemId)
            result.push_back (&track);

    return result;
}

std::vector<const TrackItem*> Session::unassignedTracks() const
{
    // An empty stem id is what marks a track as unassigned, so this is the stem look-up with no
    // stem.
    return tracksForStem ({});
}

int Session::countWithConfidence (AssignmentConfidence confidence) const
{
    int count = 0;

    for (auto& track : tracks)
        if (track.confidence == confidence)
            ++count;

    return count;
}

int Session::countUsableTracks() const
{
    int count = 0;

    for (auto& track : tracks)
        if (isUsable (track))
            ++count;

    return count;
}

//==============================================================================
void Session::addListener (Listener* listener)
{
    listeners.add (listener);
}

void Session::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

// The list's iterator registers itself with the list for the length of one
// call; GCC takes that for a dangling pointer.
#if defined (__GNUC__) && ! defined (__clang__) && __GNUC__ >= 12
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

void Session::notifyTracksChanged()
{
    // The JUCE listener list lets a listener remove itself from within its own callback during
    // this call.
    listeners.call ([] (Listener& l) { l.sessionTracksChanged(); });
}

void Session::notifyAssignmentsChanged()
{
    listeners.call ([] (Listener& l) { l.sessionAssignmentsChanged(); });
}

void Session::notifyPresetChanged()
{
    listeners.call ([] (Listener& l) { l.sessionPresetChanged(); });
}

#if defined (__GNUC__) && ! defined (__clang__) && __GNUC__ >= 12
 #pragma GCC diagnostic pop
#endif

} // namespace brenlow
