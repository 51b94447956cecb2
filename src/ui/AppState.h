#pragma once

#include "core/render/RenderReport.h"
#include "core/model/Preset.h"
#include "core/model/Session.h"
#include "core/model/UserStemTemplates.h"
#include "core/preset/PresetStore.h"
#include "ui/PreviewEngine.h"
#include "ui/WaveformCache.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace brenlow::ui
{

// Everything the interface shares: the settings file, the preset library,
// the session, the user's stem templates, the audition engine, the waveform
// cache, the export folder, the project file, the id of the library preset
// in use and the last export's report.
// The main component owns it and hands it to every page. Listeners hear
// (asynchronously) when the export folder, the last report or the project
// changes, and when a page says so. Message thread only.
class AppState : public juce::ChangeBroadcaster
{
public:
    static constexpr int maximumRecentImportFolders = 15;
    static constexpr int maximumRecentProjects = 20;
    static constexpr juce::int64 maximumProjectFileBytes = 32 * 1024 * 1024;

    // Opens the settings file (taking over the earlier name's settings when
    // it is empty), the preset library and the user's templates, and
    // restores the export folder and the preset last used.
    AppState();

    // Stores the settings first.
    ~AppState() override;

    // Writes "presetId" (always) and "outputFolder" (when one is set) and
    // has the file written when anything changed.
    void saveSettings();

    // Newest first, as stored; entries are not checked for existence.
    juce::Array<juce::File> recentImportFolders() const;
    juce::Array<juce::File> recentProjects() const;

    // Puts an existing folder first in the recent import folders and writes
    // the file at once; anything else is ignored.
    void noteImportedFolder (const juce::File& folder);

    // Puts a project file (existing or not) first in the recent projects and
    // writes the file at once; an empty file is ignored.
    void noteProjectFile (const juce::File& file);

    void forgetRecentProjects();

    // "stemsAlphabetical", or the earlier "reviewAlphabeticalStems" while it
    // was never set, else false.
    bool alphabeticalStems() const;
    // Writes the flag and the file at once; the stem-order listeners hear of
    // a change before it returns.
    void setAlphabeticalStems (bool alphabetical);

    // Views that list stems in the chosen order, told when it changes.
    class StemOrderListener
    {
    public:
        virtual ~StemOrderListener() = default;
        virtual void stemOrderChanged() = 0;
    };

    // Keeps a different folder, stores it and sends a change message.
    void setOutputFolder (const juce::File& folder);

    // Whether the session's preset differs from the library's copy of
    // `presetId` (always true without one, or when it cannot be read).
    bool hasUnsavedPresetChanges() const;

    // What quitting now would lose because it is saved nowhere.
    struct UnsavedWork
    {
        // The session's preset differs from the library preset it came from
        // and from the preset of the project file last opened or saved.
        bool preset = false;
        // A project file is open and the session's tracks, assignments, cues
        // or the export folder differ from what it holds.
        bool project = false;

        bool any() const noexcept { return preset || project; }
    };

    UnsavedWork workQuittingWouldLose() const;

    void setLastReport (BatchReport report);

    // Renames a file of the last report within its folder; a change message
    // follows a success.
    bool renameDeliveredFile (const juce::File& file, const juce::String& newName, juce::String& error);

    // Writes the session, the export folder and the folders of its tracks as
    // a project file; the file becomes the current project on success.
    bool saveProject (const juce::File& file, juce::String& error);

    // Restores the session from a project file. `missing` receives the saved
    // folders and track files that are gone. On failure nothing changes.
    bool loadProject (const juce::File& file, juce::String& error, juce::StringArray& missing);

    // Members, in the order they are built (and the reverse of the order
    // they go).
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<PresetStore> presetStore;
    Session session;
    UserStemTemplates userTemplates;
    PreviewEngine preview;
    WaveformCache waveforms;
    juce::File outputFolder;
    juce::File projectFile;
    juce::String presetId;  // library preset the session's preset came from; empty for none
    BatchReport lastReport;
    bool hasLastReport = false;
    juce::ListenerList<StemOrderListener> stemOrderListeners;

private:
    // The library's copy of the preset, read once per version of its file.
    struct StoredPreset
    {
        juce::String id;
        juce::String fileIdentity;
        bool ok = false;
        Preset preset;
    };

    void migrateSettingsFromPreviousName();
    void restorePreset();
    juce::Array<juce::File> readFileList (const juce::String& key, int limit) const;
    void putFirstInFileList (const juce::String& key, const juce::File& file, int limit);
    const StoredPreset& storedPreset() const;
    void rememberProjectContents();

    mutable StoredPreset stored;

    // What the project file last opened or saved holds, as the session stood
    // right after the opening or saving.
    juce::String projectSessionState;
    Preset projectPreset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppState)
};

} // namespace brenlow::ui
