#pragma once

#include "core/model/Preset.h"
#include "core/preset/PresetSerializer.h"

#include <juce_core/juce_core.h>

#include <filesystem>
#include <optional>
#include <unordered_map>
#include <vector>

namespace brenlow
{

// The preset library on disk: a root folder with "Publisher Presets" and
// "Project Presets", each holding preset files. Keeps the list of presets it
// could read, sorted for display, and performs every change the interface
// makes to the library. Every write is checked to stay inside the root and
// is atomic; every successful change leaves the list rescanned. Operations
// never change the caller's preset. Message thread only.
class PresetStore
{
public:
    // One readable preset file.
    struct Entry
    {
        juce::String id;
        juce::String name;
        juce::String publisher;  // of the preset's stem schema
        PresetKind kind = PresetKind::publisher;
        bool isBuiltIn = false;
        juce::int64 modifiedUtcMs = 0;
        juce::File file;
    };

    static constexpr int maximumEntries = 4096;

    // Creates both folders when missing, then scans them.
    explicit PresetStore (const juce::File& rootFolder);

    // The user's application data, then "Corvane", then "Presets".
    static juce::File defaultRootFolder();

    const juce::File& getRoot() const noexcept { return root; }
    juce::File folderFor (PresetKind kind) const;

    // Rebuilds the list from every "*.json" file directly in the two folders
    // that reads as a preset; others are left out silently. A file whose
    // size and modification time are those of the last scan is not read
    // again: every save rescans, and a large library must stay quick.
    void rescan();

    // Publisher presets first, then project presets, each by name ignoring case.
    const std::vector<Entry>& getEntries() const noexcept { return entries; }
    std::vector<Entry> entriesOfKind (PresetKind kind) const;

    // The first entry with exactly this id.
    std::optional<Entry> findEntry (const juce::String& id) const;

    PresetLoadResult load (const juce::String& id) const;

    // The file the preset belongs in: its kind's folder and its sanitised
    // name, with part of its id added when another file already has that name.
    juce::File makeFileFor (const Preset& preset) const;

    // Every operation below returns false with one sentence (or a first line
    // followed by validation lines) in `error` when it fails.
    bool writePreset (const Preset& preset, const juce::File& file, juce::String& error);
    bool save (const Preset& preset, juce::String& error);
    bool saveAs (const Preset& preset, const juce::String& newName, PresetKind kind, juce::String& newId,
                 juce::String& error);
    bool duplicate (const juce::String& id, const juce::String& newName, juce::String& newId, juce::String& error);
    bool rename (const juce::String& id, const juce::String& newName, juce::String& error);
    bool remove (const juce::String& id, juce::String& error);
    bool importFile (const juce::File& file, juce::String& newId, juce::String& error);
    bool exportToFile (const juce::String& id, const juce::File& file, juce::String& error);

    // Writes the two built-in presets when missing or changed, and removes
    // the earlier built-in preset.
    bool ensureDefaultsExist (juce::String& error);
    bool writeBuiltIn (const Preset& definition, juce::String& error);
    bool restoreDefaults (juce::String& error);

private:
    // What the last scan learnt about one file.
    struct ScannedFile
    {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        std::optional<Entry> entry;  // none when it did not read as a preset
    };

    juce::File root;
    std::vector<Entry> entries;
    std::unordered_map<juce::String, ScannedFile> scanned;  // by full path

    std::optional<Entry> scan (const juce::File& file, std::unordered_map<juce::String, ScannedFile>& seen) const;
};

} // namespace brenlow
