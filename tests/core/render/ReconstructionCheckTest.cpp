#include "core/render/ReconstructionCheck.h"
#include "core/render/RenderMemory.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brenlow;

namespace
{
WrittenFile written (const juce::String& path, DeliverableKind kind, double rate, bool lossless = true)
{
    WrittenFile file;
    file.file = juce::File (path);
    file.label = "Same name";
    file.kind = kind;
    file.sampleRate = rate;
    file.lossless = lossless;
    return file;
}

TEST (ReconstructionCheckSelection, OneFilePerStemPlanInTheFormatOfTheMix)
{
    RenderRequest request;
    request.sampleRate = 48000.0;
    RenderReport report;
    std::vector<WrittenFileOrigin> origins;

    const auto add = [&] (const juce::String& path, DeliverableKind kind, double rate, int position, int plan) {
        report.writtenFiles.push_back (written (path, kind, rate));
        origins.push_back ({ position, plan });
    };

    // Two stems share a display name; the first format is at another rate.
    add ("/o/a.flac", DeliverableKind::stem, 44100.0, 0, 0);
    add ("/o/a.wav", DeliverableKind::stem, 48000.0, 1, 0);
    add ("/o/b.flac", DeliverableKind::stem, 44100.0, 0, 1);
    add ("/o/b.wav", DeliverableKind::stem, 48000.0, 1, 1);
    add ("/o/mix.flac", DeliverableKind::fullMix, 44100.0, 0, -1);
    add ("/o/mix.wav", DeliverableKind::fullMix, 48000.0, 1, -1);
    add ("/o/alt.wav", DeliverableKind::alternativeMix, 48000.0, 1, -1);

    const auto selection = reconstructionCheck::select (request, report, origins);
    EXPECT_EQ (selection.formatPosition, 1);
    EXPECT_EQ (selection.mix, juce::File ("/o/mix.wav"));
    ASSERT_EQ (selection.stems.size(), 2u);
    EXPECT_EQ (selection.stems[0], juce::File ("/o/a.wav"));
    EXPECT_EQ (selection.stems[1], juce::File ("/o/b.wav"));
}

TEST (ReconstructionCheckSelection, NoQualifyingMixSkipsTheCheck)
{
    RenderRequest request;
    request.sampleRate = 48000.0;
    RenderReport report;
    report.writtenFiles.push_back (written ("/o/a.wav", DeliverableKind::stem, 48000.0));
    const std::vector<WrittenFileOrigin> origins { { 0, 0 } };

    EXPECT_EQ (reconstructionCheck::select (request, report, origins).formatPosition, -1);

    NullTest::FileBuffers buffers;
    const auto result = reconstructionCheck::run (request, report, origins, {}, buffers);
    EXPECT_EQ (result.status, NullTest::Status::skipped);
    EXPECT_EQ (result.message, "No lossless full mix was written at the project sample rate.");
}

TEST (ReconstructionCheckTolerance, FollowsTheComparedFormat)
{
    OutputFormat format;
    format.sampleFormat = SampleFormat::pcm16;
    format.dither = DitherMode::tpdf;
    EXPECT_DOUBLE_EQ (reconstructionCheck::toleranceFor (format, 3), NullTest::automaticToleranceDb (16, 3, DitherMode::tpdf));

    format.sampleFormat = SampleFormat::float32;
    // n is the stems plus the mix, and 2 below two stems.
    EXPECT_NEAR (reconstructionCheck::toleranceFor (format, 3), 20.0 * std::log10 (4.0 * std::ldexp (1.0, -25)) + 3.0, 1e-12);
    EXPECT_NEAR (reconstructionCheck::toleranceFor (format, 1), 20.0 * std::log10 (2.0 * std::ldexp (1.0, -25)) + 3.0, 1e-12);
}

renderMemory::Cue cueOf (int channels, juce::int64 frames, int mixBuffers, int stemsWithTracks = 0, bool resamples = false)
{
    renderMemory::Cue cue;
    cue.channels = channels;
    cue.frames = frames;
    cue.mixBuffers = mixBuffers;
    cue.stemsWithTracks = stemsWithTracks;
    cue.resamples = resamples;
    return cue;
}

TEST (RenderMemoryPlan, RefusesACueThatCannotFitAndScalesWorkAheadToTheBudget)
{
    constexpr juce::int64 gib = 1024LL * 1024 * 1024;
    renderMemory::Plan plan;
    juce::String error;

    // Two hours of 64 channels at 192 kHz: 8.8 GB per buffer.
    ASSERT_FALSE (renderMemory::plan ("Big", cueOf (64, 7200LL * 192000 / 10, 0), 16 * gib, 8, plan, error));
    EXPECT_TRUE (error.startsWith ("Rendering 'Big' needs about ")) << error;
    EXPECT_TRUE (error.endsWith (".")) << error;

    // Five stereo minutes with plenty of room: work ahead on several threads.
    ASSERT_TRUE (renderMemory::plan ("Cue", cueOf (2, 300LL * 48000, 1), 16 * gib, 8, plan, error)) << error;
    EXPECT_EQ (plan.bufferBytes, 2LL * 300 * 48000 * 8);
    EXPECT_GT (plan.trackWindow, 1);
    EXPECT_GT (plan.decodeWorkers, 2);
    EXPECT_GT (plan.queuedFiles, 1);
    EXPECT_LE (plan.plannedBytes, 16 * gib);

    // Just enough for the minimum: nothing ahead.
    ASSERT_TRUE (renderMemory::plan ("Cue", cueOf (2, 300LL * 48000, 1), plan.minimumBytes, 8, plan, error)) << error;
    EXPECT_EQ (plan.trackWindow, 1);
    EXPECT_EQ (plan.decodeWorkers, 1);
    EXPECT_EQ (plan.queuedFiles, 1);
    EXPECT_EQ (plan.plannedBytes, plan.minimumBytes);
}

TEST (RenderMemoryPlan, HoldsTheStemsOnlyWhenTheyFitAndTheLayoutStaysWithinTheBudget)
{
    constexpr juce::int64 gib = 1024LL * 1024 * 1024;
    const auto cue = cueOf (2, 300LL * 48000, 1, 8, true);  // 230 MB a buffer
    renderMemory::Plan plan;
    juce::String error;

    ASSERT_TRUE (renderMemory::plan ("Cue", cue, 16 * gib, 8, plan, error)) << error;
    EXPECT_TRUE (plan.holdStems);
    EXPECT_EQ (plan.heldBytes, plan.bufferBytes * (1 + 8 + 1 + 3 + 1));
    // Files encode on every core: the render thread only waits for them.
    EXPECT_EQ (plan.encoderThreads, 8);

    const auto held = plan.heldBytes;
    const auto minimum = plan.minimumBytes;

    // Budgets from the two-pass minimum up to plenty: the plan never exceeds
    // the budget, and holds exactly when holding fits.
    for (auto budget : { minimum, held - 1, held, held + plan.bufferBytes * 3, 4 * gib, 16 * gib })
    {
        ASSERT_TRUE (renderMemory::plan ("Cue", cue, budget, 8, plan, error)) << error;
        EXPECT_EQ (plan.holdStems, budget >= held) << budget;
        EXPECT_LE (plan.plannedBytes, budget) << budget;
        EXPECT_GE (plan.decodeWorkers, 1);
        EXPECT_GE (plan.encoderThreads, 1);
        EXPECT_LE (plan.encoderThreads, plan.queuedFiles);

        // Held stems cost nothing more in the queue: two files an encoder.
        // Built twice, each queued file holds its stem.
        if (plan.holdStems)
            EXPECT_EQ (plan.queuedFiles, 1 + 2 * plan.encoderThreads) << budget;
        else
            EXPECT_LE (plan.queuedFiles, plan.encoderThreads + 1) << budget;
    }

    // One core: one worker of each kind, however much memory there is.
    ASSERT_TRUE (renderMemory::plan ("Cue", cue, 16 * gib, 1, plan, error)) << error;
    EXPECT_EQ (plan.decodeWorkers, 1);
    EXPECT_EQ (plan.encoderThreads, 1);

    // Two stems held cost no more than building them twice.
    const auto twoStems = cueOf (2, 48000, 0, 2);
    ASSERT_TRUE (renderMemory::plan ("Cue", twoStems, 0, 8, plan, error)) << error;
    ASSERT_TRUE (renderMemory::plan ("Cue", twoStems, plan.minimumBytes, 8, plan, error)) << error;
    EXPECT_TRUE (plan.holdStems);

    // Nothing to hold: a level analysis, or only empty stems.
    ASSERT_TRUE (renderMemory::plan ("Cue", cueOf (2, 48000, 0, 0), 16 * gib, 8, plan, error)) << error;
    EXPECT_FALSE (plan.holdStems);
}

} // namespace
