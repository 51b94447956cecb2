#pragma once

#include "core/assign/AssignmentEngine.h"
#include "core/model/Preset.h"
#include "core/model/TrackItem.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace brenlow
{

// The program's one in-memory document: the current preset, the imported
// tracks and their cues, the undo history of assignments and cue names, and
// the observers told about every change. Message thread only; every operation
// completes and notifies its listeners before it returns.
class Session
{
public:
    static constexpr int maximumTracks = 2048;
    static constexpr int maximumCandidates = 100000;
    static constexpr int maximumFolderDepth = 8;  // levels of sub-folders below a dropped folder
    static constexpr int maximumHistoryEntries = 200;
    static constexpr int maximumRulesPerStem = 2000;
    static constexpr int maximumCueNameLength = 4096;

    struct AssignmentOptions
    {
        bool fuzzyEnabled = false;
        int maxEditDistance = 1;
        int minFuzzyLength = 5;
    };

    // One file found by an import scan, with the import root it was found
    // under (the base of its cue's relative path).
    struct Candidate
    {
        juce::File file;
        juce::File root;
    };

    struct ImportSummary
    {
        int imported = 0;
        int unreadable = 0;
        int alreadyInList = 0;
        juce::StringArray alreadySplit;  // file names of skipped split sources
        juce::StringArray messages;      // one sentence per problem, in the order met

        // "12 imported, 3 already in the list, 1 could not be read"
        juce::String describe() const;
    };

    // What an import needs to know of the session before it scans: the files
    // already listed (by the key the list tells files apart with) and the
    // room left below the track limit. Taken on the message thread.
    struct ImportBasis
    {
        std::unordered_set<juce::String> filesInList;
        int room = maximumTracks;
    };

    // One file an import scan found; `read` tells whether its information
    // was read (the scan skips files already listed and those beyond the
    // room left).
    struct ScannedFile
    {
        Candidate candidate;
        bool read = false;
        AudioFileInfo info;
        juce::String readError;
    };

    // What a scan found, ready to be committed to the session. The summary
    // holds what the scan met (skipped split sources, folders it could not
    // use); the commit adds the counts.
    struct ImportScan
    {
        std::vector<ScannedFile> files;
        ImportSummary summary;
        bool stopped = false;  // the stop query ended the scan early
    };

    // Asked between files of a scan; true ends it.
    using StopQuery = std::function<bool()>;

    // One track's assignment in an undo snapshot.
    struct AssignmentState
    {
        juce::String trackId;
        juce::String stemId;
        AssignmentSource source = AssignmentSource::none;
        AssignmentConfidence confidence = AssignmentConfidence::unassigned;
        juce::String reason;
        juce::StringArray matchedKeywords;
    };

    // An undo snapshot: assignments and cue names only.
    struct HistoryEntry
    {
        std::vector<AssignmentState> assignments;                  // in track order
        std::vector<std::pair<juce::String, juce::String>> groupNames;  // (cue id, name), in cue order
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;

        // Tracks or cues were added, removed, renamed or changed.
        virtual void sessionTracksChanged() {}

        // Track assignments may have changed.
        virtual void sessionAssignmentsChanged() {}

        // The preset was replaced or edited.
        virtual void sessionPresetChanged() {}
    };

    Session();
    ~Session();

    Session (const Session&) = delete;
    Session& operator= (const Session&) = delete;
    Session (Session&&) = delete;
    Session& operator= (Session&&) = delete;

    //==========================================================================
    // Reading the document. Every change goes through the operations below.
    const Preset& getPreset() const noexcept { return preset; }
    const std::vector<TrackItem>& getTracks() const noexcept { return tracks; }
    const AssignmentOptions& getAssignmentOptions() const noexcept { return assignmentOptions; }

    // Position of the current snapshot (from 0; -1 only while empty) and the
    // number of snapshots.
    int getHistoryIndex() const noexcept { return historyIndex; }
    int getHistorySize() const noexcept { return (int) history.size(); }

    //==========================================================================
    // Import and look-ups
    // A whole import at once: importBasis, scanImport and commitImport.
    ImportSummary importPaths (const juce::Array<juce::File>& paths, bool recurse);

    // The import in two steps, so that the slow part (finding the files and
    // reading their headers) can run on a worker thread while the session
    // stays on the message thread. scanImport touches no session; a scan
    // committed after the track list changed is checked against the list as
    // it is then (a file listed meanwhile counts as already listed, one no
    // longer listed is read there and then).
    ImportBasis importBasis() const;
    static ImportScan scanImport (const juce::Array<juce::File>& paths, bool recurse, const ImportBasis& basis,
                                  const StopQuery& shouldStop = {});
    ImportSummary commitImport (ImportScan scan);

    // Copies of the cues that hold at least one track, in cue order.
    std::vector<TrackGroup> getGroups() const;
    std::vector<const TrackItem*> tracksInGroup (const juce::String& groupId) const;
    const TrackGroup* findGroup (const juce::String& groupId) const;
    const TrackItem* findTrack (const juce::String& trackId) const;

    // True for a source kept after a split: the name without extension, less
    // any trailing digits, ends with "_splitted" in any case.
    static bool isSplitSource (const juce::File& file);

    //==========================================================================
    // Assignment passes and the preset
    void autoAssignAll();
    void reassignUntouchedTracks();
    void setPreset (Preset newPreset);
    void updatePresetInPlace (Preset edited);

    // Takes over a stored copy of the current preset whose stems were given
    // new ids (a preset saved under a new name): every stem of the current
    // schema is matched with the copy's stem at the same position, and each
    // track keeps its assignment, source, lock, confidence and reason on the
    // matched stem, as do the cues' alternative-mix exceptions and the undo
    // history. Then the copy replaces the preset as updatePresetInPlace does;
    // tracks are assigned again only when the rules themselves differ.
    void adoptSavedCopy (Preset savedCopy);
    void dropAssignmentsToUnknownStems();

    // The user's choices
    void assignTracks (const juce::StringArray& trackIds, const juce::String& stemId, bool lock);
    void setLocked (const juce::StringArray& trackIds, bool locked);
    bool addKeywordRule (const juce::String& stemId, const juce::String& keyword, juce::String& error);

    // Words of the track's name that no rule uses yet, leaving out short
    // words, numbers and, in a cue of two or more tracks, words that every
    // track of the cue has in its name.
    juce::StringArray suggestKeywordsFor (const juce::String& trackId) const;

    // Cue settings
    void setGroupIncluded (const juce::String& groupId, bool included);
    void setGroupTrim (const juce::String& groupId, double seconds);

    // The cue's folder path below its import root, "/"-separated, as a saved
    // project remembers it (reopening imports each cue folder on its own).
    void setGroupRelativePath (const juce::String& groupId, const juce::String& relativePath);
    void setSubmixStemForGroup (const juce::String& groupId, const SubmixDefinition& mix,
                                const juce::String& stemId, bool include);
    bool clearSubmixOverrides (const juce::String& groupId);
    bool hasSubmixOverrides (const juce::String& groupId) const;
    bool renameGroup (const juce::String& groupId, const juce::String& newName);

    // The track list
    void removeTracks (const juce::StringArray& trackIds);
    void clearTracks();
    bool renameTrackFile (const juce::String& trackId, const juce::String& newName, juce::String& error);

    // Questions about assignments. Pointers stay valid until the track list
    // next changes.
    std::vector<const TrackItem*> tracksForStem (const juce::String& stemId) const;
    std::vector<const TrackItem*> unassignedTracks() const;
    int countWithConfidence (AssignmentConfidence confidence) const;
    int countUsableTracks() const;

    // A usable track has a read error of nothing and at least one sample.
    static bool isUsable (const TrackItem& track);

    //==========================================================================
    // History and listeners
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    void undo();
    void redo();
    bool canUndo() const noexcept { return historyIndex > 0; }
    bool canRedo() const noexcept { return historyIndex + 1 < (int) history.size(); }

    // Forgets every snapshot and keeps one of the session as it stands, so
    // nothing can be undone or redone past this point (an opened project
    // starts here). Notifies nobody: nothing in the document changed.
    void startHistoryHere();

private:
    // Folders on the current descent of a scan, by canonical path, so a
    // symbolic link back up the tree is not followed round again.
    using FolderSet = std::unordered_set<juce::String>;
    using IndexById = std::unordered_map<juce::String, size_t>;

    Preset preset;
    std::vector<TrackItem> tracks;
    std::vector<TrackGroup> groups;
    AssignmentOptions assignmentOptions;
    AssignmentEngine engine;
    std::vector<HistoryEntry> history;
    int historyIndex = -1;
    juce::ListenerList<Listener> listeners;

    TrackItem* findTrackMutable (const juce::String& trackId);

    // The first track with each listed id, in list order; unknown ids are
    // skipped. One look-up per id, however long the list.
    std::vector<TrackItem*> findTracksMutable (const juce::StringArray& trackIds);
    TrackGroup* findGroupMutable (const juce::String& groupId);

    // Position of the first track (cue) with each id.
    IndexById indexTracksById() const;
    IndexById indexGroupsById() const;

    static void collectAudioFiles (const juce::File& path, const juce::File& root, bool recurse, int depth,
                                   std::vector<Candidate>& candidates, FolderSet& foldersBeingScanned,
                                   ImportSummary& summary);
    TrackGroup& ensureGroupFor (const Candidate& candidate);
    void pruneEmptyGroups();

    void prepareEngine();
    void applyDecision (TrackItem& track, const AssignmentDecision& decision) const;
    bool clearAssignmentsToUnknownStems();

    HistoryEntry captureState() const;
    void pushHistory();
    void restoreState (const HistoryEntry& entry);

    void notifyTracksChanged();
    void notifyAssignmentsChanged();
    void notifyPresetChanged();
};

} // namespace brenlow
