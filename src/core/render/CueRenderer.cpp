/*
 * Renders one cue from a RenderRequest into a RenderReport: it checks the request, plans memory,
 * reads and sums each stem's tracks into the mix, cuts leading silence, measures the mix and finds
 * the gain, then writes stems, the full mix and the alternative mixes through a DeliverableWriter
 * and checks that the written stems rebuild the mix. `run` drives every step in a fixed order, and
 * every exit passes through `finish`. Stems are either held from the summing pass or read and
 * summed again in the writing pass, as the memory plan decides. Render buffers come from and
 * return to one BufferPool, and `checkPoint` latches a stop for every later step.
 */
#include "core/render/CueRenderer.h"

#include "core/audio/AudioFileReader.h"
#include "core/audio/LeadingSilence.h"
#include "core/audio/LevelAnalyser.h"
#include "core/audio/Summing.h"
#include "core/audio/GainPolicy.h"
#include "core/codec/FormatCapabilities.h"
#include "core/render/DeliveryNames.h"
#include "core/render/ParallelFrames.h"
#include "core/render/ReconstructionCheck.h"
#include "core/fs/NameText.h"
#include "core/fs/SafePath.h"

#include <cmath>
#include <new>

namespace brenlow
{
namespace
{
// Leading silence ends where a sample first exceeds this (about -74 dBFS).
constexpr float leadingSilenceThreshold = 0.0002f;

// Zero, negative and very small values all give -400, the value the rest of the file treats as
// silence. For example, 0.5 gives about -6.02 dB and 1e-25 would give -500, which is clamped to
// -400.
double toDb (double linear) noexcept
{
    return linear > 0.0 ? juce::jmax (-400.0, 20.0 * std::log10 (linear)) : -400.0;
}

// Never less than 1, even if the system reports no CPUs, so thread counts and the memory planner
// always get a usable number.
int cpuCount()
{
    return juce::jmax (1, juce::SystemStats::getNumCpus());
}

// Threads one buffer operation is spread over.
int bufferThreads()
{
    // For example, 4 threads on a 4-CPU machine and 8 on a 16-CPU one.
    return juce::jmin (8, cpuCount());
}
} // namespace

// An alternative mix on its way to disk. A mix whose stems come in writing
// order is summed as each stem is written (one buffer however many stems);
// any other mix is summed at the end from kept stems, in the mix's own order,
// which gives the same samples: each is the same additions in the same order.
struct CueRenderer::AlternativeMix
{
    // Points at an entry of the request's preset schema, which must outlive the renderer.
    const SubmixDefinition* definition = nullptr;
    // True: stems are added into `sum` as they are written. False: the mix is summed at the end
    // from `keptStems`.
    bool accumulates = false;
    juce::AudioBuffer<double> sum;
    // Stems added into `sum` so far. Zero at the end means the mix is skipped with a warning.
    int stemsAdded = 0;
};

CueRenderer::CueRenderer (const RenderRequest& renderRequest, StopQuery shouldStop,
                          RenderJob::ProgressCallback progressCallback)
    : request (renderRequest), stopQuery (std::move (shouldStop)), onProgress (std::move (progressCallback))
{
}

CueRenderer::~CueRenderer() = default;

// Once a stop is seen, later calls return true without asking `stopQuery` again. An empty query
// never stops the render.
bool CueRenderer::checkPoint()
{
    if (report.cancelled)
        return true;

    if (stopQuery && stopQuery())
        report.cancelled = true;

    return report.cancelled;
}

void CueRenderer::progress (double fraction, const juce::String& message, RenderJob::Phase phase)
{
    if (onProgress)
        onProgress (fraction, message, phase);
}

void CueRenderer::addError (const juce::String& error)
{
    report.errors.add (error);
}

// The peak the preset's headroom settings use: true peak or sample peak.
double CueRenderer::selectedPeak (double samplePeak, double truePeak) const noexcept
{
    return request.preset.exportSettings.headroom.peakMode == PeakMode::truePeak ? truePeak : samplePeak;
}

RenderReport CueRenderer::run()
{
    // `finish` turns this into elapsed seconds, including on early returns.
    startTime = juce::Time::getMillisecondCounterHiRes();
    // Copied first, so a report that fails validation still names its cue, folders and format.
    report.channels = request.channels;
    report.frames = request.frames;
    report.sampleRate = request.sampleRate;
    report.unassignedTrackNames = request.unassignedTrackNames;
    report.cueName = request.cueName;
    report.groupId = request.groupId;
    report.sourceFolder = request.sourceFolder;
    report.outputFolder = request.outputFolder;

    // Outside the try block, so that the files queued before running out of
    // memory are still committed.
    std::unique_ptr<DeliverableWriter> writer;

    try
    {
        // Warnings are kept whether or not the request passes. Errors stop the render before any
        // file is opened for audio.
        const auto validation = request.validate();
        report.warnings.addArray (validation.warnings);

        if (! validation.errors.isEmpty())
        {
            report.errors.addArray (validation.errors);
            return finish();
        }

        // This can be shorter than request.frames when some file claims more frames than it can
        // hold. The planner, the mix and the stems all use this length.
        cueFrames = framesToRender (request);

        // Sets `memoryPlan` and creates `buffers`, which `startPass` and `takeCleared` both need,
        // so it must come first.
        if (! planMemory())
            return finish();

        // The first tracks are read while the mix is being allocated.
        startPass (true);
        juce::String error;

        // The mix is channels x cueFrames, cleared, and receives each stem in plan order.
        if (! buffers->takeCleared (mix, request.channels, cueFrames, error))
        {
            addError (error);
            return finish();
        }

        // Fills the mix and report.stems. On failure the error is already in the report.
        if (! summingPass() || checkPoint())
            return finish();

        // The cut comes before measuring, so the gain is found from the audio that is delivered.
        cutLeadingSilence();
        measureAndFindGain();

        // Stops with the gain found and nothing written. The cue succeeds unless it was stopped.
        if (request.measureOnly)
        {
            report.succeeded = ! checkPoint();
            return finish();
        }

        // `applyGainToMix` always returns true, so only a stop leaves here.
        if (! applyGainToMix() || checkPoint())
            return finish();

        // Both must come before writing: `forStem` uses `stemNumbers`, and
        // `keepForAlternativeMixes` reads `alternativeMixes`.
        numberStems();
        prepareAlternativeMixes();

        // A name the file system cannot take fails the cue before any file is written.
        juce::String nameError;

        if (! deliveryNames::checkTargets (request, nameError))
        {
            addError (nameError);
            return finish();
        }

        // Planning only checked the cue's folder; it is made now that files
        // go into it.
        juce::String folderError;

        if (! paths::createOutputDirectory (request.outputFolder, folderError))
        {
            addError (folderError);
            return finish();
        }

        // The writer adds files to `report` as it commits them and asks `checkPoint` to stop. Its
        // thread and queue sizes come from the memory plan.
        writer = std::make_unique<DeliverableWriter> (request, report, [this] { return checkPoint(); },
                                                      memoryPlan.encoderThreads, memoryPlan.queuedFiles, buffers.get());

        // The files queued before a failure (or complete before a stop) are
        // committed, in order, before the report is handed back, so it lists
        // what is on disk.
        if (! writingPass (*writer) || checkPoint() || ! writeFullMix (*writer) || ! writeAlternativeMixes (*writer))
        {
            // Commits what was queued so the report lists what is on disk, then returns without a
            // check.
            writer->endEarly();
            return finish();
        }

        // Drops this renderer's holds on the shared stems and clears the mix states. Each buffer
        // returns to the pool once the writer also lets go of it.
        keptStems.clear();
        alternativeMixes.clear();

        // The check reads back the files at the project rate while those at
        // another rate are still being converted and encoded. What it reads
        // are the complete files that are then committed unchanged.
        NullTest::Result check;
        // Filled together by the writer. The loop below pairs a written file with its delivered
        // target by index.
        std::vector<WrittenFile> encodedFiles;
        std::vector<WrittenFileOrigin> encodedOrigins;
        std::vector<juce::File> targets;

        // When the files are not ready or the render is stopped, `check` stays default-built and
        // the check is not run.
        if (writer->awaitFilesAtProjectRate (encodedFiles, encodedOrigins, targets) && ! checkPoint())
        {
            progress (0.93, "Verifying that the stems reconstruct the mix...", RenderJob::Phase::verifying);

            NullTest::FileBuffers checkBuffers;
            // These may be empty buffers when no spare is left. The check is given them to reuse.
            checkBuffers.mix = buffers->takeSpare();
            checkBuffers.sum = buffers->takeSpare();
            checkBuffers.stem = buffers->takeSpare();

            RenderReport encoded;
            encoded.writtenFiles = std::move (encodedFiles);
            // The check sees a report that holds only the files at the project rate.
            check = reconstructionCheck::run (request, encoded, encodedOrigins, [this] { return checkPoint(); },
                                              checkBuffers);

            // A message names the files as they are delivered.
            for (size_t i = 0; i < targets.size(); ++i)
                if (encoded.writtenFiles[i].file != targets[i])
                    check.message = check.message.replace (encoded.writtenFiles[i].file.getFileName(),
                                                           targets[i].getFileName());
        }

        // A writer that fails to commit returns the report with no check result and no success.
        if (! writer->finish())
            return finish();

        // Writing is done, so the pool's spare memory is freed before the report goes back.
        buffers->releaseSpares();

        // A stop at any time up to here marks the check as skipped, whatever it found.
        if (checkPoint())
        {
            report.check = {};
            report.check.status = NullTest::Status::skipped;
            report.check.message = "The render was cancelled.";
        }
        else
        {
            report.check = check;

            // A failed check is also an error, so the cue does not succeed.
            if (report.check.status == NullTest::Status::failed)
                addError ("Reconstruction check failed: " + report.check.message);

            progress (0.99, "Verification finished.", RenderJob::Phase::verifying);
        }

        // `stopQuery` is asked directly once more, so a stop that comes after the last checkPoint
        // still fails the cue without marking it cancelled.
        report.succeeded = ! report.cancelled && ! (stopQuery && stopQuery()) && report.errors.isEmpty();
    }
    catch (const std::bad_alloc&)
    {
        // The large buffers are dropped first, so that `endEarly` has memory to commit the queued
        // files.
        tracks.reset();
        mix = {};
        heldStems.clear();
        keptStems.clear();
        alternativeMixes.clear();

        try
        {
            if (writer != nullptr)
                writer->endEarly();
        }
        catch (const std::bad_alloc&)
        {
            // Still short of memory: the writer drops what it could not commit.
        }

        // One message, whichever step ran out of memory.
        addError ("There is not enough memory to render this cue.");
    }

    return finish();
}

RenderReport CueRenderer::finish()
{
    // Every return goes through here, so the prefetcher and the held stems are always released,
    // and progress always ends on `finished`.
    tracks.reset();
    heldStems.clear();
    report.elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - startTime) / 1000.0;
    progress (1.0, report.cancelled ? "Cancelled." : "Finished.", RenderJob::Phase::finished);
    return report;
}

// The request's frame count, unless some file claims more frames than it can hold. Then the
// longest track that the files can actually hold, at the project rate, is used if that is shorter.
// For example, request.frames 2,000,000 with a lying file that holds 500,000 frames at the project
// rate, as the longest, gives 500,000.
juce::int64 CueRenderer::framesToRender (const RenderRequest& request)
{
    juce::int64 longest = 0;
    bool claimsTooMuch = false;

    for (const auto& plan : request.stems)
    {
        for (const auto& file : plan.tracks)
        {
            const AudioFileReader reader (file);

            // A file that no longer opens fails at its read, and claims nothing.
            if (! reader.isOpen())
                continue;

            const auto& info = reader.info();
            // The length is limited to what the file can hold, so a false header cannot make the
            // cue longer.
            const auto held = juce::jmin (info.lengthInSamples, reader.mostFramesTheFileCanHold());
            claimsTooMuch = claimsTooMuch || ! reader.canHold (0, info.lengthInSamples);
            longest = juce::jmax (longest, RenderPlanner::framesAtProjectRate (held, info.sampleRate, request.sampleRate));
        }
    }

    return claimsTooMuch ? juce::jmin (request.frames, longest) : request.frames;
}

// Works out the frame count itself, which opens every track file once.
bool CueRenderer::planMemoryFor (const RenderRequest& request, juce::int64 budget, renderMemory::Plan& plan,
                                 juce::String& error)
{
    return planMemoryFor (request, framesToRender (request), budget, plan, error);
}

bool CueRenderer::planMemoryFor (const RenderRequest& request, juce::int64 frames, juce::int64 budget,
                                 renderMemory::Plan& plan, juce::String& error)
{
    renderMemory::Cue cue;
    cue.channels = request.channels;
    cue.frames = frames;
    const auto& settings = request.preset.exportSettings;

    // A measure-only render writes nothing, so it needs no mix buffers or written-stem counts and
    // does no resampling.
    if (! request.measureOnly)
    {
        // The alternative mixes keep either one buffer each or their stems,
        // whichever is fewer.
        if (settings.exportSubmixes)
        {
            juce::StringArray members;

            for (const auto& submix : request.preset.schema.submixes)
                for (const auto& id : submix.stems)
                    members.addIfNotAlreadyThere (id);

            // For example, 3 alternative mixes over 2 distinct stems give 2, while 1 mix over 5
            // stems gives 1.
            cue.mixBuffers = juce::jmin ((int) request.preset.schema.submixes.size(), members.size());
        }

        // Only stems with tracks are read and summed. Empty stems are written as silence.
        for (const auto& stemPlan : request.stems)
            cue.stemsWithTracks += stemPlan.tracks.empty() ? 0 : 1;

        // Formats past ExportSettings::maximumWrittenFormats are not counted.
        const int considered = juce::jmin ((int) settings.formats.size(), ExportSettings::maximumWrittenFormats);

        for (int position = 0; position < considered; ++position)
        {
            const auto& format = settings.formats[(size_t) position];
            // A rate of zero or less means the project rate.
            const double wanted = format.sampleRate > 0.0 ? format.sampleRate : request.sampleRate;

            // Resampling is planned when any enabled format's nearest supported rate is more than
            // 0.5 Hz from the project rate, for example 44100 for a 48000 project.
            if (format.enabled && std::abs (formats::nearestSupportedSampleRate (format.codec, wanted) - request.sampleRate) > 0.5)
                cue.resamples = true;
        }
    }

    return renderMemory::plan (request.cueName, cue, budget, cpuCount(), plan, error);
}

// Uses `cueFrames` and `memoryBudget`, so it runs after framesToRender.
bool CueRenderer::planMemory()
{
    juce::String error;

    if (! planMemoryFor (request, cueFrames, memoryBudget, memoryPlan, error))
    {
        addError (error);
        return false;
    }

    // Spares: the tracks read ahead, the files being encoded and the check's.
    buffers = std::make_unique<BufferPool> (memoryPlan.trackWindow + memoryPlan.encoderThreads + 3);
    return true;
}

// Lists every stem's tracks in plan order, which is the order `buildStem` takes them from the
// prefetcher. A fresh prefetcher replaces any earlier one.
void CueRenderer::startPass (bool summing)
{
    tracks.reset();
    // Gate reports and envelopes are made only in the summing pass, so a rebuild in the writing
    // pass does not report a track twice.
    inSummingPass = summing;

    std::vector<juce::File> files;

    for (const auto& plan : request.stems)
        for (const auto& file : plan.tracks)
            files.push_back (file);

    TrackPrefetcher::Settings settings;
    settings.sampleRate = request.sampleRate;
    settings.maxChannels = request.channels;
    settings.gate = request.preset.exportSettings.silenceGate;
    // The envelope is only needed for the summing pass's gate reports, so none is computed when
    // rereading.
    settings.gateEnvelopeBuckets = summing ? 3000 : 0;
    settings.workers = memoryPlan.decodeWorkers;
    settings.window = memoryPlan.trackWindow;
    // The prefetcher takes its track buffers from the pool, so `buffers` must already exist.
    tracks = std::make_unique<TrackPrefetcher> (std::move (files), settings, *buffers);
}

// Sums the plan's tracks into a cleared buffer of cueFrames. Returns false on a read error, a
// track error or a stop. A stop adds no error.
bool CueRenderer::buildStem (const StemPlan& plan, juce::AudioBuffer<double>& out, StemReport& stemReport)
{
    juce::String error;

    if (! buffers->takeCleared (out, request.channels, cueFrames, error))
    {
        stemReport.errors.add (error);
        addError (plan.name + ": " + error);
        return false;
    }

    for (const auto& file : plan.tracks)
    {
        if (checkPoint())
            return false;

        DecodedTrack track;

        // A missing prefetcher or a failed `next` is reported as an unreadable file, unless the
        // failure came from a stop.
        if (tracks == nullptr || ! tracks->next (track, [this] { return checkPoint(); }))
        {
            if (! checkPoint())
            {
                const auto message = paths::displayNameOf (file) + ": The file could not be read.";
                stemReport.errors.add (message);
                addError (plan.name + ": " + message);
            }
            return false;
        }

        // The prefetcher yields files in the order `startPass` listed them.
        jassert (track.file == file);
        juce::String message;

        if (track.error.isNotEmpty())
            message = paths::displayNameOf (file) + ": " + track.error;
        else if (track.tooManyChannels)
            message = paths::displayNameOf (file) + " has more channels than the project.";

        if (message.isNotEmpty())
        {
            stemReport.errors.add (message);
            addError (plan.name + ": " + message);
            return false;
        }

        if (inSummingPass && track.gated)
        {
            TrackGateReport gateReport;
            gateReport.file = file;
            gateReport.fileName = paths::displayNameOf (file);
            gateReport.stemName = plan.name;
            gateReport.runs = track.gate.runs;
            // For example, 96,000 gated frames at 48,000 Hz give 2.0 seconds.
            gateReport.gatedSeconds = (double) track.gate.gatedFrames / request.sampleRate;
            gateReport.trackSeconds = (double) track.audio.getNumSamples() / request.sampleRate;
            gateReport.wholeTrackSilenced = track.gate.wholeTrackSilenced;
            gateReport.spans = track.gate.spans;
            gateReport.envelope = std::move (track.envelope);
            report.trackGates.push_back (std::move (gateReport));

            if (track.gate.wholeTrackSilenced)
                report.warnings.add ("'" + paths::displayNameOf (file)
                                     + "' was below the silence threshold from start to finish and is now digital silence.");
        }

        // The track is added into the stem, then its buffer goes back to the pool for the next
        // read.
        parallelFrames::addInto (out, track.audio, bufferThreads());
        buffers->giveBack (std::move (track.audio));
    }

    return true;
}

bool CueRenderer::summingPass()
{
    const int count = (int) request.stems.size();
    heldStems.clear();

    // Holding every stem lets the writing pass skip reading and summing the tracks again.
    if (memoryPlan.holdStems)
        heldStems.resize ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        if (checkPoint())
            return false;

        const auto& plan = request.stems[(size_t) i];
        // Summing takes progress from 0.02 to 0.45. For example, stem 2 of 4 shows 0.235.
        progress (0.02 + 0.43 * i / count, "Summing " + plan.name + "...", RenderJob::Phase::summing);

        StemReport stemReport;
        stemReport.id = plan.id;
        stemReport.name = plan.name;
        stemReport.index = plan.index;
        // A provisional number. `numberStems` replaces it before writing.
        stemReport.number = plan.index;
        stemReport.trackCount = (int) plan.tracks.size();
        stemReport.noTracks = plan.tracks.empty();

        // Empty stems still get a report entry, so report.stems stays in the same order as
        // request.stems, which writingPass relies on.
        if (plan.tracks.empty())
        {
            stemReport.digitalSilence = true;
            stemReport.peakBeforeDb = -400.0;
            report.stems.push_back (stemReport);
            continue;
        }

        juce::AudioBuffer<double> stem;

        if (! buildStem (plan, stem, stemReport))
        {
            report.stems.push_back (stemReport);
            return false;
        }

        // The peak before gain, kept in dB. A stem that is exactly zero is flagged as silent.
        const double peak = LevelAnalyser::measureSamplePeak (stem);
        stemReport.peakBeforeDb = toDb (peak);

        if (peak == 0.0)
        {
            stemReport.digitalSilence = true;
            report.warnings.add ("Stem '" + plan.name + "' has tracks assigned but is digital silence.");
        }

        parallelFrames::addInto (mix, stem, bufferThreads());

        if (memoryPlan.holdStems)
            heldStems[(size_t) i] = std::move (stem);
        else
            buffers->giveBack (std::move (stem));

        report.stems.push_back (stemReport);
    }

    // Frees the prefetcher's buffers. The writing pass starts a new one if it must read again.
    tracks.reset();
    return true;
}

void CueRenderer::cutLeadingSilence()
{
    const double rate = request.sampleRate;
    // Leading silence is measured and reported even when no cut is asked for.
    report.leadingSilenceSeconds = leadingSilence::measure (mix, rate, leadingSilenceThreshold);

    if (request.leadingCutSeconds > 0.0)
    {
        // The cut is moved to a zero crossing, so it can differ from leadingCutSeconds x rate.
        cutFrames = leadingSilence::snapToZeroCrossing (mix, rate, request.leadingCutSeconds);
        // For example, 4,800 frames at 48,000 Hz are reported as 0.1 s.
        report.leadingCutSeconds = rate > 0.0 ? (double) cutFrames / rate : 0.0;

        if (cutFrames > 0)
        {
            leadingSilence::applyTo (mix, cutFrames, rate);
            report.frames = mix.getNumSamples();

            // A cut that would empty the buffer is refused; then nothing was cut.
            if (report.frames == cueFrames)
            {
                // The mix kept its length, so no cut was made and none is reported.
                cutFrames = 0;
                report.leadingCutSeconds = 0.0;
            }
        }
    }

    // Stems, silent stems and mixes made in the writing pass are this long. For example, 480,000 -
    // 4,800 = 475,200.
    framesAfterCut = cueFrames - cutFrames;
}

void CueRenderer::measureAndFindGain()
{
    progress (0.46, "Measuring the mix...", RenderJob::Phase::measuring);

    const auto& headroom = request.preset.exportSettings.headroom;
    report.peakMode = headroom.peakMode;
    const auto level = LevelAnalyser::measure (mix, headroom.peakMode, headroom.truePeakOversampling);
    report.mixSamplePeak = level.samplePeak;
    report.mixTruePeak = level.truePeak;

    // With a shared gain, the gain comes from the request, not from this mix. The mix is measured
    // only to report its level and the predicted result.
    if (request.useSharedGain)
    {
        GlobalGain gain;
        const double peak = selectedPeak (level.samplePeak, level.truePeak);
        gain.targetDb = headroom.targetDb;
        gain.measuredDb = (level.samplePeak == 0.0 || peak <= 0.0) ? -400.0 : toDb (peak);
        gain.gainDb = request.sharedGainDb;
        // -400 dB or lower means zero gain. For example, -6 dB gives about 0.501.
        gain.gainLinear = gain.gainDb <= -400.0 ? 0.0 : std::pow (10.0, gain.gainDb / 20.0);
        // For example, a mix measured at -3 dB with a -3 dB gain predicts -6 dB.
        gain.predictedDb = gain.measuredDb + gain.gainDb;
        gain.silent = level.samplePeak == 0.0;
        gain.heldAtZero = false;
        report.gain = gain;
    }
    else
    {
        report.gain = GainPolicy::compute (level, headroom);
    }

    // Predicted, not measured: silent stems stay at -400, and the others are shifted by the gain,
    // for example -12 + -3 = -15 dB.
    for (auto& stem : report.stems)
        stem.peakAfterDb = stem.peakBeforeDb <= -399.0 ? -400.0 : stem.peakBeforeDb + report.gain.gainDb;

    if (report.gain.silent)
        report.warnings.add ("The full mix is silent; no gain was applied.");
}

bool CueRenderer::applyGainToMix()
{
    const auto& headroom = request.preset.exportSettings.headroom;
    const double factor = report.gain.gainLinear;
    parallelFrames::applyGain (mix, factor, bufferThreads());

    // Without the re-measure, peaks are scaled by the factor. For example, a peak of 0.8 times 0.5
    // gives 0.4.
    if (headroom.verifyLevelAfterGain)
    {
        const auto after = LevelAnalyser::measure (mix, headroom.peakMode, headroom.truePeakOversampling);
        report.afterGainSamplePeak = after.samplePeak;
        report.afterGainTruePeak = after.truePeak;
        report.remeasured = true;
    }
    else
    {
        report.afterGainSamplePeak = report.mixSamplePeak * factor;
        report.afterGainTruePeak = report.mixTruePeak * factor;
    }

    // Samples at or above 1.0 in magnitude count as clipped. They only add a warning.
    report.clippedSamples = LevelAnalyser::countClippedSamples (mix, 1.0);

    if (report.clippedSamples > 0)
        report.warnings.add (juce::String (report.clippedSamples)
                             + " sample(s) reach or exceed full scale after the global gain.");

    return true;
}

void CueRenderer::numberStems()
{
    stemNumbers = deliveryNames::stemNumbersOf (request);

    // The paperwork lists each stem by the number its files carry.
    for (size_t i = 0; i < report.stems.size() && i < request.stems.size(); ++i)
        report.stems[i].number = deliveryNames::listedNumberOf (request.stems[i], stemNumbers[i]);
}

void CueRenderer::prepareAlternativeMixes()
{
    alternativeMixes.clear();
    const auto& settings = request.preset.exportSettings;

    if (! settings.exportSubmixes)
        return;

    // A stem's position in request.stems, or -1 for an id the plan does not hold.
    const auto planPosition = [this] (const juce::String& id) {
        for (size_t i = 0; i < request.stems.size(); ++i)
            if (request.stems[i].id == id)
                return (int) i;
        return -1;
    };

    juce::StringArray members;
    int inWritingOrder = 0;

    for (const auto& submix : request.preset.schema.submixes)
    {
        AlternativeMix entry;
        entry.definition = &submix;

        // Summing while writing gives the same samples only when the mix adds
        // its stems in the order they are written.
        int previous = -1;
        bool ordered = true;

        for (const auto& id : submix.stems)
        {
            members.addIfNotAlreadyThere (id);
            const int position = planPosition (id);

            // Ids outside the plan have no writing position and do not affect the order.
            if (position < 0)
                continue;

            // Positions must rise strictly. For example, 0, 2, 3 is ordered, but 2, 0 is not.
            ordered = ordered && position > previous;
            previous = position;
        }

        entry.accumulates = ordered;
        // When the ordered mixes are at least as many as the distinct member stems, keeping the
        // stems costs less. For example, 3 ordered mixes over 2 stems all fall back to kept stems.
        inWritingOrder += ordered ? 1 : 0;
        alternativeMixes.push_back (std::move (entry));
    }

    // One buffer per mix pays only when that is fewer than the stems kept.
    if (inWritingOrder >= members.size())
        for (auto& entry : alternativeMixes)
            entry.accumulates = false;
}

void CueRenderer::keepForAlternativeMixes (const StemPlan& plan,
                                           const std::shared_ptr<const juce::AudioBuffer<double>>& stem)
{
    bool keep = false;

    for (auto& entry : alternativeMixes)
    {
        // A mix that does not list this stem neither keeps it nor sums it.
        if (! entry.definition->stems.contains (plan.id))
            continue;

        if (! entry.accumulates)
        {
            // One summed-at-end mix that lists the stem is enough to keep it. The shared pointer
            // keeps its buffer from returning to the pool until the mixes are written.
            keep = true;
            continue;
        }

        // The sum is made on the first stem added, at framesAfterCut, so mixes with no written
        // stems take no memory.
        if (entry.sum.getNumChannels() == 0)
        {
            juce::String error;

            // Treated as running out of memory: `run` catches it and ends the writer early.
            if (! buffers->takeCleared (entry.sum, request.channels, framesAfterCut, error))
                throw std::bad_alloc();
        }

        // The stem is already cut and gained, so the sum needs no further cut or shared gain.
        parallelFrames::addInto (entry.sum, *stem, bufferThreads());
        ++entry.stemsAdded;
    }

    if (keep)
        keptStems[plan.id] = stem;
}

bool CueRenderer::writingPass (DeliverableWriter& writer)
{
    // Stems were not held, so the tracks are read and summed again.
    if (! memoryPlan.holdStems)
        startPass (false);

    const int count = (int) request.stems.size();
    const double factor = report.gain.gainLinear;

    for (int i = 0; i < count; ++i)
    {
        if (checkPoint())
            return false;

        const auto& plan = request.stems[(size_t) i];
        // Same position as in the summing pass, since summingPass added one entry per plan.
        auto& stemReport = report.stems[(size_t) i];
        progress (0.48 + 0.42 * i / count, "Writing " + plan.name + "...", RenderJob::Phase::writing);

        juce::AudioBuffer<double> stem;

        // A stem that is not written is also never added to an alternative mix.
        if (! deliveryNames::writesStem (plan))
        {
            stemReport.skipped = true;
            continue;
        }

        if (plan.tracks.empty())
        {
            juce::String error;

            // A stem with no tracks is written as silence of the cut length.
            if (! buffers->takeCleared (stem, request.channels, framesAfterCut, error))
            {
                addError (error);
                return false;
            }
        }
        else
        {
            if (memoryPlan.holdStems)
            {
                // The slot is emptied so the held buffer has a single owner.
                stem = std::move (heldStems[(size_t) i]);
                heldStems[(size_t) i] = {};
            }
            else
            {
                // Build into a report of its own: the first pass already filled this one.
                StemReport rebuild;

                // buildStem already added the error for the whole render. Here its messages are
                // copied into this stem's entry.
                if (! buildStem (plan, stem, rebuild))
                {
                    stemReport.errors.addArray (rebuild.errors);
                    return false;
                }
            }

            // Held stems were summed before the cut, so each stem gets the same cut and gain as
            // the mix. This keeps the stems adding up to the delivered mix.
            leadingSilence::applyTo (stem, cutFrames, request.sampleRate);
            parallelFrames::applyGain (stem, factor, bufferThreads());
        }

        const auto deliverable = deliveryNames::forStem (plan, i, stemNumbers[(size_t) i]);

        // Shared so the writer and the alternative mixes can hold the same buffer. It returns to
        // the pool when the last of them lets go.
        const auto written = buffers->share (std::move (stem));

        if (! writer.write (written, deliverable))
            return false;

        if (request.preset.exportSettings.exportSubmixes)
            keepForAlternativeMixes (plan, written);
    }

    tracks.reset();
    return true;
}

// The mix is handed to the pool even when it is not exported. Then `finalMix` returns it when this
// method ends.
bool CueRenderer::writeFullMix (DeliverableWriter& writer)
{
    const auto& settings = request.preset.exportSettings;
    auto finalMix = buffers->share (std::move (mix));
    mix = {};

    if (! settings.exportFullMix)
        return true;

    progress (0.9, "Writing the full mix...", RenderJob::Phase::writing);

    auto deliverable = deliveryNames::forFullMix (settings);
    // The listed peak is the after-gain peak, measured or scaled as applyGainToMix decided.
    deliverable.peakDb = toDb (selectedPeak (report.afterGainSamplePeak, report.afterGainTruePeak));

    return writer.write (std::move (finalMix), deliverable);
}

bool CueRenderer::writeAlternativeMixes (DeliverableWriter& writer)
{
    const auto& settings = request.preset.exportSettings;

    if (! settings.exportSubmixes || alternativeMixes.empty())
        return true;

    const auto& headroom = settings.headroom;
    // Counts mixes actually written, so names are numbered without gaps left by skipped mixes.
    int written = 0;

    for (auto& entry : alternativeMixes)
    {
        if (checkPoint())
            return false;

        const auto& submix = *entry.definition;
        progress (0.92, "Writing " + submix.name + "...", RenderJob::Phase::writing);

        juce::AudioBuffer<double> sum;
        int found = 0;

        if (entry.accumulates)
        {
            found = entry.stemsAdded;
            sum = std::move (entry.sum);
            entry.sum = {};
        }
        else
        {
            juce::String error;

            if (! buffers->takeCleared (sum, request.channels, framesAfterCut, error))
            {
                addError (submix.name + ": " + error);
                return false;
            }

            // Summed in the mix's own order, giving the same additions as summing while writing.
            for (const auto& id : submix.stems)
            {
                const auto kept = keptStems.find (id);

                // Stems that were not written, or are not in the plan, are not kept and add
                // nothing.
                if (kept == keptStems.end())
                    continue;

                parallelFrames::addInto (sum, *kept->second, bufferThreads());
                ++found;
            }
        }

        // The cleared buffer goes back unused, and no file is written for this mix.
        if (found == 0)
        {
            buffers->giveBack (std::move (sum));
            report.warnings.add ("Alternative mix '" + submix.name + "' has no stems with audio in them and was not written.");
            continue;
        }

        const auto level = LevelAnalyser::measure (sum, headroom.peakMode, headroom.truePeakOversampling);
        double peak = selectedPeak (level.samplePeak, level.truePeak);

        // The mix gets its own gain toward the target, found from its own level. The listed peak
        // is scaled to match.
        if (headroom.submixesReachTargetIndependently)
        {
            const auto ownGain = GainPolicy::compute (level, headroom);
            parallelFrames::applyGain (sum, ownGain.gainLinear, bufferThreads());
            peak *= ownGain.gainLinear;
        }

        auto deliverable = deliveryNames::forAlternativeMix (submix, settings, written);
        deliverable.peakDb = toDb (peak);
        deliverable.ownGain = headroom.submixesReachTargetIndependently;

        if (! writer.write (buffers->share (std::move (sum)), deliverable))
            return false;

        ++written;
    }

    return true;
}

} // namespace brenlow
