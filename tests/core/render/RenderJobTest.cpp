/*
 * Runs rendering end to end on WAV fixtures written into a temporary folder. The BatchRender
 * fixture writes the source files and links each track to its cue. Its plan() turns them into
 * RenderRequests through RenderPlanner::buildBatch. Tests pass those requests to
 * RenderJob::runBatchSynchronously, or to a RenderJob started on its own thread, and check gains,
 * written samples, report fields, folders on disk and the progress callback. Cancellation is
 * driven by an atomic stop flag that a progress callback raises in a chosen phase or after a
 * chosen message.
 */
#include "support/RenderFixtures.h"

#include "core/model/Session.h"
#include "core/render/RenderJob.h"
#include "core/render/RenderPlan.h"
#include "core/report/HtmlReport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>

using namespace brenlow;
using namespace brenlow::test;

namespace
{
// Two cues of one stem each, in folders of their own below "sources".
class BatchRender : public ::testing::Test
{
protected:
    // Cue A gets one Drums file and cue B gets Drums and Keys, so the two cues write different
    // sets of stems.
    void SetUp() override
    {
        preset = presetWithStems ({ "Drums", "Keys" });
        // The buffers kept in quiet and loud are the samples written to disk. Tests use them to
        // derive expected peaks and to compare against what the render writes back.
        quiet = writeWavFixture (folder.child ("sources/A/Drums.wav"), 2, 48000.0, 24, 9600, partials (0.1, 1));
        loud = writeWavFixture (folder.child ("sources/B/Drums.wav"), 2, 48000.0, 24, 9600, partials (0.5, 2));
        writeWavFixture (folder.child ("sources/B/Keys.wav"), 2, 48000.0, 24, 9600, partials (0.0, 3));

        // Each cue's id comes from its folder, and relativePath holds only the bare letter. Later
        // tests show the output folder is named after the cue name ("Cue A"), not after
        // relativePath.
        for (const auto* name : { "A", "B" })
        {
            TrackGroup cue;
            cue.folder = folder.child ("sources").getChildFile (name);
            cue.id = TrackGroup::makeIdFor (cue.folder);
            cue.name = juce::String ("Cue ") + name;
            cue.relativePath = name;
            cues.push_back (cue);
        }

        // The stem ids "s1" and "s2" must match the stems presetWithStems creates, or planning
        // would count these tracks as unassigned.
        tracks = { trackFor (folder.child ("sources/A/Drums.wav"), "s1"),
                   trackFor (folder.child ("sources/B/Drums.wav"), "s1"),
                   trackFor (folder.child ("sources/B/Keys.wav"), "s2") };
        // groupId ties track 0 to cue A and tracks 1 and 2 to cue B. The cue list must already be
        // filled, because the ids are read from it.
        tracks[0].groupId = cues[0].id;
        tracks[1].groupId = cues[1].id;
        tracks[2].groupId = cues[1].id;
    }

    // Returns only the requests, in the order of batch.results, so cue A comes before cue B.
    // measureOnly is passed straight through for analysis-only runs.
    std::vector<RenderRequest> plan (bool measureOnly = false) const
    {
        const auto batch = RenderPlanner::buildBatch (preset, tracks, cues, folder.child ("out"), measureOnly);
        // This is EXPECT rather than ASSERT because gtest's fatal assertions only compile in
        // functions returning void. A failed validation is therefore reported, and the requests
        // are still returned.
        EXPECT_TRUE (batch.allOk) << batch.validation.toString();
        std::vector<RenderRequest> requests;
        for (const auto& result : batch.results)
            requests.push_back (result.request);
        return requests;
    }

    TempFolder folder;
    Preset preset;
    std::vector<TrackGroup> cues;
    std::vector<TrackItem> tracks;
    juce::AudioBuffer<double> quiet, loud;
};

// In shared-gain mode the loudest cue sets one gain, and that gain is applied to every cue in the
// batch.
TEST_F (BatchRender, SharedGainBringsTheLoudestCueToTheTarget)
{
    preset.exportSettings.batch.gainMode = BatchGainMode::sharedAcrossBatch;
    std::vector<double> fractions;
    juce::StringArray messages;

    // The callback records every fraction and message, so the order of progress can be checked
    // after the run.
    const auto batch = RenderJob::runBatchSynchronously (plan(), nullptr, [&] (double f, const juce::String& m, RenderJob::Phase) {
        fractions.push_back (f);
        messages.add (m);
    });

    ASSERT_TRUE (batch.allSucceeded) << batch.toText();
    ASSERT_EQ (batch.reports.size(), 2u);
    ASSERT_TRUE (batch.sharedGainApplied);

    // The target is -3 dB peak. For a peak of 0.5 that is -3 - (-6.02) = +3.02 dB.
    const double gainDb = -3.0 - 20.0 * std::log10 (peakOf (loud));
    EXPECT_NEAR (batch.sharedGain.gainDb, gainDb, 1.0e-9);

    for (size_t cue = 0; cue < 2; ++cue)
    {
        const auto& report = batch.reports[cue];
        EXPECT_NEAR (report.gain.gainDb, gainDb, 1.0e-9);
        // measuredDb stays each cue's own peak, while gainDb is the shared value. The quiet cue
        // therefore gets the same boost as the loud one, not its own.
        EXPECT_NEAR (report.gain.measuredDb, 20.0 * std::log10 (peakOf (cue == 0 ? quiet : loud)), 1.0e-9);
        EXPECT_EQ (report.check.status, NullTest::Status::passed) << report.check.message;

        const auto& source = cue == 0 ? quiet : loud;
        // The last listed file is read back and compared with the source scaled by the linear
        // gain. A tolerance of 1.0 at 24 bits allows at most one code step of rounding.
        const auto written = readBack (report.writtenFiles.back().file);
        auto expected = source;
        expected.applyGain (std::pow (10.0, gainDb / 20.0));
        EXPECT_LE (largestCodeError (written, expected, 24), 1.0);
    }

    // Measuring takes the first 35 %, then each cue its share, rising throughout.
    for (size_t i = 1; i < fractions.size(); ++i)
        EXPECT_GE (fractions[i], fractions[i - 1]) << i;
    // The shared measuring pass reports before any cue renders, so it provides the first message.
    EXPECT_TRUE (messages[0].startsWith ("Measuring Cue A: "));
    // Per-cue messages take the form "[index/count] cue name: step".
    EXPECT_TRUE (messages.contains ("[2/2] Cue B: Summing Drums..."));
    EXPECT_DOUBLE_EQ (fractions.back(), 1.0);
}

// The cues are delivered into folders of their own below the export folder:
// the text report's root line, the HTML report's subtitle and the name
// proposed for the HTML report all name the export folder, not the first
// cue's folder; so do the reports of one cue and of tracks without cues.
TEST_F (BatchRender, TheReportsNameTheExportFolderAsTheOutputRoot)
{
    const auto exportFolder = folder.child ("out");
    // Takes the text between the first "sub" div and its closing tag, and checks that it ends with
    // the HTML-escaped middle dot followed by the export folder path.
    const auto subtitleEndsWithRoot = [&exportFolder] (const BatchReport& batch) {
        const auto subtitle = HtmlReport::generate (batch).fromFirstOccurrenceOf ("<div class=\"sub\">", false, false)
                                  .upToFirstOccurrenceOf ("</div>", false, false);
        return subtitle.endsWith (" &middot; " + exportFolder.getFullPathName());
    };

    const auto both = RenderJob::runBatchSynchronously (plan(), nullptr, {});
    ASSERT_TRUE (both.allSucceeded) << both.toText();
    // Each cue writes into a folder named after it, yet outputRoot is the export folder above
    // them.
    ASSERT_EQ (both.reports[0].outputFolder.getFullPathName(), exportFolder.getChildFile ("Cue A").getFullPathName());
    EXPECT_EQ (both.outputRoot.getFullPathName(), exportFolder.getFullPathName());
    EXPECT_TRUE (juce::StringArray::fromLines (both.toText()).contains ("Output root: " + exportFolder.getFullPathName()))
        << both.toText();
    EXPECT_TRUE (subtitleEndsWithRoot (both));
    // With several cues, the suggested HTML name comes from the export folder's name, "out".
    EXPECT_EQ (HtmlReport::suggestedFileName (both), "Corvane report - out.html");

    // With a single request, outputRoot is still the export folder, but the suggested file name
    // uses the cue's name instead.
    const auto one = RenderJob::runBatchSynchronously ({ plan()[1] }, nullptr, {});
    ASSERT_TRUE (one.allSucceeded) << one.toText();
    ASSERT_EQ (one.reports[0].outputFolder.getFullPathName(), exportFolder.getChildFile ("Cue B").getFullPathName());
    EXPECT_EQ (one.outputRoot.getFullPathName(), exportFolder.getFullPathName());
    EXPECT_TRUE (subtitleEndsWithRoot (one));
    EXPECT_EQ (HtmlReport::suggestedFileName (one), "Corvane report - Cue B.html");

    // Clearing the cues plans every track as one request without a cue.
    cues.clear();
    const auto loose = RenderJob::runBatchSynchronously (plan(), nullptr, {});
    ASSERT_TRUE (loose.allSucceeded) << loose.toText();
    EXPECT_EQ (loose.outputRoot.getFullPathName(), exportFolder.getFullPathName());
    EXPECT_TRUE (subtitleEndsWithRoot (loose));
    EXPECT_EQ (HtmlReport::suggestedFileName (loose), "Corvane report - out.html");
}

// Planning with measureOnly set gives an analysis run. It leaves sharedGainApplied false even in
// shared mode, and it writes nothing.
TEST_F (BatchRender, AnalysisNeverSharesAGain)
{
    preset.exportSettings.batch.gainMode = BatchGainMode::sharedAcrossBatch;
    const auto batch = RenderJob::runBatchSynchronously (plan (true), nullptr, {});

    EXPECT_FALSE (batch.sharedGainApplied);
    ASSERT_EQ (batch.reports.size(), 2u);
    // Cue A's gain comes from its own quiet peak, not from the loudest cue.
    EXPECT_NEAR (batch.reports[0].gain.gainDb, -3.0 - 20.0 * std::log10 (peakOf (quiet)), 1.0e-9);
    EXPECT_FALSE (folder.child ("out").exists());
}

// Planning leaves the disk alone; the run makes the folders it writes into,
// and a cue whose folder cannot be made fails with the reason in its report.
TEST_F (BatchRender, TheRunMakesTheFoldersPlanningOnlyChecked)
{
    const auto out = folder.child ("out");
    const auto requests = plan();
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[0].outputFolder, out.getChildFile ("Cue A"));
    // Planning has only worked out the folders; none exist yet.
    EXPECT_FALSE (out.exists());

    const auto batch = RenderJob::runBatchSynchronously (requests, nullptr, {});
    EXPECT_TRUE (batch.allSucceeded) << batch.toText();
    // Each cue's full mix is named after the cue followed by "_Full Mix.wav". On failure, the
    // message lists every file under the export folder.
    for (const auto& request : requests)
        EXPECT_TRUE (filesBelow (request.outputFolder).contains (request.cueName + "_Full Mix.wav"))
            << filesBelow (out).joinIntoString (" | ");

    // A file put where the export folder was after planning.
    ASSERT_TRUE (out.deleteRecursively());
    // The plan is reused, so only the run can discover that the export folder is now a file.
    ASSERT_TRUE (out.replaceWithText ("in the way"));
    const auto blocked = RenderJob::runBatchSynchronously ({ requests[0] }, nullptr, {});
    ASSERT_EQ (blocked.reports.size(), 1u);
    EXPECT_FALSE (blocked.reports[0].succeeded);
    EXPECT_EQ (blocked.reports[0].errors,
               juce::StringArray ("The output folder could not be created: '" + out.getFullPathName() + "' is not a folder."));
    EXPECT_TRUE (blocked.reports[0].writtenFiles.empty());
    // The failed run leaves the blocking file's contents untouched.
    EXPECT_EQ (out.loadFileAsString(), "in the way");
}

// Stopping as soon as the render enters a phase.
struct StopCase
{
    // phase is the first phase in which the callback raises stop; check is the null-test status
    // expected after stopping there.
    RenderJob::Phase phase;
    NullTest::Status check;
};

// Reuses BatchRender's files and plan, with each StopCase supplied as the test parameter.
class StopInPhase : public BatchRender, public ::testing::WithParamInterface<StopCase>
{
};

TEST_P (StopInPhase, EndsCancelledWithNothingHalfWritten)
{
    std::atomic<bool> stop { false };
    const auto requests = plan();

    // Only cue B is rendered; it has two stems, so stopping can interrupt several files.
    const auto batch = RenderJob::runBatchSynchronously ({ requests[1] }, &stop,
                                                        [&] (double, const juce::String&, RenderJob::Phase phase) {
                                                            // Stop is raised on the first progress report that
                                                            // names the chosen phase.
                                                            if (phase == GetParam().phase)
                                                                stop = true;
                                                        });

    ASSERT_EQ (batch.reports.size(), 1u);
    const auto& report = batch.reports[0];
    EXPECT_TRUE (batch.cancelled);
    EXPECT_TRUE (report.cancelled);
    EXPECT_FALSE (report.succeeded);
    EXPECT_FALSE (batch.allSucceeded);
    EXPECT_EQ (report.check.status, GetParam().check);

    // The disk holds exactly the files the report lists, and no temporary one.
    juce::StringArray listed;
    for (const auto& written : report.writtenFiles)
        listed.add (written.file.getRelativePathFrom (requests[1].outputFolder));
    // Sorting puts the relative paths in a fixed order for the equality check against filesBelow's
    // list.
    listed.sort (false);
    const auto out = requests[1].outputFolder;
    // A run stopped before the folder was made leaves no folder, which counts as no files.
    EXPECT_EQ (out.exists() ? filesBelow (out) : juce::StringArray(), listed);

    // Once verification has started, cue B's three written files stay on disk. The check ends as
    // skipped, with the cancellation message.
    if (GetParam().phase == RenderJob::Phase::verifying)
    {
        EXPECT_EQ (report.writtenFiles.size(), 3u);
        EXPECT_EQ (report.check.message, "The render was cancelled.");
    }
}

// Stopping in any of the first three phases leaves the null test notRun; only stopping while
// verifying gives skipped.
INSTANTIATE_TEST_SUITE_P (Phases, StopInPhase,
                          ::testing::Values (StopCase { RenderJob::Phase::summing, NullTest::Status::notRun },
                                             StopCase { RenderJob::Phase::measuring, NullTest::Status::notRun },
                                             StopCase { RenderJob::Phase::writing, NullTest::Status::notRun },
                                             StopCase { RenderJob::Phase::verifying, NullTest::Status::skipped }));

// Stop is raised when cue A reports Finished. Cue B never starts, so the batch holds one report,
// and that report succeeded.
TEST_F (BatchRender, StoppingBetweenCuesLeavesTheRestUnrendered)
{
    std::atomic<bool> stop { false };
    const auto batch = RenderJob::runBatchSynchronously (plan(), &stop, [&] (double, const juce::String& message, RenderJob::Phase) {
        if (message == "[1/2] Cue A: Finished.")
            stop = true;
    });

    EXPECT_TRUE (batch.cancelled);
    ASSERT_EQ (batch.reports.size(), 1u);
    EXPECT_TRUE (batch.reports[0].succeeded);
}

// The callback stops on its very first call, which comes during the shared-gain measuring pass. No
// cue starts, and the elapsed time stays 0.
TEST_F (BatchRender, StoppingWhileMeasuringASharedGainReturnsNoCue)
{
    preset.exportSettings.batch.gainMode = BatchGainMode::sharedAcrossBatch;
    std::atomic<bool> stop { false };
    const auto batch = RenderJob::runBatchSynchronously (plan(), &stop, [&] (double, const juce::String&, RenderJob::Phase) {
        stop = true;
    });

    EXPECT_TRUE (batch.cancelled);
    EXPECT_TRUE (batch.reports.empty());
    EXPECT_EQ (batch.elapsedSeconds, 0.0);
}

TEST_F (BatchRender, JobRunsOnItsOwnThreadAndReportsOnce)
{
    RenderJob job;
    // An empty request list is refused, and progress keeps an empty message.
    EXPECT_FALSE (job.start (std::vector<RenderRequest>(), {}));
    EXPECT_EQ (job.getProgress().message, "");

    std::mutex lock;
    std::vector<BatchReport> finished;
    // Written by the completion callback on the job's thread and read after waiting, with lock
    // guarding both sides.
    juce::Thread::ThreadID callbackThread = nullptr;

    ASSERT_TRUE (job.start (plan(), [&] (const BatchReport& report) {
        const std::lock_guard<std::mutex> guard (lock);
        finished.push_back (report);
        callbackThread = juce::Thread::getCurrentThreadId();
    }));

    // A second start while the first job is running is refused, and the first job goes on.
    EXPECT_FALSE (job.start (plan(), {}));
    // Waits up to 20 seconds before treating the job as hung.
    ASSERT_TRUE (job.waitForCompletion (20000));

    const auto progress = job.getProgress();
    EXPECT_FALSE (progress.running);
    EXPECT_DOUBLE_EQ (progress.fraction, 1.0);
    EXPECT_EQ (progress.message, "[2/2] Cue B: Finished.");
    EXPECT_EQ (progress.phase, RenderJob::Phase::finished);

    const std::lock_guard<std::mutex> guard (lock);
    ASSERT_EQ (finished.size(), 1u);
    EXPECT_TRUE (finished[0].allSucceeded);
    // The completion callback ran on a thread other than the test's.
    EXPECT_NE (callbackThread, juce::Thread::getCurrentThreadId());
}

TEST_F (BatchRender, CancelledJobStillCallsBack)
{
    RenderJob job;
    // Atomics because the callback writes these on the job's thread while the test thread reads
    // them.
    std::atomic<int> calls { 0 };
    std::atomic<bool> cancelled { false };

    ASSERT_TRUE (job.start (plan(), [&] (const BatchReport& report) {
        cancelled = report.cancelled;
        ++calls;
    }));
    // The job is cancelled straight after starting, yet the callback must still run exactly once,
    // with a cancelled report.
    job.cancel();

    ASSERT_TRUE (job.waitForCompletion (5000));
    EXPECT_EQ (calls.load(), 1);
    EXPECT_TRUE (cancelled.load());
}

} // namespace

TEST (BatchRenderOfImportedCues, ABackslashInACueFolderNameStaysInOneFolder)
{
    // On this system a backslash is a character of a name, not a separator:
    // the cue folder "1m01 a\b" is one cue delivered into one folder, its
    // backslash replaced like any other character a name cannot hold.
    for (const bool mirror : { true, false })
    {
        // Runs once with mirrored source folders and once with a folder per cue; both must give
        // the same single output folder.
        SCOPED_TRACE (mirror ? "mirrored folders" : "a folder per cue");
        TempFolder folder;
        // The C++ literal "\\" puts one backslash into the folder name.
        writeWavFixture (folder.child ("Drop/1m01 a\\b/Drums.wav"), 2, 48000.0, 24, 4800, partials (0.3, 4));

        Session session;
        session.importPaths ({ folder.child ("Drop") }, true);
        ASSERT_EQ (session.getGroups().size(), 1u);
        // Import keeps the backslash in the cue's name; only the output names replace it.
        EXPECT_EQ (session.getGroups()[0].name, "1m01 a\\b");

        auto tracks = session.getTracks();
        ASSERT_EQ (tracks.size(), 1u);
        // The imported track is given stem "s1" by hand so the planner has a stem to render into.
        tracks[0].stemId = "s1";

        auto preset = presetWithStems ({ "Drums" });
        preset.exportSettings.batch.mirrorFolderStructure = mirror;
        preset.exportSettings.batch.folderPerCue = true;
        const auto batch = RenderPlanner::buildBatch (preset, tracks, session.getGroups(), folder.child ("out"), false);
        ASSERT_TRUE (batch.allOk) << batch.validation.toString();
        ASSERT_EQ (batch.results.size(), 1u);

        const auto rendered = RenderJob::runBatchSynchronously ({ batch.results[0].request }, nullptr, {});
        ASSERT_TRUE (rendered.allSucceeded) << rendered.toText();

        // The backslash becomes "-" in both the folder name and the file names. Stems go under
        // STEMS with a two-digit index.
        EXPECT_EQ (filesBelow (folder.child ("out")).joinIntoString (" | "),
                   "1m01 a-b/1m01 a-b_Full Mix.wav | 1m01 a-b/STEMS/1m01 a-b_01_Drums.wav");
    }
}
