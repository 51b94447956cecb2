/*
 * Holds the state that all pages share. It opens the per-user XML settings file, copying the
 * earlier name's values into it when it is empty, then the preset library, and it restores the
 * export folder and the library preset. Recent lists are stored under one key each as absolute
 * paths joined by newlines, newest first and capped by a limit. To decide whether the session's
 * preset is unsaved, the code compares it with a cached reading of the library file. That reading
 * is refreshed only when the file's path, inode, size or modification time change. Opening or
 * saving a project records the session text and preset, so later checks can tell what quitting
 * would lose.
 */
#include "ui/AppState.h"

#include "core/fs/AtomicWrite.h"
#include "core/project/ProjectFile.h"

#include <sys/stat.h>

namespace brenlow::ui
{
namespace
{
const juce::String applicationName = "Corvane";
// Read only by migrateSettingsFromPreviousName, and only while the current file holds no values.
const juce::String previousApplicationName = "Brenlow";

const juce::String outputFolderKey = "outputFolder";
const juce::String presetIdKey = "presetId";
const juce::String recentImportFoldersKey = "recentImportFolders";
const juce::String recentProjectsKey = "recentProjects";
const juce::String alphabeticalStemsKey = "stemsAlphabetical";
const juce::String legacyAlphabeticalStemsKey = "reviewAlphabeticalStems";

// The settings file of an application name: its own folder, the suffix
// "settings", XML, the framework's delayed save.
juce::PropertiesFile::Options settingsOptions (const juce::String& name)
{
    // Each name gets its own folder, so migration can read the earlier file while writing the
    // current one.
    juce::PropertiesFile::Options options;
    options.applicationName = name;
    options.folderName = name;
    options.filenameSuffix = "settings";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

// Changes whenever the file is replaced or rewritten (an atomic write gives
// it a new inode), so a cached reading of it can be trusted while this stays
// the same. Empty when there is no such file.
juce::String fileIdentity (const juce::File& file)
{
    // Zero-initialised so that no field holds garbage if stat fails.
    struct stat info {};

    // A missing path, a directory or any other non-regular file gives an empty identity, and
    // storedPreset treats that as unreadable.
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return {};

    // For example, a file at inode 42, 300 bytes long, modified at 10 s plus 5 ns, gives
    // "<path>|42|300|10.5".
    return file.getFullPathName() + "|" + juce::String ((juce::int64) info.st_ino) + "|"
         + juce::String ((juce::int64) info.st_size) + "|" + juce::String ((juce::int64) info.st_mtim.tv_sec) + "."
         + juce::String ((juce::int64) info.st_mtim.tv_nsec);
}
} // namespace

AppState::AppState()
    : userTemplates (UserStemTemplates::defaultFile())
{
    // Settings must exist before migration and before the export folder and preset id are read
    // from them.
    settings = std::make_unique<juce::PropertiesFile> (settingsOptions (applicationName));
    migrateSettingsFromPreviousName();

    presetStore = std::make_unique<PresetStore> (PresetStore::defaultRootFolder());
    // A failure to write the default presets is not fatal; restorePreset then falls back to the
    // default, or leaves presetId empty.
    juce::String ignoredError;
    presetStore->ensureDefaultsExist (ignoredError);

    const auto storedFolder = settings->getValue (outputFolderKey);

    // A stored folder is taken only if it is absolute and still a directory; otherwise
    // outputFolder stays empty and saveSettings leaves the stored value in place.
    if (storedFolder.isNotEmpty() && juce::File::isAbsolutePath (storedFolder) && juce::File (storedFolder).isDirectory())
        outputFolder = juce::File (storedFolder);

    restorePreset();
}

AppState::~AppState()
{
    // Flushes the preset id and folder while settings still exists, since members are destroyed
    // after this body runs.
    saveSettings();
}

void AppState::migrateSettingsFromPreviousName()
{
    // Migration targets only an empty file, so once any value has been written the earlier file is
    // never read again.
    if (settings->getAllProperties().size() > 0)
        return;

    juce::PropertiesFile previous (settingsOptions (previousApplicationName));
    const auto& values = previous.getAllProperties();

    // Keys and values are copied as pairs by index.
    for (int i = 0; i < values.size(); ++i)
        settings->setValue (values.getAllKeys()[i], values.getAllValues()[i]);

    // Nothing is written when the earlier file had no values.
    if (values.size() > 0)
        settings->saveIfNeeded();
}

void AppState::restorePreset()
{
    // Succeeds only for a non-empty id that is listed in the library and loads; presetId is then
    // taken from the loaded preset, not from the argument.
    const auto tryLibraryPreset = [this] (const juce::String& id)
    {
        if (id.isEmpty() || ! presetStore->findEntry (id).has_value())
            return false;

        auto loaded = presetStore->load (id);

        if (! loaded.ok)
            return false;

        presetId = loaded.preset.id;
        session.setPreset (std::move (loaded.preset));
        return true;
    };

    // The stored id is tried first, then the built-in default's id; if both fail, presetId stays
    // empty and the session keeps its current preset.
    if (! tryLibraryPreset (settings->getValue (presetIdKey)))
        tryLibraryPreset (Preset::makeBuiltInDefault().id);
}

void AppState::saveSettings()
{
    if (settings == nullptr)
        return;

    // Written even when empty, so after a project is loaded the stored id is cleared and the next
    // start falls back to the default.
    settings->setValue (presetIdKey, presetId);

    if (outputFolder != juce::File())
        settings->setValue (outputFolderKey, outputFolder.getFullPathName());

    settings->saveIfNeeded();
}

juce::Array<juce::File> AppState::readFileList (const juce::String& key, int limit) const
{
    juce::Array<juce::File> files;

    // Blank and relative lines are skipped and do not count toward the limit.
    for (auto line : juce::StringArray::fromLines (settings->getValue (key)))
    {
        line = line.trim();

        // A relative line cannot name a file; the framework would assert on it.
        if (line.isEmpty() || ! juce::File::isAbsolutePath (line))
            continue;

        files.add (juce::File (line));

        if (files.size() >= limit)
            break;
    }

    return files;
}

void AppState::putFirstInFileList (const juce::String& key, const juce::File& file, int limit)
{
    // The file is removed wherever it sits, then inserted at 0, which can leave limit + 1 entries.
    // For example, with limit 3, [A,B,C] plus D gives [D,A,B,C] and stores D,A,B, while adding B
    // gives B,A,C.
    auto files = readFileList (key, limit);
    files.removeAllInstancesOf (file);
    files.insert (0, file);

    juce::StringArray paths;

    for (int i = 0; i < juce::jmin (limit, files.size()); ++i)
        paths.add (files.getReference (i).getFullPathName());

    settings->setValue (key, paths.joinIntoString ("\n"));
    settings->saveIfNeeded();
}

juce::Array<juce::File> AppState::recentImportFolders() const
{
    return readFileList (recentImportFoldersKey, maximumRecentImportFolders);
}

juce::Array<juce::File> AppState::recentProjects() const
{
    return readFileList (recentProjectsKey, maximumRecentProjects);
}

void AppState::noteImportedFolder (const juce::File& folder)
{
    if (folder == juce::File() || ! folder.isDirectory())
        return;

    putFirstInFileList (recentImportFoldersKey, folder, maximumRecentImportFolders);
}

void AppState::noteProjectFile (const juce::File& file)
{
    if (file == juce::File())
        return;

    putFirstInFileList (recentProjectsKey, file, maximumRecentProjects);
}

void AppState::forgetRecentProjects()
{
    // Removes the key entirely, so readFileList then finds no lines and returns an empty list.
    settings->removeValue (recentProjectsKey);
    settings->saveIfNeeded();
}

bool AppState::alphabeticalStems() const
{
    // Once the new key exists, the legacy key is ignored even if the two differ.
    if (settings->containsKey (alphabeticalStemsKey))
        return settings->getBoolValue (alphabeticalStemsKey);

    return settings->getBoolValue (legacyAlphabeticalStemsKey, false);
}

void AppState::setAlphabeticalStems (bool alphabetical)
{
    // The effective value is compared before writing, so listeners are called only on a real
    // change. The key is still written every time, which also takes precedence over the legacy key
    // from then on.
    const bool changed = alphabetical != alphabeticalStems();
    settings->setValue (alphabeticalStemsKey, alphabetical);
    settings->saveIfNeeded();

    if (! changed)
        return;

    // GCC 12 mistakes the list's own iterator bookkeeping for a dangling pointer.
   #if defined(__GNUC__) && ! defined(__clang__) && __GNUC__ >= 12
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wdangling-pointer"
   #endif
    // Listeners are called synchronously, in the list's order.
    stemOrderListeners.call ([] (StemOrderListener& l) { l.stemOrderChanged(); });
   #if defined(__GNUC__) && ! defined(__clang__) && __GNUC__ >= 12
    #pragma GCC diagnostic pop
   #endif
}

void AppState::setOutputFolder (const juce::File& folder)
{
    // An unchanged folder sends no message. saveIfNeeded is not called here; the value reaches
    // disk on a later save.
    if (folder == outputFolder)
        return;

    outputFolder = folder;
    settings->setValue (outputFolderKey, folder.getFullPathName());
    sendChangeMessage();
}

const AppState::StoredPreset& AppState::storedPreset() const
{
    // The cache is reused only when both the id and the file identity match and the identity is
    // non-empty. A missing entry or file always gives ok false, and no load is attempted.
    const auto entry = presetStore->findEntry (presetId);
    const auto identity = entry.has_value() ? fileIdentity (entry->file) : juce::String();

    if (stored.id == presetId && stored.fileIdentity == identity && identity.isNotEmpty())
        return stored;

    // Reset before loading, so a failed read leaves ok false and a default preset rather than the
    // previous one.
    stored = {};
    stored.id = presetId;
    stored.fileIdentity = identity;

    if (identity.isNotEmpty())
    {
        auto loaded = presetStore->load (presetId);
        stored.ok = loaded.ok;

        if (loaded.ok)
            stored.preset = std::move (loaded.preset);
    }

    return stored;
}

bool AppState::hasUnsavedPresetChanges() const
{
    if (presetId.isEmpty())
        return true;

    const auto& library = storedPreset();
    // Any read failure counts as unsaved, so a broken library file never hides session changes.
    return ! library.ok || library.preset != session.getPreset();
}

AppState::UnsavedWork AppState::workQuittingWouldLose() const
{
    UnsavedWork work;
    const auto projectOpen = projectFile != juce::File();
    // A preset equal to the open project's saved preset is treated as saved with the project.
    work.preset = hasUnsavedPresetChanges() && ! (projectOpen && session.getPreset() == projectPreset);
    // Compares the serialised session text, which includes the export folder, with the text
    // captured at the last open or save.
    work.project = projectOpen && project::sessionStateText (session, outputFolder) != projectSessionState;
    return work;
}

void AppState::rememberProjectContents()
{
    // Both saveProject and loadProject call this only after the session and export folder are in
    // their final state.
    projectSessionState = project::sessionStateText (session, outputFolder);
    projectPreset = session.getPreset();
}

void AppState::setLastReport (BatchReport report)
{
    // hasLastReport tells a real report from the default-constructed one.
    lastReport = std::move (report);
    hasLastReport = true;
    sendChangeMessage();
}

bool AppState::renameDeliveredFile (const juce::File& file, const juce::String& newName, juce::String& error)
{
    // Passes lastReport to the namespace-level renameDeliveredFile; listeners hear of it only on
    // success.
    const auto renamed = brenlow::renameDeliveredFile (lastReport, file, newName, error);

    if (renamed)
        sendChangeMessage();

    return renamed;
}

bool AppState::saveProject (const juce::File& file, juce::String& error)
{
    // Opening a project imports its folders again, sub-folders included.
    const auto text = project::toJson (session, outputFolder, true);

    // On failure, projectFile and the remembered contents stay as they were.
    if (! fs::writeTextAtomically (file, text, error))
        return false;

    projectFile = file;
    rememberProjectContents();
    noteProjectFile (file);
    return true;
}

bool AppState::loadProject (const juce::File& file, juce::String& error, juce::StringArray& missing)
{
    if (! file.existsAsFile())
    {
        error = "There is no file at " + file.getFullPathName() + ".";
        return false;
    }

    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (file.getSize() > maximumProjectFileBytes)
    {
        error = "That project file is far larger than any project should be.";
        return false;
    }

    const auto result = project::fromJson (file.loadFileAsString());

    if (! result.ok)
    {
        error = result.validation.toString();
        return false;
    }

    // The preset now comes from the project, not from the library; cleared
    // first, so that listeners told of the new preset see it so.
    presetId = {};
    // Only reached after validation succeeds, so on failure `missing` and the session are
    // untouched.
    missing = result.missingFolders;
    project::applyTo (session, result.document, missing);

    // A project saved without a folder keeps the current one. setOutputFolder sends its own
    // message only if the folder actually changes.
    if (result.document.outputFolder != juce::File())
        setOutputFolder (result.document.outputFolder);

    projectFile = file;
    rememberProjectContents();
    noteProjectFile (file);
    // Sent even when the folder is unchanged, so listeners always hear of a loaded project.
    sendChangeMessage();
    return true;
}

} // namespace brenlow::ui
