#pragma once

#include "core/render/BufferPool.h"
#include "core/render/RenderPlan.h"
#include "core/render/RenderReport.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace brenlow
{

// What one deliverable of a cue is called and how it is reported.
struct Deliverable
{
    juce::String nameTemplate;
    juce::String nameToken;  // the {stemName} value
    juce::String code;       // the {stemCode} value
    int number = 1;          // the {stemIndex} value
    juce::String label;
    DeliverableKind kind = DeliverableKind::stem;
    double peakDb = -400.0;
    bool ownGain = false;
    int planIndex = -1;      // the stem plan a stem comes from; -1 for mixes
};

// Where a written file came from, beside the report's list of written files.
struct WrittenFileOrigin
{
    int formatPosition = 0;  // 0 or 1: the entry of the format list
    int planIndex = -1;
};

// Writes the deliverables of one cue in every configured output format. The
// names, folders and collisions are settled at once, in order, on the calling
// thread; the conversion to another rate and the encoding run on a few worker
// threads, each file into its own temporary file. Files replace their targets strictly in the order they were
// queued, and only while nothing before them failed, so the report and the
// disk see the same sequence as a one-file-at-a-time writer would produce:
// after a failure, every file queued before it is still finished and
// committed, whatever the timing, and a file that fails to encode or commit
// takes back what the cue noted after it was queued.
class DeliverableWriter
{
public:
    // `checkPoint` is the engine's stop test (true: stop); it is asked before
    // each format and while waiting, on the calling thread only. Copies at
    // another rate are made in the pool's buffers when one is given; it must
    // outlive the writer.
    DeliverableWriter (const RenderRequest& request, RenderReport& report, std::function<bool()> checkPoint,
                       int encoderThreads, int maxQueuedFiles, BufferPool* pool = nullptr);

    // Stops unfinished encodes and removes their temporary files; files
    // already committed stay. Call endEarly() or finish() first to keep the
    // files queued so far.
    ~DeliverableWriter();

    DeliverableWriter (const DeliverableWriter&) = delete;
    DeliverableWriter& operator= (const DeliverableWriter&) = delete;

    // Queues the deliverable's files. False after its error was added to the
    // report, or when stopped; the cue then ends.
    bool write (std::shared_ptr<const juce::AudioBuffer<double>> audio, const Deliverable& deliverable);

    // Waits for every queued file and commits them in order; false as write.
    bool finish();

    // Ends the writing after a failure or a stop: waits for every file
    // queued so far and commits them in order, up to the first that fails.
    // A stop ends the wait; then only the files already complete, in order up
    // to the first that is not, are committed. The rest is dropped.
    void endEarly();

    // Every file so far as the report will list it once committed, with its
    // origin, after each one at the project rate and lossless (those a
    // reconstruction check may read) has been encoded; the others may still
    // be encoding. A file waited for but not yet committed is named by the
    // temporary file it was encoded into; `targets` holds every file's final
    // name. False when one of the files waited for failed, or at a stop:
    // finish() or endEarly() then settles what is kept.
    bool awaitFilesAtProjectRate (std::vector<WrittenFile>& files, std::vector<WrittenFileOrigin>& origins,
                                  std::vector<juce::File>& targets);

    // The dither seed of one file: reproducible, and different for each
    // format position, number and kind.
    static juce::int64 ditherSeed (int formatPosition, int number, DeliverableKind kind) noexcept;

private:
    struct QueuedFile;
    struct RateCopy;

    bool prepareFormat (std::shared_ptr<const juce::AudioBuffer<double>> envelopeSource,
                        std::shared_ptr<WaveformEnvelope> envelope, double outputRate, int position,
                        const OutputFormat& format, const Deliverable& deliverable,
                        std::shared_ptr<const juce::AudioBuffer<double>> toWrite, std::shared_ptr<RateCopy> copy);
    bool encode (QueuedFile& file, juce::String& sentence);
    bool resolveFolder (const OutputFormat& format, DeliverableKind kind, juce::File& folder);
    void addWarningOnce (const juce::String& warning);
    void addError (const juce::String& error);

    // Commits finished files from the front; with `wait`, waits until the
    // queue is no longer than `keep`. False at a failure or a stop.
    bool commitFinished (bool wait, size_t keep);
    bool commitFront();
    void rewindReportTo (const QueuedFile& file);

    const RenderRequest& request;
    RenderReport& report;
    std::function<bool()> checkPoint;
    const size_t maxQueued;
    const int conversionThreads;  // a conversion shares out the cores the encoders leave
    BufferPool* const pool;

    juce::StringArray plannedPaths;
    std::vector<WrittenFileOrigin> fileOrigins;
    std::deque<std::shared_ptr<QueuedFile>> queue;
    std::atomic<bool> abortEncodes { false };
    bool ended = false;         // an error or a stop: nothing more is queued
    bool commitFailed = false;  // a queued file failed: nothing more is committed
    juce::ThreadPool encoders;
};

} // namespace brenlow
