#pragma once

#include "core/render/RenderPlan.h"
#include "core/render/RenderReport.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <vector>

namespace brenlow
{

// Runs a batch of cue renders on a thread of its own, publishes progress that
// may be polled at any time, can be asked to stop, and hands the finished
// batch report to a completion callback on that thread.
class RenderJob : public juce::Thread
{
public:
    enum class Phase : juce::int32
    {
        starting = 0,
        summing = 1,
        measuring = 2,
        writing = 3,
        verifying = 4,
        finished = 5
    };

    struct Progress
    {
        double fraction = 0.0;
        juce::String message;
        Phase phase = Phase::starting;
        bool running = false;
    };

    using Completion = std::function<void (const BatchReport&)>;
    using ProgressCallback = std::function<void (double fraction, const juce::String& message, Phase phase)>;

    RenderJob();

    // Asks the thread to stop and waits up to 10 s for it.
    ~RenderJob() override;

    // False, changing nothing, while running or for an empty list.
    bool start (std::vector<RenderRequest> requests, Completion onFinished);
    bool start (const RenderRequest& request, Completion onFinished);

    // Asks the running batch to stop; returns at once.
    void cancel();

    // True when the thread has ended within the time.
    bool waitForCompletion (int milliseconds);

    Progress getProgress() const;

    // One cue on the calling thread, without progress; `stopFlag` may be null.
    static RenderReport runSynchronously (const RenderRequest& request, std::atomic<bool>* stopFlag);

    // A whole batch on the calling thread.
    static BatchReport runBatchSynchronously (std::vector<RenderRequest> requests, std::atomic<bool>* stopFlag,
                                              ProgressCallback progress);

private:
    void run() override;
    void setProgress (double fraction, const juce::String& message, Phase phase);

    std::vector<RenderRequest> requests;
    Completion onFinished;

    juce::CriticalSection messageLock;
    juce::String message;
    std::atomic<double> fraction { 0.0 };
    std::atomic<juce::int32> phase { (juce::int32) Phase::starting };

    JUCE_DECLARE_NON_COPYABLE (RenderJob)
};

} // namespace brenlow
