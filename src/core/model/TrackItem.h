#pragma once

#include "core/assign/AssignmentEngine.h"
#include "core/model/AudioFileInfo.h"
#include "core/model/StemSchema.h"
#include "core/model/Types.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace brenlow
{

// One imported audio file and the stem it is assigned to.
struct TrackItem
{
    juce::String id;
    juce::File file;
    AudioFileInfo info;
    juce::String groupId;    // the cue the track belongs to
    juce::String readError;  // empty for a usable file
    juce::StringArray warnings;

    juce::String stemId;     // empty means unassigned
    AssignmentSource source = AssignmentSource::none;
    AssignmentConfidence confidence = AssignmentConfidence::unassigned;
    juce::String reason;
    juce::StringArray matchedKeywords;
    std::vector<StemScore> scores;  // of the last automatic decision, best first

    // The file's name as valid UTF-8, for showing and for matching against
    // rules; `file` keeps the name's real bytes for reading.
    juce::String displayFileName() const;

    static juce::String makeId();
};

// One cue: the tracks of one source folder, rendered into their own stems.
struct TrackGroup
{
    juce::String id;
    juce::String name;
    juce::File folder;
    juce::String relativePath;  // below the import root, "/"-separated
    bool included = true;
    double trimStartSeconds = 0.0;

    // A cue's own stem list for an alternative mix, by mix id.
    std::map<juce::String, juce::StringArray> submixOverrides;

    // The same folder always gives the same id, in every run. Where the file
    // system ignores case, paths differing only in case give the same id.
    static juce::String makeIdFor (const juce::File& folder);

    juce::StringArray stemsForSubmix (const SubmixDefinition& mix) const;

    // The folder that receives this cue's files under the export folder.
    juce::File outputFolderUnder (const juce::File& exportFolder, bool mirrorFolderStructure, bool folderPerCue) const;
};

} // namespace brenlow
