/*
 * Tests the static format tables: which codecs are offered, the sample formats, sample rates and
 * MP3 bitrates each allows, and how the nearest-value helpers coerce a request onto those lists.
 * The remaining tests cover EncoderSpec::describe, which turns a spec into a short label, and
 * createEncoder, which returns an encoder or nullptr with the reason in its error string. The
 * fixed tables and strings are compared exactly, so any change to them shows up as a failed
 * expectation here.
 */
#include "core/codec/EncoderFactory.h"
#include "core/codec/FormatCapabilities.h"

#include <gtest/gtest.h>

using namespace brenlow;

namespace
{
// An integer cast to Codec that none of the tables list; every lookup treats it as unavailable.
const auto unknownCodec = static_cast<Codec> (9);
}

TEST (FormatCapabilities, OffersTheLosslessCodecsOnly)
{
    EXPECT_EQ (formats::offeredCodecs(), juce::Array<Codec> ({ Codec::wav, Codec::aiff, Codec::flac }));
    // The same address on both calls shows that offeredCodecs returns a reference to a single
    // stored array rather than a new one.
    EXPECT_EQ (&formats::offeredCodecs(), &formats::offeredCodecs());

    for (auto codec : formats::offeredCodecs())
    {
        EXPECT_TRUE (formats::isCodecAvailable (codec));
        EXPECT_EQ (formats::unavailableReason (codec), "");
        EXPECT_TRUE (formats::isLossless (codec));
        EXPECT_TRUE (formats::usesBitDepth (codec));
        EXPECT_FALSE (formats::usesBitrate (codec));
    }

    // MP3 keeps its bitrate attributes even though it is not available, and its reason names the
    // codecs that are.
    EXPECT_FALSE (formats::isCodecAvailable (Codec::mp3));
    EXPECT_FALSE (formats::isLossless (Codec::mp3));
    EXPECT_TRUE (formats::usesBitrate (Codec::mp3));
    EXPECT_EQ (formats::unavailableReason (Codec::mp3),
               "MP3 is not an export format in this build; Corvane delivers lossless only. Choose WAV, AIFF or FLAC.");

    EXPECT_FALSE (formats::isCodecAvailable (unknownCodec));
    EXPECT_EQ (formats::unavailableReason (unknownCodec), "This codec is not available in this build.");
}

TEST (FormatCapabilities, SampleFormatsPerCodec)
{
    using SF = SampleFormat;
    // Only WAV takes float32.
    EXPECT_EQ (formats::supportedSampleFormats (Codec::wav), juce::Array<SF> ({ SF::pcm16, SF::pcm24, SF::float32 }));
    EXPECT_EQ (formats::supportedSampleFormats (Codec::aiff), juce::Array<SF> ({ SF::pcm16, SF::pcm24 }));
    EXPECT_EQ (formats::supportedSampleFormats (Codec::flac), juce::Array<SF> ({ SF::pcm16, SF::pcm24 }));
    EXPECT_TRUE (formats::supportedSampleFormats (Codec::mp3).isEmpty());
    EXPECT_TRUE (formats::supportedSampleFormats (unknownCodec).isEmpty());

    struct Case { Codec codec; SF asked; SF expected; };
    // An unsupported request falls back: FLAC asked for float32 gets pcm24, and MP3, which has no
    // formats, gets pcm16.
    const Case cases[] = { { Codec::flac, SF::float32, SF::pcm24 }, { Codec::wav, SF::float32, SF::float32 },
                           { Codec::aiff, SF::pcm16, SF::pcm16 },   { Codec::mp3, SF::pcm24, SF::pcm16 } };

    for (const auto& c : cases)
        EXPECT_EQ (formats::coerceSampleFormat (c.codec, c.asked), c.expected)
            << toString (c.codec) << " " << toString (c.asked);

    EXPECT_EQ (formats::defaultSampleFormat (Codec::aiff), SF::pcm24);
    EXPECT_EQ (formats::defaultSampleFormat (Codec::mp3), SF::pcm16);
    EXPECT_EQ (formats::writtenBitsPerSample (SF::pcm16), 16);
    EXPECT_EQ (formats::writtenBitsPerSample (SF::pcm24), 24);
    EXPECT_EQ (formats::writtenBitsPerSample (SF::float32), 32);
}

TEST (FormatCapabilities, SampleRates)
{
    EXPECT_EQ (formats::supportedSampleRates (Codec::flac),
               juce::Array<double> ({ 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 }));
    EXPECT_EQ (formats::supportedSampleRates (Codec::mp3), juce::Array<double> ({ 32000.0, 44100.0, 48000.0 }));

    // A rate 0.4 Hz off a listed one is accepted and one 0.6 Hz off is not.
    EXPECT_TRUE (formats::supportsSampleRate (Codec::wav, 44100.4));
    EXPECT_TRUE (formats::supportsSampleRate (Codec::aiff, 192000.0));
    EXPECT_FALSE (formats::supportsSampleRate (Codec::wav, 22050.0));
    EXPECT_FALSE (formats::supportsSampleRate (Codec::wav, 44100.6));
    EXPECT_TRUE (formats::supportsSampleRate (Codec::mp3, 32000.0));
    EXPECT_FALSE (formats::supportsSampleRate (Codec::flac, 32000.0));

    struct Case { Codec codec; double asked; double expected; };
    // A rate of zero or below gives 48000. A rate within the tolerance, such as 44100.3, is kept
    // as asked rather than snapped. Rates above the list give its highest entry and rates below
    // give its lowest. 46050 lies exactly midway between 44100 and 48000 and goes to the lower
    // one.
    const Case cases[] = {
        { Codec::wav, 0.0, 48000.0 },       { Codec::wav, -5.0, 48000.0 },     { Codec::wav, 44100.3, 44100.3 },
        { Codec::wav, 384000.0, 192000.0 }, { Codec::flac, 352800.0, 176400.0 }, { Codec::wav, 50000.0, 48000.0 },
        { Codec::aiff, 46050.0, 44100.0 },  { Codec::wav, 32000.0, 44100.0 },  { Codec::wav, 8000.0, 44100.0 },
        { Codec::wav, 1.0e6, 192000.0 },    { Codec::mp3, 96000.0, 48000.0 },  { Codec::mp3, 16000.0, 32000.0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formats::nearestSupportedSampleRate (c.codec, c.asked), c.expected)
            << toString (c.codec) << " " << c.asked;
}

TEST (FormatCapabilities, Mp3Bitrates)
{
    EXPECT_EQ (formats::supportedMp3Bitrates(), juce::Array<int> ({ 128, 160, 192, 224, 256, 320 }));

    // Ties go to the lower bitrate: 176 lies midway between 160 and 192 and gives 160, and 208
    // gives 192. 290 is 30 from 320 and 34 from 256, so it gives 320. Requests outside the range
    // clamp to 128 or 320.
    const std::pair<int, int> cases[] = { { 176, 160 }, { 1000, 320 }, { 0, 128 }, { 193, 192 },
                                          { 208, 192 }, { -50, 128 }, { 290, 320 } };
    for (const auto& [asked, expected] : cases)
        EXPECT_EQ (formats::nearestMp3Bitrate (asked), expected) << asked;
}

TEST (EncoderSpec, DescribesCodecDepthRateAndChannels)
{
    struct Case { Codec codec; SampleFormat format; double rate; int channels; int kbps; const char* expected; };
    // Rates are shown in kHz without trailing zeros, float32 adds "float", and the bitrate appears
    // only for MP3 even though every case sets one.
    const Case cases[] = {
        { Codec::wav, SampleFormat::pcm24, 48000.0, 2, 320, "WAV 24bit 48kHz 2ch" },
        { Codec::flac, SampleFormat::pcm16, 44100.0, 1, 320, "FLAC 16bit 44.1kHz 1ch" },
        { Codec::wav, SampleFormat::float32, 96000.0, 2, 320, "WAV 32bit float 96kHz 2ch" },
        { Codec::aiff, SampleFormat::pcm24, 176400.0, 6, 320, "AIFF 24bit 176.4kHz 6ch" },
        { Codec::mp3, SampleFormat::pcm16, 44100.0, 2, 192, "MP3 192kbps 44.1kHz 2ch" },
    };

    for (const auto& c : cases)
    {
        EncoderSpec spec;
        spec.codec = c.codec;
        spec.sampleFormat = c.format;
        spec.sampleRate = c.rate;
        spec.channels = c.channels;
        spec.mp3Bitrate = c.kbps;
        EXPECT_EQ (spec.describe(), c.expected);
    }
}

TEST (EncoderFactory, MakesEncodersForAvailableCodecsOnly)
{
    // "stale" checks that createEncoder overwrites the error on failure and clears it to "" on
    // success.
    juce::String error = "stale";
    EXPECT_EQ (createEncoder (Codec::mp3, error), nullptr);
    EXPECT_EQ (error, formats::unavailableReason (Codec::mp3));

    EXPECT_EQ (createEncoder (unknownCodec, error), nullptr);
    EXPECT_EQ (error, "This codec is not available in this build.");

    const std::pair<Codec, const char*> names[] = { { Codec::wav, "JUCE WAV encoder" },
                                                    { Codec::aiff, "JUCE AIFF encoder" },
                                                    { Codec::flac, "JUCE FLAC encoder" } };
    for (const auto& [codec, name] : names)
    {
        error = "stale";
        const auto encoder = createEncoder (codec, error);
        ASSERT_NE (encoder, nullptr);
        EXPECT_EQ (error, "");
        EXPECT_EQ (encoder->getName(), name);
    }
}
