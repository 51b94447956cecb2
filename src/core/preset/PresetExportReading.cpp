// Reading the export settings of a preset document: the output formats,
// headroom, naming, cue batches, the noise-floor cleanup and the full mix.
#include "core/preset/PresetDocument.h"
#include "core/preset/PresetValueReader.h"

namespace brenlow::presetDocument
{
namespace
{

// Passed to readEntries as the reader for one entry. A non-object entry records one error and
// returns a default-constructed format. For each key, the getter receives the key, the path used
// in messages, a fallback for a missing key and, for numbers, the accepted range.
OutputFormat readFormat (ValueReader& reader, const juce::var& entry, const juce::String& path)
{
    OutputFormat format;

    if (! isJsonObject (entry))
    {
        reader.error (path + " must be an object.");
        return format;
    }

    format.enabled = reader.getBool (entry, "enabled", path, true);
    format.codec = reader.getEnum (entry, "codec", path, Codec::wav, parseCodec);
    format.sampleFormat = reader.getEnum (entry, "sampleFormat", path, SampleFormat::pcm24, parseSampleFormat);
    // The accepted range starts at 0.0, which is also the fallback, so a format without a rate
    // passes this check.
    format.sampleRate = reader.getDouble (entry, "sampleRate", path, 0.0, 0.0, maximumRate);
    format.mp3Bitrate = reader.getInt (entry, "mp3Bitrate", path, 320, minimumBitrate, maximumBitrate);
    format.dither = reader.getEnum (entry, "dither", path, DitherMode::tpdf, parseDitherMode);
    format.subFolder = reader.getString (entry, "subFolder", path, {});
    return format;
}

void readHeadroom (ValueReader& reader, const juce::var& object, HeadroomSettings& headroom)
{
    const auto path = exportPath + ".headroom";
    // The target is held between -120 and 0 dB, and it falls back to -3 dB.
    headroom.targetDb = reader.getDouble (object, "targetDb", path, -3.0, minimumTargetDb, 0.0);
    headroom.peakMode = reader.getEnum (object, "peakMode", path, PeakMode::truePeak, parsePeakMode);
    headroom.gainMode = reader.getEnum (object, "gainMode", path, GainMode::alwaysReachTarget, parseGainMode);

    // The measurement knows 2, 4 and 8; nearby values are pulled in, the
    // odd ones in between are left for validation to refuse.
    const auto oversampling = reader.getInt (object, "truePeakOversampling", path, 4,
                                             minimumOversampling, maximumOversampling);
    // The getter already limits the value to 1..16. Here 9 to 16 become 8, and 1 or 2 become 2.
    // For example, 12 reads as 8, 1 reads as 2, and 6 stays 6 for validation to judge.
    headroom.truePeakOversampling = oversampling > 8 ? 8 : (oversampling < 3 ? 2 : oversampling);

    headroom.submixesReachTargetIndependently = reader.getBool (object, "submixesReachTargetIndependently", path, false);
    headroom.verifyLevelAfterGain = reader.getBool (object, "verifyLevelAfterGain", path, false);
}

void readNaming (ValueReader& reader, const juce::var& object, NamingSettings& naming)
{
    const auto path = exportPath + ".naming";
    // The fallback templates use brace placeholders. The reader checks them only as texts, not for
    // the placeholder names they contain.
    naming.stemTemplate = reader.getString (object, "stemTemplate", path, "{project}_{cue}_{stemIndex}_{stemName}");
    naming.mixTemplate = reader.getString (object, "mixTemplate", path, "{project}_{cue}_{stemName}");
    naming.indexPadding = reader.getInt (object, "indexPadding", path, 2, minimumIndexPadding, maximumIndexPadding);
    naming.numbering = reader.getEnum (object, "numbering", path, StemNumbering::schemaIndex, parseStemNumbering);
    naming.numberMixesFirst = reader.getBool (object, "numberMixesFirst", path, false);
    naming.collisionPolicy = reader.getEnum (object, "collisionPolicy", path, CollisionPolicy::incrementVersion,
                                             parseCollisionPolicy);
    // The replacement character and the separator are read as strings of any length up to the text
    // limit. The reader does not hold them to one character.
    naming.replacementChar = reader.getString (object, "replacementChar", path, "-");
    naming.separator = reader.getString (object, "separator", path, "_");
}

void readBatch (ValueReader& reader, const juce::var& object, BatchSettings& batch)
{
    const auto path = exportPath + ".batch";
    batch.folderNameTarget = reader.getEnum (object, "folderNameTarget", path, FolderTitleTarget::cue,
                                             parseFolderTitleTarget);
    batch.gainMode = reader.getEnum (object, "gainMode", path, BatchGainMode::perTrack, parseBatchGainMode);
    batch.mirrorFolderStructure = reader.getBool (object, "mirrorFolderStructure", path, true);
    batch.folderPerCue = reader.getBool (object, "folderPerCue", path, true);
}

void readSilenceGate (ValueReader& reader, const juce::var& object, silenceGate::Settings& gate)
{
    const auto path = exportPath + ".silenceGate";
    // The floor falls back to -400 dB, the lowest value its range allows.
    gate.enabled = reader.getBool (object, "enabled", path, false);
    gate.thresholdDb = reader.getDouble (object, "thresholdDb", path, -90.0, minimumGateThresholdDb, 0.0);
    gate.minimumSeconds = reader.getDouble (object, "minimumSeconds", path, 1.0, 0.0, maximumGateSeconds);

    // Earlier files hold one fade for both ends; the separate keys win.
    const auto fade = reader.getDouble (object, "fadeSeconds", path, 0.15, 0.0, maximumFadeSeconds);
    // With only fadeSeconds set to 0.3, both ends become 0.3. If fadeInSeconds is also set to
    // 0.05, fade-out is 0.3 and fade-in is 0.05. With neither key, both ends are 0.15.
    gate.fadeOutSeconds = reader.getDouble (object, "fadeOutSeconds", path, fade, 0.0, maximumFadeSeconds);
    gate.fadeInSeconds = reader.getDouble (object, "fadeInSeconds", path, fade, 0.0, maximumFadeSeconds);
    gate.floorDb = reader.getDouble (object, "floorDb", path, -400.0, minimumFloorDb, 0.0);
}

// Takes the whole settings object because the full-mix values are plain fields of ExportSettings,
// not a sub-object.
void readFullMix (ValueReader& reader, const juce::var& object, ExportSettings& settings)
{
    const auto path = exportPath + ".fullMix";
    settings.exportFullMix = reader.getBool (object, "export", path, true);
    settings.exportSubmixes = reader.getBool (object, "exportSubmixes", path, true);
    settings.fullMixName = reader.getString (object, "name", path, "Full Mix");
    settings.fullMixCode = reader.getString (object, "code", path, "MIX");

    const auto index = reader.getInt (object, "index", path, 1, 0, maximumFullMixIndex);
    // The range admits 0, but 0 and 1 both read as 1, while 5 stays 5. The index saved is
    // therefore never below 1.
    settings.fullMixIndex = index < 2 ? 1 : index;
}

} // namespace

// Top-level keys are read with exportPath as their place. Each present sub-object goes to a helper
// that takes its part of the settings by reference and overwrites only the fields it reads. The
// fallbacks given to getters apply only to keys missing inside a present sub-object.
ExportSettings readExportSettings (ValueReader& reader, const juce::var& object)
{
    ExportSettings settings;
    // The master rate falls back to 48000 and must lie between 8000 and 768000.
    settings.masterSampleRate = reader.getDouble (object, "masterSampleRate", exportPath, 48000.0,
                                                  minimumProjectRate, maximumRate);

    // The default list is cleared first, so the file's list replaces the defaults instead of being
    // added to them.
    settings.formats.clear();
    reader.readEntries (object, "formats", exportPath, Limits::maximumFormats, settings.formats, readFormat);

    // An absent or empty list, or one whose entries were all dropped, still ends with one default
    // format. After this step, formats always holds at least one entry.
    if (settings.formats.empty())
        settings.formats.push_back (OutputFormat());

    if (ValueReader::has (object, "headroom"))
        readHeadroom (reader, ValueReader::property (object, "headroom"), settings.headroom);

    if (ValueReader::has (object, "naming"))
        readNaming (reader, ValueReader::property (object, "naming"), settings.naming);

    if (ValueReader::has (object, "batch"))
        readBatch (reader, ValueReader::property (object, "batch"), settings.batch);

    settings.emptyStemPolicy = reader.getEnum (object, "emptyStemPolicy", exportPath, EmptyStemPolicy::skip,
                                               parseEmptyStemPolicy);

    if (ValueReader::has (object, "silenceGate"))
        readSilenceGate (reader, ValueReader::property (object, "silenceGate"), settings.silenceGate);

    if (ValueReader::has (object, "fullMix"))
        readFullMix (reader, ValueReader::property (object, "fullMix"), settings);

    settings.stemsSubFolder = reader.getString (object, "stemsSubFolder", exportPath, {});
    settings.requireDecisionOnUnassigned = reader.getBool (object, "requireDecisionOnUnassigned", exportPath, true);

    // Checked like every other value, then dropped: the check always runs.
    if (ValueReader::has (object, "reconstructionCheck"))
    {
        const auto check = ValueReader::property (object, "reconstructionCheck");
        const auto path = exportPath + ".reconstructionCheck";
        reader.getBool (check, "enabled", path, true);
        // Out-of-range values are still reported as errors, even though the result is discarded.
        reader.getDouble (check, "toleranceDb", path, -100.0, minimumToleranceDb, 0.0);
    }

    return settings;
}

} // namespace brenlow::presetDocument
