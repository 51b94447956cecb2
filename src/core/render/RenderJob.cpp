/*
 * Runs a batch of cue render requests, on its own thread or synchronously, and reports progress.
 * runQueue is the shared core. When the first request asks for one gain across the batch, it first
 * renders every cue in measure-only mode and turns the loudest mix peak into a single gain stamped
 * on every request. It then renders each cue for real and gathers the reports into a BatchReport.
 * RenderJob passes runQueue its thread's exit flag as the stop test. It keeps progress in atomics
 * plus a locked message, so getProgress can read it from another thread.
 */
#include "core/render/RenderJob.h"

#include "core/audio/GainPolicy.h"
#include "core/render/CueRenderer.h"

namespace brenlow
{
namespace
{
// The first part of the progress belongs to measuring every cue when the
// batch shares one gain.
constexpr double sharedGainShare = 0.35;

// Runs the batch: optionally a measuring pass that finds one gain for every
// cue, then each cue in order.
BatchReport runQueue (std::vector<RenderRequest> requests, const std::function<bool()>& shouldStop,
                      const RenderJob::ProgressCallback& progress)
{
    BatchReport batch;
    const double startTime = juce::Time::getMillisecondCounterHiRes();
    // An empty stop function means the batch is never stopped.
    const auto stopRequested = [&shouldStop] { return shouldStop && shouldStop(); };
    const auto report = [&progress] (double fraction, const juce::String& message, RenderJob::Phase phase) {
        if (progress)
            progress (fraction, message, phase);
    };

    if (requests.empty())
    {
        batch.runErrors.add ("There is nothing to render.");
        return batch;
    }

    const auto count = (int) requests.size();
    const auto& first = requests.front();
    // The folder the user chose, not the first cue's folder inside it; a
    // request made without the planner names only its own folder.
    batch.outputRoot = first.exportFolder != juce::File() ? first.exportFolder : first.outputFolder;
    double base = 0.0;

    // Only the first request's settings decide whether a shared gain is used and with what
    // headroom. With a single cue, or a measure-only first request, nothing is measured and base
    // stays 0.
    if (first.preset.exportSettings.batch.gainMode == BatchGainMode::sharedAcrossBatch && count > 1
        && ! first.measureOnly)
    {
        base = sharedGainShare;
        const auto& headroom = first.preset.exportSettings.headroom;
        double loudest = 0.0;

        for (int i = 0; i < count; ++i)
        {
            if (stopRequested())
            {
                batch.cancelled = true;
                return batch;
            }

            // A copy, so the measure-only flag does not reach the real render below.
            auto measuring = requests[(size_t) i];
            measuring.measureOnly = true;
            const auto cueName = measuring.cueName;

            CueRenderer engine (measuring, shouldStop,
                                [&] (double f, const juce::String& m, RenderJob::Phase) {
                                    // Measuring fills the first 35% of the bar: the second of 4
                                    // cues, halfway through (i = 1, f = 0.5), reports (1.5 × 0.35)
                                    // / 4 = 0.13125.
                                    report ((i + f) * sharedGainShare / count, "Measuring " + cueName + ": " + m,
                                            RenderJob::Phase::measuring);
                                });
            const auto measured = engine.run();

            if (measured.cancelled)
            {
                batch.cancelled = true;
                return batch;
            }

            loudest = juce::jmax (loudest, headroom.peakMode == PeakMode::truePeak ? measured.mixTruePeak
                                                                                    : measured.mixSamplePeak);
        }

        // Both peaks are set to the loudest value, so GainPolicy::compute sees it whichever peak
        // mode the headroom uses.
        LevelMeasurement level;
        level.samplePeak = loudest;
        level.truePeak = loudest;
        batch.sharedGain = GainPolicy::compute (level, headroom);
        batch.sharedGainApplied = true;

        for (auto& request : requests)
        {
            request.sharedGainDb = batch.sharedGain.gainDb;
            request.useSharedGain = true;
        }
    }

    for (int i = 0; i < count; ++i)
    {
        if (stopRequested())
        {
            batch.cancelled = true;
            break;
        }

        const auto& request = requests[(size_t) i];
        const auto prefix = count >= 2 ? "[" + juce::String (i + 1) + "/" + juce::String (count) + "] "
                                             + request.cueName + ": "
                                       : juce::String();

        CueRenderer engine (request, shouldStop, [&] (double f, const juce::String& m, RenderJob::Phase phase) {
            // The rest of the bar is split evenly between the cues: with base 0.35 and 2 cues, the
            // second cue at f = 0 reports 0.35 + 0.65 / 2 = 0.675.
            report (base + (i + f) * (1.0 - base) / count, prefix + m, phase);
        });

        batch.reports.push_back (engine.run());

        // A cancelled cue marks the batch but does not end the loop; the stop test at the top of
        // the next pass does.
        if (batch.reports.back().cancelled)
            batch.cancelled = true;
    }

    // An empty list of reports counts as not all succeeded.
    bool every = ! batch.reports.empty();

    for (const auto& cue : batch.reports)
        every = every && cue.succeeded;

    batch.allSucceeded = ! batch.cancelled && every;
    batch.elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - startTime) / 1000.0;
    return batch;
}
} // namespace

RenderJob::RenderJob() : juce::Thread ("Corvane render")
{
}

RenderJob::~RenderJob()
{
    // Asks the render to stop and waits up to 10 seconds for it to end.
    stopThread (10000);
}

bool RenderJob::start (std::vector<RenderRequest> newRequests, Completion completion)
{
    // Refused while a batch is running or when there is nothing to render; the running batch keeps
    // its requests.
    if (isThreadRunning() || newRequests.empty())
        return false;

    requests = std::move (newRequests);
    onFinished = std::move (completion);
    setProgress (0.0, "Starting...", Phase::starting);
    startThread();
    return true;
}

bool RenderJob::start (const RenderRequest& request, Completion completion)
{
    return start (std::vector<RenderRequest> { request }, std::move (completion));
}

void RenderJob::cancel()
{
    signalThreadShouldExit();
}

bool RenderJob::waitForCompletion (int milliseconds)
{
    return waitForThreadToExit (milliseconds);
}

RenderJob::Progress RenderJob::getProgress() const
{
    Progress snapshot;
    snapshot.fraction = fraction.load();
    snapshot.running = isThreadRunning();

    const juce::ScopedLock guard (messageLock);
    snapshot.message = message;
    snapshot.phase = (Phase) phase.load();
    return snapshot;
}

void RenderJob::setProgress (double newFraction, const juce::String& newMessage, Phase newPhase)
{
    fraction = juce::jlimit (0.0, 1.0, newFraction);
    phase = (juce::int32) newPhase;

    const juce::ScopedLock guard (messageLock);
    message = newMessage;
}

void RenderJob::run()
{
    const auto work = requests;
    auto batch = runQueue (work, [this] { return threadShouldExit(); },
                           [this] (double f, const juce::String& m, Phase p) { setProgress (f, m, p); });

    // A stop that arrives after the last cue still marks the batch as cancelled.
    if (threadShouldExit())
    {
        batch.cancelled = true;
        batch.allSucceeded = false;
    }

    // The completion runs on the render thread, not on the caller's.
    if (onFinished)
        onFinished (batch);
}

RenderReport RenderJob::runSynchronously (const RenderRequest& request, std::atomic<bool>* stopFlag)
{
    // A null flag never stops the render, and no progress callback is given.
    CueRenderer engine (request, [stopFlag] { return stopFlag != nullptr && stopFlag->load(); }, {});
    return engine.run();
}

BatchReport RenderJob::runBatchSynchronously (std::vector<RenderRequest> batchRequests, std::atomic<bool>* stopFlag,
                                              ProgressCallback progress)
{
    return runQueue (std::move (batchRequests), [stopFlag] { return stopFlag != nullptr && stopFlag->load(); },
                     progress);
}

} // namespace brenlow
