/*
 * Builds a cue folder and two WAV tracks whose on-disk names hold bytes that are not valid UTF-8.
 * It then checks that import, keyword suggestions, rendering, saving and reopening a project,
 * renaming and direct import each show valid text while still reaching the real files. The fixture
 * writes plain files through juce::File and moves them to the raw byte names with POSIX mkdir and
 * rename, which take the bytes unchanged. Each test gets its own temporary folder and a Session
 * that has already imported the drop folder with the drumsStringsPiano preset.
 */
#include "SessionFixtures.h"

#include "core/audio/AudioIO.h"
#include "core/fs/NameText.h"
#include "core/render/RenderJob.h"
#include "core/render/RenderPlan.h"
#include "core/project/ProjectFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

using namespace brenlow;
using namespace brenlow::test;

namespace
{

// toRawUTF8 gives the string's bytes, and strlen stops at the first zero byte. paths::isValidUtf8
// then checks those bytes.
bool isValidText (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    return paths::isValidUtf8 (bytes, std::strlen (bytes));
}

// A cue folder and tracks named in Latin-1 or Windows-1252 ("Café",
// "Kick Boomé.wav", "Violin 5€ take ....wav"), made with the raw bytes, as a
// system with a legacy locale leaves them on disk.
class MalformedNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Held as std::string so that single raw bytes can be appended to the path.
        const auto drop = temp.child ("Drop").getFullPathName().toStdString();
        cueBytes = drop + "/Caf\xe9";
        trackBytes = cueBytes + "/Kick Boom\xe9.wav";

        // Both files are 2 channels, 48 kHz and 4800 samples long. The length check later reads
        // the moved Kick file back.
        writeWav (temp.child ("Drop/plain/Kick.wav"), 2, 48000.0, 4800);
        writeWav (temp.child ("Drop/plain/Violin.wav"), 2, 48000.0, 4800);
        // ASSERT in SetUp aborts the test before any step that depends on the odd folder existing.
        ASSERT_EQ (::mkdir (cueBytes.c_str(), 0755), 0);
        ASSERT_EQ (std::rename (temp.child ("Drop/plain/Kick.wav").getFullPathName().toRawUTF8(), trackBytes.c_str()), 0);
        // 0x80, the euro sign in Windows-1252, is the byte JUCE's own
        // directory listing mishandles.
        violinBytes = cueBytes + "/Violin 5\x80 take " + std::string (40, 'x') + ".wav";
        ASSERT_EQ (std::rename (temp.child ("Drop/plain/Violin.wav").getFullPathName().toRawUTF8(), violinBytes.c_str()), 0);

        session.setPreset (drumsStringsPiano());
        // The import summary is kept for the tests that check its counts and messages.
        summary = session.importPaths ({ temp.child ("Drop") }, true);
    }

    // JUCE's recursive delete lists folders with its own iterator, which
    // cannot take the euro sign's byte, so these go first.
    void TearDown() override
    {
        std::remove (trackBytes.c_str());
        std::remove (violinBytes.c_str());
        std::remove (cueBytes.c_str());
    }

    // Matches on the full path bytes rather than the display name, so it finds the track that
    // points at the real renamed file. It returns nullptr when the track was not imported.
    const TrackItem* malformedTrack() const
    {
        for (auto& track : session.getTracks())
            if (track.file.getFullPathName().toStdString() == trackBytes)
                return &track;

        return nullptr;
    }

    // Members are destroyed in reverse order, so temp is cleaned up last, after the session.
    // TearDown has already removed the raw byte names by then.
    TempFolder temp;
    std::string cueBytes, trackBytes, violinBytes;
    Session session;
    Session::ImportSummary summary;
};

TEST_F (MalformedNames, ImportShowsValidTextAndKeepsTheRealFile)
{
    // Both tracks are expected: the Kick and the Violin.
    EXPECT_EQ (summary.imported, 2) << summary.describe() << "\n" << summary.messages.joinIntoString ("\n");
    const auto* track = malformedTrack();
    ASSERT_NE (track, nullptr);

    // The display name replaces the bad byte with a fixed valid UTF-8 sequence. The stored path
    // keeps the original bytes, so the file can still be found and read.
    EXPECT_EQ (track->displayFileName(), utf8 ("Kick Boom\xef\xbf\xbd.wav"));
    EXPECT_TRUE (track->file.existsAsFile());
    EXPECT_TRUE (track->readError.isEmpty()) << track->readError;
    EXPECT_EQ (track->info.lengthInSamples, 4800);

    // The name still matches the rules it holds.
    EXPECT_EQ (stemNameOf (session, *track), "Drums");
    const auto suggestions = session.suggestKeywordsFor (track->id);
    ASSERT_FALSE (suggestions.isEmpty());
    for (auto& word : suggestions)
        EXPECT_TRUE (isValidText (word)) << word;

    // The other track is the Violin. It must be sorted to Strings and belong to the same cue as
    // the Kick.
    for (auto& other : session.getTracks())
    {
        if (&other == track)
            continue;

        EXPECT_EQ (other.displayFileName(), utf8 ("Violin 5\xef\xbf\xbd take ") + juce::String::repeatedString ("x", 40) + ".wav");
        EXPECT_TRUE (other.readError.isEmpty()) << other.readError;
        EXPECT_EQ (stemNameOf (session, other), "Strings");
        EXPECT_EQ (other.groupId, track->groupId);
    }

    const auto* cue = session.findGroup (track->groupId);
    ASSERT_NE (cue, nullptr);
    EXPECT_EQ (cue->name, utf8 ("Caf\xef\xbf\xbd"));
    // The cue's folder path keeps the raw bytes, while its name and relative path are valid text.
    EXPECT_EQ (cue->folder.getFullPathName().toStdString(), cueBytes);
    EXPECT_TRUE (cue->folder.isDirectory());
    EXPECT_TRUE (isValidText (cue->relativePath)) << cue->relativePath;
    EXPECT_EQ (cue->relativePath, utf8 ("Caf\xef\xbf\xbd"));

    for (auto& message : summary.messages)
        EXPECT_TRUE (isValidText (message));
}

TEST_F (MalformedNames, RenderReadsTheFileAndReportsValidText)
{
    ASSERT_NE (malformedTrack(), nullptr);
    const auto cues = session.getGroups();
    const auto batch = RenderPlanner::buildBatch (session.getPreset(), session.getTracks(), cues, temp.child ("out"), false);
    // allOk must hold before any request is run, and the validation text is printed if it does
    // not.
    ASSERT_TRUE (batch.allOk) << batch.validation.toString();

    std::vector<RenderRequest> requests;
    for (const auto& result : batch.results)
        requests.push_back (result.request);

    // The report text must be valid UTF-8 and must still name the cue, using the same valid form
    // as the import.
    const auto report = RenderJob::runBatchSynchronously (requests, nullptr, {});
    const auto text = report.toText();
    ASSERT_TRUE (report.allSucceeded) << text;
    EXPECT_TRUE (isValidText (text));
    EXPECT_TRUE (text.contains (utf8 ("Caf\xef\xbf\xbd"))) << text;

    int written = 0;
    // The search is recursive. Every written path must be valid text, and at least one file must
    // exist.
    for (auto& file : temp.child ("out").findChildFiles (juce::File::findFiles, true))
    {
        EXPECT_TRUE (isValidText (file.getFullPathName())) << file.getFullPathName();
        ++written;
    }
    EXPECT_GT (written, 0);
}

// JSON cannot hold the malformed bytes; the project saves the names as valid
// text, never a different path, and reopening reports them as missing.
TEST_F (MalformedNames, ProjectFileSavesValidTextAndReportsTheNamesMissing)
{
    ASSERT_NE (malformedTrack(), nullptr);
    juce::String error;
    // The first suggestion is added to Piano, so the saved preset carries text that came from the
    // malformed name.
    const auto suggestion = session.suggestKeywordsFor (malformedTrack()->id)[0];
    ASSERT_TRUE (session.addKeywordRule (stemIdNamed (session, "Piano"), suggestion, error)) << error;

    const auto json = project::toJson (session, temp.child ("out"), true);
    EXPECT_TRUE (isValidText (json));

    const auto read = project::fromJson (json);
    ASSERT_TRUE (read.ok) << read.validation.toString();
    const auto cueFolder = session.findGroup (malformedTrack()->groupId)->folder;
    // Exactly one missing folder is reported, the cue folder's display path, since the saved valid
    // text does not name the real folder.
    EXPECT_EQ (read.missingFolders, juce::StringArray (paths::displayPathOf (cueFolder)));

    Session opened;
    juce::StringArray missingFiles;
    // Both tracks are reported missing, for the same reason. The preset survives the round trip
    // unchanged.
    project::applyTo (opened, read.document, missingFiles);
    EXPECT_TRUE (opened.getPreset() == session.getPreset());
    EXPECT_TRUE (missingFiles.contains (paths::displayPathOf (malformedTrack()->file)))
        << missingFiles.joinIntoString ("\n");
    EXPECT_EQ (missingFiles.size(), 2);
}

TEST_F (MalformedNames, RenamingKeepsTheFileInItsFolder)
{
    const auto* track = malformedTrack();
    ASSERT_NE (track, nullptr);
    const auto id = track->id;
    juce::String error;
    // The new name is plain text. The file must stay in the raw byte folder.
    ASSERT_TRUE (session.renameTrackFile (id, "Kick Renamed", error)) << error;

    // Updated so that TearDown removes the renamed file instead of the old name.
    trackBytes = cueBytes + "/Kick Renamed.wav";
    EXPECT_EQ (session.findTrack (id)->file.getFullPathName().toStdString(), trackBytes);
    EXPECT_TRUE (session.findTrack (id)->file.existsAsFile());
    EXPECT_EQ (session.findTrack (id)->displayFileName(), "Kick Renamed.wav");
}

// A file named directly, its own name and its folder's both malformed.
TEST_F (MalformedNames, FileNamedDirectlyBecomesCueOfItsRealFolder)
{
    // A separate session that imports only the Kick file, not the drop folder.
    Session direct;
    direct.setPreset (drumsStringsPiano());
    const auto file = malformedTrack()->file;
    const auto result = direct.importPaths ({ file }, false);
    ASSERT_EQ (result.imported, 1) << result.messages.joinIntoString ("\n");

    const auto& track = direct.getTracks().front();
    const auto* cue = direct.findGroup (track.groupId);
    ASSERT_NE (cue, nullptr);
    EXPECT_EQ (cue->folder.getFullPathName().toStdString(), cueBytes);
    EXPECT_EQ (cue->name, utf8 ("Caf\xef\xbf\xbd"));

    AudioFileInfo info;
    juce::String error;
    // The track's stored path still opens as audio.
    EXPECT_TRUE (AudioIO::readInfo (track.file, info, error)) << error;
}

} // namespace
