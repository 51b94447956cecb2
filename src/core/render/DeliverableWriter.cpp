#include "core/render/DeliverableWriter.h"

#include "core/audio/Resampler.h"
#include "core/audio/WaveformData.h"
#include "core/codec/EncoderFactory.h"
#include "core/codec/FormatCapabilities.h"
#include "core/fs/AtomicWrite.h"
#include "core/fs/FileNameBuilder.h"
#include "core/fs/SafePath.h"
#include "core/render/DeliveryNames.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>

namespace brenlow
{
namespace
{
constexpr auto stopPollInterval = std::chrono::milliseconds (20);

// Buckets of the waveform every written file carries for the reports.
constexpr int envelopeBuckets = 1400;

bool ratesDiffer (double a, double b) noexcept
{
    return std::abs (a - b) > 0.5;
}
} // namespace

// A deliverable's copy at another rate, made on a worker by the first file
// that needs it and shared by every format at that rate.
struct DeliverableWriter::RateCopy
{
    std::shared_ptr<const juce::AudioBuffer<double>> source;
    double sourceRate = 48000.0;
    double rate = 48000.0;
    int channels = 0;
    juce::String label;

    std::mutex lock;
    bool attempted = false;
    std::shared_ptr<const juce::AudioBuffer<double>> audio;  // null when the conversion failed
};

// One file on its way to disk: converted and encoded on a worker into its
// temporary file, committed by the writer's own thread.
struct DeliverableWriter::QueuedFile
{
    // The deliverable at the written rate; for another rate, made from `copy`.
    std::shared_ptr<const juce::AudioBuffer<double>> audio;
    std::shared_ptr<RateCopy> copy;
    // The deliverable at the project rate, whose envelope the first file of
    // each deliverable computes for all of them.
    std::shared_ptr<const juce::AudioBuffer<double>> envelopeSource;
    std::shared_ptr<WaveformEnvelope> envelope;
    double projectRate = 48000.0;
    std::unique_ptr<AudioEncoder> encoder;
    std::unique_ptr<fs::AtomicOutput> output;
    EncoderSpec spec;
    WrittenFile record;
    WrittenFileOrigin origin;
    // The report's errors and warnings when the file was queued: all that a
    // one-file-at-a-time writer would have noted before writing it.
    int errorsBefore = 0;
    int warningsBefore = 0;

    std::mutex lock;
    std::condition_variable doneChanged;
    bool done = false;
    bool ok = false;
    juce::String error;
    bool errorIsWhole = false;  // the error is the cue's whole sentence, not the file's reason

    void markDone (bool success, const juce::String& sentence)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            ok = success;
            error = sentence;
            done = true;
        }
        doneChanged.notify_all();
    }

    // True once done; waits at most one poll interval.
    bool waitBriefly()
    {
        std::unique_lock<std::mutex> guard (lock);
        doneChanged.wait_for (guard, stopPollInterval, [this] { return done; });
        return done;
    }

    bool isDone()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return done;
    }
};

DeliverableWriter::DeliverableWriter (const RenderRequest& renderRequest, RenderReport& renderReport,
                                      std::function<bool()> stopTest, int encoderThreads, int maxQueuedFiles,
                                      BufferPool* bufferPool)
    : request (renderRequest),
      report (renderReport),
      checkPoint (std::move (stopTest)),
      maxQueued ((size_t) juce::jmax (1, maxQueuedFiles)),
      conversionThreads (juce::jmax (1, juce::SystemStats::getNumCpus() / juce::jmax (1, encoderThreads))),
      pool (bufferPool),
      encoders (juce::jmax (1, encoderThreads))
{
}

DeliverableWriter::~DeliverableWriter()
{
    abortEncodes = true;
    encoders.removeAllJobs (true, 60000);
    queue.clear();
}

juce::int64 DeliverableWriter::ditherSeed (int formatPosition, int number, DeliverableKind kind) noexcept
{
    return (juce::int64) (formatPosition + 1) * 31 + (juce::int64) number * 1009 + (juce::int64) kind * 7919 + 1;
}

void DeliverableWriter::addWarningOnce (const juce::String& warning)
{
    report.warnings.addIfNotAlreadyThere (warning);
}

void DeliverableWriter::addError (const juce::String& error)
{
    report.errors.add (error);
    ended = true;
}

bool DeliverableWriter::write (std::shared_ptr<const juce::AudioBuffer<double>> audio, const Deliverable& deliverable)
{
    if (ended)
        return false;

    const auto& settings = request.preset.exportSettings;
    const double projectRate = request.sampleRate;
    std::map<int, std::shared_ptr<RateCopy>> resampled;

    const int considered = juce::jmin ((int) settings.formats.size(), ExportSettings::maximumWrittenFormats);
    const auto envelope = std::make_shared<WaveformEnvelope>();
    bool envelopeQueued = false;

    for (int position = 0; position < considered; ++position)
    {
        const auto& format = settings.formats[(size_t) position];

        if (! format.enabled)
            continue;

        if (checkPoint())
            return false;

        if (! formats::isCodecAvailable (format.codec))
        {
            addError (formats::unavailableReason (format.codec));
            return false;
        }

        const double wantedRate = format.sampleRate > 0.0 ? format.sampleRate : projectRate;
        const double outputRate = deliveryNames::outputRateOf (request, format);

        if (ratesDiffer (outputRate, wantedRate))
            addWarningOnce (toString (format.codec).toUpperCase() + " cannot store "
                            + juce::String (wantedRate / 1000.0, 1) + " kHz; written at "
                            + juce::String (outputRate / 1000.0, 1) + " kHz instead.");

        auto toWrite = audio;
        std::shared_ptr<RateCopy> copy;

        // Converted on a worker, once per distinct rate.
        if (ratesDiffer (outputRate, projectRate))
        {
            auto& cached = resampled[juce::roundToInt (outputRate)];

            if (cached == nullptr)
            {
                cached = std::make_shared<RateCopy>();
                cached->source = audio;
                cached->sourceRate = projectRate;
                cached->rate = outputRate;
                cached->channels = audio->getNumChannels();
                cached->label = deliverable.label;
            }

            copy = cached;
            toWrite = nullptr;
        }

        if (! prepareFormat (envelopeQueued ? nullptr : audio, envelope, outputRate, position, format, deliverable,
                             toWrite, copy))
            return false;

        envelopeQueued = true;
    }

    return true;
}

bool DeliverableWriter::resolveFolder (const OutputFormat& format, DeliverableKind kind, juce::File& folder)
{
    const auto joined = deliveryNames::subFolderOf (request, format, kind);

    if (joined.isEmpty())
    {
        folder = request.outputFolder;
        return true;
    }

    if (! paths::resolveWithin (request.outputFolder, joined, folder))
    {
        addError ("The sub-folder '" + joined + "' is not a valid relative path.");
        return false;
    }

    if (! folder.isDirectory())
    {
        const auto created = folder.createDirectory();

        if (created.failed() || ! folder.isDirectory())
        {
            const auto reason = created.failed() ? created.getErrorMessage()
                                                 : juce::String ("a file of that name is in the way");
            addError ("Could not create '" + folder.getFullPathName() + "': " + paths::asSentenceEnd (reason));
            return false;
        }
    }

    return true;
}

bool DeliverableWriter::prepareFormat (std::shared_ptr<const juce::AudioBuffer<double>> envelopeSource,
                                       std::shared_ptr<WaveformEnvelope> envelope, double outputRate, int position,
                                       const OutputFormat& format, const Deliverable& deliverable,
                                       std::shared_ptr<const juce::AudioBuffer<double>> toWrite,
                                       std::shared_ptr<RateCopy> copy)
{
    const auto& settings = request.preset.exportSettings;

    juce::File folder;

    if (! resolveFolder (format, deliverable.kind, folder))
        return false;

    const auto context = deliveryNames::contextFor (request, format, deliverable, outputRate);

    juce::StringArray unknownTokens;
    const auto fileName = FileNameBuilder::makeFileName (deliverable.nameTemplate, context, settings.naming, &unknownTokens);

    for (const auto& token : unknownTokens)
        addWarningOnce ("Unknown naming token " + token + " was ignored.");

    auto target = folder.getChildFile (fileName);
    juce::String error;

    if (! FileNameBuilder::resolveCollision (target, settings.naming.collisionPolicy, plannedPaths, error))
    {
        addError (error);
        return false;
    }

    if (! paths::isInsideDirectory (request.outputFolder, target))
    {
        addError ("Refusing to write outside the export folder: " + target.getFullPathName());
        return false;
    }

    if (! paths::isPathLengthAcceptable (target))
    {
        addError ("The generated path is too long: " + target.getFullPathName());
        return false;
    }

    auto encoder = createEncoder (format.codec, error);

    if (encoder == nullptr)
    {
        addError (error);
        return false;
    }

    // Bounded memory: each queued file holds its deliverable's buffer.
    if (! commitFinished (true, maxQueued - 1))
        return false;

    auto file = std::make_shared<QueuedFile>();
    file->audio = std::move (toWrite);
    file->copy = std::move (copy);
    file->envelopeSource = std::move (envelopeSource);
    file->envelope = std::move (envelope);
    file->projectRate = request.sampleRate;
    file->encoder = std::move (encoder);
    file->spec.codec = format.codec;
    file->spec.sampleFormat = format.sampleFormat;
    file->spec.sampleRate = outputRate;
    file->spec.channels = file->copy != nullptr ? file->copy->channels : file->audio->getNumChannels();
    file->spec.mp3Bitrate = formats::nearestMp3Bitrate (format.mp3Bitrate);
    file->spec.dither = format.dither;
    file->spec.ditherSeed = ditherSeed (position, deliverable.number, deliverable.kind);
    file->output = std::make_unique<fs::AtomicOutput> (target);
    file->origin = { position, deliverable.planIndex };

    auto& record = file->record;
    record.file = target;
    record.label = deliverable.label;
    record.description = file->spec.describe();
    record.sampleRate = outputRate;
    record.lossless = formats::isLossless (format.codec);
    record.kind = deliverable.kind;
    record.peakDb = deliverable.peakDb;
    record.ownGain = deliverable.ownGain;

    // The path is taken from here on, so later names of this cue avoid it.
    plannedPaths.add (target.getFullPathName());
    file->errorsBefore = report.errors.size();
    file->warningsBefore = report.warnings.size();
    queue.push_back (file);

    encoders.addJob ([file, this] {
        juce::String sentence;
        bool success = false;

        try
        {
            success = encode (*file, sentence);
        }
        catch (const std::bad_alloc&)
        {
            sentence = "There is not enough memory to write the file.";
        }

        // The buffers may be large; they are not needed once the file is encoded.
        file->audio.reset();
        file->copy.reset();
        file->envelopeSource.reset();
        file->markDone (success, sentence);
    });

    return true;
}

bool DeliverableWriter::encode (QueuedFile& file, juce::String& sentence)
{
    const auto stopRequested = [this] { return abortEncodes.load(); };

    if (file.envelopeSource != nullptr)
    {
        *file.envelope = computeEnvelope (*file.envelopeSource, file.projectRate, envelopeBuckets);
        file.envelopeSource.reset();
    }

    if (file.copy != nullptr)
    {
        auto& copy = *file.copy;
        const std::lock_guard<std::mutex> guard (copy.lock);

        if (! copy.attempted)
        {
            copy.attempted = true;
            auto converted = pool != nullptr ? pool->takeSpare() : juce::AudioBuffer<double>();

            if (SincResampler::resampleInto (*copy.source, copy.sourceRate, copy.rate, converted, stopRequested,
                                             conversionThreads))
                copy.audio = pool != nullptr ? pool->share (std::move (converted))
                                             : std::make_shared<const juce::AudioBuffer<double>> (std::move (converted));
            else if (pool != nullptr)
                pool->giveBack (std::move (converted));

            // Every format at this rate has been queued by now: the source
            // is only needed for the envelope and the other formats.
            copy.source.reset();
        }

        if (copy.audio == nullptr)
        {
            if (! abortEncodes)
            {
                sentence = copy.label + ": there is not enough memory to convert it to "
                           + juce::String (copy.rate / 1000.0, 1) + " kHz.";
                file.errorIsWhole = true;
            }

            return false;
        }

        file.audio = copy.audio;
    }

    return file.encoder->encodeUncommitted (*file.audio, *file.output, file.spec, sentence, stopRequested);
}

void DeliverableWriter::rewindReportTo (const QueuedFile& file)
{
    // Writing one file at a time, the cue would have ended with this file:
    // the names, folders and files after it would never have been tried.
    report.errors.removeRange (file.errorsBefore, report.errors.size());
    report.warnings.removeRange (file.warningsBefore, report.warnings.size());
}

bool DeliverableWriter::commitFront()
{
    auto file = queue.front();
    queue.pop_front();

    juce::String failure;

    if (! file->ok)
        failure = file->error.isNotEmpty() ? file->error : juce::String ("The file could not be written.");
    else if (! file->output->commit())
        failure = file->output->getError();

    if (failure.isNotEmpty())
    {
        commitFailed = true;

        // An encode the writer stopped itself is no failure of the file.
        if (! abortEncodes)
        {
            rewindReportTo (*file);
            addError (file->errorIsWhole ? failure
                                         : file->record.label + " -> " + file->record.file.getFileName() + ": " + failure);
        }

        ended = true;
        return false;
    }

    file->record.sizeBytes = file->record.file.getSize();
    file->record.envelope = *file->envelope;
    report.writtenFiles.push_back (file->record);
    fileOrigins.push_back (file->origin);
    return true;
}

bool DeliverableWriter::commitFinished (bool wait, size_t keep)
{
    while (! queue.empty())
    {
        auto& front = *queue.front();

        if (! front.isDone())
        {
            if (! wait || queue.size() <= keep)
                return true;

            if (! front.waitBriefly() && checkPoint())
            {
                endEarly();
                return false;
            }

            continue;
        }

        if (! commitFront())
        {
            endEarly();
            return false;
        }
    }

    return true;
}

bool DeliverableWriter::awaitFilesAtProjectRate (std::vector<WrittenFile>& files,
                                                 std::vector<WrittenFileOrigin>& origins,
                                                 std::vector<juce::File>& targets)
{
    files = report.writtenFiles;
    origins = fileOrigins;
    targets.clear();

    for (const auto& written : files)
        targets.push_back (written.file);

    if (ended)
        return false;

    // The queue is only changed on this thread, so it stays as it is while
    // this waits.
    for (const auto& queued : queue)
    {
        const bool checkable = queued->record.lossless && ! ratesDiffer (queued->record.sampleRate, request.sampleRate);

        while (checkable && ! queued->waitBriefly())
            if (checkPoint())
                return false;

        if (checkable && ! queued->ok)
            return false;

        // A file still encoding keeps its final name here: its temporary
        // file belongs to its encoder until it is done.
        auto record = queued->record;
        if (checkable)
            record.file = queued->output->file();
        files.push_back (std::move (record));
        origins.push_back (queued->origin);
        targets.push_back (queued->record.file);
    }

    return true;
}

bool DeliverableWriter::finish()
{
    if (ended)
    {
        endEarly();
        return false;
    }

    return commitFinished (true, 0);
}

void DeliverableWriter::endEarly()
{
    ended = true;

    // Every file queued before the failure would have been written before
    // it: wait for each and commit it, so the same inputs always leave the
    // same files. A stop cuts the wait short.
    while (! queue.empty() && ! commitFailed)
    {
        auto& front = *queue.front();

        if (! front.isDone())
        {
            if (checkPoint())
                break;

            front.waitBriefly();
            continue;
        }

        commitFront();
    }

    abortEncodes = true;
    encoders.removeAllJobs (true, 60000);
    queue.clear();
}

} // namespace brenlow
