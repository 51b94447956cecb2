/*
 * Tests the prompt that renames a track's file on disk. The fixture imports one file from the "cue
 * 1" folder and puts a "Taken.wav" beside it. askToRenameTrackFile opens a prompt, which each test
 * answers through answerAlert. The tests then check the track's stored file, the files on disk,
 * and any error box that follows.
 */
#include "AppStateTestSupport.h"

#include "support/TestSupport.h"
#include "ui/TrackRename.h"

namespace brenlow::ui
{
namespace
{
using test::answerAlert;
using test::topAlertWindow;

class TrackRenameTest : public ::testing::Test
{
protected:
    // "Taken.wav" sits beside the track, so typing "Taken" collides with a file that already
    // exists.
    TrackRenameTest()
    {
        folder = home.home().getChildFile ("cue 1");
        original = folder.getChildFile ("Violins Take 2.wav");
        test::writeWav (original);
        test::writeWav (folder.getChildFile ("Taken.wav"));
        trackId = test::importTracks (state.session, { original })[0];
    }

    ~TrackRenameTest() override { test::dismissAllAlerts(); }

    juce::File trackFile() const { return state.session.findTrack (trackId)->file; }

    brenlow::test::ScopedHome home;
    AppState state;
    juce::Component parent;
    juce::File folder, original;
    juce::String trackId;
};

TEST_F (TrackRenameTest, AsksWithTheFolderAndTheCurrentName)
{
    // The name field shows the file name without its extension, and the description ends with the
    // folder's full path.
    askToRenameTrackFile (state, &parent, trackId);

    auto* window = topAlertWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Rename this file");
    EXPECT_EQ (window->getDescription(),
               "Rename this file. It is renamed on disk, in this folder:\n" + folder.getFullPathName());
    EXPECT_EQ (window->getTextEditorContents ("name"), "Violins Take 2");
    EXPECT_EQ (window->getNumButtons(), 2);
}

TEST_F (TrackRenameTest, AnUnknownTrackAsksNothing)
{
    // An id that matches no track opens no prompt at all.
    askToRenameTrackFile (state, &parent, "no-such-track");
    EXPECT_EQ (topAlertWindow(), nullptr);
}

TEST_F (TrackRenameTest, RenamesTheFileInItsFolderAndKeepsTheExtension)
{
    askToRenameTrackFile (state, &parent, trackId);
    // Surrounding spaces are trimmed and the ".wav" extension is kept. The track's stored file
    // follows the rename.
    answerAlert ("  Violins Final ", 1);

    const auto renamed = folder.getChildFile ("Violins Final.wav");
    EXPECT_EQ (trackFile(), renamed);
    EXPECT_TRUE (renamed.existsAsFile());
    EXPECT_FALSE (original.exists());
    EXPECT_EQ (topAlertWindow(), nullptr);
}

TEST_F (TrackRenameTest, CancelOrAnEmptyNameChangesNothing)
{
    struct Case { const char* typed; int result; };

    // Result 0 cancels, and empty or blank text with result 1 is ignored. In both cases the file
    // stays where it was.
    for (const auto c : { Case { "Other", 0 }, Case { "", 1 }, Case { "   ", 1 } })
    {
        askToRenameTrackFile (state, &parent, trackId);
        answerAlert (c.typed, c.result);
        EXPECT_EQ (topAlertWindow(), nullptr) << c.typed;
        EXPECT_EQ (trackFile(), original);
        EXPECT_TRUE (original.existsAsFile());
    }
}

TEST_F (TrackRenameTest, AFailedRenameIsShownAndLeavesTheTrackAsItWas)
{
    // For both names a box reports the failure, and the track keeps its original file.
    for (auto typed : { "Taken", "***" })
    {
        askToRenameTrackFile (state, &parent, trackId);
        answerAlert (typed, 1);

        auto* box = topAlertWindow();
        ASSERT_NE (box, nullptr) << typed;
        EXPECT_EQ (box->getName(), "The file was not renamed");
        EXPECT_TRUE (box->getDescription().startsWith ("The file was not renamed. ")) << box->getDescription();
        EXPECT_TRUE (box->getDescription().endsWith (".")) << box->getDescription();
        // Closes the box and pumps the message loop, so the next round starts with no alert open.
        box->exitModalState (0);
        test::pump();

        EXPECT_EQ (trackFile(), original);
        EXPECT_TRUE (original.existsAsFile());
    }
}

TEST_F (TrackRenameTest, AFileMovedAwayMeanwhileIsReported)
{
    askToRenameTrackFile (state, &parent, trackId);
    // The file is moved after the prompt has opened, so when the answer comes there is nothing
    // left to rename. The failure is reported, and no file appears under the new name.
    ASSERT_TRUE (original.moveFileTo (folder.getChildFile ("Elsewhere.wav")));
    answerAlert ("Violins Final", 1);

    auto* box = topAlertWindow();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "The file was not renamed");
    EXPECT_FALSE (folder.getChildFile ("Violins Final.wav").exists());
}

} // namespace
} // namespace brenlow::ui
