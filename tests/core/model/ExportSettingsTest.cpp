/*
 * Tests ExportSettings and OutputFormat: the defaults, describe() text, the exact wording and
 * order of validate() errors and warnings, and where equality tolerates small differences. A
 * table-driven helper applies one change per case to fresh default settings and compares the whole
 * error and warning lists. Each case therefore proves both that its messages appear and that
 * nothing else is reported. A format's sample rate of 0 means it takes the project rate, which is
 * why several project rate cases also produce a format warning.
 */
#include "core/model/ExportSettings.h"

#include "support/JucePrinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace brenlow;

namespace
{

// The remaining fields keep their defaults: enabled, 320 kbps and no sub-folder. A rate of 0
// leaves the format on the project rate.
OutputFormat formatOf (Codec codec, SampleFormat sampleFormat, double rate = 0.0, DitherMode dither = DitherMode::tpdfShaped)
{
    OutputFormat format;
    format.codec = codec;
    format.sampleFormat = sampleFormat;
    format.sampleRate = rate;
    format.dither = dither;
    return format;
}

// One validation case: a label for SCOPED_TRACE, the change to apply, and the expected errors and
// warnings in order.
struct Case
{
    const char* what;
    std::function<void (ExportSettings&)> change;
    juce::StringArray errors;
    juce::StringArray warnings;
};

// Every case starts from default-constructed settings, so no change carries over into the next
// case. StringArray equality makes the message order part of each expectation.
void expectValidation (std::initializer_list<Case> cases)
{
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ExportSettings settings;
        c.change (settings);
        const auto result = settings.validate();
        EXPECT_EQ (result.errors, c.errors);
        EXPECT_EQ (result.warnings, c.warnings);
    }
}

} // namespace

TEST (ExportSettings, DefaultsAreTheDocumentedOnes)
{
    const ExportSettings settings;
    EXPECT_EQ (settings.masterSampleRate, 48000.0);
    ASSERT_EQ (settings.formats.size(), 1u);

    const auto& format = settings.formats[0];
    EXPECT_TRUE (format.enabled);
    EXPECT_EQ (format.codec, Codec::wav);
    EXPECT_EQ (format.sampleFormat, SampleFormat::pcm24);
    // A format rate of 0 describes as no rate of its own; see "WAV 24-bit" below.
    EXPECT_EQ (format.sampleRate, 0.0);
    EXPECT_EQ (format.mp3Bitrate, 320);
    EXPECT_EQ (format.dither, DitherMode::tpdfShaped);
    EXPECT_TRUE (format.subFolder.isEmpty());

    EXPECT_EQ (settings.headroom.targetDb, -3.0);
    EXPECT_EQ (settings.headroom.peakMode, PeakMode::truePeak);
    EXPECT_EQ (settings.headroom.truePeakOversampling, 4);
    EXPECT_TRUE (settings.headroom.submixesReachTargetIndependently);
    EXPECT_FALSE (settings.headroom.verifyLevelAfterGain);
    EXPECT_EQ (settings.naming.stemTemplate, "{project}_{cue}_{stemIndex}_{stemName}");
    EXPECT_EQ (settings.naming.mixTemplate, "{project}_{cue}_{stemName}");
    EXPECT_EQ (settings.naming.numbering, StemNumbering::consecutiveExported);
    EXPECT_EQ (settings.naming.collisionPolicy, CollisionPolicy::incrementVersion);
    EXPECT_EQ (settings.batch.folderNameTarget, FolderTitleTarget::cue);
    EXPECT_EQ (settings.batch.gainMode, BatchGainMode::perTrack);
    EXPECT_TRUE (settings.batch.mirrorFolderStructure && settings.batch.folderPerCue);
    EXPECT_EQ (settings.emptyStemPolicy, EmptyStemPolicy::skip);
    EXPECT_FALSE (settings.silenceGate.enabled);
    EXPECT_EQ (settings.silenceGate.thresholdDb, -90.0);
    EXPECT_EQ (settings.silenceGate.floorDb, -400.0);
    EXPECT_EQ (settings.stemsSubFolder, "STEMS");
    EXPECT_EQ (settings.fullMixName, "Full Mix");
    EXPECT_EQ (settings.fullMixCode, "MIX");
    EXPECT_EQ (settings.fullMixIndex, 1);
    EXPECT_TRUE (settings.requireDecisionOnUnassigned);

    // Six supported rates. 32000 and 22050.5 fall outside the list and produce the project rate
    // errors in the validation cases.
    EXPECT_EQ (ExportSettings::supportedSampleRates(),
               juce::Array<double> ({ 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 }));
}

TEST (ExportSettings, FormatDescriptions)
{
    // Rates print in kHz with one decimal, for example 44100 as "44.1 kHz" and 96000 as "96.0
    // kHz". A format with rate 0 prints no "@" part at all.
    EXPECT_EQ (OutputFormat().describe(), "WAV 24-bit");
    EXPECT_EQ (formatOf (Codec::flac, SampleFormat::float32, 44100.0).describe(), "FLAC 32-bit float @ 44.1 kHz");
    EXPECT_EQ (formatOf (Codec::aiff, SampleFormat::pcm16, 96000.0).describe(), "AIFF 16-bit @ 96.0 kHz");

    auto mp3 = formatOf (Codec::mp3, SampleFormat::pcm16, 48000.0);
    mp3.mp3Bitrate = 256;
    EXPECT_EQ (mp3.describe(), "MP3 256 kbps @ 48.0 kHz");
}

TEST (ExportSettings, DefaultValidatesCleanly)
{
    const auto result = ExportSettings().validate();
    EXPECT_TRUE (result.errors.isEmpty()) << result.toString();
    EXPECT_TRUE (result.warnings.isEmpty()) << result.toString();
}

TEST (ExportSettings, ValidationOfRatesAndFormats)
{
    // Expected whenever no enabled format is lossless, including when there is no enabled format
    // at all.
    const juce::String noLossless ("The reconstruction check needs at least one lossless format and will be skipped.");

    // The project rate cases give one error for the project and one warning for the default
    // format, which inherits the rate. 22050.5 shows as 22.1 kHz, and both 32000 and 22050.5 move
    // to 44.1 kHz, while 50000 moves to 48.0 kHz. An empty format list fails both the "none
    // configured" and the "all disabled" checks. An MP3 format with bitrate 300 gives one error
    // and two warnings: the clamp, and the missing lossless format. A float format with dither
    // left on only warns.
    expectValidation ({
        { "unsupported project rate", [] (ExportSettings& s) { s.masterSampleRate = 32000.0; },
          { "Unsupported project sample rate: 32000" },
          { "WAV 24-bit: 32.0 kHz is not valid for this codec, it will be resampled to 44.1 kHz." } },
        { "fractional project rate", [] (ExportSettings& s) { s.masterSampleRate = 22050.5; },
          { "Unsupported project sample rate: 22050.5" },
          { "WAV 24-bit: 22.1 kHz is not valid for this codec, it will be resampled to 44.1 kHz." } },
        { "no format", [] (ExportSettings& s) { s.formats.clear(); },
          { "No output format is configured.", "Every output format is disabled, nothing would be written." },
          { noLossless } },
        { "all disabled", [] (ExportSettings& s) { s.formats[0].enabled = false; },
          { "Every output format is disabled, nothing would be written." },
          { noLossless } },
        { "float with dither", [] (ExportSettings& s) { s.formats[0].sampleFormat = SampleFormat::float32; },
          {},
          { "WAV 32-bit float: dither is meaningless for a floating point output and will be skipped." } },
        { "float without dither",
          [] (ExportSettings& s) { s.formats[0] = formatOf (Codec::wav, SampleFormat::float32, 0.0, DitherMode::none); },
          {}, {} },
        { "format rate off the table",
          [] (ExportSettings& s) { s.formats[0].sampleRate = 50000.0; },
          {},
          { "WAV 24-bit @ 50.0 kHz: 50.0 kHz is not valid for this codec, it will be resampled to 48.0 kHz." } },
        { "mp3",
          [] (ExportSettings& s) { s.formats[0] = formatOf (Codec::mp3, SampleFormat::pcm16); s.formats[0].mp3Bitrate = 300; },
          { "MP3 300 kbps: MP3 is not an export format in this build; Corvane delivers lossless only. Choose WAV, AIFF or FLAC." },
          { "MP3 300 kbps: bitrate will be clamped to 320 kbps.", noLossless } },
        { "sub-folders",
          [] (ExportSettings& s)
          {
              // A space is allowed in a sub-folder name, so this format yields no message.
              s.formats[0].subFolder = "WAV Files";
              s.formats.push_back (formatOf (Codec::flac, SampleFormat::pcm16));
              // The double dot is rejected. The message is prefixed with the second format's own
              // description, which shows each format is reported separately.
              s.formats[1].subFolder = "a..b";
          },
          { "FLAC 16-bit: the sub-folder name contains characters that are not allowed." }, {} },
        { "colon in a sub-folder", [] (ExportSettings& s) { s.formats[0].subFolder = "c:wav"; },
          { "WAV 24-bit: the sub-folder name contains characters that are not allowed." }, {} },
    });
}

TEST (ExportSettings, ThreeFormatsWarnAndAreAllChecked)
{
    ExportSettings settings;
    // Three enabled formats are listed, and the third breaks three rules at once: FLAC with
    // float32, a 32 kHz rate, and dither on a float output.
    settings.formats = { formatOf (Codec::wav, SampleFormat::pcm24), formatOf (Codec::aiff, SampleFormat::pcm16),
                         formatOf (Codec::flac, SampleFormat::float32, 32000.0) };
    settings.formats.push_back (formatOf (Codec::wav, SampleFormat::pcm16));
    settings.formats.back().enabled = false;
    settings.formats.back().subFolder = "bad/disabled";  // disabled formats are not checked

    const auto result = settings.validate();
    // FLAC cannot store float32, which is the only error. The count warning comes before the
    // per-format warnings, and it counts the disabled fourth format as well.
    EXPECT_EQ (result.errors, juce::StringArray ({ "FLAC 32-bit float @ 32.0 kHz: FLAC cannot store float32." }));
    EXPECT_EQ (result.warnings, juce::StringArray ({
        "This preset lists 4 output formats; only the first 2 will be written.",
        "FLAC 32-bit float @ 32.0 kHz: 32.0 kHz is not valid for this codec, it will be resampled to 44.1 kHz.",
        "FLAC 32-bit float @ 32.0 kHz: dither is meaningless for a floating point output and will be skipped." }));
}

TEST (ExportSettings, ValidationOfLevelsAndNames)
{
    // The headroom target may be as high as 0 dB and warns only below -60 dB. Oversampling must be
    // exactly 2, 4 or 8. A template of blanks counts as empty and also lacks a stem placeholder,
    // so it gives two errors. An empty mix template is an error only while the full mix is
    // exported; with exportFullMix off it turns into the reconstruction warning. An empty stems
    // folder is accepted, while "../up" is not. Index padding is valid from 1 to 6 inclusive.
    expectValidation ({
        { "target 0 dB", [] (ExportSettings& s) { s.headroom.targetDb = 0.0; }, {}, {} },
        { "target above 0", [] (ExportSettings& s) { s.headroom.targetDb = 0.1; },
          { "The headroom target must be 0 dB or lower." }, {} },
        { "target -60", [] (ExportSettings& s) { s.headroom.targetDb = -60.0; }, {}, {} },
        { "target -60.5", [] (ExportSettings& s) { s.headroom.targetDb = -60.5; },
          {}, { "A headroom target below -60 dB is unusual." } },
        { "oversampling 2", [] (ExportSettings& s) { s.headroom.truePeakOversampling = 2; }, {}, {} },
        { "oversampling 8", [] (ExportSettings& s) { s.headroom.truePeakOversampling = 8; }, {}, {} },
        { "oversampling 1", [] (ExportSettings& s) { s.headroom.truePeakOversampling = 1; },
          { "True peak oversampling must be 2, 4 or 8." }, {} },
        { "oversampling 3", [] (ExportSettings& s) { s.headroom.truePeakOversampling = 3; },
          { "True peak oversampling must be 2, 4 or 8." }, {} },
        { "oversampling 16", [] (ExportSettings& s) { s.headroom.truePeakOversampling = 16; },
          { "True peak oversampling must be 2, 4 or 8." }, {} },
        { "empty stem template", [] (ExportSettings& s) { s.naming.stemTemplate = "  "; },
          { "The stem naming template is empty.",
            "The stem naming template must contain {stemName} or {stemCode}, otherwise every stem would produce the same file name." }, {} },
        { "template without the stem", [] (ExportSettings& s) { s.naming.stemTemplate = "{cue}_{stemIndex}"; },
          { "The stem naming template must contain {stemName} or {stemCode}, otherwise every stem would produce the same file name." }, {} },
        { "template with the code", [] (ExportSettings& s) { s.naming.stemTemplate = "{cue}_{stemCode}"; }, {}, {} },
        { "empty mix template", [] (ExportSettings& s) { s.naming.mixTemplate = ""; },
          { "The full mix naming template is empty." }, {} },
        { "no full mix",
          [] (ExportSettings& s) { s.exportFullMix = false; s.naming.mixTemplate = ""; },
          {}, { "The reconstruction check needs the full mix and will be skipped." } },
        { "stems folder", [] (ExportSettings& s) { s.stemsSubFolder = "../up"; },
          { "The stems folder name contains characters that are not allowed." }, {} },
        { "no stems folder", [] (ExportSettings& s) { s.stemsSubFolder = ""; }, {}, {} },
        { "padding 0", [] (ExportSettings& s) { s.naming.indexPadding = 0; },
          { "Index padding must be between 1 and 6 digits." }, {} },
        { "padding 7", [] (ExportSettings& s) { s.naming.indexPadding = 7; },
          { "Index padding must be between 1 and 6 digits." }, {} },
        { "padding 1", [] (ExportSettings& s) { s.naming.indexPadding = 1; }, {}, {} },
        { "padding 6", [] (ExportSettings& s) { s.naming.indexPadding = 6; }, {}, {} },
    });
}

TEST (ExportSettings, Equality)
{
    const ExportSettings base;
    auto other = base;
    EXPECT_EQ (base, other);

    // Project rates within a small tolerance compare equal: 48000.4 equals 48000 but 48000.5 does
    // not.
    other.masterSampleRate = 48000.4;
    EXPECT_EQ (base, other);
    other.masterSampleRate = 48000.5;
    EXPECT_NE (base, other);

    using Change = std::function<void (ExportSettings&)>;
    // Each entry changes one field. A difference in any of them must break equality, which shows
    // the field takes part in operator==.
    const std::pair<const char*, Change> changes[] = {
        { "format rate", [] (ExportSettings& s) { s.formats[0].sampleRate = 44100.0; } },
        { "format count", [] (ExportSettings& s) { s.formats.push_back (OutputFormat()); } },
        { "format sub-folder", [] (ExportSettings& s) { s.formats[0].subFolder = "x"; } },
        { "target", [] (ExportSettings& s) { s.headroom.targetDb = -3.0001; } },
        { "verify", [] (ExportSettings& s) { s.headroom.verifyLevelAfterGain = true; } },
        { "separator", [] (ExportSettings& s) { s.naming.separator = "-"; } },
        { "mirror", [] (ExportSettings& s) { s.batch.mirrorFolderStructure = false; } },
        { "empty stems", [] (ExportSettings& s) { s.emptyStemPolicy = EmptyStemPolicy::failExport; } },
        { "gate", [] (ExportSettings& s) { s.silenceGate.enabled = true; } },
        { "mixes", [] (ExportSettings& s) { s.exportSubmixes = false; } },
        { "stems folder", [] (ExportSettings& s) { s.stemsSubFolder = "stems"; } },
        { "mix index", [] (ExportSettings& s) { s.fullMixIndex = 2; } },
        { "unassigned", [] (ExportSettings& s) { s.requireDecisionOnUnassigned = false; } },
    };

    for (auto& [what, change] : changes)
    {
        auto changed = base;
        change (changed);
        EXPECT_NE (base, changed) << what;
    }

    // A target only 1e-12 dB away still compares equal, while the -3.0001 entry above does not.
    auto nearTarget = base;
    nearTarget.headroom.targetDb = -3.0 + 1.0e-12;
    EXPECT_EQ (base, nearTarget);
}
