/*
 * Tests the plain-text batch and cue reports, the delivery list, the counts that decide which cues
 * need attention, the level formatting helpers and the renaming of a delivered file. Small helpers
 * build StemReport, WrittenFile and GlobalGain values, and realisticBatch assembles a three-cue
 * BatchReport that several tests reuse or trim. Report text carries a clock time, so each test
 * takes the current time before calling toText and masks the matching lines with withTimesMasked
 * before comparing. The rename tests use a fixture that writes a real file into a temporary folder
 * and then checks both the disk and every cue's list of written files.
 */
#include "core/render/RenderReport.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace brenlow;
using brenlow::test::TempFolder;

namespace
{
// Builds a stem whose empty, skipped and digital-silence flags all follow from the track count: a
// stem with 0 tracks is always treated as skipped and silent, whatever digitalSilence says. A peak
// of -400 dB is the value these tests use for silence, and it prints as "-inf".
StemReport stemReport (int index, const char* name, int tracks, double peakAfterDb, bool digitalSilence = false)
{
    StemReport stem;
    stem.id = juce::String ("stem-") + juce::String (index);
    stem.name = name;
    stem.index = index;
    stem.number = index;  // numbered by the schema, as the files are
    stem.trackCount = tracks;
    stem.noTracks = tracks == 0;
    stem.skipped = tracks == 0;
    stem.digitalSilence = digitalSilence || tracks == 0;
    stem.peakAfterDb = peakAfterDb;
    return stem;
}

// The label is the bare file name and the file sits directly in the given folder. The expected
// delivery list and "Files written" lines show the label and description.
WrittenFile writtenFile (const juce::File& folder, const char* name, DeliverableKind kind, const char* description)
{
    WrittenFile written;
    written.file = folder.getChildFile (name);
    written.label = name;
    written.kind = kind;
    written.description = description;
    return written;
}

// Only the four values the report prints are set; silent is left at its default and set separately
// where a test needs it.
GlobalGain gain (double targetDb, double gainDb, double predictedDb, bool heldAtZero)
{
    GlobalGain g;
    g.targetDb = targetDb;
    g.gainDb = gainDb;
    g.predictedDb = predictedDb;
    g.heldAtZero = heldAtZero;
    return g;
}

// Three cues: one delivered completely, one that failed part-way, one whose
// reconstruction check failed.
BatchReport realisticBatch()
{
    // All three cues write below this root, so the batch summary's "Output root" line and each
    // cue's "Output" line can be checked as fixed paths.
    const juce::File root ("/deliveries/Export");

    RenderReport opening;
    opening.succeeded = true;
    opening.cueName = "Opening";
    opening.sourceFolder = "Album/Opening";
    opening.outputFolder = root.getChildFile ("Opening");
    // At 48 kHz, 8700000 frames is 181.25 s. The expected text prints this as "3:01", so the
    // length is shown in whole minutes and seconds.
    opening.frames = 8700000;
    opening.sampleRate = 48000.0;
    opening.channels = 2;
    // Linear peaks are printed in dB: 0.5 gives -6.02 dB and 0.56 gives -5.04 dB.
    opening.mixSamplePeak = 0.5;
    opening.mixTruePeak = 0.56;
    // Predicted -1.0 against target -1.0. The gain 4.0362 is printed with two decimals as "4.04
    // dB".
    opening.gain = gain (-1.0, 4.0362, -1.0, false);
    // 0.891 linear is about -1.00 dB, which appears on the "after gain" line. No sample peak after
    // gain is set for this cue.
    opening.afterGainTruePeak = 0.891;
    // Keys has no tracks, so the cue counts 4 assigned stems and 1 empty stem. Keys is left out of
    // the stem table and listed under "Please note" instead. FX has tracks but is flagged as
    // digital silence.
    opening.stems = { stemReport (1, "Drums", 2, -2.5), stemReport (2, "Bass", 1, -7.1), stemReport (3, "Keys", 0, -400.0),
                      stemReport (4, "Very Long Orchestral Strings", 12, -12.5), stemReport (5, "FX", 1, -400.0, true) };
    // Index 3 is the fourth stem (Strings). Its error is printed indented under that stem's row.
    opening.stems[3].errors.add ("'viola.wav' has 3 channels; only the first 2 are used.");
    const auto openingFolder = opening.outputFolder;
    opening.writtenFiles = { writtenFile (openingFolder, "Film_Opening_01_Drums.wav", DeliverableKind::stem, "WAV 24bit 48kHz 2ch"),
                             writtenFile (openingFolder, "Film_Opening_02_Bass.wav", DeliverableKind::stem, "WAV 24bit 48kHz 2ch"),
                             writtenFile (openingFolder, "Film_Opening_Full Mix.wav", DeliverableKind::fullMix, "WAV 24bit 48kHz 2ch"),
                             writtenFile (openingFolder, "Film_Opening_No Drums.wav", DeliverableKind::alternativeMix, "WAV 24bit 48kHz 2ch"),
                             writtenFile (openingFolder, "Film_Opening_Full Mix.flac", DeliverableKind::fullMix, "FLAC 16bit 44.1kHz 2ch") };
    opening.writtenFiles[3].ownGain = true;
    opening.unassignedTrackNames.add ("click.wav");
    opening.check.status = NullTest::Status::passed;
    opening.check.message = "Stems add up to the full mix.";
    opening.warnings.add ("'broken.wav' could not be read and is excluded: Unreadable.");
    opening.elapsedSeconds = 2.345;

    // succeeded is left false and frames at 0. The text therefore says "Render did not complete."
    // and shows "0:00 (0 frames)", and the cue counts as needing attention.
    RenderReport chase;
    chase.cueName = "Chase";
    chase.sourceFolder = "Album/Chase";
    chase.outputFolder = root.getChildFile ("Chase");
    chase.sampleRate = 48000.0;
    chase.channels = 2;
    // A predicted level of -400 dB prints as "-inf", and because no peaks are set, both mix peak
    // lines read "-inf dB" as well.
    chase.gain = gain (-1.0, 0.0, -400.0, false);
    chase.gain.silent = true;
    chase.stems = { stemReport (1, "Drums", 3, -400.0, true), stemReport (2, "Bass", 0, -400.0) };
    chase.writtenFiles = { writtenFile (chase.outputFolder, "Film_Chase_01_Drums.wav", DeliverableKind::stem, "WAV 24bit 48kHz 2ch") };
    // A skipped check prints in lower case ("skipped: ...") rather than as a PASSED/FAILED tag.
    chase.check.status = NullTest::Status::skipped;
    chase.check.message = "The full mix was not written.";
    chase.errors.add ("'Film_Chase_Full Mix.wav' could not be written: the disk is full.");
    chase.elapsedSeconds = 0.5;

    RenderReport finale;
    finale.succeeded = true;
    finale.cueName = "Finale";
    finale.outputFolder = root.getChildFile ("Finale");
    // 2880000 frames at 44.1 kHz is about 65.3 s, printed as "1:05".
    finale.frames = 2880000;
    finale.sampleRate = 44100.0;
    finale.channels = 6;
    // 1.2 linear is 1.58 dB and 1.35 is 2.61 dB, so this mix is above full scale before any gain.
    finale.mixSamplePeak = 1.2;
    finale.mixTruePeak = 1.35;
    // With heldAtZero the gain line gains "(attenuate only)". A target of -3 dB would need a cut,
    // but the gain stays at 0.00 dB, and the predicted level stays at 2.61 dB.
    finale.gain = gain (-3.0, 0.0, 2.61, true);
    finale.afterGainSamplePeak = 1.2;
    finale.afterGainTruePeak = 1.35;
    // When remeasured is set, the expected text replaces the "after gain" line with "measured
    // after ... (re-measured)". A non-zero clippedSamples adds a CLIPPING line.
    finale.remeasured = true;
    finale.clippedSamples = 12;
    // The Bass peak of -0.004 dB rounds to "0.00" rather than "-0.00".
    finale.stems = { stemReport (1, "Drums", 1, 1.2), stemReport (2, "Bass", 2, -0.004) };
    finale.writtenFiles = { writtenFile (finale.outputFolder, "Finale_Drums.aif", DeliverableKind::stem, "AIFF 24bit 44.1kHz 6ch"),
                            writtenFile (finale.outputFolder, "Finale_Bass.aif", DeliverableKind::stem, "AIFF 24bit 44.1kHz 6ch") };
    // The cue succeeded, but the failed check still makes it need attention. That is why the batch
    // shows "1 of 3" cues rendered and lists Finale among the problem cues.
    finale.check.status = NullTest::Status::failed;
    finale.check.message = "Residual -60.00 dBFS is above the tolerance of -110.00 dBFS.";
    finale.elapsedSeconds = 61.26;

    BatchReport batch;
    batch.reports = { opening, chase, finale };
    batch.elapsedSeconds = 12.34;
    batch.outputRoot = root;
    batch.sharedGainApplied = true;
    // The shared gain's own value (-1.50 dB) is what the summary prints. The per-cue gain lines
    // still show each cue's own GlobalGain.
    batch.sharedGain = gain (-1.0, -1.5, -1.0, false);
    // Run errors are printed once, after the last cue, under "Run errors".
    batch.runErrors.add ("One cue could not be completed.");
    return batch;
}

// The report's time line changes with the clock: every line that reads as a
// time between `from` and now becomes "<time>".
juce::String withTimesMasked (const juce::String& text, juce::Time from)
{
    // Collects every possible rendering of the clock time from `from` to now, one per second. This
    // needs the caller to take `from` before the report is generated.
    juce::StringArray times;
    // Rounding `from` down to a whole second means the first candidate matches a report time
    // stamped in that same second. The flags in toString ask for date, time and seconds on a
    // 12-hour clock.
    for (auto t = from.toMilliseconds() / 1000 * 1000; t <= juce::Time::currentTimeMillis(); t += 1000)
        times.add (juce::Time (t).toString (true, true, true, false));

    // fromLines splits on both "\r\n" and "\n", so the rejoin below also makes the line endings
    // uniform.
    auto lines = juce::StringArray::fromLines (text);
    for (auto& line : lines)
        if (times.contains (line))
            line = "<time>";

    // Joined with "\r\n" to match the expected text, which is joined the same way. This also means
    // a trailing line break in the report would not survive masking, which is why the test checks
    // for one separately.
    return lines.joinIntoString ("\r\n");
}

juce::String joined (const juce::StringArray& lines, const char* lineEnd)
{
    return lines.joinIntoString (lineEnd);
}
} // namespace

// Compares the whole batch text line by line. This covers the summary, a separator of 63 '='
// characters before each cue, and the three cue layouts: complete, failed and failed check.
TEST (RenderReport, BatchTextOfARealisticRun)
{
    const juce::StringArray expected {
    "Corvane 0.97.2 batch report",
    "<time>",
    "Output root: /deliveries/Export",
    "",
    "Summary",
    "  cues rendered   1 of 3",
    "  files written   8",
    "  shared gain     -1.50 dB applied to every cue in this run",
    "  NEEDS ATTENTION Chase, Finale",
    "  elapsed         12.3 s",
    "",
    "===============================================================",
    "Corvane 0.97.2 render report",
    "<time>",
    "Cue: Opening   (Album/Opening)",
    "Output: /deliveries/Export/Opening",
    "",
    "Project",
    "  length        3:01 (8700000 frames)",
    "  sample rate   48.0 kHz",
    "  channels      2",
    "",
    "Headroom",
    "  mix peak      -6.02 dB",
    "  mix true peak -5.04 dB",
    "  target        -1.00 dB",
    "  global gain   4.04 dB",
    "  predicted     -1.00 dB",
    "  after gain     -1.00 dB true peak",
    "",
    "4 stems assigned, 1 empty stem",
    "  01  Drums               2 track(s)  peak    -2.50 dB",
    "  02  Bass                1 track(s)  peak    -7.10 dB",
    "  04  Very Long Orchestral Strings 12 track(s)  peak   -12.50 dB",
    "        error: 'viola.wav' has 3 channels; only the first 2 are used.",
    "  05  FX                  1 track(s)  peak     -inf dB   digital silence",
    "",
    "Please note - these stems were in the preset and had nothing assigned:",
    "  03 Keys",
    "",
    "Files written (5)",
    "  Film_Opening_01_Drums.wav   [WAV 24bit 48kHz 2ch]",
    "  Film_Opening_02_Bass.wav   [WAV 24bit 48kHz 2ch]",
    "  Film_Opening_Full Mix.wav   [WAV 24bit 48kHz 2ch]",
    "  Film_Opening_No Drums.wav   [WAV 24bit 48kHz 2ch]",
    "  Film_Opening_Full Mix.flac   [FLAC 16bit 44.1kHz 2ch]",
    "",
    "Unassigned tracks (1)",
    "  click.wav",
    "",
    "Reconstruction check",
    "  PASSED  Stems add up to the full mix.",
    "",
    "Warnings",
    "  'broken.wav' could not be read and is excluded: Unreadable.",
    "",
    "Render completed.",
    "Elapsed 2.3 s",
    "",
    "===============================================================",
    "Corvane 0.97.2 render report",
    "<time>",
    "Cue: Chase   (Album/Chase)",
    "Output: /deliveries/Export/Chase",
    "",
    "Project",
    "  length        0:00 (0 frames)",
    "  sample rate   48.0 kHz",
    "  channels      2",
    "",
    "Headroom",
    "  mix peak      -inf dB",
    "  mix true peak -inf dB",
    "  target        -1.00 dB",
    "  global gain   0.00 dB",
    "  predicted     -inf dB",
    "  after gain     -inf dB true peak",
    "",
    "1 stem assigned, 1 empty stem",
    "  01  Drums               3 track(s)  peak     -inf dB   digital silence",
    "",
    "Please note - these stems were in the preset and had nothing assigned:",
    "  02 Bass",
    "",
    "Files written (1)",
    "  Film_Chase_01_Drums.wav   [WAV 24bit 48kHz 2ch]",
    "",
    "Reconstruction check",
    "  skipped: The full mix was not written.",
    "",
    "Errors",
    "  'Film_Chase_Full Mix.wav' could not be written: the disk is full.",
    "",
    "Render did not complete.",
    "Elapsed 0.5 s",
    "",
    "===============================================================",
    "Corvane 0.97.2 render report",
    "<time>",
    "Cue: Finale",
    "Output: /deliveries/Export/Finale",
    "",
    "Project",
    "  length        1:05 (2880000 frames)",
    "  sample rate   44.1 kHz",
    "  channels      6",
    "",
    "Headroom",
    "  mix peak      1.58 dB",
    "  mix true peak 2.61 dB",
    "  target        -3.00 dB",
    "  global gain   0.00 dB  (attenuate only)",
    "  predicted     2.61 dB",
    "  measured after  2.61 dB true peak  (re-measured)",
    "  CLIPPING      12 samples at or above full scale",
    "",
    "2 stems assigned, 0 empty stems",
    "  01  Drums               1 track(s)  peak     1.20 dB",
    "  02  Bass                2 track(s)  peak     0.00 dB",
    "",
    "Files written (2)",
    "  Finale_Drums.aif   [AIFF 24bit 44.1kHz 6ch]",
    "  Finale_Bass.aif   [AIFF 24bit 44.1kHz 6ch]",
    "",
    "Reconstruction check",
    "  FAILED  Residual -60.00 dBFS is above the tolerance of -110.00 dBFS.",
    "",
    "Render completed.",
    "Elapsed 61.3 s",
    "",
    "Run errors",
    "  One cue could not be completed.",
    };

    // The start time is taken before toText so that withTimesMasked's window covers the time
    // stamps written into the text.
    const auto batch = realisticBatch();
    const auto start = juce::Time::getCurrentTime();
    const auto text = batch.toText();

    // The text uses "\r\n" between lines, with none after the last line and no bare "\n" anywhere.
    EXPECT_FALSE (text.endsWith ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_EQ (withTimesMasked (text, start), joined (expected, "\r\n"));
}

// The delivery list uses "\n" line ends. Each cue's kind column starts three spaces after that
// cue's longest file name, so Chase's single row is narrower than Opening's rows.
TEST (RenderReport, DeliveryListOfARealisticRun)
{
    const juce::StringArray expected {
    "8 files in 3 cues",
    "",
    "Opening",
    "  Film_Opening_01_Drums.wav    stem              WAV 24bit 48kHz 2ch",
    "  Film_Opening_02_Bass.wav     stem              WAV 24bit 48kHz 2ch",
    "  Film_Opening_Full Mix.wav    full mix          WAV 24bit 48kHz 2ch",
    "  Film_Opening_No Drums.wav    alternative mix   WAV 24bit 48kHz 2ch",
    "  Film_Opening_Full Mix.flac   full mix          FLAC 16bit 44.1kHz 2ch",
    "",
    "Chase",
    "  Film_Chase_01_Drums.wav   stem              WAV 24bit 48kHz 2ch",
    "",
    "Finale",
    "  Finale_Drums.aif   stem              AIFF 24bit 44.1kHz 6ch",
    "  Finale_Bass.aif    stem              AIFF 24bit 44.1kHz 6ch",
    };

    // 5 + 1 + 2 = 8 files across the 3 cues in realisticBatch.
    EXPECT_EQ (realisticBatch().deliveryList(), joined (expected, "\n"));
}

TEST (RenderReport, CountsOfARealisticRun)
{
    const auto batch = realisticBatch();

    // Finale has succeeded set but a failed check, so only Opening counts as succeeded: 1
    // succeeded and 2 failed.
    EXPECT_EQ (batch.succeededCount(), 1);
    EXPECT_EQ (batch.failedCount(), 2);
    EXPECT_EQ (batch.totalFilesWritten(), 8);
    EXPECT_EQ (batch.problemCues(), juce::StringArray ({ "Chase", "Finale" }));
    // first() hands back a reference into reports, not a copy.
    EXPECT_EQ (&batch.first(), &batch.reports[0]);

    const auto& opening = batch.reports[0];
    // Of Opening's five stems, Keys has no tracks. Counting stems with tracks gives 4 and empty
    // stems gives 1, and the texts use the singular for a count of 1.
    EXPECT_EQ (opening.assignedStemCount(), 4);
    EXPECT_EQ (opening.emptyStemCount(), 1);
    EXPECT_EQ (opening.assignedStemsText(), "4 stems assigned");
    EXPECT_EQ (opening.emptyStemsText(), "1 empty stem");
}

TEST (RenderReport, WhatMakesACueNeedAttention)
{
    // A cue that succeeded with a passed check is the baseline. Each case below changes exactly
    // one thing about it.
    RenderReport fine;
    fine.succeeded = true;
    fine.check.status = NullTest::Status::passed;

    const struct
    {
        const char* what;
        std::function<void (RenderReport&)> change;
    } problems[] {
        { "an error", [] (RenderReport& r) { r.errors.add ("Broken."); } },
        { "cancelled", [] (RenderReport& r) { r.cancelled = true; } },
        { "not succeeded", [] (RenderReport& r) { r.succeeded = false; } },
        { "failed check", [] (RenderReport& r) { r.check.status = NullTest::Status::failed; } },
    };

    for (const auto& problem : problems)
    {
        // Each problem is applied to a fresh copy, so the cases do not build on one another.
        auto cue = fine;
        problem.change (cue);

        BatchReport batch;
        batch.reports = { fine, cue };
        // A cue with no name is listed as "Delivery" among the problem cues.
        batch.reports[1].cueName = {};
        EXPECT_EQ (batch.succeededCount(), 1) << problem.what;
        EXPECT_EQ (batch.failedCount(), 1) << problem.what;
        EXPECT_EQ (batch.problemCues(), juce::StringArray ({ "Delivery" })) << problem.what;
    }

    // A check that was not run or was skipped does not on its own make a cue need attention; only
    // a failed check does.
    for (auto status : { NullTest::Status::notRun, NullTest::Status::skipped })
    {
        auto cue = fine;
        cue.check.status = status;
        EXPECT_FALSE (cue.needsAttention());
    }
}

TEST (RenderReport, ASingleCueBatchIsThatCuesText)
{
    auto batch = realisticBatch();
    // The batch still has the run error and shared gain from realisticBatch. With a single cue,
    // neither appears, and the batch text is exactly that cue's own text.
    batch.reports.resize (1);
    const auto start = juce::Time::getCurrentTime();

    const auto batchText = withTimesMasked (batch.toText(), start);
    EXPECT_EQ (batchText, withTimesMasked (batch.reports[0].toText(), start));
    EXPECT_TRUE (batchText.startsWith ("Corvane 0.97.2 render report\r\n<time>\r\nCue: Opening"));
    EXPECT_FALSE (batchText.contains ("Run errors"));
}

TEST (RenderReport, ShortCueTexts)
{
    const auto start = juce::Time::getCurrentTime();
    // A report with no cue name and no folders goes straight from the time line to a blank line
    // and "Project"; there are no Cue or Output lines.
    const juce::String header = "Corvane 0.97.2 render report\r\n<time>\r\n\r\nProject\r\n";

    // A default report: no cue name, no folder, nothing rendered.
    RenderReport empty;
    // The expected text for a default report reads a target of -3.00 dB and "Reconstruction check
    // not run", and it ends with "Render did not complete." because succeeded is false.
    EXPECT_EQ (withTimesMasked (empty.toText(), start),
               header
                   + "  length        0:00 (0 frames)\r\n  sample rate   0.0 kHz\r\n  channels      0\r\n\r\n"
                     "Headroom\r\n  mix peak      -inf dB\r\n  mix true peak -inf dB\r\n  target        -3.00 dB\r\n"
                     "  global gain   0.00 dB\r\n  predicted     -inf dB\r\n  after gain     -inf dB true peak\r\n\r\n"
                     "0 stems assigned, 0 empty stems\r\n\r\nFiles written (0)\r\n\r\nReconstruction check\r\n  not run\r\n\r\n"
                     "Render did not complete.\r\nElapsed 0.0 s");

    // A cancelled cue says so even though it did not succeed; one stem each.
    RenderReport cancelled;
    cancelled.cancelled = true;
    cancelled.sampleRate = 96000.0;
    // 5759999 frames at 96 kHz is 59.99999 s, which the expected text shows as "0:59". The seconds
    // are cut off, not rounded up to 1:00.
    cancelled.frames = 96000 * 59 + 95999;
    cancelled.stems = { stemReport (1, "Drums", 1, -3.0), stemReport (2, "Bass", 0, -400.0) };
    const auto lines = juce::StringArray::fromLines (cancelled.toText());

    // The second-to-last line is the outcome, just before "Elapsed". Cancellation is reported in
    // place of "did not complete".
    EXPECT_EQ (lines[lines.size() - 2], "Render cancelled by the user.");
    EXPECT_TRUE (lines.contains ("  length        0:59 (5759999 frames)"));
    EXPECT_TRUE (lines.contains ("  sample rate   96.0 kHz"));
    EXPECT_TRUE (lines.contains ("1 stem assigned, 1 empty stem"));
}

TEST (RenderReport, ABatchWithoutProblemsOrSharedGain)
{
    auto batch = realisticBatch();
    // This keeps only Opening, then adds a renamed copy of it. The result is a two-cue batch in
    // which both cues are fine.
    batch.reports.erase (batch.reports.begin() + 1, batch.reports.end());
    batch.reports.push_back (batch.reports[0]);
    batch.reports[1].cueName = "Reprise";
    batch.sharedGainApplied = false;
    batch.runErrors.clear();
    // With an empty output root the "Output root" line is left out, so the blank line follows
    // directly at index 2, after the header and the time line.
    batch.outputRoot = juce::File();

    const auto lines = juce::StringArray::fromLines (batch.toText());
    EXPECT_EQ (lines[2], "");
    EXPECT_EQ (lines[3], "Summary");
    // With no problem cues and no shared gain, those two summary lines are left out, so "elapsed"
    // follows "files written" (5 + 5 = 10) directly.
    EXPECT_EQ (lines[4], "  cues rendered   2 of 2");
    EXPECT_EQ (lines[5], "  files written   10");
    EXPECT_EQ (lines[6], "  elapsed         12.3 s");
    EXPECT_EQ (lines[7], "");
    EXPECT_EQ (lines[8], juce::String::repeatedString ("=", 63));
    // With run errors cleared, the batch text ends with the last cue's elapsed line.
    EXPECT_EQ (lines[lines.size() - 1], "Elapsed 2.3 s");
}

TEST (RenderReport, DeliveryListCounts)
{
    const juce::File folder ("/deliveries");
    BatchReport batch;
    // An empty batch gives an empty delivery list, not a "0 files" line.
    EXPECT_EQ (batch.deliveryList(), "");
    EXPECT_EQ (batch.first().cueName, "");
    // On an empty batch, first() returns the same default report object every time, even from a
    // different BatchReport.
    EXPECT_EQ (&batch.first(), &BatchReport().first());

    RenderReport one;
    one.writtenFiles = { writtenFile (folder, "Mix.wav", DeliverableKind::fullMix, "WAV 24bit 48kHz 2ch") };
    // The default report wrote nothing, so it is left out of both the list and the count: "1 file
    // in 1 cue", with the singular words.
    batch.reports = { RenderReport(), one };
    EXPECT_EQ (batch.deliveryList(), "1 file in 1 cue\n\nDelivery\n  Mix.wav   full mix          WAV 24bit 48kHz 2ch");

    // Each cue's columns are aligned on its own longest name.
    RenderReport two;
    two.cueName = "B";
    two.writtenFiles = { writtenFile (folder, "A_Long_Name.wav", DeliverableKind::stem, "d1"),
                         writtenFile (folder, "B.wav", DeliverableKind::alternativeMix, "d2") };
    batch.reports.push_back (two);
    // The kind column is padded to 18 characters ("full mix" plus 10 spaces, "alternative mix"
    // plus 3), and the name column is padded per cue.
    EXPECT_EQ (batch.deliveryList(), "3 files in 2 cues\n\nDelivery\n  Mix.wav   full mix          WAV 24bit 48kHz 2ch\n\nB\n"
                                     "  A_Long_Name.wav   stem              d1\n  B.wav             alternative mix   d2");
}

TEST (RenderReport, LevelTexts)
{
    // Values at or below -399 dB print as "-inf", while -398.999 still prints a number. Values are
    // shown with two decimals, and -0.001 prints as "0.00", not "-0.00".
    EXPECT_EQ (decibelText (-399.0), "-inf");
    EXPECT_EQ (decibelText (-400.0), "-inf");
    EXPECT_EQ (decibelText (-398.999), "-399.00");
    EXPECT_EQ (decibelText (-0.001), "0.00");
    EXPECT_EQ (decibelText (3.456), "3.46");
    // Linear peaks of zero or below print as "-inf". So does 1e-30, which is about -600 dB and
    // falls under the -inf threshold. A peak of 1.0 is 0 dB.
    EXPECT_EQ (linearPeakText (0.0), "-inf");
    EXPECT_EQ (linearPeakText (-1.0), "-inf");
    EXPECT_EQ (linearPeakText (1.0), "0.00");
    EXPECT_EQ (linearPeakText (1e-30), "-inf");
    EXPECT_EQ (describe (DeliverableKind::stem), "stem");
    EXPECT_EQ (describe (DeliverableKind::fullMix), "full mix");
    EXPECT_EQ (describe (DeliverableKind::alternativeMix), "alternative mix");
}

class RenameDeliveredFile : public ::testing::Test
{
protected:
    // Only Mix.wav is written to disk. Other.wav exists only in the report, so renaming one entry
    // can be seen not to touch the other.
    void SetUp() override
    {
        ASSERT_TRUE (original.replaceWithText ("audio"));

        RenderReport cue;
        cue.writtenFiles = { writtenFile (temp.path(), "Mix.wav", DeliverableKind::fullMix, "WAV"),
                             writtenFile (temp.path(), "Other.wav", DeliverableKind::stem, "WAV") };
        // Two cues list the same file, so the tests can check that a rename updates every cue that
        // lists it.
        report.reports = { cue, cue };
    }

    bool rename (const juce::String& newName)
    {
        // The error is cleared first, so each check sees only the message from this call.
        error.clear();
        return renameDeliveredFile (report, original, newName, error);
    }

    // temp is declared before original, so it is built first; original's initializer relies on the
    // temporary folder already existing.
    TempFolder temp;
    juce::File original = temp.child ("Mix.wav");
    BatchReport report;
    juce::String error;
};

TEST_F (RenameDeliveredFile, RenamesOnDiskAndInEveryCue)
{
    // Surrounding spaces are trimmed and the old ".wav" extension is appended to the new name.
    ASSERT_TRUE (rename ("  Final Mix v2  ")) << error;

    const auto renamed = temp.child ("Final Mix v2.wav");
    EXPECT_TRUE (renamed.existsAsFile());
    EXPECT_FALSE (original.exists());
    EXPECT_EQ (test::readBytes (renamed), "audio");

    for (const auto& cue : report.reports)
    {
        EXPECT_EQ (cue.writtenFiles[0].file, renamed);
        // The entry for the other file keeps its path in every cue.
        EXPECT_EQ (cue.writtenFiles[1].file, temp.child ("Other.wav"));
    }
}

TEST_F (RenameDeliveredFile, UnsafeCharactersAreReplacedAndTheExtensionKept)
{
    // The slashes and the colon become '-' and the leading dots are dropped. The file stays in the
    // same folder, and listAll confirms nothing else was created.
    ASSERT_TRUE (rename ("../a/b:c")) << error;
    EXPECT_TRUE (temp.child ("-a-b-c.wav").existsAsFile());
    EXPECT_EQ (temp.listAll(), juce::StringArray ({ "-a-b-c.wav" }));

    original = temp.child ("-a-b-c.wav");
    // A name with non-ASCII UTF-8 characters is kept as given.
    ASSERT_TRUE (rename (test::utf8 ("Th\xc3\xa8me \xe2\x99\xaa")));
    EXPECT_TRUE (temp.child (test::utf8 ("Th\xc3\xa8me \xe2\x99\xaa.wav")).existsAsFile());
}

TEST_F (RenameDeliveredFile, RefusalsLeaveEverythingAsItWas)
{
    ASSERT_TRUE (temp.child ("Taken.wav").replaceWithText ("other"));
    ASSERT_TRUE (temp.child ("Folder.wav").createDirectory());

    const struct
    {
        juce::String name, error;
    } cases[] {
        { "", "That name has nothing in it that can be used for a file name." },
        { "   ", "That name has nothing in it that can be used for a file name." },
        { "<>|?*", "That name has nothing in it that can be used for a file name." },
        { "...", "That name has nothing in it that can be used for a file name." },
        { "Taken", "There is already a file called 'Taken.wav' in that folder." },
        { "Folder", "There is already a file called 'Folder.wav' in that folder." },
    };

    for (const auto& c : cases)
    {
        EXPECT_FALSE (rename (c.name)) << c.name;
        EXPECT_EQ (error, c.error) << c.name;
        // After each refusal the original file is still in place and the report still points at
        // it.
        EXPECT_TRUE (original.existsAsFile());
        EXPECT_EQ (report.reports[0].writtenFiles[0].file, original);
    }

    // The existing Taken.wav was not overwritten.
    EXPECT_EQ (test::readBytes (temp.child ("Taken.wav")), "other");
}

TEST_F (RenameDeliveredFile, APathTooLongIsRefused)
{
    const auto deepFolder = temp.child (juce::String::repeatedString ("d", 100));
    ASSERT_TRUE (deepFolder.createDirectory());
    original = deepFolder.getChildFile ("Mix.wav");
    ASSERT_TRUE (original.replaceWithText ("audio"));

    // A 100-character folder plus a 200-character name makes a path that is refused before
    // anything is moved.
    EXPECT_FALSE (rename (juce::String::repeatedString ("x", 200)));
    EXPECT_EQ (error, "That name makes the path too long for this system.");
    EXPECT_TRUE (original.existsAsFile());
}

TEST_F (RenameDeliveredFile, TheSameNameChangesNothing)
{
    const auto before = original.getLastModificationTime();
    // Renaming to the current name, with or without surrounding spaces, succeeds without touching
    // the file, so its modification time stays the same.
    EXPECT_TRUE (rename ("Mix"));
    EXPECT_TRUE (rename (" Mix "));
    EXPECT_TRUE (original.existsAsFile());
    EXPECT_EQ (original.getLastModificationTime(), before);
    EXPECT_EQ (report.reports[0].writtenFiles[0].file, original);
}

TEST_F (RenameDeliveredFile, AFileThatMovedAwayOrCannotBeMoved)
{
    // The report still lists the file after it is deleted from disk, so the rename reports that
    // the file is missing.
    ASSERT_TRUE (original.deleteFile());
    EXPECT_FALSE (rename ("New"));
    EXPECT_EQ (error, "That file is not where the report says it is. It may have been moved or renamed since it was written.");

    // A file under /proc cannot be moved by anyone.
    original = juce::File ("/proc/self/status");
    // The check only runs where the file exists. Either message is accepted, since the refusal can
    // come from the move itself or from the target name check.
    if (original.existsAsFile())
    {
        EXPECT_FALSE (rename ("renamed"));
        EXPECT_TRUE (error == "The file could not be renamed. It may be open in another program."
                     || error == "There is already a file called 'renamed' in that folder.")
            << error;
    }
}
