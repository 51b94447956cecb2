/*
 * Tests JuceFileEncoder end to end: each test encodes a buffer into a temporary file and reads it
 * back with the framework's own readers through readBack. The tests check exact integer codes,
 * rounding and clamping, header fields, dither applied in blocks of blockFrames against a
 * reference Dither, repeatable output for a given seed, refusal of bad specs, replacement of an
 * existing target, clean-up after a failure, and one encoder shared across threads. specFor fixes
 * 48 kHz and seed 1234 so that dithered output can be repeated.
 */
#include "core/audio/Dither.h"
#include "core/codec/EncoderFactory.h"
#include "core/codec/JuceFileEncoder.h"
#include "core/model/AudioFileInfo.h"
#include "support/TestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using namespace brenlow;
using test::ScopedFileSizeLimit;
using test::TempFolder;

namespace
{
// What a written file holds, read back with the framework's own readers.
struct ReadBack
{
    // Stays false when no reader can open the file or the read fails; a file with no frames stays
    // true without a read.
    bool ok = false;
    AudioFileInfo info;
    std::vector<std::vector<int>> raw; // left-justified integer codes, or float bits

    // The integer code of a sample at the file's own word length.
    int code (int channel, int frame) const { return raw[(size_t) channel][(size_t) frame] >> (32 - info.bitsPerSample); }

    float floatValue (int channel, int frame) const
    {
        float value;
        // memcpy takes the stored 32 bits as a float without any conversion.
        std::memcpy (&value, &raw[(size_t) channel][(size_t) frame], sizeof (float));
        return value;
    }
};

ReadBack readBack (const juce::File& file)
{
    juce::AudioFormatManager manager;
    // The basic formats include WAV, AIFF and FLAC, all three codecs these tests write.
    manager.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (file));

    ReadBack result;
    if (reader == nullptr)
        return result;

    result.ok = true;
    result.info.formatName = reader->getFormatName();
    result.info.sampleRate = reader->sampleRate;
    result.info.bitsPerSample = (int) reader->bitsPerSample;
    result.info.usesFloatingPointData = reader->usesFloatingPointData;
    result.info.numChannels = (int) reader->numChannels;
    result.info.lengthInSamples = reader->lengthInSamples;
    result.raw.assign ((size_t) reader->numChannels, std::vector<int> ((size_t) reader->lengthInSamples));

    std::vector<int*> pointers;
    for (auto& channel : result.raw)
        pointers.push_back (channel.data());

    if (reader->lengthInSamples > 0)
        result.ok = reader->read (pointers.data(), (int) reader->numChannels, 0, (int) reader->lengthInSamples, false);

    return result;
}

EncoderSpec specFor (Codec codec, SampleFormat format, int channels = 1, DitherMode dither = DitherMode::none)
{
    EncoderSpec spec;
    spec.codec = codec;
    spec.sampleFormat = format;
    spec.sampleRate = 48000.0;
    spec.channels = channels;
    spec.dither = dither;
    spec.ditherSeed = 1234;
    return spec;
}

// Odd channels get -0.5 times the values, so each channel can be told apart from the others.
juce::AudioBuffer<double> bufferOf (const std::vector<double>& samples, int channels = 1)
{
    juce::AudioBuffer<double> buffer (channels, (int) samples.size());
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < (int) samples.size(); ++i)
            buffer.setSample (ch, i, samples[(size_t) i] * (ch % 2 == 0 ? 1.0 : -0.5));
    return buffer;
}

juce::AudioBuffer<double> sineBuffer (int channels, int frames)
{
    juce::AudioBuffer<double> buffer (channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (ch, i, 0.7 * std::sin (0.01 * (i + 1) * (ch + 1)));
    return buffer;
}

bool encodeTo (const juce::File& target, const juce::AudioBuffer<double>& buffer, const EncoderSpec& spec,
               juce::String& error)
{
    JuceFileEncoder encoder (spec.codec);
    return encoder.encode (buffer, target, spec, error);
}

juce::File writeExisting (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // The marker text lets a test check whether the target was kept or replaced.
    file.replaceWithText ("the previous delivery");
    return file;
}

} // namespace

TEST (JuceFileEncoder, IntegerFormatsStoreGridValuesExactly)
{
    const Codec codecs[] = { Codec::wav, Codec::aiff, Codec::flac };
    const SampleFormat depths[] = { SampleFormat::pcm16, SampleFormat::pcm24 };

    for (auto codec : codecs)
    {
        for (auto format : depths)
        {
            const int bits = bitsFor (format);
            const int full = 1 << (bits - 1);
            // Example at 16 bits: full is 32768, so the codes run from -32768 to 32767, and 24576
            // / 32768 is exactly 0.75. Dividing by a power of two is exact, so every sample lies
            // on the grid.
            const std::vector<int> codes { 0, 1, -1, full / 2 + full / 4, -full, full - 1, 12345, -full + 1, -7, full / 2 };

            std::vector<double> samples;
            for (auto c : codes)
                samples.push_back ((double) c / full);
            ASSERT_EQ (samples[3], 0.75);

            TempFolder dir;
            const auto target = dir.child ("grid" + extensionFor (codec));
            juce::String error;
            ASSERT_TRUE (encodeTo (target, bufferOf (samples), specFor (codec, format), error)) << error;

            const auto file = readBack (target);
            ASSERT_TRUE (file.ok);
            EXPECT_EQ (file.info.bitsPerSample, bits);
            EXPECT_FALSE (file.info.usesFloatingPointData);
            ASSERT_EQ (file.info.lengthInSamples, (juce::int64) codes.size());

            for (size_t i = 0; i < codes.size(); ++i)
                EXPECT_EQ (file.code (0, (int) i), codes[i]) << toString (codec) << " " << bits << " bit, sample " << i;
        }
    }
}

TEST (JuceFileEncoder, RoundsToTheNearestCodeAndClampsToFullScale)
{
    const double step = 1.0 / 32768.0;
    // With a step of 1/32768, 0.4 and 0.6 steps give 0 and 1, and ±2.5 steps give ±3, so halves
    // round away from zero. 1.0 and anything larger clamp to 32767, -2.0 clamps to -32768, NaN
    // becomes 0 and the infinities clamp.
    const std::vector<double> samples { 0.4 * step, 0.6 * step, -0.6 * step, 2.5 * step, -2.5 * step,
                                         1.5, -2.0, 1.0, std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
    const std::vector<int> expected { 0, 1, -1, 3, -3, 32767, -32768, 32767, 0, 32767, -32768 };

    TempFolder dir;
    juce::String error;
    ASSERT_TRUE (encodeTo (dir.child ("a.wav"), bufferOf (samples), specFor (Codec::wav, SampleFormat::pcm16), error));

    const auto file = readBack (dir.child ("a.wav"));
    ASSERT_EQ (file.info.lengthInSamples, (juce::int64) samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ (file.code (0, (int) i), expected[i]) << "sample " << i;
}

TEST (JuceFileEncoder, FloatKeepsValuesAndClampsToFullScale)
{
    const std::vector<double> samples { 0.123456789, -0.999, 1.0e-30, 1.5, -2.0,
                                        std::numeric_limits<double>::quiet_NaN() };
    // The float path clamps to ±1 and turns NaN into 0, but keeps 1.0e-30 as it is.
    const std::vector<float> expected { 0.123456789f, -0.999f, 1.0e-30f, 1.0f, -1.0f, 0.0f };

    TempFolder dir;
    juce::String error;
    // Dither is ignored for floating point output.
    ASSERT_TRUE (encodeTo (dir.child ("f.wav"), bufferOf (samples),
                           specFor (Codec::wav, SampleFormat::float32, 1, DitherMode::tpdfShaped), error));

    const auto file = readBack (dir.child ("f.wav"));
    ASSERT_TRUE (file.info.usesFloatingPointData);
    EXPECT_EQ (file.info.bitsPerSample, 32);
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ (file.floatValue (0, (int) i), expected[i]) << "sample " << i;
}

TEST (JuceFileEncoder, WritesHeaderFieldsAndEveryChannel)
{
    struct Case { Codec codec; SampleFormat format; int channels; double rate; const char* formatName; };
    const Case cases[] = { { Codec::wav, SampleFormat::pcm24, 3, 48000.0, "WAV file" },
                           { Codec::aiff, SampleFormat::pcm16, 2, 44100.0, "AIFF file" },
                           { Codec::flac, SampleFormat::pcm24, 8, 96000.0, "FLAC file" },
                           { Codec::wav, SampleFormat::float32, 64, 192000.0, "WAV file" } };

    for (const auto& c : cases)
    {
        TempFolder dir;
        const auto target = dir.child ("multi" + extensionFor (c.codec));
        auto spec = specFor (c.codec, c.format, c.channels, DitherMode::tpdfShaped);
        spec.sampleRate = c.rate;
        const auto buffer = sineBuffer (c.channels, 5000);
        juce::String error;
        ASSERT_TRUE (encodeTo (target, buffer, spec, error)) << error;

        const auto file = readBack (target);
        ASSERT_TRUE (file.ok);
        EXPECT_EQ (file.info.formatName, c.formatName);
        EXPECT_EQ (file.info.numChannels, c.channels);
        EXPECT_EQ (file.info.sampleRate, c.rate);
        EXPECT_EQ (file.info.lengthInSamples, 5000);

        // Each channel holds its own signal, to within the dither.
        const double tolerance = c.format == SampleFormat::float32 ? 1.0e-7 : 8.0 / (1 << (bitsFor (c.format) - 1));
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < 5000; i += 97)
            {
                const double value = file.info.usesFloatingPointData ? file.floatValue (ch, i)
                                                  : (double) file.raw[(size_t) ch][(size_t) i] / 2147483648.0;
                ASSERT_NEAR (value, buffer.getSample (ch, i), tolerance) << spec.describe() << " ch " << ch;
            }
    }
}

TEST (JuceFileEncoder, HeaderHoldsTheWholeRateARateNearItStandsFor)
{
    for (auto codec : { Codec::wav, Codec::aiff, Codec::flac })
        for (double rate : { 47999.6, 44100.4 })
        {
            TempFolder dir;
            const auto target = dir.child ("rate" + extensionFor (codec));
            auto spec = specFor (codec, SampleFormat::pcm16);
            spec.sampleRate = rate;
            juce::String error;
            ASSERT_TRUE (encodeTo (target, sineBuffer (1, 100), spec, error)) << error;
            // The header holds the rounded rate, so 47999.6 is stored as 48000 and 44100.4 as
            // 44100.
            EXPECT_EQ (readBack (target).info.sampleRate, std::round (rate)) << toString (codec) << " " << rate;
        }
}

TEST (JuceFileEncoder, EmptyBufferGivesAValidEmptyFile)
{
    for (auto codec : { Codec::wav, Codec::aiff, Codec::flac })
    {
        TempFolder dir;
        const auto target = dir.child ("empty" + extensionFor (codec));
        juce::String error;
        // Even with zero frames the file must open and report its two channels.
        ASSERT_TRUE (encodeTo (target, juce::AudioBuffer<double> (2, 0), specFor (codec, SampleFormat::pcm16, 2), error))
            << error;

        const auto file = readBack (target);
        EXPECT_TRUE (file.ok) << toString (codec);
        EXPECT_EQ (file.info.lengthInSamples, 0);
        EXPECT_EQ (file.info.numChannels, 2);
    }
}

TEST (JuceFileEncoder, DithersInBlocksOf32768FramesWithStateCarriedOver)
{
    // 100,000 frames: three blocks of 32768 and one of 1696. A run of zeros
    // starting 100 frames before the first block boundary is switched off
    // inside the second block, whose fade cannot reach back into the first.
    constexpr int frames = 100000;
    std::vector<double> samples ((size_t) frames);
    for (int i = 0; i < frames; ++i)
        samples[(size_t) i] = (i >= 32668 && i < 40000) ? 0.0 : 0.3 * std::sin (0.002 * i);

    const auto buffer = bufferOf (samples, 2);
    const auto spec = specFor (Codec::flac, SampleFormat::pcm16, 2, DitherMode::tpdf);

    TempFolder dir;
    juce::String error;
    ASSERT_TRUE (encodeTo (dir.child ("blocks.flac"), buffer, spec, error)) << error;
    const auto file = readBack (dir.child ("blocks.flac"));
    ASSERT_EQ (file.info.lengthInSamples, frames);

    // The reference runs each block channel by channel with one Dither and the same seed, so its
    // state carries across block edges in the order the encoder must follow. Each expected code is
    // round(x × 32768), clamped to the 16-bit range.
    Dither reference (DitherMode::tpdf, 16, spec.ditherSeed);
    std::vector<double> block;
    for (int start = 0; start < frames; start += JuceFileEncoder::blockFrames)
    {
        const int count = juce::jmin (JuceFileEncoder::blockFrames, frames - start);
        for (int ch = 0; ch < 2; ++ch)
        {
            block.assign (buffer.getReadPointer (ch, start), buffer.getReadPointer (ch, start) + count);
            reference.processChannel (block.data(), count, ch);
            for (int i = 0; i < count; ++i)
            {
                const int expected = (int) juce::jlimit (-32768.0, 32767.0, std::round (block[(size_t) i] * 32768.0));
                ASSERT_EQ (file.code (ch, start + i), expected) << "channel " << ch << ", frame " << start + i;
            }
        }
    }

    // The zeros just before the boundary kept their noise; the faded part of
    // the run after it is silent.
    int nonZeroBeforeBoundary = 0;
    for (int i = 32668; i < 32768; ++i)
        nonZeroBeforeBoundary += file.code (0, i) != 0 ? 1 : 0;
    EXPECT_GT (nonZeroBeforeBoundary, 0);
    // Frames from 33692 on, 924 frames into the second block, must be exactly silent.
    for (int i = 33692; i < 40000; ++i)
        ASSERT_EQ (file.code (0, i), 0) << "frame " << i;
}

TEST (JuceFileEncoder, SameSeedWritesIdenticalFiles)
{
    const auto buffer = sineBuffer (2, 20000);
    TempFolder dir;
    juce::String error;
    auto spec = specFor (Codec::wav, SampleFormat::pcm16, 2, DitherMode::tpdfShaped);
    ASSERT_TRUE (encodeTo (dir.child ("a.wav"), buffer, spec, error));
    ASSERT_TRUE (encodeTo (dir.child ("b.wav"), buffer, spec, error));
    // A different seed must change the bytes, which shows that the seed reaches the dither.
    spec.ditherSeed += 1;
    ASSERT_TRUE (encodeTo (dir.child ("c.wav"), buffer, spec, error));

    EXPECT_EQ (test::readBytes (dir.child ("a.wav")), test::readBytes (dir.child ("b.wav")));
    EXPECT_NE (test::readBytes (dir.child ("a.wav")), test::readBytes (dir.child ("c.wav")));
}

TEST (JuceFileEncoder, RefusesBadSpecsWithoutWritingAnything)
{
    struct Case { Codec encoderCodec; EncoderSpec spec; int channels; const char* expected; };
    // Takes the spec by value and returns an altered copy, so the specFor result is left as it is.
    auto rate = [] (EncoderSpec spec, double r) { spec.sampleRate = r; return spec; };

    const Case cases[] = {
        { Codec::wav, specFor (Codec::flac, SampleFormat::pcm24), 1, "This encoder was created for wav, not flac." },
        { Codec::aiff, specFor (Codec::aiff, SampleFormat::float32), 1, "AIFF cannot store float32." },
        { Codec::flac, specFor (Codec::flac, SampleFormat::float32), 1, "FLAC cannot store float32." },
        { Codec::wav, rate (specFor (Codec::wav, SampleFormat::pcm24), 22050.0), 1, "WAV cannot store 22.1 kHz." },
        { Codec::wav, specFor (Codec::wav, SampleFormat::pcm24, 65), 65, "Unsupported channel count: 65." },
        { Codec::aiff, specFor (Codec::aiff, SampleFormat::pcm24, 0), 0, "Unsupported channel count: 0." },
        { Codec::flac, specFor (Codec::flac, SampleFormat::pcm24, 9), 9,
          "The FLAC writer rejected these settings (FLAC 24bit 48kHz 9ch)." },
    };

    for (const auto& c : cases)
    {
        TempFolder dir;
        const auto target = writeExisting (dir.child ("out/file"));
        const auto before = test::readBytes (target);

        JuceFileEncoder encoder (c.encoderCodec);
        juce::String error = "stale";
        EXPECT_FALSE (encoder.encode (sineBuffer (c.channels, 100), target, c.spec, error));
        EXPECT_EQ (error, c.expected);
        EXPECT_EQ (test::readBytes (target), before);
        // listAll gives relative paths, so the target must be the only file left next to its
        // folder, with no temporary beside it.
        EXPECT_EQ (dir.listAll(), juce::StringArray ({ "out", "out/file" })) << c.expected;
    }
}

TEST (JuceFileEncoder, ReplacesAnExistingTargetAndCreatesMissingFolders)
{
    TempFolder dir;
    const auto existing = writeExisting (dir.child ("mix.aif"));
    juce::String error = "stale";
    ASSERT_TRUE (encodeTo (existing, sineBuffer (2, 1000), specFor (Codec::aiff, SampleFormat::pcm24, 2), error));
    EXPECT_EQ (error, "");
    EXPECT_EQ (readBack (existing).info.lengthInSamples, 1000);

    const auto nested = dir.child ("cue 1/STEMS/drums.flac");
    ASSERT_TRUE (encodeTo (nested, sineBuffer (1, 10), specFor (Codec::flac, SampleFormat::pcm16), error)) << error;
    // Missing folders at any depth are created, including names with spaces.
    EXPECT_EQ (dir.listAll(), juce::StringArray ({ "cue 1", "cue 1/STEMS", "cue 1/STEMS/drums.flac", "mix.aif" }));
}

TEST (JuceFileEncoder, FailedWritesLeaveTheTargetAndNoTemporary)
{
    // Five seconds of 2 channels at 24 bits is 1,440,000 data bytes, far above the 200000-byte
    // limit used below.
    const auto buffer = sineBuffer (2, 48000 * 5);
    const auto spec = specFor (Codec::wav, SampleFormat::pcm24, 2, DitherMode::tpdf);

    {
        SCOPED_TRACE ("folder cannot be created");
        TempFolder dir;
        dir.child ("blocker").replaceWithText ("a file, not a folder");
        juce::String error;
        EXPECT_FALSE (encodeTo (dir.child ("blocker/sub/a.wav"), buffer, spec, error));
        EXPECT_TRUE (error.startsWith ("Could not create '" + dir.child ("blocker/sub").getFullPathName() + "': "))
            << error;
        EXPECT_EQ (dir.listAll(), juce::StringArray ({ "blocker" }));
    }

    {
        SCOPED_TRACE ("disk fills up");
        TempFolder dir;
        const auto target = writeExisting (dir.child ("a.wav"));
        const auto before = test::readBytes (target);
        juce::String error;
        {
            ScopedFileSizeLimit limit (200000);
            EXPECT_FALSE (encodeTo (target, buffer, spec, error));
        }
        EXPECT_EQ (error, "Writing failed part-way through; the disk may be full.");
        EXPECT_EQ (test::readBytes (target), before);
        EXPECT_EQ (dir.listAll(), juce::StringArray ({ "a.wav" }));
    }

    {
        SCOPED_TRACE ("disk fills up in the last buffered bytes");
        // One full block goes straight to disk; the short last block stays in
        // the stream's buffer until the writer finishes the header, and the
        // limit cuts it short there, where the writer cannot notice.
        const auto shortLast = sineBuffer (2, JuceFileEncoder::blockFrames + 1000);
        // 33768 frames × 6 bytes is 202,608 bytes, and the limit is 3000 below that. The first
        // block's 196,608 bytes fit, but the last 1000 frames, 6000 bytes, do not.
        const auto dataBytes = (rlim_t) shortLast.getNumSamples() * 2 * 3;
        TempFolder dir;
        juce::String error;
        {
            ScopedFileSizeLimit limit (dataBytes - 3000);
            EXPECT_FALSE (encodeTo (dir.child ("b.wav"), shortLast, spec, error));
        }
        EXPECT_EQ (error, "Writing failed part-way through; the disk may be full.");
        EXPECT_EQ (dir.listAll(), juce::StringArray());
    }

    {
        SCOPED_TRACE ("target is a folder with files in it");
        TempFolder dir;
        const auto inside = writeExisting (dir.child ("a.wav/keep.txt"));
        juce::String error;
        EXPECT_FALSE (encodeTo (dir.child ("a.wav"), buffer, spec, error));
        // A folder with files in it cannot be replaced, and what it holds is left unchanged.
        EXPECT_EQ (error, "Could not replace '" + dir.child ("a.wav").getFullPathName() + "'.");
        EXPECT_EQ (dir.listAll(), juce::StringArray ({ "a.wav", "a.wav/keep.txt" }));
        EXPECT_EQ (inside.loadFileAsString(), "the previous delivery");
    }
}

TEST (JuceFileEncoder, EncodersRunConcurrently)
{
    const auto buffer = sineBuffer (2, 70000);
    TempFolder dir;
    const auto spec = specFor (Codec::flac, SampleFormat::pcm24, 2, DitherMode::tpdfShaped);
    // A single encoder is shared by all four threads, and each thread writes its own file.
    JuceFileEncoder encoder (Codec::flac);

    std::vector<std::thread> threads;
    std::atomic<int> successes { 0 };
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&, t] {
            juce::String error;
            if (encoder.encode (buffer, dir.child ("t" + juce::String (t) + ".flac"), spec, error))
                ++successes;
        });
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (successes.load(), 4);
    const auto first = readBack (dir.child ("t0.flac"));
    for (int t = 1; t < 4; ++t)
        EXPECT_EQ (readBack (dir.child ("t" + juce::String (t) + ".flac")).raw, first.raw);
}
