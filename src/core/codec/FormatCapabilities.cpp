/*
 * Lists what each codec can store and snaps requested settings onto those lists. Each table is a
 * function-local static built on first use and handed out by reference. WAV, AIFF and FLAC are
 * available; MP3 has a rate table and a bit-rate table but no sample formats. The rate lookups
 * allow for small rate errors, then whole multiples, then the nearest entry.
 */
#include "core/codec/FormatCapabilities.h"

#include <cmath>
#include <limits>

namespace brenlow::formats
{
namespace
{
// Callers hold references to these tables, so they must outlive every caller; static locals do.
const juce::Array<SampleFormat>& wavFormats()
{
    static const juce::Array<SampleFormat> table { SampleFormat::pcm16, SampleFormat::pcm24, SampleFormat::float32 };
    return table;
}

const juce::Array<SampleFormat>& aiffFormats()
{
    static const juce::Array<SampleFormat> table { SampleFormat::pcm16, SampleFormat::pcm24 };
    return table;
}

const juce::Array<SampleFormat>& flacFormats()
{
    static const juce::Array<SampleFormat> table { SampleFormat::pcm16, SampleFormat::pcm24 };
    return table;
}

const juce::Array<SampleFormat>& noFormats()
{
    static const juce::Array<SampleFormat> table;
    return table;
}

const juce::Array<double>& losslessRates()
{
    static const juce::Array<double> table { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    return table;
}

const juce::Array<double>& mp3Rates()
{
    static const juce::Array<double> table { 32000.0, 44100.0, 48000.0 };
    return table;
}

const juce::Array<int>& mp3Bitrates()
{
    static const juce::Array<int> table { 128, 160, 192, 224, 256, 320 };
    return table;
}

// Rates closer than this are the same rate.
constexpr double rateTolerance = 0.5;
} // namespace

bool isCodecAvailable (Codec codec) noexcept
{
    // MP3 has tables below but is never available.
    return codec == Codec::wav || codec == Codec::aiff || codec == Codec::flac;
}

const juce::Array<Codec>& offeredCodecs()
{
    static const juce::Array<Codec> codecs { Codec::wav, Codec::aiff, Codec::flac };
    return codecs;
}

juce::String unavailableReason (Codec codec)
{
    if (isCodecAvailable (codec))
        return {};

    if (codec == Codec::mp3)
        return "MP3 is not an export format in this build; Corvane delivers lossless only. Choose WAV, AIFF or FLAC.";

    return "This codec is not available in this build.";
}

// These three tests check only for MP3, so every other codec counts as lossless and as using a bit
// depth.
bool isLossless (Codec codec) noexcept { return codec != Codec::mp3; }
bool usesBitDepth (Codec codec) noexcept { return codec != Codec::mp3; }
bool usesBitrate (Codec codec) noexcept { return codec == Codec::mp3; }

const juce::Array<SampleFormat>& supportedSampleFormats (Codec codec)
{
    switch (codec)
    {
        case Codec::wav: return wavFormats();
        case Codec::aiff: return aiffFormats();
        case Codec::flac: return flacFormats();
        // MP3 falls through to the empty table, so no sample format is supported for it.
        case Codec::mp3: break;
    }
    return noFormats();
}

bool supportsSampleFormat (Codec codec, SampleFormat format)
{
    return supportedSampleFormats (codec).contains (format);
}

SampleFormat coerceSampleFormat (Codec codec, SampleFormat format)
{
    return supportsSampleFormat (codec, format) ? format : defaultSampleFormat (codec);
}

SampleFormat defaultSampleFormat (Codec codec) noexcept
{
    return codec == Codec::mp3 ? SampleFormat::pcm16 : SampleFormat::pcm24;
}

int writtenBitsPerSample (SampleFormat format) noexcept
{
    return format == SampleFormat::float32 ? 32 : bitsFor (format);
}

const juce::Array<double>& supportedSampleRates (Codec codec)
{
    return codec == Codec::mp3 ? mp3Rates() : losslessRates();
}

bool supportsSampleRate (Codec codec, double rateHz)
{
    // Example: 47999.6 lies 0.4 Hz from 48000, so it counts as supported.
    for (auto rate : supportedSampleRates (codec))
        if (std::abs (rate - rateHz) <= rateTolerance)
            return true;

    return false;
}

double nearestSupportedSampleRate (Codec codec, double rateHz)
{
    // NaN also fails the test and gives 48000.
    if (! (rateHz > 0.0))
        return 48000.0;

    const auto& rates = supportedSampleRates (codec);

    // A supported rate is returned as given, not snapped, so 44100.3 stays 44100.3.
    if (rates.isEmpty() || supportsSampleRate (codec, rateHz))
        return rateHz;

    // A whole multiple of a supported rate goes down to the largest such rate.
    double bestDivisor = 0.0;

    // Example: 384000 is a whole multiple of 96000, 192000 and others, so the largest, 192000,
    // wins. For 22050 the ratio to 44100 is 0.5, which rounds to 1 but is not whole, so no divisor
    // is found.
    for (auto rate : rates)
    {
        const double ratio = rateHz / rate;
        const double whole = std::round (ratio);

        if (whole >= 1.0 && std::abs (ratio - whole) < 1e-9)
            bestDivisor = juce::jmax (bestDivisor, rate);
    }

    if (bestDivisor > 0.0)
        return bestDivisor;

    // Tables are ascending, so a strict comparison keeps the lower on a tie.
    double nearest = rates.getFirst();

    // Example: 46050 lies 1950 Hz from both 44100 and 48000, and the strict test keeps 44100.
    for (auto rate : rates)
        if (std::abs (rate - rateHz) < std::abs (nearest - rateHz))
            nearest = rate;

    return nearest;
}

const juce::Array<int>& supportedMp3Bitrates()
{
    return mp3Bitrates();
}

int nearestMp3Bitrate (int kbps)
{
    const auto& rates = mp3Bitrates();
    int nearest = rates.getFirst();

    // The subtraction is done in 64 bits so that extreme int inputs cannot overflow. Example: 144
    // is 16 from both 128 and 160, and 128 is kept.
    for (auto rate : rates)
        if (std::abs ((juce::int64) rate - kbps) < std::abs ((juce::int64) nearest - kbps))
            nearest = rate;

    return nearest;
}

} // namespace brenlow::formats
