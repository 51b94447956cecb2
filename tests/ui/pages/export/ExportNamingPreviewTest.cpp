/*
 * Checks that namingPreviewText lists the same file names a real render writes for the first cue,
 * across naming, numbering, format and empty-stem settings. The fixture imports one cue folder of
 * three tones, assigns them to stems and defines two alternative mixes. renderedNames then builds
 * and runs a batch, gathers the written files of the report's first entry and cuts them to the
 * preview's shape: at most three stems, the full mix, at most two alternatives. Tests compare that
 * list with the preview line by line, adding the count lines the preview shows for what it leaves
 * out.
 */
#include "ExportControlsTestSupport.h"

#include "core/render/RenderJob.h"
#include "core/render/RenderPlan.h"
#include "core/model/Session.h"
#include "support/TestSupport.h"
#include "ui/pages/export/NamingPreview.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>

namespace brenlow::ui
{
namespace
{
// One cue of three tracks, each on one of the first three stems, and two
// alternative mixes made of them.
struct PreviewFixture : ::testing::Test
{
    // The folder name "Harbour Lights" becomes the cue name that appears in file names, and the
    // project "Seaside" gives templates a known project.
    void SetUp() override
    {
        const auto cue = folder.child ("sources/Harbour Lights");
        test::exportWriteTone (cue.getChildFile ("strings.wav"), 220.0);
        test::exportWriteTone (cue.getChildFile ("brass.wav"), 330.0);
        test::exportWriteTone (cue.getChildFile ("perc.wav"), 440.0);
        preset = Preset::makeHybridOrchestraExample();
        preset.metadata.project = "Seaside";
        preset.metadata.composer = "A. Composer";
        auto& stems = preset.schema.stems;
        ASSERT_GE (stems.size(), 3u);

        // One alternative mix has a short code and the other has none, so names are checked with
        // and without it.
        SubmixDefinition noPercussion;
        noPercussion.id = SubmixDefinition::makeId();
        noPercussion.name = "No Percussion";
        noPercussion.shortCode = "NOPERC";
        noPercussion.stems = { stems[0].id, stems[1].id };
        SubmixDefinition percussionOnly;
        percussionOnly.id = SubmixDefinition::makeId();
        percussionOnly.name = "Percussion Only";
        percussionOnly.stems = { stems[2].id };
        preset.schema.submixes = { noPercussion, percussionOnly };

        session.setPreset (preset);
        session.importPaths ({ cue }, true);
        ASSERT_EQ (session.getTracks().size(), 3u);
        // Tracks are matched by file name, not by import order, so strings, brass and percussion
        // land on stems 0, 1 and 2 whatever order the session lists them in.
        const juce::String order[] = { "strings.wav", "brass.wav", "perc.wav" };
        for (int i = 0; i < 3; ++i)
            for (const auto& track : session.getTracks())
                if (track.file.getFileName() == order[i])
                    session.assignTracks ({ track.id }, stems[(size_t) i].id, false);
    }

    // The names the render writes, in the preview's order: the stems, the
    // full mix, the alternative mixes (first format only). `stemsWritten`,
    // when given, receives the number of stems written.
    juce::StringArray renderedNames (const Preset& edited, const juce::String& runName, int* stemsWritten = nullptr)
    {
        // Later preview calls read session.getPreset(), so the preview and the render see the same
        // edited preset.
        session.updatePresetInPlace (edited);
        // Each run gets its own output folder, so files from an earlier run are never counted.
        const auto output = folder.child ("out-" + runName);
        auto batch = RenderPlanner::buildBatch (session.getPreset(), session.getTracks(), session.getGroups(), output, false);
        EXPECT_TRUE (batch.allOk) << batch.validation.toString();
        std::vector<RenderRequest> requests;
        for (auto& result : batch.results)
            requests.push_back (result.request);
        const auto report = RenderJob::runBatchSynchronously (std::move (requests), nullptr, {});
        EXPECT_EQ (report.failedCount(), 0) << report.toText();

        juce::StringArray stemNames, mixNames, alternativeNames;
        // Gives the folder of the first written file of a kind, or a default File when none of
        // that kind was written.
        const auto firstFolder = [&report] (DeliverableKind kind)
        {
            for (const auto& file : report.first().writtenFiles)
                if (file.kind == kind)
                    return file.file.getParentDirectory();
            return juce::File();
        };
        for (const auto& file : report.first().writtenFiles)
        {
            // One format's folder per kind: the first one written.
            if (file.file.getParentDirectory() != firstFolder (file.kind))
                continue;
            // Any kind other than stem or full mix is filed as an alternative mix.
            auto& list = file.kind == DeliverableKind::stem ? stemNames
                         : file.kind == DeliverableKind::fullMix ? mixNames : alternativeNames;
            list.add (file.file.getFileName());
        }
        if (stemsWritten != nullptr)
            *stemsWritten = stemNames.size();
        juce::StringArray names;
        // Three stems, every full mix and two alternatives. For example, sixteen stems written
        // leave the first three here, and the caller adds the preview's count line for the other
        // 13.
        for (int i = 0; i < juce::jmin (3, stemNames.size()); ++i)
            names.add (stemNames[i]);
        names.addArray (mixNames);
        for (int i = 0; i < juce::jmin (2, alternativeNames.size()); ++i)
            names.add (alternativeNames[i]);
        return names;
    }

    brenlow::test::TempFolder folder;
    Session session;
    Preset preset;
};

TEST_F (PreviewFixture, ThePreviewShowsTheNamesTheRenderWrites)
{
    struct Variant
    {
        const char* name;
        std::function<void (Preset&)> edit;
    };
    const std::vector<Variant> variants {
        { "defaults", [] (Preset&) {} },
        { "spaced separator, schema numbers, three digits",
          [] (Preset& p)
          {
              auto& n = p.exportSettings.naming;
              n.separator = " - ";
              n.stemTemplate = "{project} - {cue} - {stemIndex} - {stemName}";
              n.numbering = StemNumbering::schemaIndex;
              n.indexPadding = 3;
          } },
        { "mixes first, folder names the project, FLAC at 96 kHz with format tokens",
          [] (Preset& p)
          {
              auto& s = p.exportSettings;
              s.naming.numberMixesFirst = true;
              s.naming.stemTemplate = "{project}_{stemIndex}_{stemCode}_{sampleRate}_{bitDepth}_{format}";
              s.naming.mixTemplate = "{project}_{stemIndex}_{stemCode}_{stemName}";
              s.batch.folderNameTarget = FolderTitleTarget::project;
              s.formats[0].codec = Codec::flac;
              s.formats[0].sampleRate = 96000.0;
              s.fullMixName = "Main";
          } },
        { "a stem with a template of its own, the first format off",
          [] (Preset& p)
          {
              p.schema.stems[1].namingTemplate = "{cue}-{stemName}-alt";
              auto& formats = p.exportSettings.formats;
              // The second format becomes a 16-bit copy of the first and the first is disabled, so
              // the first folder written holds the second format's files.
              formats[1] = formats[0];
              formats[1].sampleFormat = SampleFormat::pcm16;
              formats[0].enabled = false;
          } },
    };

    for (const auto& variant : variants)
    {
        // The copy starts from the session's preset but takes back the fixture's export settings
        // and schema, undoing the previous variant's edits.
        auto edited = session.getPreset();
        edited.exportSettings = preset.exportSettings;
        edited.schema = preset.schema;
        variant.edit (edited);
        // The variant's position in the list, 0 to 3, names its output folder.
        const auto written = renderedNames (edited, juce::String (&variant - variants.data()));
        const auto preview = juce::StringArray::fromLines (namingPreviewText (session.getPreset(), session.getTracks(), session.getGroups()));
        // Six names: three stems, the full mix and the two alternative mixes. No count line
        // appears, as only three stems hold tracks and empty stems are skipped by default.
        EXPECT_EQ (written.size(), 6) << variant.name;
        EXPECT_EQ (preview.joinIntoString ("\n"), written.joinIntoString ("\n")) << variant.name;
    }
}

TEST_F (PreviewFixture, MoreMixesUnknownTokensAndNothingImported)
{
    // Starting from the fixture preset keeps both alternative mixes; three more make five, two
    // shown and three counted.
    auto edited = preset;
    for (const auto* name : { "Third", "Fourth", "Fifth" })
    {
        SubmixDefinition mix;
        mix.id = SubmixDefinition::makeId();
        mix.name = name;
        mix.stems = { preset.schema.stems[0].id };
        edited.schema.submixes.push_back (mix);
    }
    edited.exportSettings.naming.stemTemplate = "{project}_{cue}_{mood}_{stemName}";
    session.updatePresetInPlace (edited);

    const auto lines = juce::StringArray::fromLines (namingPreviewText (session.getPreset(), session.getTracks(), session.getGroups()));
    // Eight lines: three stems, the full mix, two alternatives, then the count of the other three
    // alternatives and the list of unknown tokens.
    ASSERT_EQ (lines.size(), 8);
    EXPECT_EQ (lines[6], "... and 3 more alternative mix(es)");
    EXPECT_EQ (lines[7], "unknown token(s): {mood}");
    // The known tokens before the unknown {mood} are still filled in.
    EXPECT_TRUE (lines[0].startsWith ("Seaside_Harbour Lights_")) << lines[0];

    // Without cues the preset's own cue name is used; without mixes only stems show.
    edited.exportSettings.exportFullMix = false;
    edited.exportSettings.exportSubmixes = false;
    edited.exportSettings.naming.stemTemplate = "{cue}_{stemIndex}";
    edited.metadata.cue = "Main Title";
    session.updatePresetInPlace (edited);
    // Every stem of the preset counts as written then.
    ASSERT_EQ (session.getPreset().schema.stems.size(), 16u);
    // With no tracks or groups passed, names come from the preset alone, and the default padding
    // gives two digits.
    EXPECT_EQ (namingPreviewText (session.getPreset(), {}, {}),
               "Main Title_01.wav\nMain Title_02.wav\nMain Title_03.wav\n... and 13 more stem(s)");
}

// The stems past the third are counted after the third, in the words used
// for the alternative mixes past the second: those the first cue writes.
TEST_F (PreviewFixture, TheStemsPastTheThirdAreCounted)
{
    const auto& stems = preset.schema.stems;
    // Reads the preview from the session's current preset on each call.
    const auto preview = [this] { return juce::StringArray::fromLines (namingPreviewText (session.getPreset(), session.getTracks(), session.getGroups())); };
    // Changes only the empty-stem policy and keeps every other setting the session holds.
    const auto withPolicy = [this] (EmptyStemPolicy policy)
    {
        auto edited = session.getPreset();
        edited.exportSettings.emptyStemPolicy = policy;
        session.updatePresetInPlace (edited);
    };

    // Three stems written, the 13 empty ones skipped: nothing to count.
    auto lines = preview();
    ASSERT_EQ (lines.size(), 6) << lines.joinIntoString ("\n");
    EXPECT_FALSE (lines.joinIntoString ("\n").contains ("more stem(s)")) << lines.joinIntoString ("\n");

    // The empty ones written as silence: all 16 are written.
    withPolicy (EmptyStemPolicy::exportSilence);
    lines = preview();
    ASSERT_EQ (lines.size(), 7) << lines.joinIntoString ("\n");
    EXPECT_EQ (lines[3], "... and 13 more stem(s)");
    // Back to skipping, so the count below depends only on the stems that hold tracks.
    withPolicy (EmptyStemPolicy::skip);

    // Seven stems with a track each, the rest skipped.
    const auto cue = folder.child ("sources/Harbour Lights");
    for (const auto* name : { "horns", "choir", "synth", "bass" })
        test::exportWriteTone (cue.getChildFile (juce::String (name) + ".wav"), 550.0);
    // Re-importing the same folder adds the four new files to the existing cue, as the asserts
    // check: one group, seven tracks.
    session.importPaths ({ cue }, true);
    ASSERT_EQ (session.getGroups().size(), 1u);
    ASSERT_EQ (session.getTracks().size(), 7u);
    // Track i goes to stem i, so stems 0 to 6 hold one track each; 7 written minus 3 shown gives
    // the count of 4.
    for (size_t i = 0; i < session.getTracks().size(); ++i)
        session.assignTracks ({ session.getTracks()[i].id }, stems[i].id, false);

    lines = preview();
    ASSERT_EQ (lines.size(), 7) << lines.joinIntoString ("\n");
    EXPECT_EQ (lines[3], "... and 4 more stem(s)");
    // The names around the count are those the render writes.
    lines.remove (3);
    const auto current = session.getPreset();
    int stemsWritten = 0;
    const auto written = renderedNames (current, "seven stems", &stemsWritten);
    EXPECT_EQ (stemsWritten, 7);
    EXPECT_EQ (lines.joinIntoString ("\n"), written.joinIntoString ("\n"));
}

} // namespace
} // namespace brenlow::ui

namespace brenlow::ui
{
namespace
{
// Empty stems before and between the assigned ones: the preview lists the
// names the render of the first cue writes, whatever the numbering, the
// order of the numbers and the fate of the empty stems.
TEST_F (PreviewFixture, EmptyStemsBeforeAndBetweenAreNumberedAsTheRenderNumbersThem)
{
    // Drums and Strings (third and fifth) and the seventh stem hold the
    // tracks; the mix without percussion holds only empty stems.
    const auto& stems = preset.schema.stems;
    ASSERT_GE (stems.size(), 7u);
    const juce::String order[] = { "perc.wav", "strings.wav", "brass.wav" };
    // Percussion, strings and brass move to stems 2, 4 and 6, leaving stems 0, 1, 3 and 5 empty
    // before and between them.
    const size_t targets[] = { 2, 4, 6 };
    for (int i = 0; i < 3; ++i)
        for (const auto& track : session.getTracks())
            if (track.file.getFileName() == order[i])
                session.assignTracks ({ track.id }, stems[targets[i]].id, false);

    struct Variant
    {
        const char* name;
        StemNumbering numbering;
        bool mixesFirst;
        EmptyStemPolicy emptyPolicy;
    };
    const Variant variants[] {
        { "renumbered", StemNumbering::consecutiveExported, false, EmptyStemPolicy::skip },
        { "renumbered after the mixes", StemNumbering::consecutiveExported, true, EmptyStemPolicy::skip },
        { "renumbered, empty stems as silence", StemNumbering::consecutiveExported, false, EmptyStemPolicy::exportSilence },
        { "schema numbers", StemNumbering::schemaIndex, false, EmptyStemPolicy::skip },
        { "schema numbers after the mixes, empty stems as silence", StemNumbering::schemaIndex, true,
          EmptyStemPolicy::exportSilence },
    };

    for (const auto& variant : variants)
    {
        auto edited = session.getPreset();
        // Schema and export settings are reset for each variant, so only the three settings below
        // differ from the fixture.
        edited.schema = preset.schema;
        edited.exportSettings = preset.exportSettings;
        edited.exportSettings.naming.numbering = variant.numbering;
        edited.exportSettings.naming.numberMixesFirst = variant.mixesFirst;
        edited.exportSettings.emptyStemPolicy = variant.emptyPolicy;
        int stemsWritten = 0;
        auto written = renderedNames (edited, juce::String ("gaps ") + variant.name, &stemsWritten);
        // Puts the preview's count line after the third stem. With empty stems as silence all 16
        // are written, giving "... and 13 more stem(s)". When empty stems are skipped only 3 are
        // written and no line is added.
        if (stemsWritten > 3)
            written.insert (3, "... and " + juce::String (stemsWritten - 3) + " more stem(s)");
        const auto preview = juce::StringArray::fromLines (namingPreviewText (session.getPreset(), session.getTracks(), session.getGroups()));
        EXPECT_EQ (preview.joinIntoString ("\n"), written.joinIntoString ("\n")) << variant.name;
    }
}
} // namespace
} // namespace brenlow::ui
