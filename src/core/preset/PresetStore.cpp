/*
 * Keeps an in-memory list of the presets that could be read from two kind folders under a root,
 * and performs every change to that library. rescan lists each folder's JSON files in path order
 * and reuses cached entries from `scanned` when a file's size and time are unchanged. It loads any
 * other file through PresetSerializer::loadFile, then sorts publisher presets first and by name.
 * Every write goes through writePreset, which keeps the target inside the root, forgets the file's
 * cached record and saves through the serializer. save is the base of saveAs, duplicate, rename
 * and importFile, and it rescans after success. makeFileFor picks a free file name, and the
 * built-in helpers compare stored copies with fresh definitions before rewriting them.
 */
#include "core/preset/PresetStore.h"

#include "core/fs/NameText.h"
#include "core/fs/SafePath.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace brenlow
{
namespace
{
// The "*.json" files directly in the folder that could be presets. Hidden
// files are left out: an interrupted atomic write leaves its hidden temporary
// copy beside the preset. The folder is listed byte for byte (JUCE's own
// listing writes past its buffer for some names that are not UTF-8), and a
// name that is not valid UTF-8 is never one of ours, so it is skipped.
juce::Array<juce::File> presetFilesIn (const juce::File& folder)
{
    juce::Array<juce::File> files;

    for (const auto& file : paths::entriesOf (folder, false))
    {
        // The whole path is checked, not just the name, before any other use.
        const auto* path = file.getFullPathName().toRawUTF8();
        if (! paths::isValidUtf8 (path, std::strlen (path)))
            continue;

        const auto name = file.getFileName();
        // Any ".json" name is a candidate, not only fileSuffix. Files that do not load as presets
        // drop out later in scan.
        if (! name.startsWithChar ('.') && name.endsWith (".json"))
            files.add (file);
    }

    return files;
}

// Its 13 characters are the last term of clashSuffixBytes, which comes to 27 bytes in all.
const char* const fileSuffix = ".brenlow.json";

// Room kept after a preset's name for the longest file name made from it:
// "-", eight digits of the id, "-" and a counter of up to four digits, and
// the suffix.
constexpr int clashSuffixBytes = 1 + 8 + 1 + 4 + 13;
// ensureDefaultsExist deletes any listed preset with this id.
const char* const earlierBuiltInId = "builtin-brenlow-default";

juce::String unknownId (const juce::String& id)
{
    return "No preset with id '" + id + "' is known.";
}

// The publisher shown in the list comes from the stem schema, not from the project metadata.
PresetStore::Entry entryFor (const Preset& preset, const juce::File& file)
{
    PresetStore::Entry entry;
    entry.id = preset.id;
    entry.name = preset.name;
    entry.publisher = preset.schema.publisher;
    entry.kind = preset.kind;
    entry.isBuiltIn = preset.isBuiltIn;
    entry.modifiedUtcMs = preset.modifiedUtcMs;
    entry.file = file;
    return entry;
}

// The built-in example gets fresh stem ids every time it is made, so a
// stored copy is compared with the stems matched by position and the mixes'
// stem lists mapped the same way.
bool equalIgnoringStemIds (const Preset& stored, Preset definition)
{
    // The definition is taken by value so that its ids can be rewritten before the comparison.
    auto& stems = definition.schema.stems;

    if (stems.size() != stored.schema.stems.size())
        return false;

    // Maps each definition stem id to the stored id at the same position. Definition [x, y]
    // against stored [a, b] gives x→a and y→b, so a submix [y] becomes [b]. Ids not in the map are
    // left as they are.
    std::map<juce::String, juce::String> storedIdFor;

    for (size_t i = 0; i < stems.size(); ++i)
    {
        // With duplicate definition ids, emplace keeps the first mapping.
        storedIdFor.emplace (stems[i].id, stored.schema.stems[i].id);
        stems[i].id = stored.schema.stems[i].id;
    }

    for (auto& mix : definition.schema.submixes)
    {
        for (auto& stemId : mix.stems)
        {
            const auto found = storedIdFor.find (stemId);

            if (found != storedIdFor.end())
                stemId = found->second;
        }
    }

    return stored == definition;
}

bool nameIsBlank (const juce::String& name)
{
    return name.trim().isEmpty();
}

} // namespace

// The results of createDirectory are not checked.
PresetStore::PresetStore (const juce::File& rootFolder) : root (rootFolder)
{
    // A folder that cannot be made shows up as a failed write later.
    folderFor (PresetKind::publisher).createDirectory();
    folderFor (PresetKind::project).createDirectory();
    rescan();
}

juce::File PresetStore::defaultRootFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Corvane")
        .getChildFile ("Presets");
}

juce::File PresetStore::folderFor (PresetKind kind) const
{
    // Every kind other than project maps to the publisher folder.
    return root.getChildFile (kind == PresetKind::project ? "Project Presets" : "Publisher Presets");
}

// A new map replaces `scanned` after the loop, so records for files that are gone are dropped.
void PresetStore::rescan()
{
    entries.clear();
    std::unordered_map<juce::String, ScannedFile> seen;

    for (const auto kind : { PresetKind::publisher, PresetKind::project })
    {
        const auto folder = folderFor (kind);

        if (! folder.isDirectory())
            continue;

        auto files = presetFilesIn (folder);
        // Sorting by path makes it predictable which files are kept once the limit is reached.
        files.sort();

        for (const auto& file : files)
        {
            // The limit counts readable entries across both folders. Once it is reached, the
            // project folder's loop also stops at its first file.
            if ((int) entries.size() >= maximumEntries)
                break;

            if (auto entry = scan (file, seen))
                entries.push_back (std::move (*entry));
        }
    }

    scanned = std::move (seen);

    // The sort is stable, so presets of one kind with names equal ignoring case keep their path
    // order.
    std::stable_sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b)
    {
        if (a.kind != b.kind)
            return a.kind == PresetKind::publisher;

        return a.name.compareIgnoreCase (b.name) < 0;
    });
}

// A cached record is reused only when both size and time could be read and both match the last
// scan. Files that fail to load are cached without an entry, so they are not parsed again until
// they change. A file whose size or time cannot be read is never cached and is read on every
// rescan.
std::optional<PresetStore::Entry> PresetStore::scan (const juce::File& file,
                                                    std::unordered_map<juce::String, ScannedFile>& seen) const
{
    const auto path = file.getFullPathName();
    const std::filesystem::path onDisk (path.toStdString());
    std::error_code sizeError, timeError;
    const auto size = std::filesystem::file_size (onDisk, sizeError);
    const auto modified = std::filesystem::last_write_time (onDisk, timeError);
    const auto known = ! sizeError && ! timeError;

    if (known)
    {
        const auto previous = scanned.find (path);

        if (previous != scanned.end() && previous->second.size == size && previous->second.modified == modified)
        {
            seen.emplace (path, previous->second);
            return previous->second.entry;
        }
    }

    ScannedFile record;
    record.size = size;
    record.modified = modified;

    const auto result = PresetSerializer::loadFile (file);

    if (result.ok)
        record.entry = entryFor (result.preset, file);

    if (known)
        seen.emplace (path, record);

    return record.entry;
}

// Returns copies in display order.
std::vector<PresetStore::Entry> PresetStore::entriesOfKind (PresetKind kind) const
{
    std::vector<Entry> result;

    for (const auto& entry : entries)
        if (entry.kind == kind)
            result.push_back (entry);

    return result;
}

// Two files can carry the same id, and then the one earliest in display order wins.
std::optional<PresetStore::Entry> PresetStore::findEntry (const juce::String& id) const
{
    for (const auto& entry : entries)
        if (entry.id == id)
            return entry;

    return std::nullopt;
}

// Reads the file again rather than using the listed fields. An unknown id gives a result with one
// error.
PresetLoadResult PresetStore::load (const juce::String& id) const
{
    if (const auto entry = findEntry (id))
        return PresetSerializer::loadFile (entry->file);

    PresetLoadResult result;
    result.validation.addError (unknownId (id));
    return result;
}

// The name is sanitised with clashSuffixBytes held in reserve, so the longest clash name still
// fits.
juce::File PresetStore::makeFileFor (const Preset& preset) const
{
    const auto folder = folderFor (preset.kind);
    const auto name = paths::sanitiseComponent (preset.name, "-", "preset", 80, clashSuffixBytes);
    const auto own = findEntry (preset.id);
    const auto ownFile = own.has_value() ? own->file : juce::File();

    // Another preset's file, or any file at all that is not this preset's
    // own: one that could not be read (written by a newer version, or past
    // the list's limit) must not be overwritten either.
    const auto isFree = [&] (const juce::File& candidate)
    {
        // The preset's own file counts as free, so saving under an unchanged name writes in place.
        if (candidate == ownFile)
            return true;

        // Any existing file is taken, even when no entry lists it.
        if (candidate.exists())
            return false;

        return std::none_of (entries.begin(), entries.end(), [&] (const Entry& entry)
        {
            return entry.id != preset.id && entry.file == candidate;
        });
    };

    auto candidate = folder.getChildFile (name + fileSuffix);

    if (isFree (candidate))
        return candidate;

    // Uses up to eight hex digits of the id, then a counter from 2. Name "Strings" with id
    // "3f9a-12c4-…" tries "Strings-3f9a12c4.brenlow.json", then "…-2", then "…-3", until one is
    // free.
    const auto withId = name + "-" + preset.id.retainCharacters ("0123456789abcdefABCDEF").substring (0, 8);
    candidate = folder.getChildFile (withId + fileSuffix);

    for (int n = 2; ! isFree (candidate); ++n)
        candidate = folder.getChildFile (withId + "-" + juce::String (n) + fileSuffix);

    return candidate;
}

bool PresetStore::writePreset (const Preset& preset, const juce::File& file, juce::String& error)
{
    if (! paths::isInsideDirectory (root, file))
    {
        error = "Refusing to write a preset outside the preset folder.";
        return false;
    }

    if (! paths::isPathLengthAcceptable (file))
    {
        error = "The preset path is too long.";
        return false;
    }

    // Whatever this file held before is not to be trusted from the last scan.
    scanned.erase (file.getFullPathName());
    // saveFile validates and checks the read-back before the atomic write. writePreset does not
    // rescan, so its callers do.
    return PresetSerializer::saveFile (preset, file, error);
}

// Built-in presets are refused. The caller's preset is never changed, because the id and time are
// set on a copy.
bool PresetStore::save (const Preset& preset, juce::String& error)
{
    if (preset.isBuiltIn)
    {
        error = "'" + preset.name + "' is a built-in preset. Duplicate it before editing.";
        return false;
    }

    auto copy = preset;

    if (copy.id.trim().isEmpty())
        copy.id = Preset::makeId();

    copy.touch();

    // A change of name or kind moves the file; the old one goes only once
    // the new one is written.
    const auto target = makeFileFor (copy);
    const auto existing = findEntry (copy.id);
    // After a rename from "Pads" to "Strings", the old Pads file is deleted only once the Strings
    // file is written. If the write fails, the old file stays.
    const auto oldFile = existing.has_value() && existing->file != target ? existing->file : juce::File();

    if (! writePreset (copy, target, error))
        return false;

    // The deletion's result is not checked, and the list is rescanned either way.
    if (oldFile != juce::File())
        oldFile.deleteFile();

    rescan();
    return true;
}

// A blank name is refused before anything is copied. On success newId is the duplicate's id.
bool PresetStore::saveAs (const Preset& preset, const juce::String& newName, PresetKind kind, juce::String& newId,
                          juce::String& error)
{
    if (nameIsBlank (newName))
    {
        error = "A preset needs a name.";
        return false;
    }

    const auto copy = preset.duplicatedAs (newName, kind);

    if (! save (copy, error))
        return false;

    newId = copy.id;
    return true;
}

// A blank new name gives "<name> copy". The duplicate keeps the original's kind.
bool PresetStore::duplicate (const juce::String& id, const juce::String& newName, juce::String& newId,
                             juce::String& error)
{
    const auto loaded = load (id);

    if (! loaded.ok)
    {
        error = loaded.validation.toString();
        return false;
    }

    const auto name = nameIsBlank (newName) ? loaded.preset.name + " copy" : newName;
    return saveAs (loaded.preset, name, loaded.preset.kind, newId, error);
}

// The name is trimmed, and save moves the file to match it.
bool PresetStore::rename (const juce::String& id, const juce::String& newName, juce::String& error)
{
    if (nameIsBlank (newName))
    {
        error = "A preset needs a name.";
        return false;
    }

    auto loaded = load (id);

    if (! loaded.ok)
    {
        error = loaded.validation.toString();
        return false;
    }

    if (loaded.preset.isBuiltIn)
    {
        error = "Built-in presets cannot be renamed.";
        return false;
    }

    loaded.preset.name = newName.trim();
    return save (loaded.preset, error);
}

// Only a listed, non-built-in preset whose file lies inside the root can be removed.
bool PresetStore::remove (const juce::String& id, juce::String& error)
{
    const auto entry = findEntry (id);

    if (! entry.has_value())
    {
        error = unknownId (id);
        return false;
    }

    if (entry->isBuiltIn)
    {
        error = "Built-in presets cannot be deleted. Use 'Restore defaults' to reset them.";
        return false;
    }

    if (! paths::isInsideDirectory (root, entry->file))
    {
        error = "Refusing to delete a file outside the preset folder.";
        return false;
    }

    // Without a trash folder (common on Linux) the file is deleted outright.
    if (entry->file.moveToTrash() || entry->file.deleteFile())
    {
        // The list is rescanned only after a successful removal.
        rescan();
        return true;
    }

    error = "Could not delete '" + entry->file.getFullPathName() + "'.";
    return false;
}

// The loaded copy is never built-in. An id already in the library gives a duplicate named "<name>
// (imported)", and a blank id gets a fresh one.
bool PresetStore::importFile (const juce::File& file, juce::String& newId, juce::String& error)
{
    const auto loaded = PresetSerializer::loadFile (file);

    if (! loaded.ok)
    {
        error = "'" + file.getFileName() + "' could not be imported:\n" + loaded.validation.toString();
        return false;
    }

    auto preset = loaded.preset;
    preset.isBuiltIn = false;

    if (findEntry (preset.id).has_value())
        preset = preset.duplicatedAs (preset.name + " (imported)", preset.kind);
    else if (preset.id.trim().isEmpty())
        preset.id = Preset::makeId();

    if (! save (preset, error))
        return false;

    newId = preset.id;
    return true;
}

// Unlike writePreset, the destination may lie outside the root but must be an absolute path. The
// library list is not rescanned.
bool PresetStore::exportToFile (const juce::String& id, const juce::File& file, juce::String& error)
{
    const auto loaded = load (id);

    if (! loaded.ok)
    {
        error = loaded.validation.toString();
        return false;
    }

    if (file == juce::File() || ! juce::File::isAbsolutePath (file.getFullPathName()))
    {
        error = "The export destination is not a valid path.";
        return false;
    }

    if (! paths::isPathLengthAcceptable (file))
    {
        error = "The export path is too long.";
        return false;
    }

    return PresetSerializer::saveFile (loaded.preset, file, error);
}

// The && means the second built-in is not written when the first fails.
bool PresetStore::ensureDefaultsExist (juce::String& error)
{
    if (const auto earlier = findEntry (earlierBuiltInId))
    {
        earlier->file.deleteFile();
        rescan();
    }

    return writeBuiltIn (Preset::makeBuiltInDefault(), error)
        && writeBuiltIn (Preset::makeHybridOrchestraExample(), error);
}

// A stored copy that loads and equals the definition, ignoring stem ids, is left alone. Otherwise
// it is deleted and the definition is written to a file chosen afresh.
bool PresetStore::writeBuiltIn (const Preset& definition, juce::String& error)
{
    if (const auto entry = findEntry (definition.id))
    {
        const auto stored = PresetSerializer::loadFile (entry->file);

        if (stored.ok && equalIgnoringStemIds (stored.preset, definition))
            return true;

        entry->file.deleteFile();
    }

    if (! writePreset (definition, makeFileFor (definition), error))
        return false;

    rescan();
    return true;
}

// Deletes and rewrites both built-ins whether they changed or not. The second is skipped when the
// first fails.
bool PresetStore::restoreDefaults (juce::String& error)
{
    const auto restore = [this, &error] (const Preset& definition)
    {
        if (const auto entry = findEntry (definition.id))
            entry->file.deleteFile();

        return writePreset (definition, makeFileFor (definition), error);
    };

    const auto restored = restore (Preset::makeBuiltInDefault()) && restore (Preset::makeHybridOrchestraExample());

    // Also after a failure: a deleted built-in must not stay listed.
    rescan();
    return restored;
}

} // namespace brenlow
