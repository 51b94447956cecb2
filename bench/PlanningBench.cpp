/*
 * Times the planning code on a large synthetic session: building a render batch for 2048 tracks in
 * 64 cues, making one file name from the default stem template, and resolving one name against
 * 2000 already planned paths. Each session or path list is built before its timed loop, so only
 * the planning call is measured.
 */
#include "core/fs/FileNameBuilder.h"
#include "core/render/RenderPlan.h"

#include <benchmark/benchmark.h>

namespace
{

// A full session: 2048 tracks in 64 cues against the default 16-stem schema,
// every track assigned.
struct LargeSession
{
    brenlow::Preset preset = brenlow::Preset::makeHybridOrchestraExample();
    std::vector<brenlow::TrackItem> tracks;
    std::vector<brenlow::TrackGroup> cues;

    LargeSession()
    {
        // The default schema replaces the example's schema before any track is made, so the stem
        // ids taken below come from it.
        preset.schema = brenlow::makeDefaultStemSchema();
        const juce::File root ("/benchmark/import");

        for (int c = 0; c < 64; ++c)
        {
            brenlow::TrackGroup cue;
            cue.folder = root.getChildFile ("Cue " + juce::String (c + 1));
            cue.id = brenlow::TrackGroup::makeIdFor (cue.folder);
            cue.name = cue.folder.getFileName();
            cue.relativePath = cue.name;
            cues.push_back (cue);
        }

        for (int t = 0; t < 2048; ++t)
        {
            brenlow::TrackItem track;
            track.id = brenlow::TrackItem::makeId();
            // Track t goes to cue t % 64, so each cue gets 32 tracks; track 70, for example, lands
            // in Cue 7.
            track.groupId = cues[(size_t) (t % 64)].id;
            track.file = cues[(size_t) (t % 64)].folder.getChildFile ("Track " + juce::String (t) + ".wav");
            track.info.numChannels = 2;
            // Every third track is at 44.1 kHz and the rest at 48 kHz. Adding t to the length
            // gives every track a different frame count.
            track.info.sampleRate = t % 3 == 0 ? 44100.0 : 48000.0;
            track.info.lengthInSamples = 48000 * 180 + t;
            // Stems are dealt out cyclically by t modulo the stem count.
            track.stemId = preset.schema.stems[(size_t) t % preset.schema.stems.size()].id;
            tracks.push_back (track);
        }
    }
};

// Planning an analysis of the whole session (an export adds only the
// creation of the cue folders).
void planLargeSession (benchmark::State& state)
{
    const LargeSession session;

    for (auto _ : state)
    {
        // The batch is rebuilt from the same inputs on every iteration.
        auto batch = brenlow::RenderPlanner::buildBatch (session.preset, session.tracks, session.cues,
                                                         juce::File ("/benchmark/export"), true);
        benchmark::DoNotOptimize (batch);
    }
}
BENCHMARK (planLargeSession)->Unit (benchmark::kMillisecond);

// One file name from the default stem template.
void makeOneFileName (benchmark::State& state)
{
    const brenlow::NamingSettings naming;
    brenlow::NamingContext context;
    context.project = "Feature Film";
    context.cue = "1M03 The Chase";
    context.stemName = "Low Brass";
    context.stemIndex = 7;

    for (auto _ : state)
        benchmark::DoNotOptimize (brenlow::FileNameBuilder::makeFileName (naming.stemTemplate, context, naming));
}
BENCHMARK (makeOneFileName);

// Settling one name against the paths a large run has already planned.
void resolveAgainstPlannedPaths (benchmark::State& state)
{
    const juce::File folder ("/benchmark/export/Cue 1");
    juce::StringArray planned;

    // state.range(0) sets how many paths are planned, 2000 from the Arg below.
    for (int i = 0; i < state.range (0); ++i)
        planned.add (folder.getChildFile ("Feature_Cue_" + juce::String (i) + "_Stem.wav").getFullPathName());

    for (auto _ : state)
    {
        // The candidate file and error are made anew on each pass, so every iteration starts from
        // the same name.
        auto file = folder.getChildFile ("Feature_Cue_New_Stem.wav");
        juce::String error;
        benchmark::DoNotOptimize (brenlow::FileNameBuilder::resolveCollision (file, brenlow::CollisionPolicy::incrementVersion,
                                                                               planned, error));
    }
}
BENCHMARK (resolveAgainstPlannedPaths)->Arg (2000);

} // namespace
