/*
 * Checks what the export step builds from an analysis run: the summary text line by line, the cue
 * entries and the cleaned-track rows. Each test writes fixture cues, imports them and analyses
 * once. It then reads analysisSummaryText against the session, often after changing the preset.
 * The same report serves each reading because the summary follows the session's current settings.
 * The last test renders each case and checks the announced file count against the files written.
 */
#include "ExportAnalysisTestSupport.h"
#include "GuiTestSupport.h"

#include "core/render/RenderJob.h"
#include "ui/pages/export/AnalysisSummary.h"

#include <gtest/gtest.h>

namespace brenlow::ui::test
{
namespace
{
// Splits on line breaks; blank lines stay as empty entries, which the line counts below rely on.
juce::StringArray linesOf (const juce::String& text)
{
    return juce::StringArray::fromLines (text);
}
} // namespace

TEST (ExportAnalysisSummary, OneCueShowsTheStemsOfTheSchemaAndTheLevelLines)
{
    AnalysisFixture fixture;
    fixture.writeCues();
    fixture.importAll();
    // Excluding Chase leaves one cue, so the report holds one run and the summary takes its
    // one-cue form with level lines.
    fixture.session.setGroupIncluded (fixture.cueIdNamed ("Chase"), false);
    const auto report = fixture.analyse();
    ASSERT_EQ (report.reports.size(), 1u);

    const auto lines = linesOf (analysisSummaryText (report, fixture.session));
    // Ten lines: two counts, a blank, then seven level and length lines.
    ASSERT_EQ (lines.size(), 10) << lines.joinIntoString ("|");
    EXPECT_EQ (lines[0], "Stems to export     3 of 16 in the schema");
    // 4 files: the 3 stems with tracks plus the full mix, in one format.
    EXPECT_EQ (lines[1], "Files to write      4  (1 format(s), full mix included)");
    EXPECT_EQ (lines[2], "");
    EXPECT_TRUE (lines[3].startsWith ("Mix peak            -")) << lines[3];
    EXPECT_TRUE (lines[3].endsWith (" dB"));
    EXPECT_TRUE (lines[4].startsWith ("Mix true peak       -"));
    EXPECT_EQ (lines[5], "Target              -3.00 dB");
    EXPECT_TRUE (lines[6].startsWith ("Global gain         "));
    EXPECT_EQ (lines[7], "Predicted peak      -3.00 dB");
    EXPECT_EQ (lines[8], "Unassigned tracks   0");
    EXPECT_EQ (lines[9], "Length              0:08.0, 2 ch");
}
} // namespace brenlow::ui::test

namespace brenlow::ui::test
{
TEST (ExportAnalysisSummary, SeveralCuesCountStemsFormatsFullMixesAndTheAlternativeMixesWritten)
{
    AnalysisFixture fixture;
    // With true there are three cues, as the report size below shows.
    fixture.writeCues (true);
    fixture.importAll();

    auto preset = fixture.session.getPreset();
    OutputFormat flac;
    flac.codec = Codec::flac;
    // A third format is listed, yet the summary below counts two.
    OutputFormat ignoredThird;
    ignoredThird.codec = Codec::aiff;
    preset.exportSettings.formats = { preset.exportSettings.formats.front(), flac, ignoredThird };
    const auto brassMix = preset.schema.addSubmix ("Brass alone");
    const auto choirMix = preset.schema.addSubmix ("Choir alone");
    // This mix keeps only Synthesizers, a stem no cue uses, so under the skip policy it adds
    // nothing.
    const auto emptyMix = preset.schema.addSubmix ("Synths alone");
    // A new mix holds every stem; keep one in each.
    for (const auto& stem : preset.schema.stems)
    {
        preset.schema.setSubmixMembership (brassMix, stem.id, stem.displayName == "Brass");
        preset.schema.setSubmixMembership (choirMix, stem.id, stem.displayName == "Choir");
        preset.schema.setSubmixMembership (emptyMix, stem.id, stem.displayName == "Synthesizers");
    }
    fixture.session.setPreset (preset);

    // Chase leaves Brass out of its own copy of the brass mix, so only
    // Opening writes that mix; Night Theme alone writes the choir mix; no
    // cue has synths.
    const auto& schema = fixture.session.getPreset().schema;
    const auto* mix = schema.findSubmix (brassMix);
    ASSERT_NE (mix, nullptr);
    // Removes the brass mix's only stem from Chase's copy of that mix, leaving it empty for Chase.
    fixture.session.setSubmixStemForGroup (fixture.cueIdNamed ("Chase"), *mix, mix->stems[0], false);

    const auto report = fixture.analyse();
    ASSERT_EQ (report.reports.size(), 3u);

    // 7 stems with tracks, 3 full mixes and 2 alternative mixes, in 2 formats.
    auto lines = juce::StringArray::fromLines (analysisSummaryText (report, fixture.session));
    // With several cues the summary has three lines and no level lines.
    ASSERT_EQ (lines.size(), 3) << lines.joinIntoString ("|");
    EXPECT_EQ (lines[0], "Cues                3");
    EXPECT_EQ (lines[1], "Stems to export     7 across all cues");
    // 24 = (7 stems + 3 full mixes + 2 alternative mixes) x 2 formats.
    EXPECT_EQ (lines[2], "Files to write      24  (2 format(s), full mix included)");

    // Exporting silence for empty stems counts every stem of the schema, and
    // every alternative mix that holds a stem, since each is then written
    // (all but the brass mix of Chase, which holds none).
    preset = fixture.session.getPreset();
    // Silence for empty stems, no full mix, and the FLAC format switched off.
    preset.exportSettings.emptyStemPolicy = EmptyStemPolicy::exportSilence;
    preset.exportSettings.exportFullMix = false;
    preset.exportSettings.formats[1].enabled = false;
    fixture.session.setPreset (preset);
    lines = juce::StringArray::fromLines (analysisSummaryText (report, fixture.session));
    // 48 = 16 schema stems x 3 cues.
    EXPECT_EQ (lines[1], "Stems to export     48 across all cues");
    // 56 = 48 stems + 8 alternative mixes: three mixes in three cues make 9, less Chase's empty
    // brass mix.
    EXPECT_EQ (lines[2], "Files to write      56  (1 format(s))");
}

TEST (ExportAnalysisSummary, EntriesAndCleanedRowsComeFromTheRun)
{
    AnalysisFixture fixture;
    fixture.writeCues();
    fixture.importAll();
    const auto report = fixture.analyse();

    const auto entries = cueEntriesFor (fixture.session, report);
    ASSERT_EQ (entries.size(), 2u);
    for (const auto& e : entries)
    {
        SCOPED_TRACE (e.name.toStdString());
        EXPECT_TRUE (e.analysed);
        EXPECT_FALSE (e.problem);
        EXPECT_TRUE (e.included);
        EXPECT_LT (e.peakDb, 0.0);
        EXPECT_GT (e.peakDb, -20.0);
        // Every stem without tracks counts as empty, out of the 16 in the schema.
        EXPECT_EQ (e.emptyStems, 16 - e.assignedStems);
    }
    // The order of the entries is not assumed; Opening is found by name.
    const auto& opening = entries[entries[0].name == "Opening" ? 0 : 1];
    EXPECT_NEAR (opening.seconds, 8.0, 1e-6);
    // Opening's leading silence is found at about 0.3 s, to within 20 ms.
    EXPECT_NEAR (opening.leadingSilence, 0.3, 0.02);
    EXPECT_EQ (opening.assignedStems, 3);

    const auto rows = gatedRowsFor (report);
    // One row for each gated track across both cues, five in all.
    ASSERT_EQ (rows.size(), 5u);
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.fileName.toStdString());
        EXPECT_TRUE (row.file.existsAsFile());
        EXPECT_FALSE (row.envelope.isEmpty());
        const auto* cue = fixture.session.findGroup (row.cueId);
        ASSERT_NE (cue, nullptr);
        EXPECT_EQ (row.cueName, cue->name);
        // runs equals the number of spans, and each span's inner region lies within its outer one.
        EXPECT_EQ ((int) row.spans.size(), row.runs);
        for (const auto& span : row.spans)
        {
            EXPECT_LE (span.outerStart, span.innerStart);
            EXPECT_LE (span.innerStart, span.innerEnd);
            EXPECT_LE (span.innerEnd, span.outerEnd);
        }
    }
}
} // namespace brenlow::ui::test

namespace brenlow::ui::test
{
TEST (ExportAnalysisSummary, UnassignedTracksAddTheNoteAndMarkTheirCue)
{
    AnalysisFixture fixture;
    fixture.writeCues();
    // This added Chase track is the one unassigned track the note below counts.
    writeTrackWithPauses (fixture.root.getChildFile ("Cues").getChildFile ("Chase").getChildFile ("Zzyzx take 4.wav"),
                          6.0, {});
    fixture.importAll();
    const auto report = fixture.analyse();
    ASSERT_EQ (report.reports.size(), 2u);

    const auto lines = juce::StringArray::fromLines (analysisSummaryText (report, fixture.session));
    // Five lines: the three counts, a blank and the note.
    ASSERT_EQ (lines.size(), 5) << lines.joinIntoString ("|");
    EXPECT_EQ (lines[3], "");
    EXPECT_EQ (lines[4], "Note                1 track(s) are unassigned. The export will refuse until they are placed, "
                         "or until 'refuse to export while tracks are unassigned' is off.");

    // Only the cue that holds the unassigned track is marked as a problem.
    for (const auto& e : cueEntriesFor (fixture.session, report))
        EXPECT_EQ (e.problem, e.name == "Chase") << e.name;

    // Without the refusal the note goes, the marked cue stays.
    auto preset = fixture.session.getPreset();
    preset.exportSettings.requireDecisionOnUnassigned = false;
    fixture.session.setPreset (preset);
    // Back to three lines without a new analysis: the summary reads the setting from the session's
    // preset.
    EXPECT_EQ (juce::StringArray::fromLines (analysisSummaryText (report, fixture.session)).size(), 3);
}
} // namespace brenlow::ui::test

namespace brenlow::ui::test
{
// The count the summary announces is the count of files the export then
// writes, with the alternative mixes switched on or off and two formats.
TEST (ExportAnalysisSummary, FilesToWriteIsWhatTheExportWrites)
{
    AnalysisFixture fixture;
    fixture.writeCues (true);
    fixture.importAll();

    auto preset = fixture.session.getPreset();
    OutputFormat flac;
    flac.codec = Codec::flac;
    preset.exportSettings.formats = { preset.exportSettings.formats.front(), flac };
    const auto brassMix = preset.schema.addSubmix ("Brass alone");
    const auto synthMix = preset.schema.addSubmix ("Synths alone");
    for (const auto& stem : preset.schema.stems)
    {
        preset.schema.setSubmixMembership (brassMix, stem.id, stem.displayName == "Brass");
        preset.schema.setSubmixMembership (synthMix, stem.id, stem.displayName == "Synthesizers");
    }
    fixture.session.setPreset (preset);
    // Analysed once. Each case below changes only the preset, so every summary is read from this
    // one analysis.
    const auto analysis = fixture.analyse();
    ASSERT_EQ (analysis.reports.size(), 3u);

    struct Case
    {
        const char* name;
        bool alternativeMixes;
        bool fullMix;
        EmptyStemPolicy emptyPolicy;
    };
    // The cases vary the alternative mixes, the full mix and the empty-stem policy; the last also
    // turns the full mix off.
    const Case cases[] {
        { "alternative mixes on", true, true, EmptyStemPolicy::skip },
        { "alternative mixes off", false, true, EmptyStemPolicy::skip },
        { "alternative mixes on, empty stems as silence", true, true, EmptyStemPolicy::exportSilence },
        { "alternative mixes off, empty stems as silence", false, false, EmptyStemPolicy::exportSilence },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto edited = fixture.session.getPreset();
        edited.exportSettings.exportSubmixes = c.alternativeMixes;
        edited.exportSettings.exportFullMix = c.fullMix;
        edited.exportSettings.emptyStemPolicy = c.emptyPolicy;
        fixture.session.setPreset (edited);

        // Each case renders into its own folder named after it, so the files of different cases
        // stay apart.
        const auto plan = RenderPlanner::buildBatch (fixture.session.getPreset(), fixture.session.getTracks(),
                                                     fixture.session.getGroups(),
                                                     fixture.exportFolder.getChildFile (c.name), false);
        ASSERT_TRUE (plan.allOk) << plan.validation.toString();
        std::vector<RenderRequest> requests;
        for (const auto& result : plan.results)
            requests.push_back (result.request);
        const auto delivered = RenderJob::runBatchSynchronously (std::move (requests), nullptr, {});
        // A failed render stops the case before counting, since the comparison needs every planned
        // file written.
        ASSERT_EQ (delivered.failedCount(), 0) << delivered.toText();

        const auto lines = juce::StringArray::fromLines (analysisSummaryText (analysis, fixture.session));
        ASSERT_GE (lines.size(), 3) << lines.joinIntoString ("|");
        // Takes the number after "Files to write": the text after the label, trimmed, up to the
        // first space, so "24  (2 format(s), ..." gives 24.
        EXPECT_EQ (lines[2].fromFirstOccurrenceOf ("Files to write", false, false).trim().upToFirstOccurrenceOf (" ", false, false),
                   juce::String (delivered.totalFilesWritten()))
            << lines[2];
    }
}
} // namespace brenlow::ui::test
