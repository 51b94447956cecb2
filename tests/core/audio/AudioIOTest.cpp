/*
 * Tests the format registry, the import file pattern, and AudioIO's readInfo, readFile,
 * readFileSegment and readForVerification. Files are written into the fixture's temporary folder,
 * either through the encoders or as hand-built header bytes. Each refusal is checked against its
 * exact sentence. Refused calls get a sentinel info or buffer and a "stale" error first, so a call
 * that touches its outputs or leaves the error unset fails the check. Successful reads are
 * compared sample by sample with the source, widened to double, and converted reads with
 * SincResampler applied to the native read.
 */
#include "core/audio/AudioIO.h"

#include "core/audio/Resampler.h"

#include "AudioTestFiles.h"
#include "HostileAudioFiles.h"
#include "WavHeaderFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace brenlow;
using namespace brenlow::test;

namespace
{
// A buffer whose contents show whether a failed read touched it.
juce::AudioBuffer<double> sentinelBuffer()
{
    // Three distinct values that are exact in binary, so a buffer that was resized, cleared or
    // overwritten by a refused read can be told apart from this one by plain equality.
    juce::AudioBuffer<double> buffer (1, 3);
    buffer.setSample (0, 0, 0.125);
    buffer.setSample (0, 1, -0.5);
    buffer.setSample (0, 2, 0.75);
    return buffer;
}

// Passes only if the buffer is still one channel of three frames with its first and last sentinel
// values, so any reallocation by the call under test shows up.
void expectSentinel (const juce::AudioBuffer<double>& buffer)
{
    ASSERT_EQ (buffer.getNumChannels(), 1);
    ASSERT_EQ (buffer.getNumSamples(), 3);
    EXPECT_EQ (buffer.getSample (0, 0), 0.125);
    EXPECT_EQ (buffer.getSample (0, 2), 0.75);
}

// None of the files written here produce these values, so finding "untouched" and 99 frames
// afterwards shows that a refused readInfo did not fill the struct partway.
AudioFileInfo sentinelInfo()
{
    AudioFileInfo info;
    info.formatName = "untouched";
    info.sampleRate = 1234.0;
    info.numChannels = 7;
    info.lengthInSamples = 99;
    return info;
}

// `firstFrame` shifts the index into `expected`, so a segment that starts at frame 60000 is
// compared with the source from frame 60000 on. The frame count comes from `actual`, and each
// sample is compared exactly after widening float to double, so any rescaling or resampling fails.
void expectSameSamples (const juce::AudioBuffer<float>& expected, const juce::AudioBuffer<double>& actual,
                        int firstFrame = 0)
{
    ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());
    for (int c = 0; c < actual.getNumChannels(); ++c)
        for (int i = 0; i < actual.getNumSamples(); ++i)
            ASSERT_EQ (actual.getSample (c, i), (double) expected.getSample (c, firstFrame + i)) << "channel " << c << " frame " << i;
}

// Each test gets a fresh temporary folder; `write` encodes samples and `bytes` stores raw content,
// and both return the file inside that folder.
class AudioIOFiles : public ::testing::Test
{
protected:
    TempFolder folder;

    juce::File write (const juce::String& name, AudioFileKind kind, const juce::AudioBuffer<float>& samples,
                      double rate, int bits)
    {
        const auto file = folder.child (name);
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_TRUE (writeAudioFile (file, kind, samples, rate, bits)) << name;
        return file;
    }

    juce::File bytes (const juce::String& name, const juce::MemoryBlock& content)
    {
        const auto file = folder.child (name);
        writeBytes (file, content);
        return file;
    }

    // readInfo and readFile both refuse with `sentence`, touching nothing.
    void expectRefused (const juce::File& file, const juce::String& sentence)
    {
        auto info = sentinelInfo();
        // Preset so that a refusal that forgets to set its sentence is caught by the comparison
        // below rather than passing on an empty string.
        juce::String error = "stale";
        EXPECT_FALSE (AudioIO::readInfo (file, info, error)) << file.getFileName();
        EXPECT_EQ (error, sentence) << file.getFileName();
        EXPECT_EQ (info.formatName, "untouched");
        EXPECT_EQ (info.lengthInSamples, 99);

        auto buffer = sentinelBuffer();
        error = "stale";
        EXPECT_FALSE (AudioIO::readFile (file, 0.0, buffer, error)) << file.getFileName();
        EXPECT_EQ (error, sentence) << file.getFileName();
        expectSentinel (buffer);
    }
};
} // namespace

TEST (AudioIO, RegistryHoldsExactlyWavAiffAndFlac)
{
    // The registry is expected to list WAV, AIFF and FLAC at indices 0, 1 and 2, and the last
    // check shows that each call returns the same object.
    auto& registry = AudioIO::formatManager();
    ASSERT_EQ (registry.getNumKnownFormats(), 3);
    EXPECT_NE (dynamic_cast<juce::WavAudioFormat*> (registry.getKnownFormat (0)), nullptr);
    EXPECT_NE (dynamic_cast<juce::AiffAudioFormat*> (registry.getKnownFormat (1)), nullptr);
    EXPECT_NE (dynamic_cast<juce::FlacAudioFormat*> (registry.getKnownFormat (2)), nullptr);
    EXPECT_EQ (&registry, &AudioIO::formatManager());
}

TEST (AudioIO, ImportPatternMatchesIgnoringLetterCase)
{
    // Case cases below: only the final extension counts ("kick.wav.bak" fails), a bare "wav" has
    // no extension, and letter case is ignored.
    EXPECT_EQ (AudioIO::importWildcard(), "*.wav;*.wave;*.aif;*.aiff;*.aifc;*.flac");

    struct Case { const char* name; bool matches; };
    const Case cases[] = {
        { "kick.wav", true }, { "KICK.WAV", true }, { "Take.Aif", true }, { "pad.aiff", true },
        { "choir.AIFC", true }, { "bass.wave", true }, { "Strings.Flac", true },
        { "notes.txt", false }, { "mix.mp3", false }, { "take.ogg", false }, { "kick.wav.bak", false },
        { "wav", false }, { "", false },
    };

    // "/tmp" only supplies a parent path; no file is created, so the match can depend on the name
    // alone.
    for (const auto& c : cases)
        EXPECT_EQ (AudioIO::matchesImportWildcard (juce::File ("/tmp").getChildFile (c.name)), c.matches) << c.name;
}

TEST_F (AudioIOFiles, DescribesEachFormat)
{
    struct Case { const char* name; AudioFileKind kind; int channels; double rate; int bits; const char* format; bool isFloat; };
    const Case cases[] = {
        { "a.wav", AudioFileKind::wav, 2, 48000.0, 24, "WAV", false },
        { "b.wav", AudioFileKind::wav, 1, 96000.0, 32, "WAV", true },
        { "c.aif", AudioFileKind::aiff, 1, 44100.0, 16, "AIFF", false },
        { "d.flac", AudioFileKind::flac, 6, 88200.0, 24, "FLAC", false },
    };

    for (const auto& c : cases)
    {
        // The 32-bit WAV case is expected to come back as floating point, and every case as
        // exactly 1000 frames.
        const auto file = write (c.name, c.kind, randomCodes (c.channels, 1000, 16, 1), c.rate, c.bits);
        AudioFileInfo info;
        juce::String error = "stale";
        ASSERT_TRUE (AudioIO::readInfo (file, info, error)) << c.name << ": " << error;
        EXPECT_TRUE (error.isEmpty());
        EXPECT_EQ (info.formatName, c.format);
        EXPECT_EQ (info.sampleRate, c.rate);
        EXPECT_EQ (info.bitsPerSample, c.bits);
        EXPECT_EQ (info.usesFloatingPointData, c.isFloat);
        EXPECT_EQ (info.numChannels, c.channels);
        EXPECT_EQ (info.lengthInSamples, 1000);
    }
}

TEST_F (AudioIOFiles, ContentDecidesTheFormatNotTheExtension)
{
    const auto samples = randomCodes (1, 500, 16, 2);
    // The extensions are deliberately wrong for the content, so passing both checks shows that
    // format detection reads the bytes and not the name.
    const auto flacNamedWav = write ("really-flac.wav", AudioFileKind::flac, samples, 44100.0, 16);
    const auto wavNamedTxt = write ("take.txt", AudioFileKind::wav, samples, 44100.0, 16);

    AudioFileInfo info;
    juce::String error;
    ASSERT_TRUE (AudioIO::readInfo (flacNamedWav, info, error)) << error;
    EXPECT_EQ (info.formatName, "FLAC");
    ASSERT_TRUE (AudioIO::readInfo (wavNamedTxt, info, error)) << error;
    EXPECT_EQ (info.formatName, "WAV");

    juce::AudioBuffer<double> buffer;
    // The FLAC stream named .wav must also decode bit-exactly, not only be identified.
    ASSERT_TRUE (AudioIO::readFile (flacNamedWav, 0.0, buffer, error)) << error;
    expectSameSamples (samples, buffer);
}

TEST_F (AudioIOFiles, RefusesFilesThatAreNotUsableAudio)
{
    const auto emptyFile = folder.child ("empty.wav");
    ASSERT_TRUE (emptyFile.create().wasOk());
    const auto directory = folder.child ("folder.wav");
    ASSERT_TRUE (directory.createDirectory().wasOk());

    expectRefused (folder.child ("missing.wav"), "The file does not exist.");
    // A directory gets the same sentence as a missing file.
    expectRefused (directory, "The file does not exist.");
    expectRefused (emptyFile, "The file is empty.");

    const char notes[] = "These are the session notes, not audio.\n";
    // sizeof includes the string's terminating zero, so the file holds 41 bytes of text and a
    // zero.
    expectRefused (bytes ("notes.wav", juce::MemoryBlock (notes, sizeof (notes))),
                   "Not a readable audio file, or the format is not supported.");

    // Ogg Vorbis and MP3 are not registered, even when named directly.
    const char oggStart[] = "OggS\0\2\0\0\0\0\0\0\0\0\1\2\3\4\0\0\0\0";
    // Starts with the Ogg page signature, yet is refused with the generic sentence, since no
    // registered format claims it.
    expectRefused (bytes ("take.ogg", juce::MemoryBlock (oggStart, sizeof (oggStart))),
                   "Not a readable audio file, or the format is not supported.");
}

TEST_F (AudioIOFiles, HeaderLimitsGiveTheirSentences)
{
    struct Case { const char* name; juce::MemoryBlock content; const char* sentence; };
    // The too-long case holds 14400 × 8000 + 1 frames of 8-bit mono, 115,200,001 in all; at 8000
    // Hz that is 240 minutes and one frame, which the sentence shows as 240.0 with one decimal.
    // The channel cases are counted before the framework builds a layout, so even 65535 gets its
    // own count in the sentence.
    const Case cases[] = {
        { "65-channels.wav", wavBytes (65, 48000, 16, 130 * 10), "The file has 65 channels, the limit is 64." },
        { "rate-7999.wav", wavBytes (1, 7999, 16, 2000), "Unsupported sample rate: 7999 Hz." },
        { "rate-768001.wav", wavBytes (1, 768001, 16, 2000), "Unsupported sample rate: 768001 Hz." },
        { "no-data.wav", wavBytes (2, 48000, 16, 0), "The file contains no audio." },
        // 14400 s and one frame at 8 kHz, 8-bit mono: the header alone.
        { "too-long.wav", wavBytes (1, 8000, 8, 14400u * 8000u + 1u), "The file is 240.0 minutes long, the limit is 240 minutes." },
        { "negative.wav", rf64Bytes (2, 48000, 16, -4000), "The file reports a negative length." },
        // Word lengths the readers cannot decode, one of them wider than the
        // readers' own buffers.
        { "12-bit.wav", wavBytes (2, 48000, 12, 3000, 3000), "Not a readable audio file, or the format is not supported." },
        { "wide-frames.wav", wavBytes (2, 48000, 100, 3000, 3000), "Not a readable audio file, or the format is not supported." },
        // Counted from the header itself, before the framework builds a
        // channel layout for them; from 32768 up the framework would read
        // the count as negative.
        { "129-channels.wav", extensibleWavBytes (129, 0), "The file has 129 channels, the limit is 64." },
        { "300-channels.wav", extensibleWavBytes (300, 0x3f), "The file has 300 channels, the limit is 64." },
        { "40000-channels.wav", extensibleWavBytes (40000, 0), "The file has 40000 channels, the limit is 64." },
        { "65535-channels.wav", extensibleWavBytes (65535, 0xffffffff), "The file has 65535 channels, the limit is 64." },
        { "65-channels-extensible.wav", extensibleWavBytes (65, 0x3), "The file has 65 channels, the limit is 64." },
        // A sound file the framework cannot decode, named for what it is.
        { "float64.wav", float64WavBytes (2, 48000, 100, false), "64-bit floating-point WAV files are not supported." },
        { "float64-extensible.wav", float64WavBytes (1, 44100, 100, true), "64-bit floating-point WAV files are not supported." },
    };

    for (const auto& c : cases)
        expectRefused (bytes (c.name, c.content), c.sentence);
}

TEST_F (AudioIOFiles, HeaderLimitsAcceptTheirEdges)
{
    struct Case { const char* name; juce::MemoryBlock content; };
    // Every limit is inclusive: 64 channels, 8000 Hz, 768000 Hz and exactly 14400 × 8000 frames,
    // 240 minutes at 8 kHz, all pass.
    const Case cases[] = {
        { "64-channels.wav", wavBytes (64, 48000, 16, 128 * 10) },
        { "64-channels-extensible.wav", extensibleWavBytes (64, 0) },
        { "rate-8000.wav", wavBytes (1, 8000, 16, 2000) },
        { "rate-768000.wav", wavBytes (1, 768000, 16, 2000) },
        { "exactly-240-minutes.wav", wavBytes (1, 8000, 8, 14400u * 8000u) },
    };

    for (const auto& c : cases)
    {
        AudioFileInfo info;
        juce::String error;
        EXPECT_TRUE (AudioIO::readInfo (bytes (c.name, c.content), info, error)) << c.name << ": " << error;
    }
}

TEST_F (AudioIOFiles, FileSizeLimitIsEightGibibytes)
{
    // Sparse files: the size is what counts, and nothing is written.
    const auto atLimit = folder.child ("at-limit.wav");
    const auto overLimit = folder.child ("over-limit.wav");
    ASSERT_TRUE (atLimit.create().wasOk());
    ASSERT_TRUE (overLimit.create().wasOk());
    // 8ULL << 30 is 8,589,934,592 bytes. Resizing makes a sparse file, so nothing is written to
    // disk.
    std::filesystem::resize_file (atLimit.getFullPathName().toStdString(), 8ULL << 30);
    std::filesystem::resize_file (overLimit.getFullPathName().toStdString(), (8ULL << 30) + 1);

    // At the limit the size passes and the (empty) content decides.
    AudioFileInfo info;
    juce::String error;
    // At exactly the limit the size check passes and the all-zero content is refused as
    // unreadable; one byte more is refused on size alone, before the content is looked at.
    EXPECT_FALSE (AudioIO::readInfo (atLimit, info, error));
    EXPECT_EQ (error, "Not a readable audio file, or the format is not supported.");
    expectRefused (overLimit, "The file is larger than the 8 GB limit.");
}

TEST_F (AudioIOFiles, ReadsEveryFormatExactlyAtItsOwnRate)
{
    struct Case { const char* name; AudioFileKind kind; int bits; int codeBits; };
    const Case cases[] = {
        { "16.wav", AudioFileKind::wav, 16, 16 }, { "24.wav", AudioFileKind::wav, 24, 24 },
        { "float.wav", AudioFileKind::wav, 32, 24 }, { "24.aiff", AudioFileKind::aiff, 24, 24 },
        { "16.flac", AudioFileKind::flac, 16, 16 }, { "24.flac", AudioFileKind::flac, 24, 24 },
    };

    for (const auto& c : cases)
    {
        // Longer than one read block, and not a multiple of it.
        const auto samples = randomCodes (3, 70001, c.codeBits, c.bits);
        // Three channels of 70001 frames, longer than one read block and not a multiple of it, so
        // the last partial block is read as well.
        const auto file = write (c.name, c.kind, samples, 48000.0, c.bits);

        juce::AudioBuffer<double> buffer;
        juce::String error = "stale";
        ASSERT_TRUE (AudioIO::readFile (file, 0.0, buffer, error)) << c.name << ": " << error;
        EXPECT_TRUE (error.isEmpty());
        ASSERT_EQ (buffer.getNumSamples(), 70001) << c.name;
        expectSameSamples (samples, buffer);

        juce::AudioBuffer<double> verified;
        // The verification read must yield the same 70001 frames and the same samples as the
        // ordinary read.
        ASSERT_TRUE (AudioIO::readForVerification (file, verified, error)) << error;
        ASSERT_EQ (verified.getNumSamples(), 70001);
        expectSameSamples (samples, verified);
    }
}

TEST_F (AudioIOFiles, ThirtyTwoBitIntegerWordsReadBackExactly)
{
    // Every 32-bit word w is exactly w / 2^31 as a double; through a float it
    // would lose up to 7 low bits. Longer than one read block.
    const int frames = 70001;
    // Raw 32-bit words are written straight into hand-built WAV and AIFF headers, not through the
    // encoders.
    const auto words = randomWords (2, frames, 31);
    const auto wav = bytes ("int32.wav", integer32WavBytes (words, 48000));
    const auto aiff = bytes ("int32.aiff", integer32AiffBytes (words));

    // 2147483648.0 is 2^31, so the expected value of each word is exact in a double.
    const auto expectWords = [&] (const juce::AudioBuffer<double>& buffer, int firstFrame, const juce::String& what)
    {
        ASSERT_EQ (buffer.getNumChannels(), 2) << what;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_EQ (buffer.getSample (c, i), (double) words[(size_t) c][(size_t) (firstFrame + i)] / 2147483648.0)
                    << what << ", channel " << c << ", frame " << i;
    };

    for (const auto& file : { wav, aiff })
    {
        AudioFileInfo info;
        juce::String error;
        ASSERT_TRUE (AudioIO::readInfo (file, info, error)) << error;
        EXPECT_EQ (info.bitsPerSample, 32);
        EXPECT_FALSE (info.usesFloatingPointData);

        juce::AudioBuffer<double> whole;
        ASSERT_TRUE (AudioIO::readFile (file, 0.0, whole, error)) << file.getFileName() << ": " << error;
        ASSERT_EQ (whole.getNumSamples(), frames);
        expectWords (whole, 0, file.getFileName());

        juce::AudioBuffer<double> verified;
        ASSERT_TRUE (AudioIO::readForVerification (file, verified, error)) << error;
        expectWords (verified, 0, file.getFileName() + " verified");

        struct Range { double start, length; int firstFrame, frameCount; };
        // At 48 kHz: 0.5 s is 24000 frames, 0.25 s starts at 12000, and 1.25 s for 0.125 s is
        // 60000 for 6000. 1.4583 s is frame 69998.4, rounded down to 69998, and a length of 0
        // reads to the end: 70001 − 69998 = 3 frames.
        const Range ranges[] = {
            { 0.0, 0.5, 0, 24000 },
            { 0.25, 0.0, 12000, frames - 12000 },
            { 1.25, 0.125, 60000, 6000 },
            { 1.4583, 0.0, 69998, 3 },
        };

        for (const auto& r : ranges)
        {
            juce::AudioBuffer<double> segment;
            ASSERT_TRUE (AudioIO::readFileSegment (file, 0.0, r.start, r.length, segment, error)) << error;
            ASSERT_EQ (segment.getNumSamples(), r.frameCount) << file.getFileName() << " at " << r.start;
            expectWords (segment, r.firstFrame, file.getFileName() + " at " + juce::String (r.start));
        }
    }
}

TEST_F (AudioIOFiles, ConvertsOnlyWhenTheRatesDifferByMoreThanHalfAHertz)
{
    const auto samples = randomCodes (2, 44100, 24, 5);
    const auto file = write ("take.wav", AudioFileKind::wav, samples, 44100.0, 24);
    juce::String error;

    juce::AudioBuffer<double> nearlyOwnRate;
    // 44100.4 differs from the file's 44100 Hz by 0.4 Hz, within half a hertz, so the file is
    // returned unconverted with its 44100 frames intact.
    ASSERT_TRUE (AudioIO::readFile (file, 44100.4, nearlyOwnRate, error)) << error;
    EXPECT_EQ (nearlyOwnRate.getNumSamples(), 44100);
    expectSameSamples (samples, nearlyOwnRate);

    juce::AudioBuffer<double> converted;
    ASSERT_TRUE (AudioIO::readFile (file, 48000.0, converted, error)) << error;
    ASSERT_EQ (converted.getNumSamples(), 48000);

    juce::AudioBuffer<double> native;
    ASSERT_TRUE (AudioIO::readFile (file, 0.0, native, error));
    // Conversion must match SincResampler applied to the native read exactly. The 44100 frames
    // become 48000: one second at the new rate.
    const auto expected = SincResampler::resample (native, 44100.0, 48000.0);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 48000; ++i)
            ASSERT_EQ (converted.getSample (c, i), expected.getSample (c, i));
}

TEST_F (AudioIOFiles, FrameCapsRefuseBeforeReading)
{
    const auto file = write ("take.wav", AudioFileKind::wav, randomCodes (1, 1000, 16, 6), 44100.0, 16);
    juce::String error;

    juce::AudioBuffer<double> buffer;
    // The frame cap is inclusive: 1000 frames pass a cap of 1000 and fail a cap of 999.
    EXPECT_TRUE (AudioIO::readFile (file, 0.0, buffer, error, 1000)) << error;

    buffer = sentinelBuffer();
    EXPECT_FALSE (AudioIO::readFile (file, 0.0, buffer, error, 999));
    EXPECT_EQ (error, "The file is too long to render (1000 frames).");
    expectSentinel (buffer);

    // 1000 frames at 44.1 kHz become 1089 at 48 kHz.
    EXPECT_TRUE (AudioIO::readFile (file, 48000.0, buffer, error, 1089)) << error;
    // 1000 × 48000 / 44100 is 1088.4, rounded up to 1089. A cap of 1089 passes and 1088 fails with
    // the conversion sentence, leaving the buffer untouched.
    EXPECT_EQ (buffer.getNumSamples(), 1089);

    buffer = sentinelBuffer();
    EXPECT_FALSE (AudioIO::readFile (file, 48000.0, buffer, error, 1088));
    EXPECT_EQ (error, "The file is too long once converted to the project sample rate.");
    expectSentinel (buffer);
}

TEST_F (AudioIOFiles, AbsurdHeadersAreRefusedWithoutExhaustingMemory)
{
    // 64 channels at 768 kHz for 3000 s: 2.3 billion frames, nothing behind
    // the header.
    const auto huge = bytes ("huge.wav", rf64Bytes (64, 768000, 8, 64LL * 768000 * 3000));
    // 64 × 768000 × 3000 bytes at one byte per sample is 2,304,000,000 frames, more than a 32-bit
    // int holds. The length is checked from the header, since the file has no data behind it.
    juce::String error;
    juce::AudioBuffer<double> buffer = sentinelBuffer();
    EXPECT_FALSE (AudioIO::readFile (huge, 0.0, buffer, error));
    EXPECT_EQ (error, "The file is too long to render (2304000000 frames).");
    // Start 0 and length 0 ask for the whole file, so the segment read is refused with its own
    // sentence for the same length.
    EXPECT_FALSE (AudioIO::readFileSegment (huge, 0.0, 0.0, 0.0, buffer, error));
    EXPECT_EQ (error, "The requested range is too long to read at once.");

    // 64 channels of 900 million frames would need 460 GB as doubles.
    const auto large = bytes ("large.wav", rf64Bytes (64, 768000, 8, 64LL * 900000000));
    // 900,000,000 frames × 64 channels × 8 bytes is about 460.8 GB. It is refused as a memory
    // failure, and the sentinel shows the buffer was never resized.
    EXPECT_FALSE (AudioIO::readFile (large, 0.0, buffer, error));
    EXPECT_EQ (error, "There is not enough memory to read the file.");
    expectSentinel (buffer);

    // A two-hour 44.1 kHz file read in a 192 kHz project: refused on its
    // converted length before anything is read or allocated.
    const auto longTake = bytes ("long.wav", wavBytes (2, 44100, 16, 4u * 44100u * 7200u));
    // 4 bytes per frame gives 317,520,000 frames, two hours at 44.1 kHz. At 192 kHz that becomes
    // 1,382,400,000 frames, refused on the converted length alone.
    EXPECT_FALSE (AudioIO::readFile (longTake, 192000.0, buffer, error));
    EXPECT_EQ (error, "The file is too long once converted to the project sample rate.");
    expectSentinel (buffer);
}

TEST_F (AudioIOFiles, DataCutShortIsReportedAsTruncated)
{
    for (const auto kind : { AudioFileKind::wav, AudioFileKind::aiff, AudioFileKind::flac })
    {
        const auto name = juce::String ("cut-") + juce::String ((int) kind);
        const auto file = write (name, kind, randomCodes (2, 100000, 24, 7), 48000.0, 24);
        // Only the data is cut; the header still describes the whole 100000 frames, about 2.08 s
        // at 48 kHz.
        cutShort (file, file.getSize() / 3);

        // The header is intact, so the file still imports.
        AudioFileInfo info;
        juce::String error;
        EXPECT_TRUE (AudioIO::readInfo (file, info, error)) << error;

        auto buffer = sentinelBuffer();
        EXPECT_FALSE (AudioIO::readFile (file, 0.0, buffer, error)) << name;
        EXPECT_EQ (error, "The audio data could not be read; the file may be truncated.");
        expectSentinel (buffer);

        // A segment from 1.5 s to 2.0 s lies past the remaining data, so it fails like the whole
        // read, with the buffer untouched.
        EXPECT_FALSE (AudioIO::readFileSegment (file, 0.0, 1.5, 0.5, buffer, error)) << name;
        EXPECT_EQ (error, "The audio data could not be read; the file may be truncated.");
        expectSentinel (buffer);

        // The part still on disk reads.
        EXPECT_TRUE (AudioIO::readFileSegment (file, 0.0, 0.1, 0.2, buffer, error)) << name << ": " << error;
    }

    // Only the last few bytes missing, and a header with no data at all.
    const auto slightlyCut = write ("slightly.wav", AudioFileKind::wav, randomCodes (1, 1000, 16, 8), 48000.0, 16);
    // A file only a few bytes short must still count as truncated, not be padded or accepted.
    cutShort (slightlyCut, 3);
    // 6 × 48000 bytes is one second of 24-bit stereo announced, with none of it present.
    const auto headerOnly = bytes ("header-only.wav", wavBytes (2, 48000, 24, 6 * 48000));
    // Three hours of stereo announced in 144 bytes: what a recorder that
    // crashed may leave. The header passes; the read refuses it at once.
    const auto hugeClaim = bytes ("huge-claim.wav", wavBytes (2, 48000, 16, 0x7ffffff0u, 100));
    // 0x7ffffff0 / 4 is 536,870,908 frames, about 3.1 hours at 48 kHz. readInfo accepts the
    // header, and the full read is refused as truncated.
    AudioFileInfo claimed;
    juce::String claimError;
    EXPECT_TRUE (AudioIO::readInfo (hugeClaim, claimed, claimError)) << claimError;
    EXPECT_EQ (claimed.lengthInSamples, 0x7ffffff0 / 4);

    for (const auto& file : { slightlyCut, headerOnly, hugeClaim })
    {
        auto buffer = sentinelBuffer();
        juce::String error;
        EXPECT_FALSE (AudioIO::readFile (file, 0.0, buffer, error)) << file.getFileName();
        EXPECT_EQ (error, "The audio data could not be read; the file may be truncated.");
    }
}

TEST_F (AudioIOFiles, SegmentsMatchTheWholeFile)
{
    // FLAC segments seek inside the stream; none may be mistaken for a cut
    // file, the last frames included.
    const int frames = 100000;
    // Written at 10000 Hz, so one second is exactly 10000 frames and the times below convert to
    // frames by eye.
    const auto samples = randomCodes (2, frames, 24, 9);

    for (const auto kind : { AudioFileKind::wav, AudioFileKind::aiff, AudioFileKind::flac })
    {
        const auto file = write ("seg-" + juce::String ((int) kind), kind, samples, 10000.0, 24);

        struct Range { double start, length; int firstFrame, frameCount; };
        // A negative start is clamped to frame 0. 9.9999 s with 5 s left reads only the last
        // frame. 0.0004 s is 4 frames. A length past the end stops at the last frame.
        const Range ranges[] = {
            { 0.0, 0.0, 0, frames },
            { -3.0, 0.5, 0, 5000 },
            { 2.5, 1.0, 25000, 10000 },
            { 9.99, 0.0, 99900, 100 },
            { 9.9999, 5.0, 99999, 1 },
            { 4.09, 0.0004, 40900, 4 },
            { 7.3333, 100.0, 73333, frames - 73333 },
        };

        std::vector<Range> all (std::begin (ranges), std::end (ranges));
        // A fixed seed per format makes any failing range reproducible.
        juce::Random random (kind == AudioFileKind::flac ? 77 : 78);
        for (int extra = 0; extra < 60; ++extra)
        {
            const int first = random.nextInt (frames);
            const int count = 1 + random.nextInt (std::min (9000, frames - first));
            // Start and length fall half a frame past whole frames, so rounding down must give
            // exactly `first` and `count`. `count` never reaches past the last frame.
            all.push_back ({ (first + 0.5) / 10000.0, (count + 0.5) / 10000.0, first, count });
        }

        for (const auto& r : all)
        {
            juce::AudioBuffer<double> buffer;
            juce::String error;
            ASSERT_TRUE (AudioIO::readFileSegment (file, 0.0, r.start, r.length, buffer, error))
                << r.start << " s: " << error;
            ASSERT_EQ (buffer.getNumSamples(), r.frameCount) << r.start;
            expectSameSamples (samples, buffer, r.firstFrame);
        }
    }
}

TEST_F (AudioIOFiles, SegmentOutsideTheFileIsRefused)
{
    // 48000 frames at 48 kHz is exactly 1 s, so a start of 1.0 s is already past the end; 1.0e300
    // checks that a huge start is refused the same way.
    const auto file = write ("take.wav", AudioFileKind::wav, randomCodes (1, 48000, 16, 10), 48000.0, 16);

    for (const double start : { 1.0, 2.0, 1.0e300 })
    {
        auto buffer = sentinelBuffer();
        juce::String error;
        EXPECT_FALSE (AudioIO::readFileSegment (file, 0.0, start, 0.0, buffer, error)) << start;
        EXPECT_EQ (error, "The requested range starts past the end of the file.");
        expectSentinel (buffer);
    }
}

TEST_F (AudioIOFiles, SegmentIsConvertedAfterItIsCut)
{
    const auto samples = randomCodes (1, 44100, 24, 11);
    const auto file = write ("take.wav", AudioFileKind::wav, samples, 44100.0, 24);
    juce::String error;

    juce::AudioBuffer<double> converted;
    // 0.25 s to 0.75 s at 44.1 kHz is 22050 native frames; converted, that is 22050 × 48000 /
    // 44100 = 24000.
    ASSERT_TRUE (AudioIO::readFileSegment (file, 48000.0, 0.25, 0.5, converted, error)) << error;

    juce::AudioBuffer<double> native;
    ASSERT_TRUE (AudioIO::readFileSegment (file, 0.0, 0.25, 0.5, native, error)) << error;
    ASSERT_EQ (native.getNumSamples(), 22050);
    // The converted segment must equal the resampled native segment, so the cut happens first and
    // the conversion works only on the cut frames.
    const auto expected = SincResampler::resample (native, 44100.0, 48000.0);
    ASSERT_EQ (converted.getNumSamples(), 24000);
    for (int i = 0; i < 24000; ++i)
        ASSERT_EQ (converted.getSample (0, i), expected.getSample (0, i));
}

TEST_F (AudioIOFiles, DamagedHeadersNeverCrash)
{
    // Deterministic random damage to the first bytes of sound files of every
    // format. Any outcome but a crash is acceptable, as long as a refusal
    // comes with a sentence. Most useful in a sanitizer build.
    const auto samples = randomCodes (2, 5000, 16, 12);
    // A fixed seed makes the 300 damaged files of each format the same on every run.
    juce::Random random (2024);

    for (const auto kind : { AudioFileKind::wav, AudioFileKind::aiff, AudioFileKind::flac })
    {
        const auto original = write ("original", kind, samples, 44100.0, 16);
        const auto pristine = readBytes (original);
        const auto damaged = folder.child ("damaged");

        for (int round = 0; round < 300; ++round)
        {
            juce::MemoryBlock content (pristine.data(), pristine.size());
            auto* data = static_cast<juce::uint8*> (content.getData());
            // Damage goes to the first 96 bytes, or the whole file if it is shorter. Each round
            // changes 1 to 4 bytes, and one round in four also cuts the file to a random length.
            const int headerBytes = std::min (96, (int) content.getSize());
            for (int hits = 1 + random.nextInt (4); --hits >= 0;)
                data[random.nextInt (headerBytes)] = (juce::uint8) random.nextInt (256);
            if (random.nextInt (4) == 0)
                content.setSize ((size_t) random.nextInt ((int) content.getSize()));

            writeBytes (damaged, content);
            AudioFileInfo info;
            juce::String error;
            if (! AudioIO::readInfo (damaged, info, error))
            {
                // Every refusal sentence ends with a full stop, so an empty or cut-off error fails
                // this check.
                EXPECT_TRUE (error.endsWith (".")) << error;
            }

            juce::AudioBuffer<double> buffer;
            if (! AudioIO::readFile (damaged, 48000.0, buffer, error))
            {
                EXPECT_TRUE (error.endsWith (".")) << error;
            }

            if (! AudioIO::readFileSegment (damaged, 0.0, 0.01, 0.02, buffer, error))
            {
                EXPECT_TRUE (error.endsWith (".")) << error;
            }
        }
    }
}

TEST_F (AudioIOFiles, ChunksClaimingMoreThanTheFileHoldsAreRefusedBeforeTheyAreParsed)
{
    // Files of a few hundred bytes whose chunks claim megabytes or
    // gigabytes, or more records than the chunk holds. Parsed as they claim,
    // each took seconds and up to a gigabyte per open, or never finished.
    constexpr juce::uint32 megabyte = 1u << 20;
    // 0xfffffff0 is a chunk size near the 32-bit maximum, far beyond these files.
    constexpr juce::uint32 huge = 0xfffffff0u;
    const auto markers = markerChunkBody (65535);
    const auto comments = commentChunkBody (65535);
    const auto oddList = oddLabelListBody();

    struct Case { const char* name; juce::MemoryBlock content; };
    const Case cases[] = {
        { "sampler-loops.wav", wavWithChunkAfterData ("smpl", megabyte, samplerChunkBody (0x7fffffff)) },
        { "cue-points.wav", wavWithChunkAfterData ("cue ", megabyte, cueChunkBody (0x7fffffff)) },
        { "broadcast.wav", wavWithChunkAfterData ("bext", huge, broadcastChunkBody()) },
        { "labels.wav", wavWithChunkAfterData ("LIST", huge, labelListBody()) },
        { "labels-unpadded.wav", wavWithChunkAfterData ("LIST", (juce::uint32) oddList.getSize(), oddList) },
        { "instrument.wav", wavWithChunkAfterData ("inst", huge, juce::MemoryBlock (7, true)) },
        { "xml.wav", wavWithChunkAfterData ("iXML", huge, juce::MemoryBlock ("<x/>", 4)) },
        { "unknown.wav", wavWithChunkAfterData ("junk", 1000, juce::MemoryBlock (999, true)) },
        { "markers.aiff", aiffWithChunk ("MARK", huge, markers) },
        { "marker-count.aiff", aiffWithChunk ("MARK", (juce::uint32) markers.getSize(), markers) },
        { "comments.aiff", aiffWithChunk ("COMT", huge, comments) },
        { "comment-count.aiff", aiffWithChunk ("COMT", (juce::uint32) comments.getSize(), comments) },
        { "instrument.aiff", aiffWithChunk ("INST", huge, juce::MemoryBlock (20, true)) },
        { "data-offset.aiff", aiffWithChunk ("SSND", 8 + 200, soundDataBody (0x7ffffff0)) },
        // 26.5 minutes of four channels in a few hundred bytes: more than
        // any compressed stream of this size can carry.
        { "claims.flac", flacClaiming (4, 24, 76320000) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Every case stays under 2000 bytes, so each claim it makes is larger than the file
        // itself.
        ASSERT_LT (c.content.getSize(), 2000u);
        // Each must be refused with the truncation sentence by readInfo and by readFile, leaving
        // the sentinels untouched.
        expectRefused (bytes (c.name, c.content), "The audio data could not be read; the file may be truncated.");
    }
}

TEST_F (AudioIOFiles, ChunksThatEndWithTheFileAreRead)
{
    // The pad byte after an odd-length chunk is often missing at the end of
    // a file, and a sound data chunk may declare more than the file holds
    // when the frame count comes from elsewhere: none of that is a claim
    // beyond the file, and each of these reads whole.
    const auto unpaddedInfo = juce::MemoryBlock ("INFOICMT\x07\0\0\0Take 1\0x", 19);
    // 19 bytes, an odd length with no pad byte, and it ends exactly where the file ends.
    struct Case { const char* name; juce::MemoryBlock content; };
    const Case cases[] = {
        { "unpadded-info.wav", wavWithChunkAfterData ("LIST", 19, unpaddedInfo) },
        { "unpadded-unknown.wav", wavWithChunkAfterData ("junk", 3, juce::MemoryBlock (3, true)) },
        { "data-claims-more.aiff", aiffWithChunk ("SSND", 0x7ffffff0u, soundDataBody (0)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = bytes (c.name, c.content);
        juce::AudioBuffer<double> buffer;
        juce::String error;
        ASSERT_TRUE (AudioIO::readFile (file, 0.0, buffer, error)) << error;
        // Each file holds 100 frames. Frame 99 holds the code 99 × 8 = 792, read back as 792 /
        // 32768.
        ASSERT_EQ (buffer.getNumSamples(), 100);
        EXPECT_EQ (buffer.getSample (0, 99), 99 * 8 / 32768.0);
    }
}
