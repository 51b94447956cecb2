/*
 * Builds a fixed BatchReport for report tests. Small helpers fill one stem, one written file, one
 * gain and one cue's levels from a few decibel figures, and realisticDelivery assembles four cues
 * from them under one output root. Decibels become linear values through 10^(dB/20), so peaks,
 * gains and predictions agree with each other. phraseEnvelope's seeded random generator gives
 * every written file the same waveform on every run.
 */
#include "ReportSamples.h"

#include <cmath>

namespace brenlow::test
{
namespace
{
// A stem with no tracks, or with a peak at or below -399 dB, counts as digital silence, and its
// after-gain peak is pinned at -400 instead of being shifted by the gain. For example, stem (1,
// "Drums", 3, -6.2, -0.6) reads -6.2 before and -6.8 after, while stem (5, "Choir", 0, -400.0,
// -0.6) is both empty and silent.
StemReport stem (int index, const char* name, int tracks, double peakBeforeDb, double gainDb)
{
    StemReport s;
    s.id = "stem-" + juce::String (index);
    s.name = name;
    s.index = index;
    s.number = index;  // numbered by the schema, as the files are
    s.trackCount = tracks;
    s.noTracks = tracks == 0;
    s.digitalSilence = tracks == 0 || peakBeforeDb <= -399.0;
    s.peakBeforeDb = peakBeforeDb;
    s.peakAfterDb = peakBeforeDb <= -399.0 ? -400.0 : peakBeforeDb + gainDb;
    return s;
}

// The label is the name without its last extension, and the description follows the extension:
// "1M01_Opening_Full Mix.flac" gets the FLAC description and every other name the WAV one. Every
// envelope has 1400 buckets, so equal peak and seed give identical waveforms, as the opening cue's
// two full-mix files share.
WrittenFile written (const juce::File& folder, const juce::String& name, DeliverableKind kind, juce::int64 bytes, float peak, int seed)
{
    WrittenFile file;
    file.file = folder.getChildFile (name);
    file.label = name.upToLastOccurrenceOf (".", false, false);
    file.description = name.endsWith (".flac") ? "FLAC 16bit 44.1kHz 2ch" : "WAV 24bit 48kHz 2ch";
    file.sampleRate = 48000.0;
    file.kind = kind;
    file.sizeBytes = bytes;
    file.envelope = phraseEnvelope (1400, peak, seed);
    return file;
}

// The target is fixed at -1 dB and the prediction is measured plus gain. So a gain of -0.6 on a
// measured -0.4 predicts exactly the target, with gainLinear = 10^(-0.6/20), about 0.933.
GlobalGain gainOf (double measuredDb, double gainDb)
{
    GlobalGain gain;
    gain.measuredDb = measuredDb;
    gain.targetDb = -1.0;
    gain.gainDb = gainDb;
    gain.gainLinear = std::pow (10.0, gainDb / 20.0);
    gain.predictedDb = measuredDb + gainDb;
    return gain;
}

// The true peak is set 0.3 dB above the sample peak, and the gain is measured against the true
// peak. For -4.3 dB the sample peak is about 0.610, the true peak sits at -4.0 dB, and -0.6 dB of
// gain predicts -4.6 dB. Both after-gain peaks are scaled by the same linear gain.
void setLevels (RenderReport& cue, double mixPeakDb, double gainDb)
{
    cue.channels = 2;
    cue.sampleRate = 48000.0;
    cue.mixSamplePeak = std::pow (10.0, mixPeakDb / 20.0);
    cue.mixTruePeak = std::pow (10.0, (mixPeakDb + 0.3) / 20.0);
    cue.gain = gainOf (mixPeakDb + 0.3, gainDb);
    cue.afterGainSamplePeak = cue.mixSamplePeak * cue.gain.gainLinear;
    cue.afterGainTruePeak = cue.mixTruePeak * cue.gain.gainLinear;
}
} // namespace

// Each bucket's position runs from 0 to 1. Its swell is a half sine that is zero at both ends,
// scaled by a seed-dependent ripple between 0.2 and 1. Tops and bottoms are then jittered to 75%
// up to just under 100% of that swell, so no value reaches `peak`; envelope.peak records the
// largest magnitude actually produced.
WaveformEnvelope phraseEnvelope (int buckets, float peak, int seed)
{
    WaveformEnvelope envelope;
    envelope.sampleRate = 48000.0;
    envelope.channels = 2;
    envelope.durationSeconds = 180.0;
    juce::Random random (seed);

    for (int i = 0; i < buckets; ++i)
    {
        // jmax keeps the divisor at least 1, so a single bucket sits at position 0 instead of
        // dividing by zero; with 1400 buckets the last position is exactly 1.
        const auto position = (double) i / juce::jmax (1, buckets - 1);
        const auto swell = std::sin (juce::MathConstants<double>::pi * position) * (0.6 + 0.4 * std::sin (position * 23.0 + seed));
        const auto top = (float) (peak * swell * (0.75 + 0.25 * random.nextDouble()));
        const auto bottom = (float) (-peak * swell * (0.75 + 0.25 * random.nextDouble()));
        envelope.maxs.push_back (top);
        envelope.mins.push_back (bottom);
        envelope.peak = juce::jmax (envelope.peak, std::abs (top), std::abs (bottom));
    }

    return envelope;
}

juce::String hostileCueName()
{
    return "Tom & Jerry's \"<Finale>\"";
}

BatchReport realisticDelivery()
{
    const juce::File root ("/deliveries/Film Score");

    RenderReport opening;
    opening.succeeded = true;
    opening.cueName = "Opening Titles";
    opening.groupId = "cue-opening";
    opening.sourceFolder = "Score/1M01 Opening Titles";
    opening.outputFolder = root.getChildFile ("Opening Titles");
    opening.frames = 8976000;
    setLevels (opening, -4.3, -0.6);
    opening.remeasured = true;
    // Choir has no tracks, and FX has one track but a -400 dB peak, so both are silent. Only Choir
    // is then marked skipped; FX still gets a written file with a zero-peak waveform.
    opening.stems = { stem (1, "Drums", 3, -6.2, -0.6), stem (2, "Percussion", 2, -9.8, -0.6), stem (3, "Bass", 1, -8.1, -0.6),
                      stem (4, "Strings", 6, -7.4, -0.6), stem (5, "Choir", 0, -400.0, -0.6), stem (6, "FX", 1, -400.0, -0.6) };
    opening.stems[4].skipped = true;
    const auto& openingFolder = opening.outputFolder;
    opening.writtenFiles = { written (openingFolder, "1M01_Opening_Drums.wav", DeliverableKind::stem, 51719000, 0.49f, 1),
                             written (openingFolder, "1M01_Opening_Percussion.wav", DeliverableKind::stem, 51719000, 0.32f, 2),
                             written (openingFolder, "1M01_Opening_Bass.wav", DeliverableKind::stem, 51719000, 0.39f, 3),
                             written (openingFolder, "1M01_Opening_Strings.wav", DeliverableKind::stem, 51719000, 0.42f, 4),
                             written (openingFolder, "1M01_Opening_FX.wav", DeliverableKind::stem, 51719000, 0.0f, 5),
                             written (openingFolder, "1M01_Opening_Full Mix.wav", DeliverableKind::fullMix, 51719000, 0.89f, 6),
                             written (openingFolder, "1M01_Opening_No Drums.wav", DeliverableKind::alternativeMix, 51719000, 0.71f, 7),
                             written (openingFolder, "1M01_Opening_Full Mix.flac", DeliverableKind::fullMix, 18820133, 0.89f, 6) };
    opening.writtenFiles[6].ownGain = true;
    opening.unassignedTrackNames.add ("click track.wav");
    opening.check.status = NullTest::Status::passed;
    opening.check.message = "The stems add up to the full mix (residual -138.20 dBFS, tolerance -129.00 dBFS).";
    opening.elapsedSeconds = 6.8;

    // Chase is the one cue not marked succeeded: Percussion is skipped, Strings carries read
    // errors and has no written file, and no full mix exists, so its check is skipped.
    RenderReport chase;
    chase.cueName = "Chase";
    chase.groupId = "cue-chase";
    chase.sourceFolder = "Score/2M03 Chase";
    chase.outputFolder = root.getChildFile ("Chase");
    chase.frames = 5280000;
    setLevels (chase, -2.1, -0.6);
    chase.stems = { stem (1, "Drums", 4, -3.0, -0.6), stem (2, "Percussion", 0, -400.0, -0.6), stem (3, "Bass", 2, -9.0, -0.6),
                    stem (4, "Strings", 5, -6.6, -0.6) };
    chase.stems[1].skipped = true;
    chase.stems[3].errors.add ("'vln2_hi.wav' could not be read: the file is truncated.");
    chase.stems[3].errors.add ("'vla.wav' has 3 channels; only the first 2 are used.");
    chase.writtenFiles = { written (chase.outputFolder, "2M03_Chase_Drums.wav", DeliverableKind::stem, 31680000, 0.66f, 8),
                           written (chase.outputFolder, "2M03_Chase_Bass.wav", DeliverableKind::stem, 31680000, 0.33f, 9) };
    chase.check.status = NullTest::Status::skipped;
    chase.check.message = "The full mix was not written.";
    chase.warnings.add ("'room mic.wav' is 44.1 kHz and was converted to 48 kHz.");
    chase.errors.add ("'2M03_Chase_Strings.wav' could not be written: the disk is full.");
    chase.elapsedSeconds = 3.1;

    RenderReport love;
    love.succeeded = true;
    love.cueName = "Love Theme";
    love.groupId = "cue-love";
    love.sourceFolder = "Score/3M02 Love Theme";
    love.outputFolder = root.getChildFile ("Love Theme");
    love.frames = 10080000;
    setLevels (love, -9.2, -0.6);
    love.stems = { stem (1, "Piano", 1, -11.0, -0.6), stem (2, "Strings", 8, -10.1, -0.6) };
    love.writtenFiles = { written (love.outputFolder, "3M02_Love_Piano.wav", DeliverableKind::stem, 60480000, 0.25f, 10),
                          written (love.outputFolder, "3M02_Love_Strings.wav", DeliverableKind::stem, 60480000, 0.31f, 11),
                          written (love.outputFolder, "3M02_Love_Full Mix.wav", DeliverableKind::fullMix, 60480000, 0.89f, 12) };
    // The cue succeeded but its check failed, so success and the check's outcome differ within one
    // cue.
    love.check.status = NullTest::Status::failed;
    love.check.message = "Residual -61.40 dBFS is above the tolerance of -129.00 dBFS.";
    love.elapsedSeconds = 2.2;

    RenderReport hostile;
    hostile.succeeded = true;
    hostile.cueName = hostileCueName();
    hostile.groupId = "cue-hostile";
    // Markup characters also appear in the source folder, output folder, stem name and file name,
    // not only in the cue name.
    hostile.sourceFolder = "Score/<script>alert(1)</script>";
    hostile.outputFolder = root.getChildFile ("Tom & Jerry");
    hostile.frames = 1440000;
    setLevels (hostile, -12.0, -0.6);
    hostile.stems = { stem (1, "Keys & \"Pads\"", 2, -14.0, -0.6) };
    hostile.writtenFiles = { written (hostile.outputFolder, "4M01_<i>Keys<i> & \"Pads\".wav", DeliverableKind::stem, 1023, 0.2f, 13),
                             written (hostile.outputFolder, "4M01_Full Mix.wav", DeliverableKind::fullMix, 1024, 0.25f, 14) };
    hostile.check.status = NullTest::Status::passed;
    hostile.check.message = "The stems add up to the full mix.";
    hostile.elapsedSeconds = 0.4;

    BatchReport batch;
    batch.reports = { opening, chase, love, hostile };
    batch.cancelled = false;
    batch.elapsedSeconds = 12.5;
    batch.outputRoot = root;
    // The measured -0.4 dB with the -0.6 dB shared gain predicts exactly the -1 dB target; -0.6 is
    // also the gain every cue's levels used.
    batch.sharedGainApplied = true;
    batch.sharedGain = gainOf (-0.4, -0.6);
    return batch;
}

} // namespace brenlow::test
