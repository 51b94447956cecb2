/*
 * Checks RenderPlanner::buildBatch and RenderRequest::validate without rendering any audio.
 * PlanFixture sets up a preset with three stems, tracks whose audio info is set by hand (their
 * files are never written), and optional cues. It plans into a temporary Export folder. Tests
 * check how many requests each cue yields, which tracks land in which stem, the derived channels,
 * frames and rate, the per-cue metadata, the error and warning texts and their cue prefixes, and
 * that planning makes no folders. Planning for analysis (measureOnly) turns several export errors
 * into warnings.
 */
#include "core/render/RenderPlan.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace brenlow;
using brenlow::test::TempFolder;

namespace
{
StemDefinition stem (const char* id, const char* name, const char* code)
{
    // Builds a stem with only its id, display name and short code set; all other fields keep their
    // defaults.
    StemDefinition definition;
    definition.id = id;
    definition.displayName = name;
    definition.shortCode = code;
    return definition;
}

// A valid preset with the stems Drums, Bass and Keys.
Preset threeStemPreset()
{
    // The built-in default adds no stems of its own, as request.stems having three entries shows.
    // So schema indices 0, 1 and 2 are drums, bass and keys, which later tests use directly.
    auto preset = Preset::makeBuiltInDefault();
    // The project and cue names are distinct, so tests can tell preset metadata apart from
    // metadata taken from a cue.
    preset.metadata.project = "Film";
    preset.metadata.cue = "Preset cue";
    preset.schema.add (stem ("drums", "Drums", "DR"));
    preset.schema.add (stem ("bass", "Bass", "BS"));
    preset.schema.add (stem ("keys", "Keys", "KY"));
    return preset;
}

struct PlanFixture
{
    TempFolder temp;
    Preset preset = threeStemPreset();
    std::vector<TrackItem> tracks;
    std::vector<TrackGroup> cues;

    juce::File exportFolder() const { return temp.child ("Export"); }

    // The returned reference is into tracks. It is only good until the next addTrack, since
    // push_back may reallocate.
    TrackItem& addTrack (const juce::String& name, const juce::String& stemId, const juce::String& cueId = {},
                         int channels = 2, juce::int64 length = 48000, double rate = 48000.0)
    {
        TrackItem track;
        track.id = TrackItem::makeId();
        // The file under src is never written. The planner works from the info fields set below,
        // as if the file had been read.
        track.file = temp.child ("src").getChildFile (name);
        track.stemId = stemId;
        track.groupId = cueId;
        track.info.numChannels = channels;
        track.info.lengthInSamples = length;
        track.info.sampleRate = rate;
        tracks.push_back (track);
        return tracks.back();
    }

    TrackGroup& addCue (const juce::String& id, const juce::String& name, bool included = true)
    {
        TrackGroup cue;
        cue.id = id;
        cue.name = name;
        // relativePath "Album/<name>" later shows up as the request's sourceFolder.
        cue.relativePath = "Album/" + name;
        cue.included = included;
        cues.push_back (cue);
        return cues.back();
    }

    // Reads the fixture's current state, so a test can change the preset or the cues between calls
    // and plan again.
    RenderPlanner::BatchResult plan (bool measureOnly = false) const
    {
        return RenderPlanner::buildBatch (preset, tracks, cues, exportFolder(), measureOnly);
    }
};

juce::StringArray fileNames (const StemPlan& plan)
{
    juce::StringArray names;
    for (const auto& file : plan.tracks)
        names.add (file.getFileName());
    return names;
}
} // namespace

TEST (RenderPlan, WithoutCuesOneRequestCoversEveryTrack)
{
    // The groupIds "cue-a" and "cue-b" name no existing cue. With no cues defined, every track
    // goes into the one request anyway.
    PlanFixture session;
    session.addTrack ("kick.wav", "drums", "cue-a");
    session.addTrack ("snare.wav", "drums", "cue-b");
    session.addTrack ("bass.wav", "bass");
    session.addTrack ("vox.wav", {});
    // Without this, the unassigned vox.wav would make the plan fail, as the next test shows.
    session.preset.exportSettings.requireDecisionOnUnassigned = false;
    session.preset.schema.stems[2].emptyPolicy = EmptyStemPolicy::exportSilence;
    // The surrounding spaces are trimmed, as the last check below expects.
    session.preset.schema.stems[2].namingTemplate = "  {cue}_{stemCode}  ";

    const auto batch = session.plan();

    ASSERT_EQ (batch.results.size(), 1u);
    EXPECT_FALSE (batch.isBatch);
    EXPECT_TRUE (batch.allOk) << batch.validation.toString();
    EXPECT_EQ (batch.okCount(), 1);
    EXPECT_EQ (batch.failedCount(), 0);

    const auto& request = batch.results[0].request;
    EXPECT_EQ (request.outputFolder, session.exportFolder());
    EXPECT_FALSE (session.exportFolder().exists());  // planning makes no folder; the run does
    EXPECT_EQ (request.unassignedTrackNames, juce::StringArray ({ "vox.wav" }));
    EXPECT_EQ (request.preset.metadata.cue, "Preset cue");
    EXPECT_EQ (request.channels, 2);
    EXPECT_EQ (request.frames, 48000);
    EXPECT_EQ (request.sampleRate, 48000.0);

    ASSERT_EQ (request.stems.size(), 3u);
    const auto& drums = request.stems[0];
    EXPECT_EQ (drums.id, "drums");
    EXPECT_EQ (drums.name, "Drums");
    EXPECT_EQ (drums.code, "DR");
    EXPECT_EQ (drums.fileNameToken, "Drums");
    // index counts from 1 in schema order, so the third stem gets 3.
    EXPECT_EQ (drums.index, 1);
    EXPECT_EQ (drums.emptyPolicy, EmptyStemPolicy::skip);
    EXPECT_EQ (drums.nameTemplate, session.preset.exportSettings.naming.stemTemplate);
    // Both drum tracks land in one stem even though their groupIds differ.
    EXPECT_EQ (fileNames (drums), juce::StringArray ({ "kick.wav", "snare.wav" }));

    EXPECT_EQ (fileNames (request.stems[1]), juce::StringArray ({ "bass.wav" }));
    EXPECT_EQ (request.stems[2].index, 3);
    EXPECT_TRUE (request.stems[2].tracks.empty());
    EXPECT_EQ (request.stems[2].emptyPolicy, EmptyStemPolicy::exportSilence);
    EXPECT_EQ (request.stems[2].nameTemplate, "{cue}_{stemCode}");
}

TEST (RenderPlan, MessagesWithoutCuesAreNotPrefixed)
{
    // With the preset default, an unassigned track is an error. With no cues, the message carries
    // no "Cue:" prefix.
    PlanFixture session;
    session.addTrack ("vox.wav", {});
    session.addTrack ("kick.wav", "drums");

    const auto batch = session.plan();

    EXPECT_FALSE (batch.allOk);
    EXPECT_EQ (batch.validation.errors,
               juce::StringArray ({ "1 track(s) are still unassigned and the preset requires an explicit decision." }));
}

TEST (RenderPlan, UntickedAndEmptyCuesArePassedOver)
{
    PlanFixture session;
    // Cue 2 is unticked and Cue 3 is ticked but has no tracks, so only Cue 1 is planned.
    session.addCue ("a", "Cue 1");
    session.addCue ("b", "Cue 2", false);
    session.addCue ("c", "Cue 3");
    session.addTrack ("a-kick.wav", "drums", "a");
    session.addTrack ("b-kick.wav", "drums", "b");

    auto batch = session.plan();
    ASSERT_EQ (batch.results.size(), 1u);
    EXPECT_TRUE (batch.isBatch);
    EXPECT_TRUE (batch.allOk) << batch.validation.toString();
    EXPECT_EQ (batch.results[0].request.cueName, "Cue 1");

    // A ticked cue without tracks is no delivery either.
    session.cues[0].included = false;
    // With Cue 1 unticked too, the only ticked cue has no tracks, which gives a different error
    // from the all-unticked case.
    batch = session.plan();
    EXPECT_TRUE (batch.results.empty());
    EXPECT_FALSE (batch.allOk);
    EXPECT_EQ (batch.validation.errors, juce::StringArray ({ "No cue has any usable track." }));

    session.cues[2].included = false;
    batch = session.plan();
    EXPECT_TRUE (batch.results.empty());
    EXPECT_FALSE (batch.allOk);
    EXPECT_EQ (batch.validation.errors,
               juce::StringArray ({ "Every cue is unticked, so there is nothing to write. Tick at least one in the list below." }));
}

TEST (RenderPlan, EachCueGetsItsOwnFolderNamesAndTrim)
{
    PlanFixture session;
    session.preset.exportSettings.batch.mirrorFolderStructure = false;
    // Mirroring is off, so each cue's folder is the export folder plus the cue name. The cue's
    // trimStartSeconds becomes the request's leadingCutSeconds.
    session.addCue ("a", "Cue 1").trimStartSeconds = 0.25;
    session.addCue ("b", "Cue 3");
    session.addTrack ("a-kick.wav", "drums", "a");
    session.addTrack ("b-bass.wav", "bass", "b");

    const auto batch = session.plan();
    ASSERT_EQ (batch.results.size(), 2u);
    EXPECT_TRUE (batch.allOk) << batch.validation.toString();

    const auto& second = batch.results[1].request;
    EXPECT_EQ (second.cueName, "Cue 3");
    EXPECT_EQ (second.groupId, "b");
    EXPECT_EQ (second.sourceFolder, "Album/Cue 3");
    EXPECT_EQ (second.outputFolder, session.exportFolder().getChildFile ("Cue 3"));
    // By default the cue name replaces the preset's cue metadata, while the project stays "Film".
    EXPECT_EQ (second.preset.metadata.cue, "Cue 3");
    EXPECT_EQ (second.preset.metadata.project, "Film");
    EXPECT_EQ (fileNames (second.stems[1]), juce::StringArray ({ "b-bass.wav" }));
    EXPECT_TRUE (second.stems[0].tracks.empty());
    EXPECT_EQ (batch.results[0].request.leadingCutSeconds, 0.25);
    EXPECT_EQ (second.leadingCutSeconds, 0.0);

    // With the project target, the cue name goes into the project field instead, and the cue field
    // keeps the preset's value.
    session.preset.exportSettings.batch.folderNameTarget = FolderTitleTarget::project;
    const auto asProject = session.plan().results[1].request.preset.metadata;
    EXPECT_EQ (asProject.project, "Cue 3");
    EXPECT_EQ (asProject.cue, "Preset cue");

    session.preset.exportSettings.batch.folderNameTarget = FolderTitleTarget::none;
    const auto untouched = session.plan().results[1].request.preset.metadata;
    EXPECT_EQ (untouched.project, "Film");
    EXPECT_EQ (untouched.cue, "Preset cue");
}

TEST (RenderPlan, CuesSharingAFolderIgnoringCase)
{
    PlanFixture session;
    session.preset.exportSettings.batch.mirrorFolderStructure = false;
    // "Theme" and "THEME" map to one folder when case is ignored.
    session.addCue ("a", "Theme");
    session.addCue ("b", "THEME");
    session.addTrack ("a.wav", "drums", "a");
    session.addTrack ("b.wav", "drums", "b");

    const juce::String message = "THEME: 'THEME' would be written into the same folder as another cue. Give it a different "
                                 "name, turn on 'mirror the source folder structure', or import the cues separately.";

    // The first cue claims the folder. The second fails, and its message is prefixed with its own
    // name.
    const auto exported = session.plan();
    ASSERT_EQ (exported.results.size(), 2u);
    EXPECT_TRUE (exported.results[0].ok);
    EXPECT_FALSE (exported.results[1].ok);
    EXPECT_FALSE (exported.allOk);
    EXPECT_EQ (exported.okCount(), 1);
    EXPECT_EQ (exported.failedCount(), 1);
    EXPECT_EQ (exported.validation.errors, juce::StringArray ({ message }));

    // An analysis writes no folders, so the same collision is only a warning.
    const auto analysed = session.plan (true);
    EXPECT_TRUE (analysed.allOk);
    EXPECT_TRUE (analysed.validation.errors.isEmpty());
    EXPECT_EQ (analysed.validation.warnings, juce::StringArray ({ message }));
}

TEST (RenderPlan, MonoAndStereoTracksAtDifferentRates)
{
    PlanFixture session;
    // The master rate is 48 kHz here, so the 1-second mono track becomes 48000 frames.
    session.addTrack ("mono.wav", "drums", {}, 1, 44100, 44100.0);   // 1 s
    session.addTrack ("stereo.wav", "bass", {}, 2, 44101, 44100.0);  // a hair over 1 s
    // 1000 frames at 96 kHz is about 500 frames at 48 kHz, too short to set the length.
    session.addTrack ("short.wav", "keys", {}, 2, 1000, 96000.0);

    const auto result = session.plan();
    ASSERT_EQ (result.results.size(), 1u);
    const auto& request = result.results[0].request;

    // The widest track decides the channel count, and mixing mono with stereo adds a warning.
    EXPECT_EQ (request.channels, 2);
    EXPECT_EQ (request.frames, 48002);  // ceil (44101 * 48000 / 44100) = ceil (48001.088...)
    EXPECT_EQ (result.validation.warnings,
               juce::StringArray ({ "This project mixes mono and multi-channel tracks. Mono tracks are copied to every channel at unity gain." }));

    // An exact conversion is not rounded up by a rounding error.
    PlanFixture exact;
    // 441000 frames at 44.1 kHz is exactly 10 s, so 960000 frames at 96 kHz. The ratio is worked
    // out in floating point, and an inexact result like 960000.0000001 would round up to 960001.
    exact.addTrack ("a.wav", "drums", {}, 6, 441000, 44100.0);
    exact.preset.exportSettings.masterSampleRate = 96000.0;
    const auto exactBatch = exact.plan();
    const auto& exactRequest = exactBatch.results[0].request;
    EXPECT_EQ (exactRequest.frames, 960000);
    EXPECT_EQ (exactRequest.sampleRate, 96000.0);
    EXPECT_EQ (exactRequest.channels, 6);
}

TEST (RenderPlan, UnreadableAndUnassignedTracks)
{
    PlanFixture session;
    session.addTrack ("kick.wav", "drums");
    // A track with a readError and a track of zero length are both dropped from their stems with a
    // warning. They are not counted as unassigned.
    session.addTrack ("broken.wav", "drums").readError = "The file is not an audio file we can read.";
    session.addTrack ("empty.wav", "bass", {}, 2, 0);
    session.addTrack ("vox.wav", {});
    // A stem id missing from the schema makes the track count as unassigned, alongside vox.wav;
    // that gives the count of 2.
    session.addTrack ("gone.wav", "deleted-stem");

    const juce::StringArray unreadable { "'broken.wav' could not be read and is excluded: The file is not an audio file we can read.",
                                         "'empty.wav' could not be read and is excluded: it holds no audio." };
    const juce::String undecided = "2 track(s) are still unassigned and the preset requires an explicit decision.";

    const auto exported = session.plan();
    const auto& request = exported.results[0].request;
    EXPECT_EQ (fileNames (request.stems[0]), juce::StringArray ({ "kick.wav" }));
    EXPECT_TRUE (request.stems[1].tracks.empty());
    EXPECT_EQ (request.unassignedTrackNames, juce::StringArray ({ "vox.wav", "gone.wav" }));
    EXPECT_EQ (exported.validation.warnings, unreadable);
    EXPECT_EQ (exported.validation.errors, juce::StringArray ({ undecided }));
    EXPECT_FALSE (exported.allOk);

    // An analysis demotes the unassigned-decision error to a warning placed after the unreadable
    // ones.
    auto analysedWarnings = unreadable;
    analysedWarnings.add (undecided);
    const auto analysed = session.plan (true);
    EXPECT_TRUE (analysed.allOk);
    EXPECT_EQ (analysed.validation.warnings, analysedWarnings);

    session.preset.exportSettings.requireDecisionOnUnassigned = false;
    EXPECT_TRUE (session.plan().allOk);
}

TEST (RenderPlan, EmptyStemPolicies)
{
    // Only Keys follows the preset-wide policy, because Bass sets its own policy and Drums has a
    // track. So only failExport produces an error, and it names Keys.
    for (auto policy : { EmptyStemPolicy::skip, EmptyStemPolicy::exportSilence, EmptyStemPolicy::failExport })
    {
        PlanFixture session;
        session.addTrack ("kick.wav", "drums");
        session.preset.exportSettings.emptyStemPolicy = policy;
        session.preset.schema.stems[1].emptyPolicy = EmptyStemPolicy::skip;  // the stem's own policy wins

        const auto batch = session.plan();

        if (policy == EmptyStemPolicy::failExport)
            EXPECT_EQ (batch.validation.errors, juce::StringArray ({ "Stem 'Keys' is empty and the preset says that is an error." }));
        else
            EXPECT_TRUE (batch.allOk) << toString (policy) << batch.validation.toString();
    }
}

TEST (RenderPlan, RequestValidationErrors)
{
    TempFolder temp;
    // Built by hand so validate() is tested without the planner. channels keeps its default, which
    // the first check shows to be valid.
    RenderRequest request;
    request.preset = threeStemPreset();
    request.outputFolder = temp.child ("out");
    request.frames = 10;
    request.stems.resize (1);
    request.stems[0].name = "Drums";
    request.stems[0].tracks.push_back (temp.child ("kick.wav"));
    EXPECT_TRUE (request.validate().errors.isEmpty()) << request.validate().toString();

    const struct
    {
        const char* what;
        std::function<void (RenderRequest&)> change;
        const char* error;
    } cases[] {
        { "no channels", [] (RenderRequest& r) { r.channels = 0; }, "Unsupported channel count for this project: 0." },
        { "65 channels", [] (RenderRequest& r) { r.channels = 65; }, "Unsupported channel count for this project: 65." },
        { "no frames", [] (RenderRequest& r) { r.frames = 0; }, "There is nothing to render: every track is empty or unusable." },
        { "too long", [] (RenderRequest& r) { r.frames = 1000000001; }, "This project is longer than Corvane can render in one pass." },
        { "a track, none assigned", [] (RenderRequest& r) { r.stems[0].tracks.clear(); r.unassignedTrackNames = { "kick.wav" }; },
          "No stem has any track assigned to it." },
        { "no usable track", [] (RenderRequest& r) { r.stems[0].tracks.clear(); },
          "There is nothing to render: every track is empty or unusable." },
        { "no folder", [] (RenderRequest& r) { r.outputFolder = juce::File(); }, "No output folder has been chosen." },
        { "folder is a file", [&] (RenderRequest& r) { r.outputFolder = temp.child ("file.txt"); }, "The output folder is an existing file." },
    };

    // Made before the loop because the "folder is a file" case needs an existing file; the lambdas
    // only run inside the loop.
    ASSERT_TRUE (temp.child ("file.txt").replaceWithText ("x"));

    for (const auto& c : cases)
    {
        // Each case changes its own copy, so each error is produced alone from an otherwise valid
        // request.
        auto changed = request;
        c.change (changed);
        EXPECT_EQ (changed.validate().errors, juce::StringArray ({ c.error })) << c.what;
    }

    // An analysis neither checks nor creates the folder.
    auto analysis = request;
    // An analysis writes nothing, so an output folder that does not exist is not checked.
    analysis.measureOnly = true;
    analysis.outputFolder = temp.child ("never");
    EXPECT_TRUE (analysis.validate().errors.isEmpty());
    EXPECT_FALSE (temp.child ("never").exists());

    EXPECT_TRUE (request.validate().errors.isEmpty());
    EXPECT_FALSE (temp.child ("out").exists());

    auto noStems = request;
    noStems.preset.schema.stems.clear();
    // contains rather than equality, since an empty schema may bring other errors with it.
    EXPECT_TRUE (noStems.validate().errors.contains (
        "This preset has no stems, so there is nothing to deliver. Add the stems your publisher asks for in step 2."));
}

// Planning an export looks at the folders without making any: a refused or
// declined export leaves the disk as it was.
TEST (RenderPlan, AnExportChecksItsFoldersWithoutMakingThem)
{
    PlanFixture session;
    // A folder per cue with mirroring off puts each cue in the export folder under its own name.
    session.preset.exportSettings.batch.mirrorFolderStructure = false;
    session.preset.exportSettings.batch.folderPerCue = true;
    session.addCue ("a", "Cue 1");
    session.addCue ("b", "Cue 2");
    session.addTrack ("a.wav", "drums", "a");
    session.addTrack ("b.wav", "drums", "b");

    const auto batch = session.plan();
    ASSERT_EQ (batch.results.size(), 2u);
    EXPECT_TRUE (batch.allOk) << batch.validation.toString();
    EXPECT_EQ (batch.results[1].request.outputFolder, session.exportFolder().getChildFile ("Cue 2"));
    EXPECT_FALSE (session.exportFolder().exists());

    // A file where the export folder would go: every cue is refused, and
    // the file stays as it was.
    ASSERT_TRUE (session.exportFolder().replaceWithText ("notes"));
    // Both cues depend on the blocked export folder, so each gets the same reason with its own cue
    // prefix.
    const auto refused = session.plan();
    EXPECT_FALSE (refused.allOk);
    const auto reason = "The output folder could not be created: '" + session.exportFolder().getFullPathName()
                      + "' is not a folder.";
    EXPECT_EQ (refused.validation.errors, juce::StringArray ("Cue 1: " + reason, "Cue 2: " + reason));
    // Planning only inspects the path; the file and its text stay as they were.
    EXPECT_TRUE (session.exportFolder().existsAsFile());
    EXPECT_EQ (session.exportFolder().loadFileAsString(), "notes");
}

TEST (RenderPlan, MoreThanTheTrackLimitStopsPlanning)
{
    PlanFixture session;
    // Exactly maximumTracks tracks still plan. The error below states the limit as 2048.
    for (int i = 0; i < RenderPlanner::maximumTracks; ++i)
        session.addTrack ("t" + juce::String (i) + ".wav", "drums");

    EXPECT_TRUE (session.plan().allOk);

    session.addTrack ("one-more.wav", "drums");
    const auto batch = session.plan();
    ASSERT_EQ (batch.results.size(), 1u);
    EXPECT_FALSE (batch.allOk);
    // Past the limit, planning stops early: one result with no stems.
    EXPECT_TRUE (batch.results[0].request.stems.empty());
    EXPECT_EQ (batch.validation.errors, juce::StringArray ({ "This project has more than 2048 tracks." }));
}

TEST (RenderPlan, AlternativeMixesTakeTheCuesExceptionsWithoutDeletedStems)
{
    PlanFixture session;
    SubmixDefinition mix;
    mix.id = "mix-1";
    mix.name = "No Drums";
    mix.stems = { "bass", "keys" };
    session.preset.schema.submixes.push_back (mix);

    session.addCue ("a", "Cue 1");
    session.addCue ("b", "Cue 2");
    // The cue's override replaces the preset's list for that cue. The unknown stem id is dropped
    // and the order of the rest is kept.
    session.cues[1].submixOverrides["mix-1"] = { "keys", "deleted-stem", "drums" };
    session.addTrack ("a.wav", "drums", "a");
    session.addTrack ("b.wav", "drums", "b");

    const auto batch = session.plan();
    ASSERT_EQ (batch.results.size(), 2u);
    EXPECT_TRUE (batch.allOk) << batch.validation.toString();
    // Cue 1 has no override, so it keeps the preset's submix stems.
    EXPECT_EQ (batch.results[0].request.preset.schema.submixes[0].stems, juce::StringArray ({ "bass", "keys" }));
    EXPECT_EQ (batch.results[1].request.preset.schema.submixes[0].stems, juce::StringArray ({ "keys", "drums" }));
}

TEST (RenderPlan, CueMessagesArePrefixedWithTheCueName)
{
    PlanFixture session;
    session.addCue ("a", "Cue 1");
    session.addCue ("b", "Cue 2");
    session.addTrack ("a.wav", "drums", "a");
    // Cue 2's only track is unreadable, so its warning and its error both carry the "Cue 2: "
    // prefix, while Cue 1 plans fine.
    session.addTrack ("broken.wav", "drums", "b").readError = "Unreadable.";

    const auto batch = session.plan();
    ASSERT_EQ (batch.results.size(), 2u);
    EXPECT_TRUE (batch.results[0].ok);
    EXPECT_FALSE (batch.results[1].ok);
    EXPECT_EQ (batch.validation.warnings, juce::StringArray ({ "Cue 2: 'broken.wav' could not be read and is excluded: Unreadable." }));
    EXPECT_EQ (batch.validation.errors, juce::StringArray ({ "Cue 2: There is nothing to render: every track is empty or unusable." }));
}

// An export that cannot run is refused for its one true cause, not also for
// what follows from it.
TEST (RenderPlan, ARefusalNamesOnlyItsCause)
{
    // Each case must produce exactly one error, in both export and analysis, and no warning about
    // unassigned tracks.
    const auto noStems = "This preset has no stems, so there is nothing to deliver. Add the stems your publisher asks for in step 2.";
    const auto noneAssigned = "No stem has any track assigned to it.";
    const auto nothingUsable = "There is nothing to render: every track is empty or unusable.";

    const struct
    {
        const char* what;
        std::function<void (PlanFixture&)> setUp;
        const char* error;
    } cases[] {
        { "no stems, tracks that read fine",
          [] (PlanFixture& f)
          {
              // An empty schema outranks the unassigned bass.wav; only the no-stems error is
              // given.
              f.preset.schema.stems.clear();
              f.addTrack ("kick.wav", "drums");
              f.addTrack ("bass.wav", {});
          },
          noStems },
        { "stems, no track assigned, an empty stem that is an error, a decision required",
          [] (PlanFixture& f)
          {
              // Bass is set to fail when empty, but with no track assigned at all only the
              // no-assignment error appears.
              f.preset.schema.stems[1].emptyPolicy = EmptyStemPolicy::failExport;
              f.addTrack ("kick.wav", {});
              f.addTrack ("bass.wav", {});
          },
          noneAssigned },
        { "assigned tracks that cannot be read beside an unassigned one",
          [] (PlanFixture& f)
          {
              // An assigned track that cannot be read leaves nothing assigned, so this too gives
              // the no-assignment error.
              f.addTrack ("kick.wav", "drums").readError = "Unreadable.";
              f.addTrack ("bass.wav", {});
          },
          noneAssigned },
        { "every track unreadable or empty",
          [] (PlanFixture& f)
          {
              // Every assigned track is unusable, so the nothing-to-render error replaces the
              // empty-Bass failure.
              f.preset.schema.stems[1].emptyPolicy = EmptyStemPolicy::failExport;
              f.addTrack ("kick.wav", "drums").readError = "Unreadable.";
              f.addTrack ("bass.wav", "bass", {}, 2, 0);
          },
          nothingUsable },
    };

    for (const auto& c : cases)
    {
        for (const auto measureOnly : { false, true })
        {
            PlanFixture fixture;
            // Set explicitly so the unassigned-decision rule is active and can be shown to stay
            // silent.
            fixture.preset.exportSettings.requireDecisionOnUnassigned = true;
            c.setUp (fixture);
            const auto batch = fixture.plan (measureOnly);
            EXPECT_FALSE (batch.allOk) << c.what;
            EXPECT_EQ (batch.validation.errors, juce::StringArray ({ c.error })) << c.what << (measureOnly ? ", analysis" : "");
            // The unassigned decision must not appear even as an analysis warning, since it
            // follows from the root cause.
            EXPECT_FALSE (batch.validation.warnings.joinIntoString ("\n").contains ("unassigned")) << c.what;
        }
    }
}
