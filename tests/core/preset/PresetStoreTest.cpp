/*
 * Exercises PresetStore against a throwaway library folder, checking results both through the
 * store's entry list and directly on disk. Each test builds a Library, whose redirected HOME and
 * temporary folder exist before the store is constructed on its Presets root. Presets come from
 * named(), which gives each one a fresh id, and are stored through saved(). Files written behind
 * the store's back, through PresetSerializer or raw C file calls, only show up in the entries
 * after rescan(), so tests call it before looking. The cases cover file naming and collision
 * suffixes, validation, moves on rename or kind change, copies, sorting, the entry limit,
 * built-ins, trash, path limits, import and export.
 */
#include "core/preset/PresetStore.h"

#include "PresetTestData.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace brenlow;

namespace
{

// A library in a fresh folder, with HOME pointed elsewhere too, so nothing
// touches the user's own files or trash.
struct Library
{
    // Members are initialised in declaration order, so HOME is redirected and the temporary folder
    // exists before root and store below are built.
    test::ScopedHome home;
    test::TempFolder folder;
    juce::File root = folder.child ("Presets");
    // The store is handed only the Presets root; the kind subfolders checked by the helpers below
    // lie under it.
    PresetStore store { root };

    // Publisher presets are expected in "Publisher Presets" and project presets in "Project
    // Presets"; these helpers build the paths the store should produce.
    juce::File publisherFile (const juce::String& name) const { return root.getChildFile ("Publisher Presets/" + name); }
    juce::File projectFile (const juce::String& name) const { return root.getChildFile ("Project Presets/" + name); }
};

Preset named (const juce::String& name, PresetKind kind = PresetKind::publisher)
{
    auto preset = test::smallPreset();
    // A fresh id per call keeps two presets with the same name as separate entries, which the
    // collision test depends on.
    preset.id = Preset::makeId();
    preset.name = name;
    preset.kind = kind;
    return preset;
}

juce::StringArray namesOf (const std::vector<PresetStore::Entry>& entries)
{
    juce::StringArray names;

    // Entry order is kept as the store returns it, so comparing against a StringArray also checks
    // the store's sorting.
    for (const auto& entry : entries)
        names.add (entry.name);

    return names;
}

juce::StringArray filesIn (const juce::File& folder)
{
    juce::StringArray names;

    // Only plain files directly in the folder are listed, non-recursively, by file name alone.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        names.add (file.getFileName());

    // A case-sensitive sort makes the result independent of directory listing order; "-" sorts
    // before ".", so "Strings & Brass-…" comes before "Strings & Brass.brenlow.json".
    names.sort (false);
    return names;
}

// EXPECT rather than ASSERT lets the test go on after a failed save. The caller's id is returned,
// which matches the stored id only because named() always sets a non-blank one.
juce::String saved (Library& library, const Preset& preset)
{
    juce::String error;
    EXPECT_TRUE (library.store.save (preset, error)) << error;
    return preset.id;
}

} // namespace

TEST (PresetStore, FilesAreNamedAfterThePresetAndNeverOverwriteAnotherFile)
{
    Library library;
    const auto first = named ("Strings & Brass");
    saved (library, first);
    EXPECT_TRUE (library.publisherFile ("Strings & Brass.brenlow.json").existsAsFile());

    // Same name and kind: the id's first eight hexadecimal digits tell them apart.
    const auto second = named ("Strings & Brass");
    saved (library, second);
    // For an id such as "0f3a9c12-7b4e-…", dashes are removed and the first eight characters kept,
    // giving "Strings & Brass-0f3a9c12.brenlow.json".
    const auto suffixed = "Strings & Brass-" + second.id.removeCharacters ("-").substring (0, 8) + ".brenlow.json";
    EXPECT_EQ (filesIn (library.root.getChildFile ("Publisher Presets")),
               juce::StringArray (suffixed, "Strings & Brass.brenlow.json"));
    EXPECT_EQ (library.store.getEntries().size(), 2u);

    // A file the library cannot read (here one from a newer version) is not
    // overwritten either.
    const auto newer = library.publisherFile ("Score.brenlow.json");
    ASSERT_TRUE (newer.replaceWithText (R"({ "brenlow": { "schemaVersion": 4 }, "preset": {} })"));
    const auto score = named ("Score");
    saved (library, score);
    EXPECT_EQ (newer.loadFileAsString(), R"({ "brenlow": { "schemaVersion": 4 }, "preset": {} })");
    // Score.brenlow.json is taken by the unreadable file, so the new preset gets the id suffix
    // instead.
    EXPECT_EQ (library.store.findEntry (score.id)->file.getFileName(),
               "Score-" + score.id.removeCharacters ("-").substring (0, 8) + ".brenlow.json");

    // Unsafe characters and empty names.
    EXPECT_EQ (library.store.makeFileFor (named ("a/b:c")).getFileName(), "a-b-c.brenlow.json");
    // A name with nothing usable left falls back to "preset".
    EXPECT_EQ (library.store.makeFileFor (named ("...")).getFileName(), "preset.brenlow.json");
    // Project kind picks the project subfolder with no suffix, since nothing there collides.
    EXPECT_EQ (library.store.makeFileFor (named ("Mine", PresetKind::project)), library.projectFile ("Mine.brenlow.json"));
}

TEST (PresetStore, SavingStoresACopyAndLeavesTheCallersPresetAlone)
{
    Library library;
    auto preset = named ("Cue Sheet");
    // A blank id makes the store generate one, and the stale timestamp is replaced; both changes
    // go only to the stored copy.
    preset.id = "  ";
    preset.modifiedUtcMs = 5;

    juce::String error;
    ASSERT_TRUE (library.store.save (preset, error)) << error;
    EXPECT_EQ (preset.id, "  ");
    EXPECT_EQ (preset.modifiedUtcMs, 5);

    ASSERT_EQ (library.store.getEntries().size(), 1u);
    const auto entry = library.store.getEntries()[0];
    // Thirty-six characters is the hyphenated UUID form made by the store.
    EXPECT_EQ (entry.id.length(), 36);
    // The stored time must be within the last 60000 ms, one minute, showing it was restamped at
    // save time.
    EXPECT_GT (entry.modifiedUtcMs, juce::Time::getCurrentTime().toMilliseconds() - 60000);
    EXPECT_EQ (entry.publisher, preset.schema.publisher);

    const auto loaded = library.store.load (entry.id);
    ASSERT_TRUE (loaded.ok) << loaded.validation.toString();
    EXPECT_EQ (loaded.preset.name, "Cue Sheet");

    const auto unknown = library.store.load ("nope");
    EXPECT_FALSE (unknown.ok);
    // The error for an unknown id carries no severity prefix here, unlike the rename and export
    // errors below.
    EXPECT_EQ (unknown.validation.errors, juce::StringArray ("No preset with id 'nope' is known."));

    // Invalid presets are refused with the validation lines.
    auto invalid = named ("Broken");
    // An empty stem display name fails validation; the entry count stays at 1, so nothing was
    // written.
    invalid.schema.stems[0].displayName = "";
    EXPECT_FALSE (library.store.save (invalid, error));
    EXPECT_TRUE (error.startsWith ("The preset is not valid and was not saved:\n")) << error;
    EXPECT_EQ (library.store.getEntries().size(), 1u);
}

TEST (PresetStore, RenamingOrChangingTheKindMovesTheFile)
{
    Library library;
    const auto preset = named ("Old Name");
    saved (library, preset);

    juce::String error;
    // The new name is trimmed, so "  New Name  " becomes "New Name.brenlow.json".
    ASSERT_TRUE (library.store.rename (preset.id, "  New Name  ", error)) << error;
    EXPECT_FALSE (library.publisherFile ("Old Name.brenlow.json").exists());
    EXPECT_TRUE (library.publisherFile ("New Name.brenlow.json").existsAsFile());
    EXPECT_EQ (namesOf (library.store.getEntries()), juce::StringArray ("New Name"));

    // Saving under the project kind moves the file to the project folder and keeps a single entry
    // for the id.
    auto project = library.store.load (preset.id).preset;
    project.kind = PresetKind::project;
    saved (library, project);
    EXPECT_FALSE (library.publisherFile ("New Name.brenlow.json").exists());
    EXPECT_TRUE (library.projectFile ("New Name.brenlow.json").existsAsFile());
    ASSERT_EQ (library.store.getEntries().size(), 1u);
    EXPECT_EQ (library.store.getEntries()[0].kind, PresetKind::project);

    // A file copied in by hand gets the rule's name on its first save.
    auto copied = named ("Handmade");
    // Written directly, so the store only learns of whatever.json at rescan; the save then renames
    // it to Handmade.brenlow.json. New Name already moved to the project folder, which leaves only
    // that file in the publisher folder.
    ASSERT_TRUE (PresetSerializer::saveFile (copied, library.publisherFile ("whatever.json"), error)) << error;
    library.store.rescan();
    saved (library, copied);
    EXPECT_EQ (filesIn (library.root.getChildFile ("Publisher Presets")), juce::StringArray ("Handmade.brenlow.json"));

    // A whitespace-only name is refused before any file is touched.
    EXPECT_FALSE (library.store.rename (preset.id, " ", error));
    EXPECT_EQ (error, "A preset needs a name.");
    EXPECT_FALSE (library.store.rename ("nope", "x", error));
    // Rename reports an unknown id as a formatted validation line with the "ERROR" prefix.
    EXPECT_EQ (error, "ERROR   No preset with id 'nope' is known.");
}

TEST (PresetStore, CopiesGetNewIdsAndNames)
{
    Library library;
    const auto source = named ("Orchestra");
    saved (library, source);

    juce::String error, newId;
    // A blank name falls back to the source name plus " copy".
    ASSERT_TRUE (library.store.duplicate (source.id, "  ", newId, error)) << error;
    EXPECT_NE (newId, source.id);
    EXPECT_EQ (library.store.findEntry (newId)->name, "Orchestra copy");

    // saveAs records which preset and name the copy was based on.
    ASSERT_TRUE (library.store.saveAs (source, "For Album", PresetKind::project, newId, error)) << error;
    const auto project = library.store.load (newId);
    ASSERT_TRUE (project.ok);
    EXPECT_EQ (project.preset.kind, PresetKind::project);
    EXPECT_EQ (project.preset.basedOnPresetId, source.id);
    EXPECT_EQ (project.preset.basedOnPresetName, "Orchestra");

    EXPECT_FALSE (library.store.saveAs (source, " \t", PresetKind::publisher, newId, error));
    EXPECT_EQ (error, "A preset needs a name.");

    // Both publisher presets come before the project one, whatever order they were saved in.
    EXPECT_EQ (namesOf (library.store.getEntries()), juce::StringArray ("Orchestra", "Orchestra copy", "For Album"));
}

TEST (PresetStore, TheListIsSortedByKindThenNameIgnoringCase)
{
    Library library;

    for (const auto& [name, kind] : { std::pair { "Beta", PresetKind::publisher }, { "zeta", PresetKind::project },
                                      { "alpha", PresetKind::publisher }, { "Alpha Project", PresetKind::project } })
        saved (library, named (name, kind));

    // "alpha" comes before "Beta" even though "B" sorts before "a" by character code, and all
    // publisher presets precede project ones.
    EXPECT_EQ (namesOf (library.store.getEntries()), juce::StringArray ("alpha", "Beta", "Alpha Project", "zeta"));
    EXPECT_EQ (namesOf (library.store.entriesOfKind (PresetKind::project)), juce::StringArray ("Alpha Project", "zeta"));
}

TEST (PresetStore, OnlyReadablePresetsAreListedUpToTheLimit)
{
    Library library;
    const auto folder = library.root.getChildFile ("Publisher Presets");
    const auto text = PresetSerializer::toJson (named ("Many"));

    // The 5000 readable files exceed the limit, so the list must be cut at maximumEntries.
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE (folder.getChildFile ("p" + juce::String (i) + ".json").replaceWithText (text));

    ASSERT_TRUE (folder.getChildFile ("broken.json").replaceWithText ("{ not json"));
    ASSERT_TRUE (folder.getChildFile ("notes.txt").replaceWithText (text));
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("sub/deep.json").replaceWithText (text));

    library.store.rescan();
    EXPECT_EQ (library.store.getEntries().size(), (size_t) PresetStore::maximumEntries);
}

TEST (PresetStore, UnreadableAndHiddenFilesAreLeftOutSilently)
{
    Library library;
    const auto good = named ("Good");
    saved (library, good);

    const auto folder = library.root.getChildFile ("Project Presets");
    ASSERT_TRUE (folder.getChildFile ("broken.json").replaceWithText ("{ not json"));
    // A zero-byte file is also left out without an error.
    ASSERT_TRUE (folder.getChildFile ("empty.json").create());
    // The leading dot makes this hidden, so it is skipped even though its content is a valid
    // preset.
    ASSERT_TRUE (folder.getChildFile (".Good_temp1234.json").replaceWithText (PresetSerializer::toJson (named ("Hidden"))));

    library.store.rescan();
    EXPECT_EQ (namesOf (library.store.getEntries()), juce::StringArray ("Good"));
}

TEST (PresetStore, FilesWhoseNamesAreNotUtf8AreLeftOut)
{
    Library library;
    saved (library, named ("Good"));

    // Latin-1 and Windows-1252 bytes: never names we write, and names JUCE's
    // own folder listing cannot take safely.
    const auto folder = library.root.getChildFile ("Project Presets").getFullPathName().toStdString();
    // Raw byte paths are built as std::string and written through fopen, so the names reach the
    // disk without going through juce::File.
    const std::string names[] { folder + "/Caf\xe9.json", folder + "/Euro \x80.json" };
    const auto json = PresetSerializer::toJson (named ("Malformed")).toStdString();

    for (const auto& name : names)
    {
        auto* stream = std::fopen (name.c_str(), "w");
        ASSERT_NE (stream, nullptr);
        std::fputs (json.c_str(), stream);
        std::fclose (stream);
    }

    library.store.rescan();
    // The list is captured while the odd files still exist; only then are they removed.
    const auto listed = namesOf (library.store.getEntries());

    // The temporary folder's own clean-up lists it through JUCE, so these go first.
    for (const auto& name : names)
        std::remove (name.c_str());

    EXPECT_EQ (listed, juce::StringArray ("Good"));
}

TEST (PresetStore, BuiltInPresetsAreKeptCurrentAndCannotBeChanged)
{
    Library library;
    juce::String error;
    ASSERT_TRUE (library.store.ensureDefaultsExist (error)) << error;

    const auto folder = library.root.getChildFile ("Publisher Presets");
    // Exactly two built-in files are written, with the names checked here.
    EXPECT_EQ (filesIn (folder), juce::StringArray ("Empty.brenlow.json", "Hybrid Orchestra Example.brenlow.json"));
    ASSERT_EQ (library.store.getEntries().size(), 2u);
    EXPECT_TRUE (library.store.getEntries()[0].isBuiltIn && library.store.getEntries()[1].isBuiltIn);

    // Up to date: nothing is written again, not even the example whose stem
    // ids are made fresh on every call.
    const auto exampleFile = folder.getChildFile ("Hybrid Orchestra Example.brenlow.json");
    const auto emptyFile = folder.getChildFile ("Empty.brenlow.json");
    // Byte-for-byte comparison shows the second call wrote nothing at all.
    const auto exampleBefore = test::readBytes (exampleFile);
    const auto emptyBefore = test::readBytes (emptyFile);
    ASSERT_TRUE (library.store.ensureDefaultsExist (error)) << error;
    EXPECT_TRUE (test::readBytes (exampleFile) == exampleBefore);
    EXPECT_TRUE (test::readBytes (emptyFile) == emptyBefore);

    // A stored built-in edited by hand is rewritten.
    auto edited = PresetSerializer::loadFile (exampleFile).preset;
    // Index 3 relies on the example having at least four stems.
    edited.schema.stems[3].displayName = "Renamed by hand";
    ASSERT_TRUE (PresetSerializer::saveFile (edited, exampleFile, error)) << error;
    ASSERT_TRUE (library.store.ensureDefaultsExist (error)) << error;
    const auto restored = PresetSerializer::loadFile (exampleFile);
    ASSERT_TRUE (restored.ok);
    EXPECT_EQ (restored.preset.schema.stems[3].displayName,
               Preset::makeHybridOrchestraExample().schema.stems[3].displayName);

    // The earlier built-in preset is removed.
    auto earlier = named ("Old Default");
    // This id marks a built-in from earlier versions; after rescan, ensureDefaultsExist deletes
    // its file and drops its entry.
    earlier.id = "builtin-brenlow-default";
    ASSERT_TRUE (PresetSerializer::saveFile (earlier, folder.getChildFile ("Old Default.brenlow.json"), error));
    library.store.rescan();
    ASSERT_TRUE (library.store.ensureDefaultsExist (error)) << error;
    EXPECT_FALSE (folder.getChildFile ("Old Default.brenlow.json").exists());
    EXPECT_FALSE (library.store.findEntry ("builtin-brenlow-default").has_value());

    // Built-ins cannot be saved, renamed or deleted, only duplicated.
    const auto empty = library.store.load ("builtin-empty").preset;
    EXPECT_FALSE (library.store.save (empty, error));
    EXPECT_EQ (error, "'Empty' is a built-in preset. Duplicate it before editing.");
    EXPECT_FALSE (library.store.rename ("builtin-empty", "Mine", error));
    EXPECT_EQ (error, "Built-in presets cannot be renamed.");
    EXPECT_FALSE (library.store.remove ("builtin-empty", error));
    EXPECT_EQ (error, "Built-in presets cannot be deleted. Use 'Restore defaults' to reset them.");

    juce::String copyId;
    // An empty name gives "Empty copy", and the copy is an ordinary preset that can be edited.
    ASSERT_TRUE (library.store.duplicate ("builtin-empty", {}, copyId, error)) << error;
    const auto copy = library.store.findEntry (copyId);
    EXPECT_EQ (copy->name, "Empty copy");
    EXPECT_FALSE (copy->isBuiltIn);

    // Restoring rewrites both, even when one was deleted by hand.
    ASSERT_TRUE (emptyFile.deleteFile());
    // The hand-deleted Empty file is written again by restoreDefaults.
    ASSERT_TRUE (library.store.restoreDefaults (error)) << error;
    EXPECT_TRUE (emptyFile.existsAsFile());
    EXPECT_TRUE (library.store.findEntry ("builtin-empty").has_value());
    EXPECT_TRUE (library.store.findEntry ("builtin-hybrid-orchestra-example").has_value());
    // Three entries: the two built-ins plus the copy made above; the old default is gone.
    EXPECT_EQ (library.store.getEntries().size(), 3u);
}

TEST (PresetStore, DeletingUsesTheTrashWhenThereIsOneAndDeletesOtherwise)
{
    Library library;
    juce::String error;

    // No trash folder under this HOME: the file is deleted outright.
    const auto first = named ("First");
    saved (library, first);
    const auto firstFile = library.store.findEntry (first.id)->file;
    ASSERT_TRUE (library.store.remove (first.id, error)) << error;
    EXPECT_FALSE (firstFile.exists());
    EXPECT_TRUE (library.store.getEntries().empty());

    // With a trash folder the file moves there.
    const auto trash = library.home.home().getChildFile (".local/share/Trash/files");
    ASSERT_TRUE (trash.createDirectory());
    const auto second = named ("Second");
    saved (library, second);
    ASSERT_TRUE (library.store.remove (second.id, error)) << error;
    EXPECT_FALSE (library.publisherFile ("Second.brenlow.json").exists());
    EXPECT_EQ (filesIn (trash), juce::StringArray ("Second.brenlow.json"));

    // The entry is gone after the first removal, so a second one fails with the plain unknown-id
    // message.
    EXPECT_FALSE (library.store.remove (second.id, error));
    EXPECT_EQ (error, "No preset with id '" + second.id + "' is known.");
}

TEST (PresetStore, WritesStayInsideTheLibrary)
{
    Library library;
    juce::String error;

    // The target is a sibling of the Presets root, so the write is refused and no file is created.
    EXPECT_FALSE (library.store.writePreset (named ("Out"), library.folder.child ("Out.brenlow.json"), error));
    EXPECT_EQ (error, "Refusing to write a preset outside the preset folder.");
    EXPECT_FALSE (library.folder.child ("Out.brenlow.json").exists());

    // The file is inside the root, but its 255-character name is rejected as too long.
    const auto deep = library.root.getChildFile (juce::String::repeatedString ("d", 250) + ".json");
    EXPECT_FALSE (library.store.writePreset (named ("Deep"), deep, error));
    EXPECT_EQ (error, "The preset path is too long.");
}

TEST (PresetStore, ImportingAddsACopyWhenTheIdIsTaken)
{
    Library library;
    juce::String error, newId;

    const auto outside = library.folder.child ("Shared.brenlow.json");
    auto shared = named ("Shared");
    // The file says built-in; importing must clear that flag.
    shared.isBuiltIn = true;
    ASSERT_TRUE (PresetSerializer::saveFile (shared, outside, error)) << error;

    ASSERT_TRUE (library.store.importFile (outside, newId, error)) << error;
    EXPECT_EQ (newId, shared.id);
    EXPECT_EQ (library.store.findEntry (newId)->name, "Shared");
    EXPECT_FALSE (library.store.findEntry (newId)->isBuiltIn);

    juce::String secondId;
    // The same id is already in the library, so the second import gets a new id and " (imported)"
    // appended to its name.
    ASSERT_TRUE (library.store.importFile (outside, secondId, error)) << error;
    EXPECT_NE (secondId, shared.id);
    EXPECT_EQ (library.store.findEntry (secondId)->name, "Shared (imported)");
    EXPECT_EQ (library.store.getEntries().size(), 2u);

    const auto bad = library.folder.child ("bad.json");
    // "[]" is valid JSON but not an object, so import fails with the serializer's message prefixed
    // by the file name.
    ASSERT_TRUE (bad.replaceWithText ("[]"));
    EXPECT_FALSE (library.store.importFile (bad, newId, error));
    EXPECT_EQ (error, "'bad.json' could not be imported:\nERROR   The preset file must contain a JSON object.");
}

TEST (PresetStore, ExportingWritesThePresetAnywhereAsItIs)
{
    Library library;
    juce::String error;
    ASSERT_TRUE (library.store.ensureDefaultsExist (error)) << error;

    // The "elsewhere" folder does not exist yet; the export still succeeds.
    const auto destination = library.folder.child ("elsewhere/Empty.json");
    ASSERT_TRUE (library.store.exportToFile ("builtin-empty", destination, error)) << error;
    const auto exported = PresetSerializer::loadFile (destination);
    ASSERT_TRUE (exported.ok);
    EXPECT_TRUE (exported.preset.isBuiltIn);
    // Export keeps the built-in flag and the full content, unlike import.
    EXPECT_TRUE (exported.preset == Preset::makeBuiltInDefault());

    // A relative path and an empty juce::File are both rejected as invalid destinations.
    EXPECT_FALSE (library.store.exportToFile ("builtin-empty", juce::File::createFileWithoutCheckingPath ("relative.json"), error));
    EXPECT_EQ (error, "The export destination is not a valid path.");
    EXPECT_FALSE (library.store.exportToFile ("builtin-empty", juce::File(), error));
    EXPECT_EQ (error, "The export destination is not a valid path.");
    EXPECT_FALSE (library.store.exportToFile ("builtin-empty",
                                              library.folder.child (juce::String::repeatedString ("e", 250)), error));
    EXPECT_EQ (error, "The export path is too long.");
    EXPECT_FALSE (library.store.exportToFile ("nope", destination, error));
    EXPECT_EQ (error, "ERROR   No preset with id 'nope' is known.");
}

TEST (PresetStore, ARescanSeesFilesChangedOnDisk)
{
    Library library;
    const auto preset = named ("Before");
    saved (library, preset);
    const auto file = library.store.findEntry (preset.id)->file;

    // Changed by another program, with a later time: read again.
    auto changed = preset;
    changed.name = "After";
    juce::String error;
    ASSERT_TRUE (PresetSerializer::saveFile (changed, file, error)) << error;
    // Moving the modification time five seconds ahead makes sure the rescan treats the file as
    // changed, even if the rewrite landed within the same timestamp as the store's own save.
    ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5)));
    library.store.rescan();
    EXPECT_EQ (namesOf (library.store.getEntries()), juce::StringArray ("After"));

    // Broken, then mended.
    const auto text = file.loadFileAsString();
    // A file that no longer parses drops out of the list, and comes back once its text is
    // restored.
    ASSERT_TRUE (file.replaceWithText ("{"));
    library.store.rescan();
    EXPECT_TRUE (library.store.getEntries().empty());
    ASSERT_TRUE (file.replaceWithText (text));
    library.store.rescan();
    EXPECT_EQ (namesOf (library.store.getEntries()), juce::StringArray ("After"));

    // Saved twice in a row by the library, with names that make the same
    // file: the list follows.
    auto again = library.store.load (preset.id).preset;
    // "A:B" and "A/B" both map to A-B.brenlow.json, so the second save rewrites the same file and
    // the entry shows the newer name.
    again.name = "A:B";
    saved (library, again);
    again.name = "A/B";
    saved (library, again);
    EXPECT_EQ (namesOf (library.store.getEntries()), juce::StringArray ("A/B"));
}
