#pragma once

#include "core/model/Preset.h"
#include "core/model/Session.h"
#include "core/model/Types.h"
#include "core/model/ValidationResult.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// A saved working session (a ".crvp" file): the preset, the output folder,
// the folders the tracks came from, each cue's settings and each track's
// assignment. Opening imports the folders again, so the audio is read as it
// is on disk now, then re-applies the cue settings and the user's own
// assignments. Message thread only.
namespace brenlow::project
{

inline constexpr int maximumEntries = 2048;  // folders, cues and tracks, each

// One saved track.
struct TrackRecord
{
    juce::String path;
    juce::String stemId;
    AssignmentSource source = AssignmentSource::none;
    bool locked = false;
};

// One saved cue.
struct CueRecord
{
    juce::String folder;
    juce::String name;
    bool included = true;
    double trimStartSeconds = 0.0;  // never negative
    std::map<juce::String, juce::StringArray> submixOverrides;  // by alternative-mix id

    // The cue's folder below its import root. Files written before it was
    // saved lack it; the import's own value is kept then.
    juce::String relativePath;
    bool hasRelativePath = false;
};

struct ProjectDocument
{
    Preset preset;
    juce::Array<juce::File> importedFolders;  // the saved folders that exist now
    bool recurseSubfolders = true;
    juce::File outputFolder;
    std::vector<TrackRecord> tracks;
    std::vector<CueRecord> cues;
};

struct LoadResult
{
    bool ok = false;
    ValidationResult validation;
    ProjectDocument document;
    juce::StringArray missingFolders;  // saved folders that are not folders now, as written
};

// The document as multi-line text; nothing is validated.
juce::String toJson (const Session& session, const juce::File& outputFolder, bool recurseSubfolders);

// What the document holds of the session and the output folder, without the
// preset and the time of saving: equal texts mean that saving the session
// again would store the same tracks, assignments, cues and output folder.
juce::String sessionStateText (const Session& session, const juce::File& outputFolder);

// Checks the document and reads it; ok only without errors. A preset that
// reads without error but fails validation is accepted, its validation
// errors reported as warnings: the render validates it again, and a project
// saved with such a preset must still open.
LoadResult fromJson (const juce::String& json);

// Rebuilds the session from a document that was read ok. Saved tracks whose
// file was not imported are added to `missingFiles`, each once. The undo
// history then starts at the opened project.
void applyTo (Session& session, const ProjectDocument& document, juce::StringArray& missingFiles);

} // namespace brenlow::project
