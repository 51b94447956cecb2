#include "SessionFixtures.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace brenlow;
using namespace brenlow::test;

// The scan on a worker thread and the commit on this one give what a whole
// import gives: the same tracks, cues, information, errors and summary.
TEST (SessionImportSteps, ScanOnAnotherThreadThenCommitMatchesAWholeImport)
{
    TempFolder folder;
    writeWav (folder.child ("Cue A/Kick.wav"), 1, 44100.0, 441);
    writeWav (folder.child ("Cue A/Violin.wav"));
    writeWav (folder.child ("Cue B/Piano.wav"), 2, 96000.0, 960);
    writeNotAudio (folder.child ("Cue B/Broken.wav"));
    writeWav (folder.child ("Cue B/Piano_splitted.wav"));

    Session whole;
    whole.setPreset (drumsStringsPiano());
    const auto expected = whole.importPaths ({ folder.path() }, true);

    Session stepped;
    stepped.setPreset (drumsStringsPiano());
    RecordingListener listener (stepped);
    const auto basis = stepped.importBasis();

    Session::ImportScan scan;
    std::thread worker ([&] { scan = Session::scanImport ({ folder.path() }, true, basis); });
    worker.join();

    EXPECT_TRUE (stepped.getTracks().empty()) << "the scan must not touch the session";
    EXPECT_EQ (listener.take(), "");
    EXPECT_FALSE (scan.stopped);

    const auto summary = stepped.commitImport (std::move (scan));
    EXPECT_EQ (listener.take(), "tracks assignments");

    EXPECT_EQ (summary.describe(), expected.describe());
    EXPECT_EQ (summary.messages, expected.messages);
    EXPECT_EQ (summary.alreadySplit, juce::StringArray { "Piano_splitted.wav" });
    EXPECT_EQ (trackFileNames (stepped), trackFileNames (whole));
    EXPECT_EQ (stepped.getGroups().size(), whole.getGroups().size());

    for (size_t i = 0; i < stepped.getTracks().size(); ++i)
    {
        const auto& a = stepped.getTracks()[i];
        const auto& b = whole.getTracks()[i];
        EXPECT_EQ (a.info.sampleRate, b.info.sampleRate) << a.file.getFileName();
        EXPECT_EQ (a.info.lengthInSamples, b.info.lengthInSamples) << a.file.getFileName();
        EXPECT_EQ (a.readError, b.readError) << a.file.getFileName();
        EXPECT_EQ (a.warnings, b.warnings) << a.file.getFileName();
        EXPECT_EQ (stemNameOf (stepped, a), stemNameOf (whole, b)) << a.file.getFileName();
    }
}

// The list may change between the scan and the commit: a file listed
// meanwhile is not listed twice, and one the scan skipped as listed but
// removed meanwhile is read at the commit.
TEST (SessionImportSteps, CommitChecksTheListAsItIsThen)
{
    TempFolder folder;
    writeWav (folder.child ("Cue/Kick.wav"));
    writeWav (folder.child ("Cue/Snare.wav"), 1, 44100.0, 100);

    Session session;
    session.setPreset (drumsStringsPiano());
    session.importPaths ({ folder.child ("Cue/Snare.wav") }, false);
    const auto basis = session.importBasis();

    auto scan = Session::scanImport ({ folder.child ("Cue") }, false, basis);
    ASSERT_EQ (scan.files.size(), 2u);

    // Meanwhile Kick is imported and Snare removed.
    session.importPaths ({ folder.child ("Cue/Kick.wav") }, false);
    session.removeTracks ({ trackNamed (session, "Snare.wav").id });

    const auto summary = session.commitImport (std::move (scan));
    EXPECT_EQ (summary.imported, 1);
    EXPECT_EQ (summary.alreadyInList, 1);
    EXPECT_EQ (trackFileNames (session), (juce::StringArray { "Kick.wav", "Snare.wav" }));

    const auto& snare = trackNamed (session, "Snare.wav");
    EXPECT_TRUE (snare.readError.isEmpty());
    EXPECT_EQ (snare.info.lengthInSamples, 100);
    EXPECT_EQ (snare.info.sampleRate, 44100.0);
}

// Headers are read only up to the room the basis leaves; the commit still
// enforces the limit on the list as it is.
TEST (SessionImportSteps, ScanReadsNoMoreThanTheRoomLeftAndTheCommitKeepsTheLimit)
{
    TempFolder folder;
    for (int i = 0; i < 4; ++i)
        writeWav (folder.child ("Cue/Track " + juce::String (i) + ".wav"));

    Session::ImportBasis basis;
    basis.room = 2;
    auto scan = Session::scanImport ({ folder.child ("Cue") }, false, basis);
    ASSERT_EQ (scan.files.size(), 4u);

    int read = 0;
    for (auto& file : scan.files)
        read += file.read ? 1 : 0;
    EXPECT_EQ (read, 2);

    // This session has room for all four: the unread ones are read now.
    Session session;
    const auto summary = session.commitImport (std::move (scan));
    EXPECT_EQ (summary.imported, 4);
    for (auto& track : session.getTracks())
        EXPECT_EQ (track.info.lengthInSamples, 32) << track.file.getFileName();
}

TEST (SessionImportSteps, StopQueryEndsTheScanAndCommittingNothingChangesNothingButNotifies)
{
    TempFolder folder;
    for (int i = 0; i < 3; ++i)
        writeWav (folder.child ("Cue/Track " + juce::String (i) + ".wav"));

    std::atomic<int> asked { 0 };
    const auto scan = Session::scanImport ({ folder.child ("Cue") }, false, {}, [&] { return ++asked > 1; });
    EXPECT_TRUE (scan.stopped);
    EXPECT_TRUE (scan.files.empty());

    Session session;
    RecordingListener listener (session);
    const auto summary = session.commitImport (Session::ImportScan {});
    EXPECT_EQ (summary.describe(), "0 imported");
    EXPECT_TRUE (session.getTracks().empty());
    EXPECT_EQ (listener.take(), "tracks");
}
