/*
 * Checks the Session edits that act on cues (TrackGroup) and on the tracks' files: inclusion,
 * start trim, relative path, submix stem overrides, cue renaming, track removal and renaming a
 * file on disk. A change to stored state notifies the listeners with "tracks". A call that changes
 * nothing, or names an unknown cue or track, notifies nothing. Each test also checks whether an
 * edit added an undo snapshot, because some edits notify without recording one.
 */
#include "SessionFixtures.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace brenlow;
using namespace brenlow::test;

namespace
{

// Two cues: 1M01 with two files, 1M02 with one.
class SessionEdits : public ::testing::Test
{
protected:
    // The parent Drop folder is imported with the second argument true, and the two asserts
    // confirm that this gives one cue per subfolder.
    void SetUp() override
    {
        writeWav (temp.child ("Drop/1M01/Kick.wav"));
        writeWav (temp.child ("Drop/1M01/Violin.wav"));
        writeWav (temp.child ("Drop/1M02/Piano.wav"));

        session.setPreset (drumsStringsPiano());
        session.importPaths ({ temp.child ("Drop") }, true);
        // Cue ids come from makeIdFor on the folder path, so the test can work them out without
        // searching. The asserts stop the test before cue() dereferences a null group.
        cue1 = TrackGroup::makeIdFor (temp.child ("Drop/1M01"));
        cue2 = TrackGroup::makeIdFor (temp.child ("Drop/1M02"));
        ASSERT_NE (session.findGroup (cue1), nullptr);
        ASSERT_NE (session.findGroup (cue2), nullptr);
    }

    juce::String id (const char* fileName) const { return trackNamed (session, fileName).id; }
    // Dereferences findGroup without checking it, so it is only called with the ids that SetUp
    // checked.
    const TrackGroup& cue (const juce::String& cueId) const { return *session.findGroup (cueId); }

    TempFolder temp;
    Session session;
    juce::String cue1, cue2;
};

} // namespace

// Cues start included, so setting included to true is a no-op. An unknown id is also silent.
// Excluding a cue notifies and adds one undo step, and leaves the other cue as it was.
TEST_F (SessionEdits, Inclusion)
{
    RecordingListener listener (session);
    const auto before = session.getHistorySize();

    session.setGroupIncluded (cue1, true);
    session.setGroupIncluded ("no-such-cue", false);
    EXPECT_EQ (listener.take(), "");

    session.setGroupIncluded (cue1, false);
    EXPECT_EQ (listener.take(), "tracks");
    EXPECT_FALSE (cue (cue1).included);
    EXPECT_TRUE (cue (cue2).included);
    EXPECT_EQ (session.getHistorySize(), before + 1);
}

// Negative values, NaN and both infinities are stored as 0; 3600 is kept as given. The cases run
// in order and each is compared with the value before it. For example, after NaN stores 0,
// infinity also stores 0, so that case changes nothing and is silent.
TEST_F (SessionEdits, TrimIsNeverNegativeOrNotANumber)
{
    const struct
    {
        double given;
        double stored;
    } cases[] = {
        { 1.5, 1.5 },
        { -2.0, 0.0 },
        { 3600.0, 3600.0 },
        { std::numeric_limits<double>::quiet_NaN(), 0.0 },
        { std::numeric_limits<double>::infinity(), 0.0 },
        { -std::numeric_limits<double>::infinity(), 0.0 },
        { 0.25, 0.25 },
    };

    RecordingListener listener (session);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.given);
        const auto previous = cue (cue1).trimStartSeconds;
        const auto before = session.getHistorySize();

        session.setGroupTrim (cue1, c.given);
        EXPECT_EQ (cue (cue1).trimStartSeconds, c.stored);

        // Compares the stored value, not the given one, so an input clamped to the current value
        // counts as no change.
        const bool changed = c.stored != previous;
        EXPECT_EQ (listener.take(), changed ? "tracks" : "");
        EXPECT_EQ (session.getHistorySize(), before + (changed ? 1 : 0));
    }

    // The last case left 0.25 in place, so setting it again is silent.
    session.setGroupTrim (cue1, 0.25);
    EXPECT_EQ (listener.take(), "");
}

// A new relative path notifies "tracks" but adds no undo step. The same path again, or an unknown
// cue, is silent.
TEST_F (SessionEdits, RelativePathIsSetWithoutAnUndoStep)
{
    RecordingListener listener (session);
    const auto before = session.getHistorySize();

    session.setGroupRelativePath (cue1, "Disc1/Cue1");
    EXPECT_EQ (cue (cue1).relativePath, "Disc1/Cue1");
    EXPECT_EQ (listener.take(), "tracks");
    EXPECT_EQ (session.getHistorySize(), before);

    session.setGroupRelativePath (cue1, "Disc1/Cue1");
    session.setGroupRelativePath ("no-such-cue", "x");
    EXPECT_EQ (listener.take(), "");
}

TEST_F (SessionEdits, AlternativeMixExceptions)
{
    const auto drums = stemIdNamed (session, "Drums");
    const auto strings = stemIdNamed (session, "Strings");
    const auto piano = stemIdNamed (session, "Piano");

    SubmixDefinition mix;
    mix.id = "mix-a";
    mix.stems = { drums, strings };

    RecordingListener listener (session);
    // Before any override, there is nothing to clear and clearing reports false.
    EXPECT_FALSE (session.hasSubmixOverrides (cue1));
    EXPECT_FALSE (session.clearSubmixOverrides (cue1));

    // The first touch copies the mix's own list, which stays even when the
    // stem was already in it.
    session.setSubmixStemForGroup (cue1, mix, drums, true);
    // Adding a stem that the mix already lists leaves the list as it was, so nothing is heard. The
    // cue now has an override all the same.
    EXPECT_EQ (listener.take(), "");
    EXPECT_TRUE (session.hasSubmixOverrides (cue1));
    EXPECT_EQ (cue (cue1).stemsForSubmix (mix), juce::StringArray (drums, strings));

    session.setSubmixStemForGroup (cue1, mix, drums, false);
    session.setSubmixStemForGroup (cue1, mix, piano, true);
    // Each effective change notifies once. A stem that is added back goes to the end of the list.
    // cue2 has no override, so it still uses the mix's own list.
    EXPECT_EQ (listener.take(), "tracks tracks");
    EXPECT_EQ (cue (cue1).stemsForSubmix (mix), juce::StringArray (strings, piano));
    EXPECT_EQ (cue (cue2).stemsForSubmix (mix), mix.stems);
    EXPECT_FALSE (session.hasSubmixOverrides (cue2));

    session.setSubmixStemForGroup ("no-such-cue", mix, piano, true);
    EXPECT_EQ (listener.take(), "");
    EXPECT_FALSE (session.hasSubmixOverrides ("no-such-cue"));

    // Clearing reports true only when there was an override to drop, and notifies only then.
    EXPECT_TRUE (session.clearSubmixOverrides (cue1));
    EXPECT_EQ (listener.take(), "tracks");
    EXPECT_FALSE (session.hasSubmixOverrides (cue1));
    EXPECT_FALSE (session.clearSubmixOverrides (cue1));
    EXPECT_EQ (listener.take(), "");
}

TEST_F (SessionEdits, RenamingACue)
{
    // Refused names: empty or blank, a slash of either kind, any "..", a tab, DEL or ESC control
    // character, and a name longer than 4096 characters. The two lines below show that 4096 is
    // accepted.
    const juce::String refused[] = {
        "", "   ", "Reel/1", "Reel\\1", "..", "Cue..final", "Cue" + juce::String::charToString (9) + "1",
        "Cue" + juce::String::charToString (127) + "1", "Cue" + juce::String::charToString (27) + "1", juce::String::repeatedString ("x", 4097),
    };

    RecordingListener listener (session);

    for (auto& name : refused)
    {
        SCOPED_TRACE (name.substring (0, 20));
        EXPECT_FALSE (session.renameGroup (cue1, name));
    }

    EXPECT_FALSE (session.renameGroup ("no-such-cue", "Fine"));
    EXPECT_EQ (cue (cue1).name, "1M01");
    EXPECT_EQ (listener.take(), "");

    // Renaming to the current name returns true but changes nothing and notifies nothing.
    EXPECT_TRUE (session.renameGroup (cue1, "1M01"));
    EXPECT_EQ (listener.take(), "");

    // Surrounding spaces are trimmed before the name is stored; non-ASCII characters are kept.
    EXPECT_TRUE (session.renameGroup (cue1, utf8 ("  Chase \xe2\x80\x93 Alt. mix  ")));
    EXPECT_EQ (cue (cue1).name, utf8 ("Chase \xe2\x80\x93 Alt. mix"));
    EXPECT_EQ (listener.take(), "tracks");

    EXPECT_TRUE (session.renameGroup (cue1, juce::String::repeatedString ("x", 4096)));
}

// Piano was the only track in 1M02, so removing it removes that cue. 1M01 keeps Violin and stays.
// clearTracks adds one undo step, and on an empty session it is silent.
TEST_F (SessionEdits, RemovingTheLastTrackOfACueRemovesTheCue)
{
    RecordingListener listener (session);

    session.removeTracks ({});
    session.removeTracks ({ "no-such-track" });
    EXPECT_EQ (listener.take(), "");

    session.removeTracks ({ id ("Piano.wav"), id ("Kick.wav") });
    EXPECT_EQ (listener.take(), "tracks");
    EXPECT_EQ (session.getTracks().size(), 1u);
    EXPECT_EQ (session.getTracks()[0].file.getFileName(), "Violin.wav");
    EXPECT_EQ (session.findGroup (cue2), nullptr);
    ASSERT_EQ (session.getGroups().size(), 1u);
    EXPECT_EQ (session.getGroups()[0].id, cue1);

    const auto before = session.getHistorySize();
    session.clearTracks();
    EXPECT_EQ (listener.take(), "tracks");
    EXPECT_TRUE (session.getTracks().empty());
    EXPECT_TRUE (session.getGroups().empty());
    EXPECT_EQ (session.getHistorySize(), before + 1);

    session.clearTracks();
    EXPECT_EQ (listener.take(), "");
}

// Three hundred files are spread over three cues by i % 3. The tracks at indexes 0, 4, 8, … are
// kept (75 of them) and the other 225 are removed in one call. The check is that the 75 keep their
// relative order.
TEST_F (SessionEdits, RemovingManyTracksKeepsTheOrderOfTheRest)
{
    TempFolder many;

    for (int i = 0; i < 300; ++i)
        writeWav (many.child ("Cue " + juce::String (i % 3) + "/Kick" + juce::String (i) + ".wav"), 1, 48000.0, 1);

    Session big;
    big.importPaths ({ many.path() }, true);
    ASSERT_EQ (big.getTracks().size(), 300u);

    juce::StringArray keep, drop;

    for (size_t i = 0; i < big.getTracks().size(); ++i)
        (i % 4 == 0 ? keep : drop).add (big.getTracks()[i].id);

    big.removeTracks (drop);
    EXPECT_EQ (allTrackIds (big), keep);
}

TEST_F (SessionEdits, RenamingATrackFile)
{
    const auto kickId = id ("Kick.wav");
    const auto original = temp.child ("Drop/1M01/Kick.wav");
    // The bytes are read before the rename, so the renamed file can be shown to have the same
    // content.
    const auto bytes = readBytes (original);
    RecordingListener listener (session);
    juce::String error;

    // Same name: nothing touched on disk, nothing heard.
    EXPECT_TRUE (session.renameTrackFile (kickId, " Kick ", error));
    EXPECT_EQ (listener.take(), "");
    EXPECT_TRUE (original.existsAsFile());

    // Each refusal returns false with a message and leaves the original file where it was.
    const struct
    {
        juce::String trackId;
        juce::String name;
        juce::String error;
    } refusals[] = {
        { "no-such-track", "Any", "That track is no longer in the list." },
        { kickId, " ../ ", "That name has nothing in it that can be used for a file name." },
        { kickId, "Violin", "There is already a file called 'Violin.wav' in that folder." },
    };

    for (auto& r : refusals)
    {
        SCOPED_TRACE (r.name);
        error.clear();
        EXPECT_FALSE (session.renameTrackFile (r.trackId, r.name, error));
        EXPECT_EQ (error, r.error);
        EXPECT_TRUE (original.existsAsFile());
    }

    EXPECT_EQ (listener.take(), "");

    // A new name keeps the extension, the id, the cue and the assignment.
    const auto before = session.getHistorySize();
    const auto stemBefore = session.findTrack (kickId)->stemId;
    // The colon becomes a hyphen and the track's ".wav" extension is added after the whole typed
    // name, so ".aif" stays part of the name. The track keeps its id, cue and stem, the listeners
    // hear "tracks", and no undo step is added.
    ASSERT_TRUE (session.renameTrackFile (kickId, "Kick: Close.aif", error)) << error;

    const auto renamed = temp.child ("Drop/1M01/Kick- Close.aif.wav");
    EXPECT_EQ (session.findTrack (kickId)->file, renamed);
    EXPECT_EQ (session.findTrack (kickId)->groupId, cue1);
    EXPECT_EQ (session.findTrack (kickId)->stemId, stemBefore);
    EXPECT_FALSE (original.exists());
    EXPECT_EQ (readBytes (renamed), bytes);
    EXPECT_EQ (listener.take(), "tracks");
    EXPECT_EQ (session.getHistorySize(), before);

    // The file has gone from where the track says it is.
    ASSERT_TRUE (renamed.deleteFile());
    // The check for the file at the track's recorded path fails before any other rename logic
    // runs.
    EXPECT_FALSE (session.renameTrackFile (kickId, "Kick", error));
    EXPECT_EQ (error, "That file is not where it was imported from. It may have been moved or renamed since it was added to the list.");
}

// A folder at the target path counts as taken, the same as a file.
TEST_F (SessionEdits, RenameOntoAFolderOfThatNameIsRefused)
{
    ASSERT_TRUE (temp.child ("Drop/1M01/Taken.wav").createDirectory().wasOk());
    juce::String error;

    EXPECT_FALSE (session.renameTrackFile (id ("Kick.wav"), "Taken", error));
    EXPECT_EQ (error, "There is already a file called 'Taken.wav' in that folder.");
    EXPECT_TRUE (temp.child ("Drop/1M01/Kick.wav").existsAsFile());
}

// The folder names alone are 161 characters under the temporary root. The refused rename leaves
// the original file where it was.
TEST (SessionTrackRename, NameThatMakesThePathTooLongIsRefused)
{
    TempFolder temp;
    const auto folder = temp.child (juce::String::repeatedString ("f", 100) + "/" + juce::String::repeatedString ("g", 60));
    writeWav (folder.getChildFile ("Kick.wav"));

    Session session;
    session.importPaths ({ folder.getChildFile ("Kick.wav") }, false);
    ASSERT_EQ (session.getTracks().size(), 1u);

    // The name is cut to 120 characters, which here is still too long.
    juce::String error;
    EXPECT_FALSE (session.renameTrackFile (session.getTracks()[0].id, juce::String::repeatedString ("k/", 100), error));
    EXPECT_EQ (error, "That name makes the path too long for this system.");
    EXPECT_TRUE (folder.getChildFile ("Kick.wav").existsAsFile());
}
