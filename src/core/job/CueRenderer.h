#pragma once

#include "core/job/BufferPool.h"
#include "core/job/DeliverableWriter.h"
#include "core/job/RenderJob.h"
#include "core/job/RenderMemory.h"
#include "core/job/TrackPrefetcher.h"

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
// Memory stays bounded: the summing pass adds each stem into the mix and
// drops it, and the writing pass builds every stem again from its files.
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

    // Reads, cleans and sums the plan's tracks into `out`, taking them from
    // the current pass's reader. False after recording the error, or when
    // stopped.
    bool buildStem (const StemPlan& plan, juce::AudioBuffer<double>& out, StemReport& stemReport);

private:
    struct AlternativeMix;

    bool checkPoint();
    void progress (double fraction, const juce::String& message, RenderJob::Phase phase);
    void addError (const juce::String& error);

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

    renderMemory::Plan memoryPlan;
    std::unique_ptr<BufferPool> buffers;  // before every buffer it takes back
    juce::int64 cutFrames = 0;
    juce::int64 framesAfterCut = 0;
    juce::AudioBuffer<double> mix;
    std::vector<int> stemNumbers;
    std::map<juce::String, std::shared_ptr<const juce::AudioBuffer<double>>> keptStems;
    std::vector<AlternativeMix> alternativeMixes;
    std::unique_ptr<TrackPrefetcher> tracks;
    bool inSummingPass = false;
    RenderReport report;
};

} // namespace brenlow
