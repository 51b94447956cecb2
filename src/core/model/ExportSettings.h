#pragma once

#include "core/audio/SilenceGate.h"
#include "core/model/Types.h"
#include "core/model/ValidationResult.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace brenlow
{

// One output format of a delivery.
struct OutputFormat
{
    bool enabled = true;
    Codec codec = Codec::wav;
    SampleFormat sampleFormat = SampleFormat::pcm24;
    double sampleRate = 0.0;  // Hz; 0 or less means the project rate
    int mp3Bitrate = 320;     // kbit/s, for codecs that use one
    DitherMode dither = DitherMode::tpdfShaped;
    juce::String subFolder;   // below the cue's folder; empty means none

    // "WAV 24-bit", "FLAC 32-bit float @ 44.1 kHz".
    juce::String describe() const;

    // Sample rates within 0.5 Hz count as equal.
    bool operator== (const OutputFormat& other) const;
    bool operator!= (const OutputFormat& other) const { return ! operator== (other); }
};

struct HeadroomSettings
{
    double targetDb = -3.0;
    PeakMode peakMode = PeakMode::truePeak;
    GainMode gainMode = GainMode::alwaysReachTarget;
    int truePeakOversampling = 4;
    bool submixesReachTargetIndependently = true;
    bool verifyLevelAfterGain = false;

    bool operator== (const HeadroomSettings& other) const;
    bool operator!= (const HeadroomSettings& other) const { return ! operator== (other); }
};

struct NamingSettings
{
    juce::String stemTemplate = "{project}_{cue}_{stemIndex}_{stemName}";
    juce::String mixTemplate = "{project}_{cue}_{stemName}";
    int indexPadding = 2;
    StemNumbering numbering = StemNumbering::consecutiveExported;
    bool numberMixesFirst = false;
    CollisionPolicy collisionPolicy = CollisionPolicy::incrementVersion;
    juce::String replacementChar = "-";
    juce::String separator = "_";

    bool operator== (const NamingSettings& other) const;
    bool operator!= (const NamingSettings& other) const { return ! operator== (other); }
};

struct BatchSettings
{
    FolderTitleTarget folderNameTarget = FolderTitleTarget::cue;
    BatchGainMode gainMode = BatchGainMode::perTrack;
    bool mirrorFolderStructure = true;
    bool folderPerCue = true;

    bool operator== (const BatchSettings& other) const;
    bool operator!= (const BatchSettings& other) const { return ! operator== (other); }
};

// How a delivery is written: rate, formats, level, names, folders, clean-up.
struct ExportSettings
{
    static constexpr int maximumWrittenFormats = 2;

    double masterSampleRate = 48000.0;
    std::vector<OutputFormat> formats { OutputFormat() };  // only the first two are written
    HeadroomSettings headroom;
    NamingSettings naming;
    BatchSettings batch;
    EmptyStemPolicy emptyStemPolicy = EmptyStemPolicy::skip;
    silenceGate::Settings silenceGate;
    bool exportFullMix = true;
    bool exportSubmixes = true;
    juce::String stemsSubFolder = "STEMS";
    juce::String fullMixName = "Full Mix";
    juce::String fullMixCode = "MIX";
    int fullMixIndex = 1;
    bool requireDecisionOnUnassigned = true;

    ValidationResult validate() const;

    // The project rates offered to the user.
    static const juce::Array<double>& supportedSampleRates();

    bool operator== (const ExportSettings& other) const;
    bool operator!= (const ExportSettings& other) const { return ! operator== (other); }
};

} // namespace brenlow
