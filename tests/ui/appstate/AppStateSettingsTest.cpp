/*
 * Tests how AppState reads and writes its settings file in a fresh home folder. Covered are: keys
 * taken over from the earlier settings name, the recent folder and project lists with their
 * limits, the stem-order flag and its earlier key, the export folder, the preset in use and its
 * unsaved-change check, and the last batch report. Most tests write a settings file before they
 * construct an AppState, since the constructor reads it. They then read the file back to see what
 * reached disk. Change messages are counted with ChangeCounter, which pumps the loop before it
 * reports.
 */
#include "AppStateTestSupport.h"

#include "core/preset/PresetSerializer.h"
#include "support/TestSupport.h"

namespace brenlow::ui
{
namespace
{
using test::currentSettingsFile;
using test::earlierSettingsFile;
using test::readSettings;
using test::writeSettings;

// HOME points at a fresh folder before anything opens a settings file.
class AppStateTest : public ::testing::Test
{
protected:
    juce::File homeFile (const juce::String& relative) const { return home.home().getChildFile (relative); }

    // Creation is checked as an expectation, so a failure is reported while the test still gets
    // the file back.
    juce::File makeFolder (const juce::String& relative) const
    {
        auto folder = homeFile (relative);
        EXPECT_TRUE (folder.createDirectory().wasOk());
        return folder;
    }

    // As a fixture member it is built before the test body, so every AppState made in a test sees
    // the fresh folder.
    brenlow::test::ScopedHome home;
};

//==============================================================================
// The settings file and its migration from the earlier name

TEST_F (AppStateTest, SettingsFileLiesInTheApplicationsFolder)
{
    {
        // The state lives only in this block, so the file is checked after it is gone.
        AppState state;
        state.setAlphabeticalStems (true);
    }
    EXPECT_TRUE (currentSettingsFile (home.home()).existsAsFile());
    EXPECT_TRUE (readSettings (currentSettingsFile (home.home())).getValue ("stemsAlphabetical", {}).isNotEmpty());
}

TEST_F (AppStateTest, EmptySettingsTakeOverEveryKeyOfTheEarlierName)
{
    const auto earlier = earlierSettingsFile (home.home());
    // No current file exists, so all three keys are taken over; the value with non-ASCII UTF-8
    // bytes checks that text survives the copy.
    writeSettings (earlier, { { "uiScalePercent", "110" },
                              { "recentImportFolders", "/a\n/b" },
                              { "nameVocabulary", "caf\xc3\xa9" } });
    const auto earlierBytes = brenlow::test::readBytes (earlier);

    AppState state;

    // Written at once, not only at exit.
    const auto current = readSettings (currentSettingsFile (home.home()));
    EXPECT_EQ (current.getValue ("uiScalePercent", {}), "110");
    EXPECT_EQ (current.getValue ("recentImportFolders", {}), "/a\n/b");
    EXPECT_EQ (current.getValue ("nameVocabulary", {}), brenlow::test::utf8 ("caf\xc3\xa9"));
    EXPECT_EQ (state.settings->getValue ("uiScalePercent"), "110");
    // Taking the keys over leaves the earlier file byte for byte as it was.
    EXPECT_EQ (brenlow::test::readBytes (earlier), earlierBytes);
}

TEST_F (AppStateTest, SettingsWithAKeyTakeNothingFromTheEarlierName)
{
    writeSettings (earlierSettingsFile (home.home()), { { "uiScalePercent", "110" }, { "paletteChoice", "2" } });
    // The current file already has a key, so no merge happens: it keeps 90 and paletteChoice never
    // arrives.
    writeSettings (currentSettingsFile (home.home()), { { "uiScalePercent", "90" } });

    AppState state;
    EXPECT_EQ (state.settings->getValue ("uiScalePercent"), "90");
    EXPECT_FALSE (state.settings->containsKey ("paletteChoice"));
}

TEST_F (AppStateTest, WithoutAnyEarlierSettingsNothingIsCopied)
{
    AppState state;
    EXPECT_FALSE (state.settings->containsKey ("uiScalePercent"));
    // The state does not create the earlier file when it looks for it.
    EXPECT_FALSE (earlierSettingsFile (home.home()).exists());
}

//==============================================================================
// Recent lists

TEST_F (AppStateTest, NotingAFolderPutsItFirstOnceAndWritesAtOnce)
{
    AppState state;
    const auto a = makeFolder ("a");
    const auto b = makeFolder ("b");
    const auto c = makeFolder ("c");

    state.noteImportedFolder (a);
    state.noteImportedFolder (b);
    state.noteImportedFolder (c);
    // The order a, b, c gives the list c, b, a. Noting a again moves it to the front without a
    // duplicate, giving a, c, b. The list is stored as full paths joined by newlines.
    state.noteImportedFolder (a);

    EXPECT_EQ (state.recentImportFolders(), juce::Array<juce::File> ({ a, c, b }));
    EXPECT_EQ (readSettings (currentSettingsFile (home.home())).getValue ("recentImportFolders", {}),
               a.getFullPathName() + "\n" + c.getFullPathName() + "\n" + b.getFullPathName());
}

TEST_F (AppStateTest, TheSixteenthFolderPushesTheOldestOut)
{
    AppState state;
    juce::Array<juce::File> noted;

    for (int i = 0; i < 16; ++i)
    {
        // Inserting at the front keeps noted newest-first, like the state's list. Of 16 folders
        // the limit keeps 15: noted[0] through noted[14], which drops folder 0, the first noted.
        noted.insert (0, makeFolder ("folder " + juce::String (i)));
        state.noteImportedFolder (noted.getFirst());
    }

    const auto recent = state.recentImportFolders();
    ASSERT_EQ (recent.size(), 15);
    EXPECT_EQ (recent.getFirst(), noted.getFirst());
    EXPECT_EQ (recent.getLast(), noted[14]);
    EXPECT_FALSE (recent.contains (homeFile ("folder 0")));
}

TEST_F (AppStateTest, OnlyExistingFoldersAreNoted)
{
    AppState state;
    const auto file = homeFile ("take.wav");
    ASSERT_TRUE (file.replaceWithText ("x"));

    // An empty File, a plain file and a missing path are all ignored, and the key is not written
    // even as an empty value.
    for (const auto& ignored : { juce::File(), file, homeFile ("missing") })
        state.noteImportedFolder (ignored);

    EXPECT_TRUE (state.recentImportFolders().isEmpty());
    EXPECT_FALSE (state.settings->containsKey ("recentImportFolders"));
}

TEST_F (AppStateTest, ProjectsAreNotedWhetherOrNotTheyExist)
{
    AppState state;
    const auto missing = homeFile ("gone.crvp");
    // An empty File is ignored, but a missing project file is kept.
    state.noteProjectFile (juce::File());
    EXPECT_TRUE (state.recentProjects().isEmpty());

    state.noteProjectFile (missing);
    EXPECT_EQ (state.recentProjects(), juce::Array<juce::File> ({ missing }));

    // 25 more projects against a limit of 20 keep p24 down to p5 (24 − 19), which also pushes out
    // gone.crvp.
    for (int i = 0; i < 25; ++i)
        state.noteProjectFile (homeFile ("p" + juce::String (i) + ".crvp"));

    const auto recent = state.recentProjects();
    ASSERT_EQ (recent.size(), 20);
    EXPECT_EQ (recent.getFirst(), homeFile ("p24.crvp"));
    EXPECT_EQ (recent.getLast(), homeFile ("p5.crvp"));
}

TEST_F (AppStateTest, StoredListsAreTrimmedWithoutEmptyLinesAndCutToTheirLimits)
{
    juce::StringArray projectLines;

    for (int i = 0; i < 30; ++i)
        projectLines.add (i % 3 == 0 ? "   " : "  /p/" + juce::String (i) + ".crvp \t");

    writeSettings (currentSettingsFile (home.home()),
                   { { "recentImportFolders", "\n /music/a \n\n/music/b\r\n  \n/music/c" },
                     { "recentProjects", projectLines.joinIntoString ("\n").toRawUTF8() } });

    AppState state;
    EXPECT_EQ (state.recentImportFolders(),
               juce::Array<juce::File> ({ juce::File ("/music/a"), juce::File ("/music/b"), juce::File ("/music/c") }));

    const auto projects = state.recentProjects();
    ASSERT_EQ (projects.size(), 20);
    EXPECT_EQ (projects.getFirst(), juce::File ("/p/1.crvp"));
    EXPECT_EQ (projects.getLast(), juce::File ("/p/29.crvp"));
}

TEST_F (AppStateTest, ForgettingRecentProjectsRemovesTheKeyOnDisk)
{
    AppState state;
    state.noteProjectFile (homeFile ("one.crvp"));
    ASSERT_TRUE (readSettings (currentSettingsFile (home.home())).containsKey ("recentProjects"));

    state.forgetRecentProjects();
    EXPECT_TRUE (state.recentProjects().isEmpty());
    // Forgetting removes the key itself rather than storing an empty list.
    EXPECT_FALSE (readSettings (currentSettingsFile (home.home())).containsKey ("recentProjects"));
}

//==============================================================================
// The stem order flag

TEST_F (AppStateTest, AlphabeticalStemsFallsBackToTheEarlierKey)
{
    struct Case { const char* current; const char* legacy; bool expected; };
    // The new key wins whenever it is present; the earlier key counts only when the new one is
    // absent; with neither key the flag is false.
    const Case cases[] = {
        { nullptr, nullptr, false },
        { nullptr, "1", true },
        { nullptr, "0", false },
        { "0", "1", false },
        { "1", "0", true },
        { "1", nullptr, true },
    };

    for (const auto& c : cases)
    {
        juce::StringPairArray values;

        if (c.current != nullptr)
            values.set ("stemsAlphabetical", c.current);
        if (c.legacy != nullptr)
            values.set ("reviewAlphabeticalStems", c.legacy);

        // writeSettings deletes and rewrites the file on each pass, so no key carries over from
        // the previous case.
        writeSettings (currentSettingsFile (home.home()), values);

        AppState state;
        EXPECT_EQ (state.alphabeticalStems(), c.expected)
            << (c.current ? c.current : "-") << " " << (c.legacy ? c.legacy : "-");
    }
}

TEST_F (AppStateTest, SettingTheStemOrderWritesOnlyTheNewKeyAtOnce)
{
    writeSettings (currentSettingsFile (home.home()), { { "reviewAlphabeticalStems", "1" } });
    AppState state;

    state.setAlphabeticalStems (false);
    EXPECT_FALSE (state.alphabeticalStems());

    const auto onDisk = readSettings (currentSettingsFile (home.home()));
    EXPECT_EQ (onDisk.getValue ("stemsAlphabetical", "unset"), "0");
    // The earlier key stays on disk as "1", but it no longer matters, because the new key is now
    // present.
    EXPECT_EQ (onDisk.getValue ("reviewAlphabeticalStems", {}), "1");
}

//==============================================================================
// The export folder

TEST_F (AppStateTest, StoredOutputFolderIsRestoredOnlyWhenItIsAFolder)
{
    const auto folder = makeFolder ("exports");
    const auto file = homeFile ("not a folder");
    ASSERT_TRUE (file.replaceWithText ("x"));

    struct Case { juce::String stored; juce::File expected; };
    // Only an existing folder is restored. A missing path, a plain file, an empty value and a
    // relative path all give an empty File.
    const Case cases[] = {
        { folder.getFullPathName(), folder },
        { homeFile ("missing").getFullPathName(), {} },
        { file.getFullPathName(), {} },
        { "", {} },
        { "relative/folder", {} },
    };

    for (const auto& c : cases)
    {
        writeSettings (currentSettingsFile (home.home()), { { "outputFolder", c.stored.toRawUTF8() } });
        AppState state;
        EXPECT_EQ (state.outputFolder, c.expected) << c.stored;
    }
}

TEST_F (AppStateTest, SettingTheOutputFolderSendsOneChangeOnlyWhenItDiffers)
{
    const auto first = makeFolder ("first");
    const auto second = makeFolder ("second");
    AppState state;
    test::ChangeCounter changes (state);

    state.setOutputFolder (first);
    EXPECT_EQ (changes.take(), 1);
    EXPECT_EQ (state.outputFolder, first);
    EXPECT_EQ (state.settings->getValue ("outputFolder"), first.getFullPathName());

    // Setting the same folder again sends nothing; each real change sends exactly one message and
    // reaches the settings at once.
    state.setOutputFolder (first);
    EXPECT_EQ (changes.take(), 0);

    state.setOutputFolder (second);
    EXPECT_EQ (changes.take(), 1);
    EXPECT_EQ (state.settings->getValue ("outputFolder"), second.getFullPathName());
}

TEST_F (AppStateTest, OutputFolderAndPresetIdSurviveARestart)
{
    const auto folder = makeFolder ("deliveries");
    {
        AppState state;
        state.setOutputFolder (folder);
    }
    AppState restarted;
    EXPECT_EQ (restarted.outputFolder, folder);
    // With no id stored, the restarted state uses the built-in default preset's id.
    EXPECT_EQ (restarted.presetId, Preset::makeBuiltInDefault().id);
}

TEST_F (AppStateTest, SaveSettingsWritesThePresetIdAlwaysAndTheFolderOnlyWhenSet)
{
    AppState state;
    state.presetId = {};
    // An empty id is still written as a key with an empty value. No folder has been set in the
    // fresh home, so outputFolder is left out.
    state.saveSettings();

    auto onDisk = readSettings (currentSettingsFile (home.home()));
    EXPECT_TRUE (onDisk.containsKey ("presetId"));
    EXPECT_EQ (onDisk.getValue ("presetId", "unset"), "");
    EXPECT_FALSE (onDisk.containsKey ("outputFolder"));

    state.presetId = "some-id";
    state.outputFolder = makeFolder ("out");
    state.saveSettings();
    onDisk = readSettings (currentSettingsFile (home.home()));
    EXPECT_EQ (onDisk.getValue ("presetId", {}), "some-id");
    EXPECT_EQ (onDisk.getValue ("outputFolder", {}), state.outputFolder.getFullPathName());
}

//==============================================================================
// The preset in use

class AppStatePresetTest : public AppStateTest
{
protected:
    // A library preset saved in the library under this home, and its id.
    juce::String saveLibraryPreset (const juce::String& name)
    {
        // Stores the example preset under a new id, with isBuiltIn false so it counts as a library
        // preset; the id is returned for writing into settings.
        PresetStore store (PresetStore::defaultRootFolder());
        auto preset = Preset::makeHybridOrchestraExample();
        preset.id = Preset::makeId();
        preset.isBuiltIn = false;
        preset.name = name;
        juce::String error;
        EXPECT_TRUE (store.save (preset, error)) << error;
        return preset.id;
    }
};

TEST_F (AppStatePresetTest, AFirstStartUsesTheBuiltInEmptyPreset)
{
    AppState state;
    EXPECT_EQ (state.presetId, Preset::makeBuiltInDefault().id);
    EXPECT_EQ (state.session.getPreset().id, Preset::makeBuiltInDefault().id);
    // On a first start the store already holds the example preset, although the session uses the
    // empty built-in one.
    EXPECT_TRUE (state.presetStore->findEntry (Preset::makeHybridOrchestraExample().id).has_value());
    EXPECT_FALSE (state.hasUnsavedPresetChanges());
}

TEST_F (AppStatePresetTest, TheStoredPresetIdIsRestored)
{
    const auto id = saveLibraryPreset ("Film cue");
    writeSettings (currentSettingsFile (home.home()), { { "presetId", id.toRawUTF8() } });

    AppState state;
    EXPECT_EQ (state.presetId, id);
    EXPECT_EQ (state.session.getPreset().name, "Film cue");
    EXPECT_FALSE (state.hasUnsavedPresetChanges());
}

TEST_F (AppStatePresetTest, ADeletedOrUnreadablePresetFallsBackToTheBuiltInOne)
{
    const auto deletedId = saveLibraryPreset ("Deleted");
    const auto brokenId = saveLibraryPreset ("Broken");
    {
        PresetStore store (PresetStore::defaultRootFolder());
        ASSERT_TRUE (store.findEntry (deletedId)->file.deleteFile());
        // A half-written document makes the second preset unreadable. Together with an id that was
        // never saved, this gives three ways for the stored id to fall back.
        ASSERT_TRUE (store.findEntry (brokenId)->file.replaceWithText ("{ \"format\": "));
    }

    for (const auto& id : { deletedId, brokenId, juce::String ("no-such-id") })
    {
        writeSettings (currentSettingsFile (home.home()), { { "presetId", id.toRawUTF8() } });
        AppState state;
        EXPECT_EQ (state.presetId, Preset::makeBuiltInDefault().id) << id;
        EXPECT_EQ (state.session.getPreset().id, Preset::makeBuiltInDefault().id) << id;
    }
}

TEST_F (AppStatePresetTest, EditingTheSessionsPresetIsAnUnsavedChange)
{
    AppState state;
    ASSERT_FALSE (state.hasUnsavedPresetChanges());

    struct Edit { const char* what; std::function<void (Preset&)> apply; };
    const Edit edits[] = {
        { "name", [] (Preset& p) { p.name = "Renamed"; } },
        { "plural flag", [] (Preset& p) { p.schema.matchPlurals = ! p.schema.matchPlurals; } },
        { "alternative mix", [] (Preset& p) { p.schema.addSubmix ("Mix"); } },
    };

    const auto original = state.session.getPreset();

    for (const auto& edit : edits)
    {
        auto edited = original;
        edit.apply (edited);
        state.session.updatePresetInPlace (edited);
        EXPECT_TRUE (state.hasUnsavedPresetChanges()) << edit.what;

        // Putting the original back clears the flag, so the check compares content rather than
        // remembering that an edit happened.
        state.session.updatePresetInPlace (original);
        EXPECT_FALSE (state.hasUnsavedPresetChanges()) << edit.what;
    }

    // An empty preset id counts as unsaved even when the preset equals the original.
    state.presetId = {};
    EXPECT_TRUE (state.hasUnsavedPresetChanges());
}

TEST_F (AppStatePresetTest, UnsavedChangesFollowTheLibraryFileAsItChanges)
{
    const auto id = saveLibraryPreset ("Film cue");
    writeSettings (currentSettingsFile (home.home()), { { "presetId", id.toRawUTF8() } });
    AppState state;
    ASSERT_FALSE (state.hasUnsavedPresetChanges());

    // Saved through the library: the comparison sees the new file.
    auto edited = state.session.getPreset();
    edited.description = "Edited";
    state.session.updatePresetInPlace (edited);
    EXPECT_TRUE (state.hasUnsavedPresetChanges());

    juce::String error;
    ASSERT_TRUE (state.presetStore->save (edited, error)) << error;
    EXPECT_FALSE (state.hasUnsavedPresetChanges());

    // Rewritten behind the library's back, at once, with the same length.
    const auto file = state.presetStore->findEntry (id)->file;
    auto other = edited;
    // "Edited" and "Edite!" are both six characters, so the file's size stays the same while its
    // content changes.
    other.description = "Edite!";
    ASSERT_TRUE (PresetSerializer::saveFile (other, file, error)) << error;
    EXPECT_TRUE (state.hasUnsavedPresetChanges());

    // Back to the session's version, then unreadable, then gone.
    ASSERT_TRUE (PresetSerializer::saveFile (edited, file, error)) << error;
    EXPECT_FALSE (state.hasUnsavedPresetChanges());

    // Both an unreadable file and a missing file count as unsaved changes.
    ASSERT_TRUE (file.replaceWithText ("{ not json"));
    EXPECT_TRUE (state.hasUnsavedPresetChanges());

    ASSERT_TRUE (file.deleteFile());
    EXPECT_TRUE (state.hasUnsavedPresetChanges());
}

//==============================================================================
// The last report

TEST_F (AppStateTest, StoringTheLastReportSendsAChange)
{
    AppState state;
    test::ChangeCounter changes (state);
    EXPECT_FALSE (state.hasLastReport);

    BatchReport report;
    report.elapsedSeconds = 12.5;
    // Storing a report sets hasLastReport and sends exactly one change.
    state.setLastReport (report);

    EXPECT_TRUE (state.hasLastReport);
    EXPECT_EQ (state.lastReport.elapsedSeconds, 12.5);
    EXPECT_EQ (changes.take(), 1);
}

TEST_F (AppStateTest, RenamingADeliveredFileUpdatesTheReportAndSendsAChangeOnlyOnSuccess)
{
    const auto folder = makeFolder ("delivery");
    const auto delivered = folder.getChildFile ("Cue 1 - Drums.wav");
    ASSERT_TRUE (delivered.replaceWithText ("audio"));
    ASSERT_TRUE (folder.getChildFile ("Taken.wav").replaceWithText ("other"));

    BatchReport batch;
    RenderReport report;
    WrittenFile written;
    written.file = delivered;
    report.writtenFiles.push_back (written);
    batch.reports.push_back (report);

    AppState state;
    state.setLastReport (batch);
    test::ChangeCounter changes (state);
    changes.take();

    juce::String error;
    // Renaming onto a name that is taken fails with a full-sentence error, sends no change and
    // leaves the file where it was.
    EXPECT_FALSE (state.renameDeliveredFile (delivered, "Taken", error));
    EXPECT_TRUE (error.endsWith (".")) << error;
    EXPECT_EQ (changes.take(), 0);
    EXPECT_TRUE (delivered.existsAsFile());

    error = {};
    // The new name is given without an extension and the file keeps .wav; the report's entry is
    // moved to the new path and one change is sent.
    ASSERT_TRUE (state.renameDeliveredFile (delivered, "Cue 1 - Kit", error)) << error;
    EXPECT_EQ (changes.take(), 1);
    EXPECT_TRUE (folder.getChildFile ("Cue 1 - Kit.wav").existsAsFile());
    EXPECT_EQ (state.lastReport.reports[0].writtenFiles[0].file, folder.getChildFile ("Cue 1 - Kit.wav"));
}

} // namespace
} // namespace brenlow::ui
