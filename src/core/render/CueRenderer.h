#pragma once

#include "core/render/BufferPool.h"
#include "core/render/DeliverableWriter.h"
#include "core/render/RenderJob.h"
#include "core/render/RenderMemory.h"
#include "core/render/TrackPrefetcher.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace brenlow
{

// Renders one cue: sums the tracks into stems and the stems into the full
// mix, cuts the start, measures, finds the gain, then writes the stems, the
// full mix and the alternative mixes in every output format and checks that
// the written stems add back up to the written mix.
//
// Every track is read once when the memory budget can hold every stem from
// the summing pass until it is written. Otherwise memory stays bounded: the
// summing pass adds each stem into the mix and drops it, and the writing pass
// builds every stem again from its files. Both give the same samples: a stem
// is the same additions in the same order either way.
class CueRenderer
{
public:
    using StopQuery = std::function<bool()>;

    // The request must outlive the renderer. Both callbacks may be empty and
    // are only ever called on the thread that calls run().
    CueRenderer (const RenderRequest& request, StopQuery shouldStop, RenderJob::ProgressCallback progress);
    ~CueRenderer();

    CueRenderer (const CueRenderer&) = delete;
    CueRenderer& operator= (const CueRenderer&) = delete;

    RenderReport run();

    // The memory the render may use; by default the machine's budget.
    // Call before run().
    void setMemoryBudget (juce::int64 bytes) noexcept { memoryBudget = bytes; }

    // How the last run() laid out its memory and threads.
    const renderMemory::Plan& memoryPlanUsed() const noexcept { return memoryPlan; }

    // The layout a render of `request` gets within `budget` (0: no limit),
    // for buffers of framesToRender() frames: the plan counts what the
    // render will hold, so a claim no file can back neither refuses the cue
    // for want of memory nor picks the layout.
    static bool planMemoryFor (const RenderRequest& request, juce::int64 budget, renderMemory::Plan& plan,
                               juce::String& error);

    // The frames every buffer of the render holds: the request's, unless a
    // track's header claims more frames than its file's bytes could hold (a
    // recording cut short, or a header made up). Such a track's read fails
    // at once; the cue is then sized from what each file could hold, so no
    // buffer grows from the claim before that failure. Reads every track's
    // header.
    static juce::int64 framesToRender (const RenderRequest& request);

    // Reads, cleans and sums the plan's tracks into `out`, taking them from
    // the current pass's reader. False after recording the error, or when
    // stopped.
    bool buildStem (const StemPlan& plan, juce::AudioBuffer<double>& out, StemReport& stemReport);

private:
    struct AlternativeMix;

    bool checkPoint();
    void progress (double fraction, const juce::String& message, RenderJob::Phase phase);
    void addError (const juce::String& error);

    static bool planMemoryFor (const RenderRequest& request, juce::int64 frames, juce::int64 budget,
                               renderMemory::Plan& plan, juce::String& error);
    bool planMemory();
    void startPass (bool summing);
    bool summingPass();
    void cutLeadingSilence();
    void measureAndFindGain();
    bool applyGainToMix();
    void numberStems();
    void prepareAlternativeMixes();
    bool writingPass (DeliverableWriter& writer);
    bool writeFullMix (DeliverableWriter& writer);
    bool writeAlternativeMixes (DeliverableWriter& writer);
    void keepForAlternativeMixes (const StemPlan& plan, const std::shared_ptr<const juce::AudioBuffer<double>>& stem);
    double selectedPeak (double samplePeak, double truePeak) const noexcept;
    RenderReport finish();

    const RenderRequest& request;
    StopQuery stopQuery;
    RenderJob::ProgressCallback onProgress;
    double startTime = 0.0;

    juce::int64 memoryBudget = renderMemory::budgetBytes();
    juce::int64 cueFrames = 0;  // framesToRender()
    renderMemory::Plan memoryPlan;
    std::unique_ptr<BufferPool> buffers;  // before every buffer it takes back
    juce::int64 cutFrames = 0;
    juce::int64 framesAfterCut = 0;
    juce::AudioBuffer<double> mix;
    std::vector<juce::AudioBuffer<double>> heldStems;  // by plan, from summing until written
    std::vector<int> stemNumbers;
    std::map<juce::String, std::shared_ptr<const juce::AudioBuffer<double>>> keptStems;
    std::vector<AlternativeMix> alternativeMixes;
    std::unique_ptr<TrackPrefetcher> tracks;
    bool inSummingPass = false;
    RenderReport report;
};

} // namespace brenlow
