/*
 * Turns a preset and a list of imported tracks into one render request per cue, and checks each
 * request before any audio is read. build keeps only tracks that are readable and assigned to a
 * stem still in the schema. From those it takes the channel count and the longest length at the
 * project rate, fills one StemPlan per schema stem, and finally merges RenderRequest::validate
 * into its result. buildBatch splits the tracks by cue and gives each cue a preset copy with its
 * own mix stems and folder title. It then calls build per cue and flags cues that would share an
 * output folder. Every message lands in a ValidationResult, and a result is ok only when that
 * holds no errors.
 */
#include "core/render/RenderPlan.h"

#include "core/fs/SafePath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace brenlow
{
namespace
{
// A track is rendered only when reading it raised no error and it has at least one sample; build
// reports any other track as excluded.
bool isUsable (const TrackItem& track)
{
    return track.readError.isEmpty() && track.info.lengthInSamples > 0;
}

// e.g. 48000.0 passes and 44100.5 does not; NaN fails because it compares unequal to everything.
bool isWholeNumber (double value)
{
    return value == std::floor (value);
}

// An alternative mix may still name stems deleted since; they would only
// block the export with an error the user cannot act on.
void dropUnknownMixStems (Preset& preset)
{
    // Surviving ids keep their order; a mix whose stems are all gone keeps an empty list rather
    // than being removed.
    for (auto& mix : preset.schema.submixes)
    {
        juce::StringArray known;

        for (const auto& id : mix.stems)
            if (preset.schema.findById (id) != nullptr)
                known.add (id);

        mix.stems = known;
    }
}

// The stored read error is used, or a stock reason when it is blank or only whitespace, so a
// zero-length file still gets a full sentence in its warning.
juce::String unreadableReason (const TrackItem& track)
{
    return paths::asSentenceEnd (track.readError.trim().isNotEmpty() ? track.readError : juce::String ("it holds no audio"));
}

} // namespace

// Collects the preset's own checks first, then adds the request's, so the user sees independent
// problems together rather than one at a time.
ValidationResult RenderRequest::validate() const
{
    ValidationResult result = preset.validate();

    // build starts channels at 1 and raises it to the widest planned track, so the upper bound is
    // what normally trips here.
    if (channels < 1 || channels > 64)
        result.addError ("Unsupported channel count for this project: " + juce::String (channels) + ".");

    // Without stems, or without a stem that has a track, nothing else can be
    // judged: only that cause is said, not what follows from it (no frames,
    // every stem empty, every track unassigned).
    const auto hasTracks = [] (const StemPlan& plan) { return ! plan.tracks.empty(); };
    const auto noStems = preset.schema.stems.empty();
    const auto noStemHasTracks = std::none_of (stems.begin(), stems.end(), hasTracks);

    // Only one cause is reported, chosen in order: no stems at all, then stems with no tracks
    // while some tracks are unassigned, then no usable audio or zero frames.
    if (noStems)
        result.addError ("This preset has no stems, so there is nothing to deliver. Add the stems your publisher asks for in step 2.");
    else if (noStemHasTracks && ! unassignedTrackNames.isEmpty())
        result.addError ("No stem has any track assigned to it.");
    else if (noStemHasTracks || frames <= 0)
        result.addError ("There is nothing to render: every track is empty or unusable.");

    // This check sits outside the chain above, so an over-long project is reported alongside any
    // other cause.
    if (frames > RenderPlanner::maximumFrames)
        result.addError (juce::String ("This project is longer than ") + "Corvane" + " can render in one pass.");

    // An analysis run writes nothing, so its folder is not judged.
    if (! measureOnly)
    {
        juce::String folderError;

        if (! paths::isUsableOutputDirectory (outputFolder, folderError))
            result.addError (folderError);
    }

    // Returning here stops the per-stem and unassigned messages from repeating a cause already
    // given.
    if (noStems || noStemHasTracks)
        return result;

    for (const auto& plan : stems)
        if (plan.tracks.empty() && plan.emptyPolicy == EmptyStemPolicy::failExport)
            result.addError ("Stem '" + plan.name + "' is empty and the preset says that is an error.");

    // With measureOnly the same unassigned count is only a warning, so analysis still runs where
    // an export would be blocked.
    if (! unassignedTrackNames.isEmpty() && preset.exportSettings.requireDecisionOnUnassigned)
    {
        const auto message = juce::String (unassignedTrackNames.size())
                           + " track(s) are still unassigned and the preset requires an explicit decision.";

        if (measureOnly)
            result.addWarning (message);
        else
            result.addError (message);
    }

    return result;
}

juce::int64 RenderPlanner::framesAtProjectRate (juce::int64 length, double trackRate, double projectRate)
{
    // Length is returned unchanged when either rate is not positive (the negated comparison also
    // catches NaN) or when the rates match.
    if (! (trackRate > 0.0) || ! (projectRate > 0.0) || trackRate == projectRate)
        return length;

    // Whole rates in exact integer arithmetic: a double could land a hair
    // above a whole number of frames and add one.
    if (isWholeNumber (trackRate) && isWholeNumber (projectRate) && projectRate < 1.0e7
        && length <= std::numeric_limits<juce::int64>::max() / (juce::int64) projectRate)
    {
        // Ceiling division: 44100 frames from 44100 Hz to 48000 Hz gives (44100*48000 + 44099) /
        // 44100 = 48000 exactly, and 1 frame gives 2 because 48000/44100 is just over 1.
        const auto to = (juce::int64) projectRate;
        const auto from = (juce::int64) trackRate;
        return (length * to + from - 1) / from;
    }

    // Fractional rates, and products that would overflow int64, fall back to doubles; a result at
    // or beyond 9e18 is clamped to the int64 maximum instead of being cast out of range.
    const auto frames = std::ceil ((double) length * projectRate / trackRate);
    return frames >= 9.0e18 ? std::numeric_limits<juce::int64>::max() : (juce::int64) frames;
}

RenderPlanner::Result RenderPlanner::build (const Preset& preset,
                                            const std::vector<TrackItem>& tracks,
                                            const juce::File& outputFolder,
                                            bool measureOnly)
{
    Result result;
    auto& request = result.request;
    request.preset = preset;
    request.outputFolder = outputFolder;
    request.exportFolder = outputFolder;
    request.measureOnly = measureOnly;
    request.sampleRate = preset.exportSettings.masterSampleRate;

    // Too many tracks stops planning before any stem is filled, so the returned request has no
    // stems.
    if (tracks.size() > (size_t) maximumTracks)
    {
        result.validation.addError ("This project has more than " + juce::String (maximumTracks) + " tracks.");
        result.ok = false;
        return result;
    }

    // Pruning runs on the request's own copy before the schema reference is taken, so the caller's
    // preset is untouched and planning sees only mixes that name existing stems.
    dropUnknownMixStems (request.preset);
    const auto& schema = request.preset.schema;

    // A track whose stem is no longer in the schema counts as unassigned
    // rather than vanishing from the render and the reports.
    std::vector<bool> planned (tracks.size());

    // planned decides membership in every later loop: usable, assigned, and its stem id found in
    // the schema.
    for (size_t i = 0; i < tracks.size(); ++i)
        planned[i] = isUsable (tracks[i]) && tracks[i].stemId.isNotEmpty() && schema.findById (tracks[i].stemId) != nullptr;

    bool hasMono = false;
    bool hasMultiChannel = false;
    // Starting at 1 rather than the default 2 lets an all-mono project render mono; with no
    // planned track it stays 1 and frames stays 0, which validate reports.
    request.channels = 1;

    for (size_t i = 0; i < tracks.size(); ++i)
    {
        if (! planned[i])
            continue;

        const auto& track = tracks[i];

        request.channels = juce::jmax (request.channels, track.info.numChannels);
        // frames is the longest planned track at the project rate; e.g. a 44100-frame track at
        // 44100 Hz in a 48000 Hz project counts as 48000.
        request.frames = juce::jmax (request.frames,
                                     framesAtProjectRate (track.info.lengthInSamples, track.info.sampleRate, request.sampleRate));
        hasMono = hasMono || track.info.numChannels == 1;
        hasMultiChannel = hasMultiChannel || track.info.numChannels >= 2;
    }

    if (hasMono && hasMultiChannel)
        result.validation.addWarning ("This project mixes mono and multi-channel tracks. Mono tracks are copied to every channel at unity gain.");

    const auto& settings = request.preset.exportSettings;

    for (const auto& stem : schema.stems)
    {
        StemPlan plan;
        plan.id = stem.id;
        plan.name = stem.displayName;
        plan.code = stem.shortCode;
        plan.fileNameToken = stem.effectiveFileNameToken();
        plan.index = stem.index;
        plan.colour = stem.colour;
        // A stem's own empty policy or naming template wins; otherwise the preset-wide setting
        // applies, and a template that is only whitespace counts as unset.
        plan.emptyPolicy = stem.emptyPolicy.value_or (settings.emptyStemPolicy);
        plan.nameTemplate = stem.namingTemplate.trim().isNotEmpty() ? stem.namingTemplate.trim() : settings.naming.stemTemplate;

        // Tracks are added in track-list order, as StemPlan::tracks promises.
        for (size_t i = 0; i < tracks.size(); ++i)
            if (planned[i] && tracks[i].stemId == stem.id)
                plan.tracks.push_back (tracks[i].file);

        request.stems.push_back (std::move (plan));
    }

    // Unusable tracks only warn and are never listed as unassigned, even when they name a stem;
    // usable tracks left out of planning are named as unassigned.
    for (size_t i = 0; i < tracks.size(); ++i)
    {
        const auto& track = tracks[i];

        if (! isUsable (track))
            result.validation.addWarning ("'" + track.displayFileName() + "' could not be read and is excluded: " + unreadableReason (track));
        else if (! planned[i])
            request.unassignedTrackNames.add (track.displayFileName());
    }

    // Validation comes last because it judges the finished request: stems, channels, frames and
    // unassigned names must already be filled.
    result.validation.merge (request.validate(), {});
    result.ok = result.validation.errors.isEmpty();
    return result;
}

RenderPlanner::BatchResult RenderPlanner::buildBatch (const Preset& preset,
                                                      const std::vector<TrackItem>& tracks,
                                                      const std::vector<TrackGroup>& cues,
                                                      const juce::File& exportFolder,
                                                      bool measureOnly)
{
    BatchResult batch;
    // isBatch comes from the cue count before any cue is filtered out, so two cues with one
    // unticked still count as a batch.
    batch.isBatch = cues.size() > 1;

    // With no cues, the whole track list is one render into exportFolder, with no cue name and no
    // folder clash check.
    if (cues.empty())
    {
        auto result = build (preset, tracks, exportFolder, measureOnly);
        batch.validation.merge (result.validation, {});
        batch.allOk = result.ok;
        batch.results.push_back (std::move (result));
        return batch;
    }

    const auto& batchSettings = preset.exportSettings.batch;
    std::set<juce::String> foldersTaken;
    bool anyIncluded = false;

    for (const auto& cue : cues)
    {
        anyIncluded = anyIncluded || cue.included;

        std::vector<TrackItem> cueTracks;

        // Tracks are matched to a cue by groupId; a track whose groupId matches no listed cue is
        // never rendered.
        for (const auto& track : tracks)
            if (track.groupId == cue.id)
                cueTracks.push_back (track);

        // An unticked or trackless cue gets no result at all, so results hold only cues that were
        // planned.
        if (! cue.included || cueTracks.empty())
            continue;

        // Each cue works on its own preset copy, because its mix stems and the metadata title used
        // for its folder differ per cue.
        auto cuePreset = preset;

        for (auto& mix : cuePreset.schema.submixes)
            mix.stems = cue.stemsForSubmix (mix);

        if (batchSettings.folderNameTarget == FolderTitleTarget::cue)
            cuePreset.metadata.cue = cue.name;
        else if (batchSettings.folderNameTarget == FolderTitleTarget::project)
            cuePreset.metadata.project = cue.name;

        const auto folder = cue.outputFolderUnder (exportFolder, batchSettings.mirrorFolderStructure, batchSettings.folderPerCue);

        auto result = build (cuePreset, cueTracks, folder, measureOnly);
        // build set exportFolder to the cue folder; it is reset here to the export root the user
        // chose.
        result.request.exportFolder = exportFolder;
        result.request.cueName = cue.name;
        result.request.sourceFolder = cue.relativePath;
        result.request.groupId = cue.id;
        result.request.leadingCutSeconds = cue.trimStartSeconds;

        if (batch.isBatch)
        {
            // Folders are compared lower-cased, so two cue folders differing only in letter case
            // are treated as the same folder.
            const auto folderKey = folder.getFullPathName().toLowerCase();

            // The first cue to claim a folder keeps it; each later one gets the message, as an
            // error when exporting and as a warning when only measuring.
            if (foldersTaken.count (folderKey) > 0)
            {
                const auto message = "'" + cue.name + "' would be written into the same folder as another cue. "
                                   + "Give it a different name, turn on 'mirror the source folder structure', or import the cues separately.";

                if (measureOnly)
                    result.validation.addWarning (message);
                else
                    result.validation.addError (message);
            }
            else
            {
                foldersTaken.insert (folderKey);
            }

            // ok is recomputed because the folder clash may have added an error after build set
            // it.
            result.ok = result.validation.errors.isEmpty();
        }

        batch.validation.merge (result.validation, cue.name);
        batch.results.push_back (std::move (result));
    }

    if (batch.results.empty())
    {
        // anyIncluded tells an all-unticked list apart from ticked cues whose tracks are all
        // missing.
        batch.validation.addError (anyIncluded ? "No cue has any usable track."
                                               : "Every cue is unticked, so there is nothing to write. Tick at least one in the list below.");
        batch.allOk = false;
        return batch;
    }

    batch.allOk = std::all_of (batch.results.begin(), batch.results.end(), [] (const Result& r) { return r.ok; });
    return batch;
}

int RenderPlanner::BatchResult::okCount() const
{
    return (int) std::count_if (results.begin(), results.end(), [] (const Result& r) { return r.ok; });
}

// Every result that is not ok counts as failed; cues skipped during planning are in neither count.
int RenderPlanner::BatchResult::failedCount() const
{
    return (int) results.size() - okCount();
}

} // namespace brenlow
