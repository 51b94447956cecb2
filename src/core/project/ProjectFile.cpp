/*
 * Saves a session as a project file and opens one again. toJson builds a versioned JSON root
 * holding the output folder, the preset document and three lists (imported folders, cues, tracks)
 * made by sessionLists; sessionStateText writes the same lists without format, version, time or
 * preset. fromJson checks format and version, reads the preset through PresetSerializer, then the
 * lists, into a ProjectDocument and its validation messages. applyTo rebuilds a session from such
 * a document in a fixed order: tracks cleared, preset set, folders imported, saved cue settings
 * matched by folder id, saved tracks matched by path, then history restarted.
 */
#include "core/project/ProjectFile.h"

#include "core/fs/JsonFile.h"
#include "core/fs/NameText.h"
#include "core/preset/PresetSerializer.h"

#include <unordered_map>
#include <unordered_set>

namespace brenlow::project
{
namespace
{

// Written into every file; fromJson refuses any other format text, and any version below 1 or at 2
// or above.
const juce::String formatName ("corvane.project");
constexpr int currentVersion = 1;

// A project holds a preset document inside; a little deeper than a preset.
constexpr int maximumJsonDepth = 40;

// The single message for text that is not parsable JSON, not an object, or has another format
// value.
const juce::String notAProject ("That file is not a Corvane project.");

// The text form of a key's value; empty when there is no such key or the
// value is not an object.
juce::String stringOf (const juce::var& object, const char* key)
{
    // Any present value is turned to text, so a number 3 reads as "3".
    auto* dynamic = object.getDynamicObject();
    return dynamic != nullptr && dynamic->hasProperty (key) ? dynamic->getProperty (key).toString() : juce::String();
}

// The key's value when it is a JSON boolean, otherwise the default.
bool boolOf (const juce::var& object, const char* key, bool fallback)
{
    // Only an object is indexed; anything else, like a missing key, gives the default.
    const auto value = object.getDynamicObject() != nullptr ? object[key] : juce::var();
    return value.isBool() ? (bool) value : fallback;
}

bool isNumber (const juce::var& value)
{
    // Booleans and numeric text such as "2.5" do not count, so they fall back to the caller's
    // default.
    return value.isInt() || value.isInt64() || value.isDouble();
}

// A saved path as a file, or nothing for text that is not an absolute path
// (which would otherwise be taken relative to the working folder).
juce::File fileFromPath (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

// "/"-separated folder names; nothing that climbs out of the export folder.
bool isAcceptableRelativePath (const juce::String& path)
{
    // "a/b" passes; "a/../b", "./a" and "a\b" are refused. The length limit is counted in
    // characters after the parts are checked; an empty path passes.
    juce::StringArray parts;
    parts.addTokens (path, "/", {});

    for (const auto& part : parts)
        if (part == "." || part == ".." || part.containsChar ('\\'))
            return false;

    return path.length() <= 4096;
}

// Paths are saved as valid text. JSON cannot hold a name's malformed bytes:
// JUCE's writer would turn them into other characters or cut the path short,
// which could name a different file. A path saved with U+FFFD is reported as
// missing on opening instead.
juce::String pathText (const juce::File& file)
{
    return paths::displayPathOf (file);
}

// Overrides are written only when the cue has any: one key per mix id, its stems joined by
// newlines, which cueFromVar splits back apart.
juce::var cueToVar (const TrackGroup& cue)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("folder", pathText (cue.folder));
    object->setProperty ("name", cue.name);
    object->setProperty ("included", cue.included);
    object->setProperty ("trimStartSeconds", cue.trimStartSeconds);
    object->setProperty ("relativePath", cue.relativePath);

    if (! cue.submixOverrides.empty())
    {
        // std::map keeps the mix ids in ascending order.
        auto* overrides = new juce::DynamicObject();

        for (const auto& [mixId, stems] : cue.submixOverrides)
            overrides->setProperty (mixId, stems.joinIntoString ("\n"));

        object->setProperty ("submixOverrides", overrides);
    }

    return object;
}

// "locked" repeats what the source already says; applyTo reads the two separately.
juce::var trackToVar (const TrackItem& track)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("path", pathText (track.file));
    object->setProperty ("stemId", track.stemId);
    object->setProperty ("source", toString (track.source));
    object->setProperty ("locked", track.source == AssignmentSource::locked);
    return object;
}

// Every field has a default: included true, trim 0, no relative path, no overrides.
// hasRelativePath is set only for a present, acceptable path, so applyTo can tell a refused or
// absent one from a saved empty path.
CueRecord cueFromVar (const juce::var& entry)
{
    CueRecord cue;
    cue.folder = stringOf (entry, "folder");
    cue.name = stringOf (entry, "name");
    cue.included = boolOf (entry, "included", true);

    const auto trim = entry.getDynamicObject() != nullptr ? entry["trimStartSeconds"] : juce::var();
    const auto seconds = isNumber (trim) ? (double) trim : 0.0;
    // Negative, zero, infinite and non-number trims all become 0, e.g. -1.5 gives 0.
    cue.trimStartSeconds = std::isfinite (seconds) && seconds > 0.0 ? seconds : 0.0;

    if (auto* object = entry.getDynamicObject(); object != nullptr && object->hasProperty ("relativePath"))
    {
        const auto path = stringOf (entry, "relativePath");

        if (isAcceptableRelativePath (path))
        {
            cue.relativePath = path;
            cue.hasRelativePath = true;
        }
    }

    // Blank lines in an override value are dropped, so an empty text yields an empty stem list for
    // that mix rather than no entry.
    if (auto* overrides = entry.getDynamicObject() != nullptr ? entry["submixOverrides"].getDynamicObject() : nullptr)
    {
        for (const auto& property : overrides->getProperties())
        {
            juce::StringArray stems;
            stems.addTokens (property.value.toString(), "\n", {});
            stems.trim();
            stems.removeEmptyStrings();
            cue.submixOverrides[property.name.toString()] = stems;
        }
    }

    return cue;
}

// The session's part of a document: the folders its cues came from, the cues
// and the tracks.
struct SessionLists
{
    juce::Array<juce::var> folders, cues, tracks;
};

// Both toJson and sessionStateText use this, so their lists agree. Folders are kept once each by
// path text, in the order their first cue appears: two cues from one folder give a single entry.
SessionLists sessionLists (const Session& session)
{
    SessionLists lists;
    juce::StringArray folders;

    for (const auto& cue : session.getGroups())
    {
        folders.addIfNotAlreadyThere (pathText (cue.folder));
        lists.cues.add (cueToVar (cue));
    }

    for (const auto& track : session.getTracks())
        lists.tracks.add (trackToVar (track));

    for (const auto& folder : folders)
        lists.folders.add (folder);

    return lists;
}

// No output folder is saved as an empty string, which fileFromPath reads back as no folder.
juce::String outputFolderText (const juce::File& outputFolder)
{
    return outputFolder == juce::File() ? juce::String() : pathText (outputFolder);
}

// Reads one of the three lists; false (with the message) when it is too long.
bool readList (const juce::var& root, const char* key, const juce::String& tooMany,
               LoadResult& result, const std::function<void (const juce::var&)>& readEntry)
{
    // A missing key or a value that is not an array reads nothing and succeeds; a list over the
    // limit is refused as a whole, none of its entries read.
    const auto* entries = root[key].getArray();

    if (entries == nullptr)
        return true;

    if (entries->size() > maximumEntries)
    {
        result.validation.addError (tooMany);
        return false;
    }

    for (const auto& entry : *entries)
        readEntry (entry);

    return true;
}

} // namespace

// The preset is written to text by its serializer and parsed back, so it nests as an object rather
// than as a string. Output spans several lines, with numbers to at most 15 decimal places.
juce::String toJson (const Session& session, const juce::File& outputFolder, bool recurseSubfolders)
{
    const auto lists = sessionLists (session);

    auto* root = new juce::DynamicObject();
    root->setProperty ("format", formatName);
    root->setProperty ("schemaVersion", currentVersion);
    root->setProperty ("savedUtc", juce::Time::getCurrentTime().toISO8601 (true));
    root->setProperty ("outputFolder", outputFolderText (outputFolder));
    root->setProperty ("recurseSubfolders", recurseSubfolders);
    root->setProperty ("preset", juce::JSON::parse (PresetSerializer::toJson (session.getPreset())));
    root->setProperty ("importedFolders", lists.folders);
    root->setProperty ("cues", lists.cues);
    root->setProperty ("tracks", lists.tracks);

    return juce::JSON::toString (juce::var (root), false, 15);
}

// Written on one line and without the saving time, so an unchanged session and folder give equal
// text on every call.
juce::String sessionStateText (const Session& session, const juce::File& outputFolder)
{
    const auto lists = sessionLists (session);

    auto* root = new juce::DynamicObject();
    root->setProperty ("outputFolder", outputFolderText (outputFolder));
    root->setProperty ("importedFolders", lists.folders);
    root->setProperty ("cues", lists.cues);
    root->setProperty ("tracks", lists.tracks);

    return juce::JSON::toString (juce::var (root), true, 15);
}

LoadResult fromJson (const juce::String& json)
{
    LoadResult result;
    juce::var root;
    juce::String reason;

    if (! fs::parseJsonText (json, maximumJsonDepth, root, reason) || root.getDynamicObject() == nullptr
        || root["format"].toString() != formatName)
    {
        result.validation.addError (notAProject);
        return result;
    }

    // Compared as a double: fractions drop, and no value is converted that
    // an int cannot hold.
    const auto version = root.getDynamicObject()->hasProperty ("schemaVersion") ? (double) root["schemaVersion"] : 0.0;

    if (! (version >= 1.0))
    {
        result.validation.addError ("That project file does not say which version it is.");
        return result;
    }

    // E.g. 1.9 opens as version 1; 2.0 is refused.
    if (version >= currentVersion + 1.0)
    {
        result.validation.addError ("That project was saved by a newer version of Corvane. Update to open it.");
        return result;
    }

    const auto presetValue = root["preset"];

    if (presetValue.getDynamicObject() == nullptr)
    {
        result.validation.addError ("That project has no preset in it.");
        return result;
    }

    // The preset object goes back to text because the serializer reads text. Its messages are
    // merged before preset.ok is checked, so they reach the caller even when opening stops here.
    const auto preset = PresetSerializer::fromJson (juce::JSON::toString (presetValue, true, 15),
                                                    PresetSerializer::ValidationErrors::reportAsWarnings);
    result.validation.merge (preset.validation, {});

    if (! preset.ok)
        return result;

    auto& document = result.document;
    document.preset = preset.preset;
    document.outputFolder = fileFromPath (stringOf (root, "outputFolder"));
    document.recurseSubfolders = boolOf (root, "recurseSubfolders", true);

    // The lists are joined with &&, so a list over its limit stops the later ones from being read
    // and fromJson returns without setting ok.
    const auto listsRead =
        readList (root, "importedFolders", "That project names more folders than Corvane will open.", result,
                  [&] (const juce::var& entry)
                  {
                      const auto path = entry.toString();
                      const auto folder = fileFromPath (path);

                      // A folder that is gone, or a saved path that is not absolute, does not stop
                      // opening; its saved text goes to missingFolders.
                      if (folder.isDirectory())
                          document.importedFolders.add (folder);
                      else
                          result.missingFolders.add (path);
                  })
        && readList (root, "cues", "That project names more cues than Corvane will open.", result,
                     [&] (const juce::var& entry) { document.cues.push_back (cueFromVar (entry)); })
        && readList (root, "tracks", "That project names more tracks than Corvane will open.", result,
                     [&] (const juce::var& entry)
                     {
                         TrackRecord track;
                         track.path = stringOf (entry, "path");

                         // Entries without a path are dropped silently.
                         if (track.path.isEmpty())
                             return;

                         track.stemId = stringOf (entry, "stemId");
                         track.locked = boolOf (entry, "locked", false);
                         parseAssignmentSource (stringOf (entry, "source"), track.source);
                         document.tracks.push_back (track);
                     });

    if (! listsRead)
        return result;

    // Only a warning; it does not by itself keep ok false.
    if (document.importedFolders.isEmpty() && document.tracks.empty())
        result.validation.addWarning ("That project has nothing in it.");

    // Errors from every stage count here, the merged preset's included.
    result.ok = result.validation.errors.isEmpty();
    return result;
}

void applyTo (Session& session, const ProjectDocument& document, juce::StringArray& missingFiles)
{
    session.clearTracks();
    // The preset is set before the cue loop, so the submixes and stems below are the opened
    // preset's.
    session.setPreset (document.preset);

    if (! document.importedFolders.isEmpty())
        session.importPaths (document.importedFolders, document.recurseSubfolders);

    std::unordered_set<juce::String> cueIds;

    for (const auto& cue : session.getGroups())
        cueIds.insert (cue.id);

    const auto& preset = session.getPreset();

    for (const auto& record : document.cues)
    {
        const auto folder = fileFromPath (record.folder);

        if (folder == juce::File())
            continue;

        const auto id = TrackGroup::makeIdFor (folder);

        // Saved settings apply only to cues the import just made; records for folders that did not
        // come back are skipped.
        if (cueIds.count (id) == 0)
            continue;

        session.renameGroup (id, record.name);
        session.setGroupIncluded (id, record.included);
        session.setGroupTrim (id, record.trimStartSeconds);

        if (record.hasRelativePath)
            session.setGroupRelativePath (id, record.relativePath);

        // For each mix of the preset with a saved override, every stem of the preset is switched
        // on or off by the saved list; saved stem ids the preset lacks are ignored, and mixes with
        // no saved override are left as the import set them.
        for (const auto& mix : preset.schema.submixes)
        {
            const auto saved = record.submixOverrides.find (mix.id);

            if (saved == record.submixOverrides.end())
                continue;

            for (const auto& stem : preset.schema.stems)
                session.setSubmixStemForGroup (id, mix, stem.id, saved->second.contains (stem.id));
        }
    }

    // One look-up per record: thousands of tracks must not cost millions of
    // comparisons. The first track of a file wins, as a scan in order would.
    std::unordered_map<juce::String, juce::String> trackIdByPath;

    for (const auto& track : session.getTracks())
        trackIdByPath.emplace (pathText (track.file), track.id);

    // Seeded with what the caller already holds, so no path is added to missingFiles twice.
    std::unordered_set<juce::String> alreadyMissing (missingFiles.begin(), missingFiles.end());
    std::map<juce::String, juce::StringArray> manualByStem;  // ascending stem ids
    juce::StringArray lockedIds;

    for (const auto& record : document.tracks)
    {
        const auto file = fileFromPath (record.path);
        const auto found = file != juce::File() ? trackIdByPath.find (file.getFullPathName()) : trackIdByPath.end();

        if (found == trackIdByPath.end())
        {
            if (alreadyMissing.insert (record.path).second)
                missingFiles.add (record.path);

            continue;
        }

        // Only manual or locked choices are replayed; other sources keep what the session decided
        // while importing.
        const auto chosenByUser = record.source == AssignmentSource::manual || record.source == AssignmentSource::locked;

        if (chosenByUser && record.stemId.isNotEmpty())
            manualByStem[record.stemId].add (found->second);

        if (record.locked)
            lockedIds.add (found->second);
    }

    // One assignTracks call per stem, in ascending stem id order.
    for (const auto& [stemId, trackIds] : manualByStem)
        session.assignTracks (trackIds, stemId, false);

    if (! lockedIds.isEmpty())
        session.setLocked (lockedIds, true);

    // Each step above recorded a snapshot; an undo must not take the opened
    // project apart one cue or stem at a time.
    session.startHistoryHere();
}

} // namespace brenlow::project
