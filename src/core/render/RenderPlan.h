#pragma once

#include "core/model/Preset.h"
#include "core/model/TrackItem.h"
#include "core/model/Types.h"
#include "core/model/ValidationResult.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace brenlow
{

// One stem of one cue's render.
struct StemPlan
{
    juce::String id;
    juce::String name;
    juce::String code;
    juce::String fileNameToken;
    int index = 1;                        // 1-based position in the schema
    juce::uint32 colour = 0xff8a8a8a;
    std::vector<juce::File> tracks;       // the files to sum, in track-list order
    EmptyStemPolicy emptyPolicy = EmptyStemPolicy::skip;
    juce::String nameTemplate;
};

// Everything one cue's render needs, so the render thread never looks at the
// session.
struct RenderRequest
{
    Preset preset;                        // a copy adjusted for the cue
    juce::File outputFolder;
    juce::File exportFolder;              // the folder chosen for the whole export, above any cue folder
    juce::String cueName;
    juce::String sourceFolder;            // the cue's path below the import root
    juce::String groupId;
    double sharedGainDb = 0.0;
    bool useSharedGain = false;
    double leadingCutSeconds = 0.0;
    std::vector<StemPlan> stems;          // in schema order
    int channels = 2;
    juce::int64 frames = 0;               // at sampleRate
    double sampleRate = 48000.0;          // every track is read at this rate
    juce::StringArray unassignedTrackNames;
    bool measureOnly = false;             // analysis: measure, write nothing

    // Unless measureOnly, checks that the output folder exists or can be
    // made; it makes nothing, the run does.
    ValidationResult validate() const;
};

// Turns the preset, tracks and cues into one validated request per cue.
class RenderPlanner
{
public:
    RenderPlanner() = delete;

    static constexpr int maximumTracks = 2048;
    static constexpr juce::int64 maximumFrames = 1000000000;

    struct Result
    {
        RenderRequest request;
        ValidationResult validation;
        bool ok = false;
    };

    struct BatchResult
    {
        std::vector<Result> results;      // one per rendered cue, in cue order
        ValidationResult validation;      // every cue's messages behind its name
        bool allOk = false;
        bool isBatch = false;             // more than one cue

        int okCount() const;
        int failedCount() const;
    };

    static Result build (const Preset& preset,
                         const std::vector<TrackItem>& tracks,
                         const juce::File& outputFolder,
                         bool measureOnly);

    // A track's length at the project rate, rounded up: what a cue whose
    // longest track it is lasts.
    static juce::int64 framesAtProjectRate (juce::int64 length, double trackRate, double projectRate);

    static BatchResult buildBatch (const Preset& preset,
                                   const std::vector<TrackItem>& tracks,
                                   const std::vector<TrackGroup>& cues,
                                   const juce::File& exportFolder,
                                   bool measureOnly);
};

} // namespace brenlow
