/*
 * Describes, compares and checks a delivery's settings. Sample rates count as equal within half a
 * hertz and the headroom target within 1e-9 dB; every other field is compared exactly, and
 * ExportSettings::operator== chains to the comparisons of each section. validate() gathers every
 * error and warning into one ValidationResult instead of stopping at the first, asking the codec
 * capability helpers what each enabled format can hold.
 */
#include "core/model/ExportSettings.h"

#include "core/codec/FormatCapabilities.h"

#include <algorithm>
#include <cmath>

namespace brenlow
{
namespace
{

bool sameRate (double a, double b) noexcept
{
    // 48000.0 and 48000.4 match, 48000.0 and 48001.0 do not.
    return std::abs (a - b) < 0.5;
}

// Whole-number rates print without a fractional part ("48000"), others as
// the framework prints a double.
juce::String rateText (double rateHz)
{
    // The 1e15 bound keeps the cast to int64 in range; 44100.0 prints "44100", while an infinite
    // or fractional rate falls through.
    if (std::isfinite (rateHz) && rateHz == std::floor (rateHz) && std::abs (rateHz) < 1.0e15)
        return juce::String ((juce::int64) rateHz);

    return juce::String (rateHz);
}

juce::String kiloHertz (double rateHz)
{
    // One decimal place: 44100 gives "44.1".
    return juce::String (rateHz / 1000.0, 1);
}

bool isUnsafeFolderName (const juce::String& name)
{
    // Refuses path separators, the characters Windows forbids in file names, and any "..", so
    // "a..b" fails as well; an empty name passes.
    return name.containsAnyOf ("\\/:*?\"<>|") || name.contains ("..");
}

} // namespace

//==============================================================================
juce::String OutputFormat::describe() const
{
    auto text = toString (codec).toUpperCase();

    // Bitrate codecs show kbps and no depth; the rate is only appended when the format sets its
    // own, so a format on the project rate shows none.
    if (formats::usesBitrate (codec))
        text << " " << mp3Bitrate << " kbps";
    else if (sampleFormat == SampleFormat::float32)
        text << " 32-bit float";
    else
        text << " " << bitsFor (sampleFormat) << "-bit";

    if (sampleRate > 0.0)
        text << " @ " << kiloHertz (sampleRate) << " kHz";

    return text;
}

bool OutputFormat::operator== (const OutputFormat& other) const
{
    // enabled is part of equality, so switching a format off makes it differ.
    return enabled == other.enabled && codec == other.codec && sampleFormat == other.sampleFormat
        && sameRate (sampleRate, other.sampleRate) && mp3Bitrate == other.mp3Bitrate
        && dither == other.dither && subFolder == other.subFolder;
}

bool HeadroomSettings::operator== (const HeadroomSettings& other) const
{
    return std::abs (targetDb - other.targetDb) < 1.0e-9 && peakMode == other.peakMode
        && gainMode == other.gainMode && truePeakOversampling == other.truePeakOversampling
        && submixesReachTargetIndependently == other.submixesReachTargetIndependently
        && verifyLevelAfterGain == other.verifyLevelAfterGain;
}

bool NamingSettings::operator== (const NamingSettings& other) const
{
    return stemTemplate == other.stemTemplate && mixTemplate == other.mixTemplate
        && indexPadding == other.indexPadding && numbering == other.numbering
        && numberMixesFirst == other.numberMixesFirst && collisionPolicy == other.collisionPolicy
        && replacementChar == other.replacementChar && separator == other.separator;
}

bool BatchSettings::operator== (const BatchSettings& other) const
{
    return folderNameTarget == other.folderNameTarget && gainMode == other.gainMode
        && mirrorFolderStructure == other.mirrorFolderStructure && folderPerCue == other.folderPerCue;
}

//==============================================================================
const juce::Array<double>& ExportSettings::supportedSampleRates()
{
    // The project rates on offer are the ones WAV accepts.
    return formats::supportedSampleRates (Codec::wav);
}

bool ExportSettings::operator== (const ExportSettings& other) const
{
    // formats is compared element by element, so the same formats in another order count as
    // different.
    return sameRate (masterSampleRate, other.masterSampleRate) && formats == other.formats
        && headroom == other.headroom && naming == other.naming && batch == other.batch
        && emptyStemPolicy == other.emptyStemPolicy && exportFullMix == other.exportFullMix
        && exportSubmixes == other.exportSubmixes && silenceGate == other.silenceGate
        && stemsSubFolder == other.stemsSubFolder && fullMixName == other.fullMixName
        && fullMixCode == other.fullMixCode && fullMixIndex == other.fullMixIndex
        && requireDecisionOnUnassigned == other.requireDecisionOnUnassigned;
}

ValidationResult ExportSettings::validate() const
{
    ValidationResult result;

    // The project rate is checked against WAV whatever the output codecs are.
    if (! formats::supportsSampleRate (Codec::wav, masterSampleRate))
        result.addError ("Unsupported project sample rate: " + rateText (masterSampleRate));

    if (formats.empty())
        result.addError ("No output format is configured.");

    // An empty list also has no enabled format, so it yields two errors.
    const bool anyEnabled = std::any_of (formats.begin(), formats.end(), [] (const OutputFormat& f) { return f.enabled; });

    if (! anyEnabled)
        result.addError ("Every output format is disabled, nothing would be written.");

    // Only a warning: with three formats it says three are listed and only the first two will be
    // written.
    if ((int) formats.size() > maximumWrittenFormats)
        result.addWarning ("This preset lists " + juce::String ((int) formats.size()) + " output formats; only the first "
                           + juce::String (maximumWrittenFormats) + " will be written.");

    bool anyLossless = false;

    // Every listed format is checked, including those past the first two.
    for (auto& format : formats)
    {
        if (! format.enabled)
            continue;

        const auto label = format.describe();
        const auto codec = format.codec;
        // Only enabled formats count towards the lossless test at the end.
        anyLossless = anyLossless || formats::isLossless (codec);

        if (! formats::isCodecAvailable (codec))
            result.addError (label + ": " + formats::unavailableReason (codec));

        // The depth test only applies to codecs that store a bit depth.
        if (formats::usesBitDepth (codec) && ! formats::supportsSampleFormat (codec, format.sampleFormat))
            result.addError (label + ": " + toString (codec).toUpperCase() + " cannot store "
                             + toString (format.sampleFormat) + ".");

        // A rate of 0 or below falls back to the project rate before it is checked.
        const double rate = format.sampleRate > 0.0 ? format.sampleRate : masterSampleRate;

        if (! formats::supportsSampleRate (codec, rate))
            result.addWarning (label + ": " + kiloHertz (rate) + " kHz is not valid for this codec, it will be resampled to "
                               + kiloHertz (formats::nearestSupportedSampleRate (codec, rate)) + " kHz.");

        // Warns whenever the nearest allowed bitrate differs from the one set.
        if (formats::usesBitrate (codec) && formats::nearestMp3Bitrate (format.mp3Bitrate) != format.mp3Bitrate)
            result.addWarning (label + ": bitrate will be clamped to "
                               + juce::String (formats::nearestMp3Bitrate (format.mp3Bitrate)) + " kbps.");

        if (format.sampleFormat == SampleFormat::float32 && format.dither != DitherMode::none)
            result.addWarning (label + ": dither is meaningless for a floating point output and will be skipped.");

        if (isUnsafeFolderName (format.subFolder))
            result.addError (label + ": the sub-folder name contains characters that are not allowed.");
    }

    // Both reconstruction warnings can appear together.
    if (! anyLossless)
        result.addWarning ("The reconstruction check needs at least one lossless format and will be skipped.");

    if (! exportFullMix)
        result.addWarning ("The reconstruction check needs the full mix and will be skipped.");

    if (isUnsafeFolderName (stemsSubFolder))
        result.addError ("The stems folder name contains characters that are not allowed.");

    // 0 dB itself is accepted, and -60 dB exactly gives no warning.
    if (headroom.targetDb > 0.0)
        result.addError ("The headroom target must be 0 dB or lower.");
    else if (headroom.targetDb < -60.0)
        result.addWarning ("A headroom target below -60 dB is unusual.");

    // Any other factor, 1 or 16 as well, is an error.
    if (headroom.truePeakOversampling != 2 && headroom.truePeakOversampling != 4 && headroom.truePeakOversampling != 8)
        result.addError ("True peak oversampling must be 2, 4 or 8.");

    if (naming.stemTemplate.trim().isEmpty())
        result.addError ("The stem naming template is empty.");

    // A template of only spaces fails this test and the emptiness test above, giving two errors.
    if (! naming.stemTemplate.contains ("{stemName}") && ! naming.stemTemplate.contains ("{stemCode}"))
        result.addError ("The stem naming template must contain {stemName} or {stemCode}, otherwise every stem would produce the same file name.");

    // The mix template is only checked when the full mix is exported.
    if (exportFullMix && naming.mixTemplate.trim().isEmpty())
        result.addError ("The full mix naming template is empty.");

    // 1 to 6 digits inclusive are accepted.
    if (naming.indexPadding < 1 || naming.indexPadding > 6)
        result.addError ("Index padding must be between 1 and 6 digits.");

    return result;
}

} // namespace brenlow
