/*
 * Tests saving and opening project files through AppState. The fixture works in a home folder of
 * its own. It imports two cue folders into the session, adds a "Strings" stem to the preset,
 * assigns every track to that stem and sets an export folder. Each test first saves that state to
 * a project file. It then opens the file back, changes the disk around it, or damages it. A
 * Snapshot of six values is compared before and after each failing call, to show that the call
 * left all of them alone.
 */
#include "AppStateTestSupport.h"

#include "support/TestSupport.h"

namespace brenlow::ui
{
namespace
{
// A session of two cues (one folder each) in a home of its own, with one
// stem the tracks were assigned to by hand.
class AppStateProjectTest : public ::testing::Test
{
protected:
    AppStateProjectTest()
    {
        // The WAVs are written before the import, so the two folders yield the three tracks that
        // the reopen test counts.
        for (auto name : { "cue 1/violin.wav", "cue 1/cello.wav", "cue 2/kick.wav" })
            test::writeWav (music.getChildFile (name));

        state.session.importPaths ({ music.getChildFile ("cue 1"), music.getChildFile ("cue 2") }, true);

        auto preset = state.session.getPreset();
        StemDefinition strings;
        strings.displayName = "Strings";
        // The stem is added to a copy of the preset, which goes back with updatePresetInPlace.
        // Only then are tracks assigned, so the stem's id exists in the session's preset.
        stringsId = preset.schema.add (strings).id;
        state.session.updatePresetInPlace (preset);
        // Every track gets the new stem; after a reopen each one must come back with that stem and
        // a locked source.
        state.session.assignTracks (idsOfTracks (state.session), stringsId, true);

        exports = home.home().getChildFile ("exports");
        // The folder exists before it is set, because a stored output folder is restored only when
        // it is a real folder (see the settings tests).
        EXPECT_TRUE (exports.createDirectory().wasOk());
        state.setOutputFolder (exports);
    }

    static juce::StringArray idsOfTracks (const Session& session)
    {
        juce::StringArray ids;

        for (const auto& track : session.getTracks())
            ids.add (track.id);

        return ids;
    }

    juce::File projectAt (const juce::String& name) const { return home.home().getChildFile (name); }

    // Everything a failed open must leave alone.
    struct Snapshot
    {
        size_t tracks;
        juce::String presetName;
        juce::String presetId;
        juce::File projectFile;
        juce::File outputFolder;
        juce::Array<juce::File> recent;

        bool operator== (const Snapshot& o) const
        {
            return tracks == o.tracks && presetName == o.presetName && presetId == o.presetId
                && projectFile == o.projectFile && outputFolder == o.outputFolder && recent == o.recent;
        }
    };

    // Built from the live state on each call, so two snapshots differ exactly when a call has
    // changed any of the six values.
    Snapshot snapshot() const
    {
        return { state.session.getTracks().size(), state.session.getPreset().name, state.presetId,
                 state.projectFile, state.outputFolder, state.recentProjects() };
    }

    brenlow::test::ScopedHome home;
    juce::File music { home.home().getChildFile ("music") };
    AppState state;
    juce::String stringsId;
    juce::File exports;
};

TEST_F (AppStateProjectTest, SavingMakesTheFileTheCurrentProjectWithoutAChange)
{
    test::ChangeCounter changes (state);
    // take pumps the loop and throws away the messages sent while the fixture was built, so only
    // what the save sends is counted below.
    changes.take();

    const auto file = projectAt ("Score.crvp");
    juce::String error;
    ASSERT_TRUE (state.saveProject (file, error)) << error;

    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (state.projectFile, file);
    EXPECT_EQ (state.recentProjects().getFirst(), file);
    // A save sends no change message: the count is still zero after the loop has been pumped.
    EXPECT_EQ (changes.take(), 0);

    // Written in full: the folders (with their sub-folders) and the export folder.
    const auto text = file.loadFileAsString();
    // The project stores absolute paths, so the full paths of the cue folder and the export folder
    // both appear in the text.
    EXPECT_TRUE (text.contains (music.getChildFile ("cue 1").getFullPathName()));
    EXPECT_TRUE (text.contains (exports.getFullPathName()));
}

TEST_F (AppStateProjectTest, ASavedProjectOpensInAFreshStart)
{
    const auto file = projectAt ("Score.crvp");
    juce::String error;
    ASSERT_TRUE (state.saveProject (file, error)) << error;
    const auto savedPreset = state.session.getPreset();

    // Opened by a new start whose export folder differs.
    AppState reopened;
    const auto elsewhere = home.home().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());
    // The new state shares the home and so reads the settings the first one wrote. Its export
    // folder and recent list are reset here, so the values seen after the open can only come from
    // the project.
    reopened.setOutputFolder (elsewhere);
    reopened.forgetRecentProjects();
    test::ChangeCounter changes (reopened);
    changes.take();

    // The list starts non-empty, to show that a successful open clears it when nothing is gone.
    juce::StringArray missing { "left over" };
    ASSERT_TRUE (reopened.loadProject (file, error, missing)) << error;

    EXPECT_TRUE (missing.isEmpty());
    EXPECT_EQ (reopened.session.getTracks().size(), 3u);
    EXPECT_EQ (reopened.session.getPreset(), savedPreset);

    for (const auto& track : reopened.session.getTracks())
    {
        EXPECT_EQ (track.stemId, stringsId) << track.file.getFullPathName();
        EXPECT_EQ (track.source, AssignmentSource::locked);
    }

    EXPECT_EQ (reopened.outputFolder, exports);
    EXPECT_EQ (reopened.projectFile, file);
    EXPECT_EQ (reopened.recentProjects(), juce::Array<juce::File> ({ file }));
    // After an open the preset id is empty, because the preset came from the project and not from
    // the library.
    EXPECT_TRUE (reopened.presetId.isEmpty());
    EXPECT_GE (changes.take(), 1);

    // The preset is the project's own now; the next start falls back to the
    // built-in one.
    EXPECT_TRUE (reopened.hasUnsavedPresetChanges());
    reopened.saveSettings();
    const auto onDisk = test::readSettings (test::currentSettingsFile (home.home()));
    EXPECT_TRUE (onDisk.containsKey ("presetId"));
    // The key is written with an empty value rather than left out, so a stored library id cannot
    // survive into the next start.
    EXPECT_EQ (onDisk.getValue ("presetId", "unset"), "");
}

TEST_F (AppStateProjectTest, FoldersAndFilesThatAreGoneAreListed)
{
    const auto file = projectAt ("Score.crvp");
    juce::String error;
    ASSERT_TRUE (state.saveProject (file, error)) << error;
    // Deleting cue 2 removes a saved folder and its only file. The open still succeeds, lists both
    // paths and keeps the two tracks of cue 1.
    ASSERT_TRUE (music.getChildFile ("cue 2").deleteRecursively());

    juce::StringArray missing;
    ASSERT_TRUE (state.loadProject (file, error, missing)) << error;

    EXPECT_TRUE (missing.contains (music.getChildFile ("cue 2").getFullPathName())) << missing.joinIntoString ("|");
    EXPECT_TRUE (missing.contains (music.getChildFile ("cue 2/kick.wav").getFullPathName())) << missing.joinIntoString ("|");
    EXPECT_EQ (state.session.getTracks().size(), 2u);
}

TEST_F (AppStateProjectTest, AFailedSaveChangesNothing)
{
    // A plain file stands where a folder must be, which makes the first target unwritable; the
    // path under /proc is a second target where the save is expected to fail.
    const auto blocker = projectAt ("a file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const auto before = snapshot();

    for (const auto& target : { blocker.getChildFile ("Score.crvp"), juce::File ("/proc/Score.crvp") })
    {
        juce::String error;
        EXPECT_FALSE (state.saveProject (target, error)) << target.getFullPathName();
        // The error must be a full sentence ending in a period.
        EXPECT_TRUE (error.endsWith (".")) << error;
        EXPECT_TRUE (snapshot() == before) << target.getFullPathName();
    }
}

TEST_F (AppStateProjectTest, AFailedOpenChangesNothing)
{
    const auto saved = projectAt ("Saved.crvp");
    juce::String error;
    ASSERT_TRUE (state.saveProject (saved, error)) << error;
    const auto corrupt = projectAt ("Corrupt.crvp");
    // Dropping the last 20 characters cuts the saved text short, so it no longer parses as a
    // project.
    ASSERT_TRUE (corrupt.replaceWithText (saved.loadFileAsString().dropLastCharacters (20)));
    const auto notAProject = projectAt ("Other.crvp");
    ASSERT_TRUE (notAProject.replaceWithText ("{ \"format\": \"something else\", \"tracks\": 7 }"));

    // A non-default id that a failed open must keep; a successful open would empty it.
    state.presetId = "kept-id";
    const auto before = snapshot();

    struct Case { juce::File file; juce::String expectedStart; };
    // A missing path and a folder both give the "no file" sentence. Text that is damaged, or is
    // not a project, gives a message starting with "ERROR   ".
    const Case cases[] = {
        { projectAt ("Missing.crvp"), "There is no file at " + projectAt ("Missing.crvp").getFullPathName() + "." },
        { music, "There is no file at " + music.getFullPathName() + "." },
        { corrupt, "ERROR   " },
        { notAProject, "ERROR   " },
    };

    for (const auto& c : cases)
    {
        test::ChangeCounter changes (state);
        // Pre-filled, to show that a failed open leaves the caller's list untouched instead of
        // clearing it.
        juce::StringArray missing { "untouched" };
        error = {};
        EXPECT_FALSE (state.loadProject (c.file, error, missing)) << c.file.getFullPathName();
        EXPECT_TRUE (error.startsWith (c.expectedStart)) << error;
        EXPECT_EQ (missing, juce::StringArray ("untouched"));
        EXPECT_TRUE (snapshot() == before) << c.file.getFullPathName();
        EXPECT_EQ (changes.take(), 0);
    }
}

TEST_F (AppStateProjectTest, AProjectOfExactlyTheLimitIsReadAndOneByteMoreIsRefused)
{
    const auto file = projectAt ("Large.crvp");
    juce::String error;
    ASSERT_TRUE (state.saveProject (file, error)) << error;

    // Blanks after the document keep it valid at any size.
    const auto text = file.loadFileAsString().toStdString();
    ASSERT_LT ((juce::int64) text.size(), AppState::maximumProjectFileBytes);
    std::string padded = text;
    // Spaces pad the file to exactly the limit, and the ASSERT_EQ below pins that limit at
    // 33554432 bytes (32 × 1024 × 1024).
    padded.resize ((size_t) AppState::maximumProjectFileBytes, ' ');
    ASSERT_TRUE (file.replaceWithData (padded.data(), padded.size()));
    ASSERT_EQ (file.getSize(), 33554432);

    juce::StringArray missing;
    EXPECT_TRUE (state.loadProject (file, error, missing)) << error;

    padded.push_back (' ');
    ASSERT_TRUE (file.replaceWithData (padded.data(), padded.size()));
    // The project file is cleared before the second open, so the check below shows that a refused
    // open does not set it.
    state.projectFile = juce::File();
    EXPECT_FALSE (state.loadProject (file, error, missing));
    EXPECT_EQ (error, "That project file is far larger than any project should be.");
    EXPECT_EQ (state.projectFile, juce::File());
}

} // namespace
} // namespace brenlow::ui
