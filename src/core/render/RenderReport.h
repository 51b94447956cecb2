#pragma once

#include "core/audio/GainPolicy.h"
#include "core/audio/NullTest.h"
#include "core/audio/SilenceGate.h"
#include "core/audio/WaveformData.h"
#include "core/render/DeliverableColours.h"
#include "core/model/Types.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace brenlow
{

// One stem of one cue's render.
struct StemReport
{
    juce::String id;
    juce::String name;
    int index = 0;                   // 1-based position in the schema
    int number = 0;                  // the number its files carry; its index when they carry none;
                                     // 0 when it was not written and the written stems were renumbered
    int trackCount = 0;
    bool noTracks = false;
    bool skipped = false;            // no tracks and not written
    bool digitalSilence = false;     // the sum is all zeros
    double peakBeforeDb = -400.0;    // sample peak before the gain
    double peakAfterDb = -400.0;
    juce::StringArray errors;        // read failures, channel mismatches
};

// One track the silence gate cleaned.
struct TrackGateReport
{
    juce::File file;
    juce::String fileName;
    juce::String stemName;
    int runs = 0;
    double gatedSeconds = 0.0;
    double trackSeconds = 0.0;
    bool wholeTrackSilenced = false;
    std::vector<silenceGate::Span> spans;
    WaveformEnvelope envelope;       // 3000 buckets of the cleaned track
};

// One delivered file.
struct WrittenFile
{
    juce::File file;
    juce::String label;              // the stem's or mix's name
    juce::String description;        // the format, as in "WAV 24bit 48kHz 2ch"
    double sampleRate = 0.0;
    bool lossless = true;
    DeliverableKind kind = DeliverableKind::stem;
    juce::int64 sizeBytes = 0;
    WaveformEnvelope envelope;       // 1400 buckets of what was written, at the project rate
    double peakDb = -400.0;          // after the gain; -400 (not measured) for stems
    bool ownGain = false;            // brought to the target by a gain of its own
};

// One cue's render, an analysis or an export.
struct RenderReport
{
    bool succeeded = false;
    bool cancelled = false;
    juce::String cueName;
    juce::String groupId;
    juce::String sourceFolder;
    juce::File outputFolder;
    PeakMode peakMode = PeakMode::truePeak;
    double mixSamplePeak = 0.0;      // linear, before the gain
    double mixTruePeak = 0.0;
    GlobalGain gain;
    double afterGainSamplePeak = 0.0;
    double afterGainTruePeak = 0.0;
    bool remeasured = false;         // after-gain peaks measured, not predicted
    juce::int64 clippedSamples = 0;
    double leadingSilenceSeconds = 0.0;
    double leadingCutSeconds = 0.0;
    int channels = 0;
    juce::int64 frames = 0;          // after the cut
    double sampleRate = 0.0;
    std::vector<StemReport> stems;
    std::vector<TrackGateReport> trackGates;
    std::vector<WrittenFile> writtenFiles;
    juce::StringArray unassignedTrackNames;
    juce::StringArray warnings;
    juce::StringArray errors;
    NullTest::Result check;
    double elapsedSeconds = 0.0;

    int emptyStemCount() const;
    int assignedStemCount() const;
    juce::String assignedStemsText() const;
    juce::String emptyStemsText() const;

    // Errors, a cancel, an incomplete render or a failed check.
    bool needsAttention() const;

    // The plain-text report, lines joined with CR LF.
    juce::String toText() const;
};

// One run over one or more cues.
struct BatchReport
{
    std::vector<RenderReport> reports;
    bool allSucceeded = false;
    bool cancelled = false;
    double elapsedSeconds = 0.0;
    juce::File outputRoot;
    bool sharedGainApplied = false;
    GlobalGain sharedGain;
    juce::StringArray runErrors;

    int succeededCount() const;
    int failedCount() const;
    int totalFilesWritten() const;

    // Names of the cues that need attention; "Delivery" for a nameless one.
    juce::StringArray problemCues() const;

    // The first cue report, or a shared default one when there is none.
    const RenderReport& first() const;

    // One cue's own text, or a summary followed by every cue's text.
    juce::String toText() const;

    // The delivered files per cue, for the clipboard; lines joined with LF.
    juce::String deliveryList() const;
};

// "stem", "full mix", "alternative mix".
juce::String describe (DeliverableKind kind);

// A level as the reports print it: two decimals, or "-inf" at -399 dB and below.
juce::String decibelText (double db);

// A linear peak in dB as the reports print it; 0 and below give "-inf".
juce::String linearPeakText (double linear);

// A stem with nothing assigned as the reports list it: "04 Brass", or its
// name alone when it has no number (0), so that it never shows a number a
// delivered file carries for another stem.
juce::String emptyStemEntry (const StemReport& stem);

// Renames a delivered file within its folder, keeping its extension, and
// updates every entry of the report that names it.
bool renameDeliveredFile (BatchReport& report, const juce::File& file, const juce::String& newName, juce::String& error);

} // namespace brenlow
