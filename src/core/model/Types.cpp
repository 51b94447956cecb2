/*
 * Maps each enumeration of Types.h to and from the text stored in files, using one small
 * value-to-text table per enumeration that the shared lookUp and parse templates search. It also
 * formats audio properties (sample rate, bit depth, channel count, duration) as short display
 * strings. The tables are the one place the stored spellings live, so changing an entry's text
 * makes files written with the old text fail to parse.
 */
#include "core/model/Types.h"

#include <cmath>

namespace brenlow
{
namespace
{
template <typename Enum>
struct Entry
{
    Enum value;
    const char* text;
};

// Each table must list every enumerator once. A missing one makes toString assert and return
// empty, and leaves that value unparseable. Order does not matter, because both directions search
// linearly.
constexpr Entry<Codec> codecTable[] { { Codec::wav, "wav" }, { Codec::aiff, "aiff" }, { Codec::flac, "flac" }, { Codec::mp3, "mp3" } };

constexpr Entry<SampleFormat> sampleFormatTable[] {
    { SampleFormat::pcm16, "pcm16" }, { SampleFormat::pcm24, "pcm24" }, { SampleFormat::float32, "float32" }
};

constexpr Entry<PeakMode> peakModeTable[] { { PeakMode::samplePeak, "samplePeak" }, { PeakMode::truePeak, "truePeak" } };

constexpr Entry<GainMode> gainModeTable[] {
    { GainMode::alwaysReachTarget, "alwaysReachTarget" }, { GainMode::attenuateOnly, "attenuateOnly" }
};

constexpr Entry<DitherMode> ditherTable[] {
    { DitherMode::none, "none" },
    { DitherMode::tpdf, "tpdf" },
    { DitherMode::tpdfShaped, "tpdfShaped" },
    { DitherMode::tpdfContinuous, "tpdfContinuous" },
    { DitherMode::tpdfShapedContinuous, "tpdfShapedContinuous" }
};

constexpr Entry<EmptyStemPolicy> emptyStemTable[] {
    { EmptyStemPolicy::skip, "skip" }, { EmptyStemPolicy::exportSilence, "exportSilence" }, { EmptyStemPolicy::failExport, "failExport" }
};

constexpr Entry<MatchMode> matchModeTable[] {
    { MatchMode::token, "token" }, { MatchMode::exact, "exact" }, { MatchMode::phrase, "phrase" }, { MatchMode::fuzzy, "fuzzy" }
};

constexpr Entry<CollisionPolicy> collisionTable[] {
    { CollisionPolicy::overwrite, "overwrite" }, { CollisionPolicy::incrementVersion, "incrementVersion" }, { CollisionPolicy::abort, "abort" }
};

constexpr Entry<StemNumbering> numberingTable[] {
    { StemNumbering::schemaIndex, "schemaIndex" }, { StemNumbering::consecutiveExported, "consecutiveExported" }
};

constexpr Entry<FolderTitleTarget> folderTitleTable[] {
    { FolderTitleTarget::none, "none" }, { FolderTitleTarget::cue, "cue" }, { FolderTitleTarget::project, "project" }
};

constexpr Entry<BatchGainMode> batchGainTable[] {
    { BatchGainMode::perTrack, "perTrack" }, { BatchGainMode::sharedAcrossBatch, "sharedAcrossBatch" }
};

constexpr Entry<AssignmentConfidence> confidenceTable[] {
    { AssignmentConfidence::confident, "confident" },
    { AssignmentConfidence::review, "review" },
    { AssignmentConfidence::ambiguous, "ambiguous" },
    { AssignmentConfidence::unassigned, "unassigned" }
};

constexpr Entry<AssignmentSource> sourceTable[] {
    { AssignmentSource::none, "none" }, { AssignmentSource::automatic, "automatic" }, { AssignmentSource::manual, "manual" }, { AssignmentSource::locked, "locked" }
};

// A linear search over a handful of entries. An out-of-range value, such as one cast from a bad
// integer, stops a debug build at the assertion and gives an empty string in a release build.
template <typename Enum, size_t N>
juce::String lookUp (const Entry<Enum> (&table)[N], Enum value) noexcept
{
    for (const auto& entry : table)
        if (entry.value == value)
            return entry.text;

    jassertfalse; // a value outside the enumeration reached us
    return {};
}

// Compares the trimmed text with each entry ignoring case, so " WAV " reads as Codec::wav.
// Unmatched or blank text returns false and leaves out untouched, so the caller's default
// survives.
template <typename Enum, size_t N>
bool parse (const Entry<Enum> (&table)[N], const juce::String& text, Enum& out) noexcept
{
    const auto trimmed = text.trim();

    for (const auto& entry : table)
    {
        if (trimmed.equalsIgnoreCase (entry.text))
        {
            out = entry.value;
            return true;
        }
    }

    return false;
}

juce::String padded (int value, int digits)
{
    // Pads with leading zeros up to the digit count; 5 with 2 digits gives 05.
    return juce::String (value).paddedLeft ('0', digits);
}
} // namespace

juce::String toString (Codec v) noexcept { return lookUp (codecTable, v); }
juce::String toString (SampleFormat v) noexcept { return lookUp (sampleFormatTable, v); }
juce::String toString (PeakMode v) noexcept { return lookUp (peakModeTable, v); }
juce::String toString (GainMode v) noexcept { return lookUp (gainModeTable, v); }
juce::String toString (DitherMode v) noexcept { return lookUp (ditherTable, v); }
juce::String toString (EmptyStemPolicy v) noexcept { return lookUp (emptyStemTable, v); }
juce::String toString (MatchMode v) noexcept { return lookUp (matchModeTable, v); }
juce::String toString (CollisionPolicy v) noexcept { return lookUp (collisionTable, v); }
juce::String toString (StemNumbering v) noexcept { return lookUp (numberingTable, v); }
juce::String toString (FolderTitleTarget v) noexcept { return lookUp (folderTitleTable, v); }
juce::String toString (BatchGainMode v) noexcept { return lookUp (batchGainTable, v); }
juce::String toString (AssignmentConfidence v) noexcept { return lookUp (confidenceTable, v); }
juce::String toString (AssignmentSource v) noexcept { return lookUp (sourceTable, v); }

bool parseCodec (const juce::String& t, Codec& out) noexcept { return parse (codecTable, t, out); }
bool parseSampleFormat (const juce::String& t, SampleFormat& out) noexcept { return parse (sampleFormatTable, t, out); }
bool parsePeakMode (const juce::String& t, PeakMode& out) noexcept { return parse (peakModeTable, t, out); }
bool parseGainMode (const juce::String& t, GainMode& out) noexcept { return parse (gainModeTable, t, out); }
bool parseDitherMode (const juce::String& t, DitherMode& out) noexcept { return parse (ditherTable, t, out); }
bool parseEmptyStemPolicy (const juce::String& t, EmptyStemPolicy& out) noexcept { return parse (emptyStemTable, t, out); }
bool parseMatchMode (const juce::String& t, MatchMode& out) noexcept { return parse (matchModeTable, t, out); }
bool parseCollisionPolicy (const juce::String& t, CollisionPolicy& out) noexcept { return parse (collisionTable, t, out); }
bool parseStemNumbering (const juce::String& t, StemNumbering& out) noexcept { return parse (numberingTable, t, out); }
bool parseFolderTitleTarget (const juce::String& t, FolderTitleTarget& out) noexcept { return parse (folderTitleTable, t, out); }
bool parseBatchGainMode (const juce::String& t, BatchGainMode& out) noexcept { return parse (batchGainTable, t, out); }
bool parseAssignmentSource (const juce::String& t, AssignmentSource& out) noexcept { return parse (sourceTable, t, out); }

juce::String describe (AssignmentConfidence confidence) noexcept
{
    // The switch has no default, so a compiler warning can flag an enumerator added later; the
    // final return covers values cast from outside the range.
    switch (confidence)
    {
        case AssignmentConfidence::confident:  return "Confident";
        case AssignmentConfidence::review:     return "Needs review";
        case AssignmentConfidence::ambiguous:  return "Ambiguous";
        case AssignmentConfidence::unassigned: return "Unassigned";
    }
    return {};
}

int bitsFor (SampleFormat format) noexcept
{
    switch (format)
    {
        case SampleFormat::pcm16: return 16;
        case SampleFormat::pcm24: return 24;
        case SampleFormat::float32: return 0;
    }
    return 0;
}

juce::String extensionFor (Codec codec) noexcept
{
    switch (codec)
    {
        case Codec::wav:  return ".wav";
        // The extension is .aif, shorter than the stored codec name aiff.
        case Codec::aiff: return ".aif";
        case Codec::flac: return ".flac";
        case Codec::mp3:  return ".mp3";
    }
    return {};
}

juce::String describeSampleRate (double rateHz)
{
    // The comparison is negated so that NaN, which fails every comparison, also gives the dash, as
    // do zero and negative rates.
    if (! (rateHz > 0.0) || ! std::isfinite (rateHz))
        return "-";

    // Work in tenths of a kHz (hundreds of Hz) so that 37850 Hz is exactly 378.5.
    const double tenths = std::nearbyint (rateHz / 100.0); // ties to even in the default mode

    // Whole kHz print without a decimal: 48000 Hz gives 480 tenths, a multiple of ten, and so "48
    // kHz".
    if (std::fmod (tenths, 10.0) == 0.0)
        return juce::String ((long long) (tenths / 10.0)) + " kHz";

    // One decimal of the unrounded value, halves rounded up.
    const double oneDecimal = std::floor (rateHz / 100.0 + 0.5) / 10.0;
    // Otherwise one decimal is shown: 44100 Hz gives floor(441 + 0.5) / 10 = 44.1, printed as
    // "44.1 kHz".
    return juce::String (oneDecimal, 1) + " kHz";
}

juce::String describeBitDepth (int bits, bool isFloatingPoint)
{
    // Zero or negative means unknown; otherwise the result is, for example, "24 bit", or "32 bit
    // float" when the flag is set.
    if (bits <= 0)
        return "-";

    return juce::String (bits) + " bit" + (isFloatingPoint ? " float" : "");
}

juce::String describeChannels (int numChannels)
{
    switch (numChannels)
    {
        case 0: return "-";
        case 1: return "mono";
        case 2: return "stereo";
        case 6: return "5.1";
        case 8: return "7.1";
        default: break;
    }
    // Only the common layouts get names; 4 channels gives "4 ch".
    return juce::String (numChannels) + " ch";
}

juce::String describeDuration (double seconds)
{
    // NaN fails the isfinite test, so it also gives the dash.
    if (seconds < 0.0 || ! std::isfinite (seconds))
        return "-";

    // Rounds to the nearest tenth before splitting, so 59.96 s becomes 600 tenths and prints
    // "1:00.0", not "0:60.0". 125.34 s becomes 1253 tenths (2 minutes and 53 tenths) and prints
    // "2:05.3". Minutes are neither capped at 59 nor padded, so 4500 s prints "75:00.0".
    const auto totalTenths = (long long) std::llround (seconds * 10.0);
    const auto minutes = totalTenths / 600;
    const auto remainingTenths = totalTenths % 600;
    const auto wholeSeconds = (int) (remainingTenths / 10);
    const auto tenth = (int) (remainingTenths % 10);

    return juce::String (minutes) + ":" + padded (wholeSeconds, 2) + "." + juce::String (tenth);
}

} // namespace brenlow
