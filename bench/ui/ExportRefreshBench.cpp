/*
 * Builds an export-step session in memory (100 cues, 2048 tracks, each given a stem in turn) and
 * times one refresh of that step: the batch render plan plus the naming preview text. The session
 * is built once, outside the timed loop, so only the planning and preview work is measured.
 */
#include "core/render/RenderPlan.h"
#include "ui/pages/export/NamingPreview.h"

#include <benchmark/benchmark.h>

namespace
{

// The export step's session: 2048 tracks in 100 cues, every track assigned.
struct ExportStepSession
{
    brenlow::Preset preset = brenlow::Preset::makeHybridOrchestraExample();
    std::vector<brenlow::TrackItem> tracks;
    std::vector<brenlow::TrackGroup> cues;

    ExportStepSession()
    {
        // Only juce::File paths are formed here; nothing is created or read on disk.
        const juce::File root ("/benchmark/import");
        for (int c = 0; c < 100; ++c)
        {
            brenlow::TrackGroup cue;
            // paddedLeft pads to two digits, so names run from "1M01 Cue" to "1M100 Cue".
            cue.folder = root.getChildFile ("1M" + juce::String (c + 1).paddedLeft ('0', 2) + " Cue");
            cue.id = brenlow::TrackGroup::makeIdFor (cue.folder);
            cue.name = cue.folder.getFileName();
            cue.relativePath = cue.name;
            cues.push_back (cue);
        }
        for (int t = 0; t < 2048; ++t)
        {
            // 2048 = 20 × 100 + 48, so cues 0 to 47 hold 21 tracks and the rest hold 20.
            const auto& cue = cues[(size_t) (t % 100)];
            brenlow::TrackItem track;
            track.id = brenlow::TrackItem::makeId();
            track.groupId = cue.id;
            track.file = cue.folder.getChildFile ("Track " + juce::String (t) + ".wav");
            track.info.numChannels = 2;
            track.info.sampleRate = 48000.0;
            // 120 seconds plus t frames, so no two tracks share a length.
            track.info.lengthInSamples = 48000 * 120 + t;
            // Stems are dealt round-robin over the preset's schema, so every track has an
            // assignment.
            track.stemId = preset.schema.stems[(size_t) t % preset.schema.stems.size()].id;
            tracks.push_back (track);
        }
    }
};

// One deferred refresh of the export step on the message thread: the
// analysis plan whose messages the page lists, and the naming preview.
void exportStepRefresh (benchmark::State& state)
{
    const ExportStepSession session;
    for (auto _ : state)
    {
        auto batch = brenlow::RenderPlanner::buildBatch (session.preset, session.tracks, session.cues,
                                                         juce::File ("/benchmark/export"), true);
        // DoNotOptimize keeps both results alive so neither call is optimised away.
        benchmark::DoNotOptimize (batch);
        benchmark::DoNotOptimize (brenlow::ui::namingPreviewText (session.preset, session.tracks, session.cues));
    }
}
BENCHMARK (exportStepRefresh)->Unit (benchmark::kMillisecond);

} // namespace
