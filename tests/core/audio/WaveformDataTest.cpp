/*
 * Tests the waveform envelope: computeEnvelope over buffers in memory, computeEnvelopeFromFile
 * over whole files and computeEnvelopeFromFileRange over a proportional part of one, together with
 * clip counting, proportion lookups and the error sentences. expectBucketsOf recomputes each
 * bucket's minimum and maximum over all channels by brute force and compares them exactly, so any
 * change to how frames are split shows up. The file tests write their input with the WaveformFiles
 * fixture at 48 kHz into a folder of their own, and read the reference samples back with
 * AudioIO::readFile.
 */
#include "core/audio/WaveformData.h"

#include "core/audio/AudioIO.h"

#include "AudioTestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace brenlow;
using namespace brenlow::test;

namespace
{
// The float-to-double copy is exact, so the reference sees the same values the file holds.
juce::AudioBuffer<double> toDouble (const juce::AudioBuffer<float>& samples)
{
    juce::AudioBuffer<double> buffer (samples.getNumChannels(), samples.getNumSamples());
    for (int c = 0; c < samples.getNumChannels(); ++c)
        for (int i = 0; i < samples.getNumSamples(); ++i)
            buffer.setSample (c, i, samples.getSample (c, i));
    return buffer;
}

// Frame k goes to bucket floor(k x n / frames), written out the slow way.
void expectBucketsOf (const WaveformEnvelope& envelope, const juce::AudioBuffer<double>& buffer, int n)
{
    // The product is taken in int64 because frames times buckets can pass INT_MAX: 150001 × 20000
    // is about 3e9. With 3 frames and 2 buckets, frames 0 and 1 go to bucket 0 and frame 2 to
    // bucket 1 (2 × 2 / 3 = 1). Each sample is cast to float before comparing, as the envelope
    // stores float.
    const int frames = buffer.getNumSamples();
    std::vector<float> lo ((size_t) n, FLT_MAX), hi ((size_t) n, -FLT_MAX);
    for (int k = 0; k < frames; ++k)
    {
        const auto b = (size_t) ((juce::int64) k * n / frames);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            lo[b] = std::min (lo[b], (float) buffer.getSample (c, k));
            hi[b] = std::max (hi[b], (float) buffer.getSample (c, k));
        }
    }

    // ASSERT stops the test here so that the indexing below stays in range.
    ASSERT_EQ (envelope.numBuckets(), n);
    ASSERT_EQ (envelope.maxs.size(), (size_t) n);
    float peak = 0.0f;
    for (size_t b = 0; b < (size_t) n; ++b)
    {
        // A bucket no frame reached still holds FLT_MAX over -FLT_MAX, and the envelope reports it
        // as zero.
        if (lo[b] > hi[b])
            lo[b] = hi[b] = 0.0f;
        ASSERT_EQ (envelope.mins[b], lo[b]) << "bucket " << b;
        ASSERT_EQ (envelope.maxs[b], hi[b]) << "bucket " << b;
        peak = std::max ({ peak, std::abs (lo[b]), std::abs (hi[b]) });
    }
    EXPECT_EQ (envelope.peak, peak);
}

class WaveformFiles : public ::testing::Test
{
protected:
    TempFolder folder;

    // EXPECT rather than ASSERT, so a failed write is reported but the file is still returned to
    // the test.
    juce::File write (const juce::String& name, const juce::AudioBuffer<float>& samples, int bits = 24,
                      AudioFileKind kind = AudioFileKind::wav)
    {
        const auto file = folder.child (name);
        EXPECT_TRUE (writeAudioFile (file, kind, samples, 48000.0, bits));
        return file;
    }
};
} // namespace

TEST (WaveformEnvelope, BucketsSplitTheFramesEvenly)
{
    struct Case { int frames, buckets, expectedBuckets; };
    // A zero or negative count gives one bucket, more buckets than frames are kept, and 50000 is
    // cut to 20000, the largest count any case here yields.
    const Case cases[] = {
        { 1000, 0, 1 }, { 1000, -4, 1 }, { 1000, 7, 7 }, { 999, 1000, 1000 },
        { 100, 1400, 1400 }, { 70000, 50000, 20000 }, { 3, 2, 2 },
    };

    for (const auto& c : cases)
    {
        const auto buffer = toDouble (randomCodes (2, c.frames, 16, c.frames));
        const auto envelope = computeEnvelope (buffer, 48000.0, c.buckets);
        expectBucketsOf (envelope, buffer, c.expectedBuckets);
        EXPECT_EQ (envelope.channels, 2);
        EXPECT_EQ (envelope.sampleRate, 48000.0);
        EXPECT_DOUBLE_EQ (envelope.durationSeconds, c.frames / 48000.0);
        EXPECT_EQ (envelope.clippedSamples, 0);
    }

    // 100 frames over 1400 buckets leave most buckets without a frame.
    const auto sparse = computeEnvelope (toDouble (randomCodes (1, 100, 16, 3)), 48000.0, 1400);
    EXPECT_EQ (sparse.mins[1], 0.0f);
    EXPECT_EQ (sparse.maxs[13], 0.0f);

    // Zero frames and zero channels both give an empty envelope.
    EXPECT_TRUE (computeEnvelope (juce::AudioBuffer<double> (2, 0), 48000.0, 100).isEmpty());
    EXPECT_TRUE (computeEnvelope (juce::AudioBuffer<double>(), 48000.0, 100).isEmpty());
    // A sample rate of 0 gives a duration of 0.
    EXPECT_EQ (computeEnvelope (toDouble (randomCodes (1, 10, 16, 4)), 0.0, 5).durationSeconds, 0.0);
}

TEST (WaveformEnvelope, ProportionsAndTheFirstAudiblePosition)
{
    // A default envelope has no buckets, and both lookups fall back to 0.
    EXPECT_EQ (WaveformEnvelope().bucketForProportion (0.5), 0);
    EXPECT_EQ (WaveformEnvelope().firstAudiblePosition (0.005f, 0.05), 0.0);

    // Four seconds at 1 kHz: silence, then a tone from 2.5 s.
    juce::AudioBuffer<double> buffer (1, 4000);
    buffer.clear();
    for (int i = 2500; i < 4000; ++i)
        buffer.setSample (0, i, i % 2 == 0 ? 0.5 : -0.5);
    // 400 buckets over 4000 frames put 10 frames, or 0.01 s, in each bucket. The tone starts in
    // bucket 250, at 2.5 s, and a pre-roll of 0.05 s moves the answer back to 2.45 s, a proportion
    // of 0.6125.
    const auto envelope = computeEnvelope (buffer, 1000.0, 400);

    // 1.0 would be bucket 400, which is clamped to the last one, 399; -0.2 is clamped to 0.
    EXPECT_EQ (envelope.bucketForProportion (1.0), 399);
    EXPECT_EQ (envelope.bucketForProportion (-0.2), 0);
    EXPECT_EQ (envelope.bucketForProportion (0.5), 200);
    EXPECT_DOUBLE_EQ (envelope.firstAudiblePosition (0.005f, 0.05), (2.5 - 0.05) / 4.0);
    // A pre-roll longer than the time before the tone clamps to the start.
    EXPECT_DOUBLE_EQ (envelope.firstAudiblePosition (0.005f, 10.0), 0.0);
    // A threshold above the peak finds nothing.
    EXPECT_EQ (envelope.firstAudiblePosition (1.0f, 0.0), 0.0);

    juce::AudioBuffer<double> silence (2, 500);
    silence.clear();
    const auto silent = computeEnvelope (silence, 1000.0, 100);
    EXPECT_EQ (silent.peak, 0.0f);
    EXPECT_EQ (silent.firstAudiblePosition (0.005f, 0.05), 0.0);
}

TEST_F (WaveformFiles, WholeFileEnvelopeMatchesTheEnvelopeOfItsSamples)
{
    // Longer than two read blocks, with bucket counts that do not divide it.
    const auto samples = randomCodes (3, 150001, 24, 5);
    const auto file = write ("take.wav", samples);
    juce::AudioBuffer<double> buffer;
    juce::String error;
    ASSERT_TRUE (AudioIO::readFile (file, 0.0, buffer, error)) << error;

    for (const int buckets : { 1, 7, 2000, 20000, 90000 })
    {
        const auto envelope = computeEnvelopeFromFile (file, buckets, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        // A file caps the bucket count at 20000, just as a buffer does.
        expectBucketsOf (envelope, buffer, std::min (buckets, 20000));
        EXPECT_EQ (envelope.channels, 3);
        EXPECT_DOUBLE_EQ (envelope.durationSeconds, 150001 / 48000.0);
    }
}

TEST_F (WaveformFiles, CountsSamplesAtFullScaleAndTheirLongestRun)
{
    juce::AudioBuffer<float> samples (2, 140000);
    samples.clear();
    for (int i = 1000; i < 1010; ++i)
        samples.setSample (0, i, 1.0f);
    for (int i = 5000; i < 5003; ++i)
        samples.setSample (1, i, -0.9999f);
    const auto file = write ("clips.wav", samples, 32);

    juce::String error;
    const auto envelope = computeEnvelopeFromFile (file, 2000, error);
    EXPECT_EQ (envelope.clippedSamples, 13);
    EXPECT_EQ (envelope.longestClipRun, 10);

    // A run across the boundary of two read blocks (65536) counts as one,
    // and a run in one channel is not joined with another channel's.
    for (int i = 65530; i < 65542; ++i)
        samples.setSample (1, i, 0.99995f);
    for (int i = 65542; i < 65550; ++i)
        samples.setSample (0, i, 1.0f);
    const auto across = computeEnvelopeFromFile (write ("across.wav", samples, 32), 2000, error);
    EXPECT_EQ (across.clippedSamples, 13 + 12 + 8);
    EXPECT_EQ (across.longestClipRun, 12);

    // Envelopes of samples in memory do not count.
    EXPECT_EQ (computeEnvelope (toDouble (samples), 48000.0, 100).clippedSamples, 0);
}

TEST_F (WaveformFiles, RangeEnvelopeCoversTheChosenPart)
{
    const auto samples = randomCodes (2, 100000, 16, 6);
    const auto file = write ("take.wav", samples, 16);
    juce::AudioBuffer<double> whole;
    juce::String error;
    ASSERT_TRUE (AudioIO::readFile (file, 0.0, whole, error));

    struct Case { double start, end; int firstFrame, frames, buckets, expectedBuckets; };
    // Start and end are swapped when reversed, so 0.75 to 0.25 covers frames 25000 to 75000. Equal
    // ends still cover one frame. Ends outside 0 to 1 are clamped to the whole file, with 30000
    // buckets capped at 20000. 0.9375 of 100000 frames is 93750, and 1/65536 of the file still
    // gives a single frame.
    const Case cases[] = {
        { 0.75, 0.25, 25000, 50000, 700, 700 },
        { 0.5, 0.5, 50000, 1, 700, 1 },
        { -1.0, 2.0, 0, 100000, 30000, 20000 },
        { 0.9375, 1.0, 93750, 6250, 700, 700 },
        { 0.0, 1.0 / 65536.0, 0, 1, 700, 1 },
    };

    for (const auto& c : cases)
    {
        const auto envelope = computeEnvelopeFromFileRange (file, c.start, c.end, c.buckets, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        juce::AudioBuffer<double> part (2, c.frames);
        for (int ch = 0; ch < 2; ++ch)
            part.copyFrom (ch, 0, whole, ch, c.firstFrame, c.frames);
        expectBucketsOf (envelope, part, c.expectedBuckets);
        // A range envelope still reports the duration of the whole file.
        EXPECT_DOUBLE_EQ (envelope.durationSeconds, 100000 / 48000.0) << "the whole file's duration";
        EXPECT_EQ (envelope.clippedSamples, 0);
    }

    // Starting at the very end leaves nothing to cover.
    EXPECT_TRUE (computeEnvelopeFromFileRange (file, 1.0, 1.0, 100, error).isEmpty());
    EXPECT_TRUE (error.isEmpty());
}

TEST_F (WaveformFiles, UnreadableFilesGiveASentenceAndAnEmptyEnvelope)
{
    juce::String error;
    // The whole-file call and the range call report a missing file in different sentences.
    EXPECT_TRUE (computeEnvelopeFromFile (folder.child ("missing.wav"), 100, error).isEmpty());
    EXPECT_EQ (error, "The file does not exist.");

    EXPECT_TRUE (computeEnvelopeFromFileRange (folder.child ("missing.wav"), 0.0, 1.0, 100, error).isEmpty());
    EXPECT_EQ (error, "The file could not be opened for reading.");

    const auto noData = folder.child ("no-data.wav");
    // A header with no audio gives a third sentence.
    writeBytes (noData, wavBytes (2, 48000, 16, 0));
    EXPECT_TRUE (computeEnvelopeFromFileRange (noData, 0.0, 1.0, 100, error).isEmpty());
    EXPECT_EQ (error, "The file contains no audio.");
}

TEST_F (WaveformFiles, CutFileKeepsWhatWasGathered)
{
    juce::AudioBuffer<float> samples (1, 200000);
    for (int i = 0; i < 200000; ++i)
        samples.setSample (0, i, 0.5f);
    const auto file = write ("cut.wav", samples, 16);
    cutShort (file, file.getSize() / 2);

    juce::String error;
    const auto envelope = computeEnvelopeFromFile (file, 100, error);
    // The envelope keeps its 100 buckets. The first holds the 0.5 read before the cut, and the
    // last, whose frames were never read, holds zero.
    EXPECT_EQ (error, "The audio data could not be read; the file may be truncated.");
    ASSERT_EQ (envelope.numBuckets(), 100);
    EXPECT_EQ (envelope.maxs[0], 0.5f);
    EXPECT_EQ (envelope.maxs[99], 0.0f);

    const auto range = computeEnvelopeFromFileRange (file, 0.6, 0.9, 100, error);
    EXPECT_EQ (error, "The audio data could not be read; the file may be truncated.");
}
