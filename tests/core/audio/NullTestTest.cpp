/*
 * Checks NullTest, which decides whether exported stems add up to the exported mix. The tolerance
 * functions turn word length, stem count and dither mode into a floor and a tolerance in dB.
 * compare measures the difference between a stems buffer and a mix buffer and fills a Result with
 * a status, the residual peak and RMS in dB, and a message. compareFiles reads stem and mix WAV
 * files back, sums the stems, compares them the same way and counts the files. Helpers build
 * sample values that float files store exactly, write them to a temporary folder and derive mixes
 * from them.
 */
#include "core/audio/NullTest.h"
#include "core/codec/JuceFileEncoder.h"

#include "AudioTestFiles.h"
#include "TestSignals.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>

namespace brenlow
{
namespace
{

using test::bufferOf;
using test::sineBuffer;

// One row of expected values: the floor and tolerance in dB for a word length, a stem count and a
// dither mode.
struct FloorCase
{
    int bits;
    int stems;
    DitherMode dither;
    double floorDb;
    double toleranceDb;
};

TEST (NullTestTolerance, FollowsWordLengthStemCountAndDither)
{
    // In every row the tolerance is the floor plus 3 dB. Going from 2 to 3 files raises the 24-bit
    // floor from -134.95 to -131.43, which is 3.52 dB.
    const FloorCase cases[] {
        { 24, 4, DitherMode::tpdf, -119.63, -116.63 },
        { 16, 1, DitherMode::none, -90.29, -87.29 },
        { 24, 0, DitherMode::none, -134.95, -131.95 }, // fewer than 2 stems count as 2 files
        { 24, 1, DitherMode::none, -134.95, -131.95 },
        { 24, 2, DitherMode::none, -131.43, -128.43 }, // 3 files
        { 16, 8, DitherMode::tpdfShaped, -55.66, -52.66 },
        { 16, 8, DitherMode::tpdfShapedContinuous, -55.66, -52.66 },
        { 16, 8, DitherMode::tpdfContinuous, -67.70, -64.70 },
        { 16, 8, static_cast<DitherMode> (42), -55.66, -52.66 }, // unknown modes count as the worst
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bits) + " bits, " + juce::String (c.stems) + " stems, dither " + juce::String ((int) c.dither));
        // The expected figures are rounded to two decimals, hence the 0.005 dB margin.
        EXPECT_NEAR (NullTest::quantisationFloorDb (c.bits, c.stems, c.dither), c.floorDb, 0.005);
        EXPECT_NEAR (NullTest::automaticToleranceDb (c.bits, c.stems, c.dither), c.toleranceDb, 0.005);
    }
}

TEST (NullTestTolerance, WithoutAWordLengthTheFloorIsSilenceAndTheToleranceFixed)
{
    for (int bits : { 0, -8 })
    {
        // With zero or negative bits, the stem count and dither mode no longer matter: the floor
        // is -400 dB and the tolerance is -140 dB.
        EXPECT_EQ (NullTest::quantisationFloorDb (bits, 4, DitherMode::tpdf), -400.0);
        EXPECT_EQ (NullTest::automaticToleranceDb (bits, 4, DitherMode::tpdf), -140.0);
    }
}

TEST (NullTestResult, DefaultsToNotRun)
{
    const NullTest::Result result;
    EXPECT_EQ (result.status, NullTest::Status::notRun);
    // Fixes skipped as the fourth enumerator, so reordering Status breaks this test.
    EXPECT_EQ ((int) NullTest::Status::skipped, 3);
    EXPECT_EQ (result.residualPeakDb, -400.0);
    EXPECT_EQ (result.residualRmsDb, -400.0);
    EXPECT_EQ (result.toleranceDb, -100.0);
    EXPECT_EQ (result.frames, 0);
    EXPECT_EQ (result.filesCompared, 0);
    EXPECT_TRUE (result.message.isEmpty());
}

TEST (NullTestCompare, AnExactNullPasses)
{
    const auto mix = sineBuffer (2, 1000, 0.01, 0.0, 0.5);
    // Identical buffers leave a zero residual, which is reported as the -400 dB floor. No files
    // were read, so filesCompared stays 0.
    const auto result = NullTest::compare (mix, mix, -116.63);

    EXPECT_EQ (result.status, NullTest::Status::passed);
    EXPECT_EQ (result.residualPeakDb, -400.0);
    EXPECT_EQ (result.residualRmsDb, -400.0);
    EXPECT_EQ (result.toleranceDb, -116.63);
    EXPECT_EQ (result.frames, 1000);
    EXPECT_EQ (result.filesCompared, 0);
    EXPECT_EQ (result.message, "Residual peak -400.00 dB (tolerance -116.63 dB), RMS -400.00 dB.");
}

TEST (NullTestCompare, MeasuresTheResidualPeakAndRmsOverAllChannels)
{
    // Residual: 0.1 in one sample of the left channel, nothing elsewhere:
    // peak -20 dB, RMS sqrt(0.01 / 8) = -29.03 dB.
    const auto mix = bufferOf (2, { 0.5, 0.5, 0.5, 0.5 });
    auto stems = mix;
    stems.setSample (0, 2, 0.4);

    const auto failing = NullTest::compare (stems, mix, -30.0);
    EXPECT_EQ (failing.status, NullTest::Status::failed);
    EXPECT_NEAR (failing.residualPeakDb, -20.0, 1.0e-9);
    EXPECT_NEAR (failing.residualRmsDb, 20.0 * std::log10 (std::sqrt (0.01 / 8.0)), 1.0e-9);
    EXPECT_EQ (failing.message, "Residual peak -20.00 dB (tolerance -30.00 dB), RMS -29.03 dB.");

    // A peak exactly at the tolerance passes.
    EXPECT_EQ (NullTest::compare (stems, mix, failing.residualPeakDb).status, NullTest::Status::passed);
}

TEST (NullTestCompare, SamplesThatAreNotNumbersNeverPass)
{
    const auto mix = bufferOf (2, { 0.5, 0.5, 0.5, 0.5 });

    for (const double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        // The same bad sample in both: a plain difference would hide it.
        auto stems = mix;
        auto badMix = mix;
        stems.setSample (1, 3, bad);
        badMix.setSample (1, 3, bad);

        // The same NaN or infinity in both buffers still fails, with a message of its own instead
        // of figures.
        const auto result = NullTest::compare (stems, badMix, -30.0);
        EXPECT_EQ (result.status, NullTest::Status::failed) << bad;
        EXPECT_EQ (result.message, "The stems or the mix hold samples that are not finite numbers.");
    }
}

TEST (NullTestCompare, TinyResidualsAreNeverReportedBelowMinus400)
{
    const auto mix = bufferOf (1, { 0.0, 0.0 });
    const auto stems = bufferOf (1, { 1.0e-300, 0.0 });
    // A residual of 1e-300 would be 20 * log10(1e-300) = -6000 dB, which is clamped to -400 and
    // passes.
    const auto result = NullTest::compare (stems, mix, -140.0);

    EXPECT_EQ (result.residualPeakDb, -400.0);
    EXPECT_EQ (result.residualRmsDb, -400.0);
    EXPECT_EQ (result.status, NullTest::Status::passed);
}

TEST (NullTestCompare, DifferentLengthsAlwaysFail)
{
    const auto mix = bufferOf (2, { 0.1, 0.2, 0.3 });
    const auto stems = bufferOf (2, { 0.1, 0.2 });
    // The first two frames match, so the residual is zero. The status still fails, frames reports
    // the stems' length, and the message puts the length difference before the figures.
    const auto result = NullTest::compare (stems, mix, -100.0);

    EXPECT_EQ (result.status, NullTest::Status::failed);
    EXPECT_EQ (result.frames, 2);
    EXPECT_EQ (result.residualPeakDb, -400.0);
    EXPECT_EQ (result.message, "Lengths differ: stems 2 frames, mix 3 frames. "
                               "Residual peak -400.00 dB (tolerance -100.00 dB), RMS -400.00 dB.");

    // Stems without any frames: nothing is measured, and it still fails.
    const auto empty = NullTest::compare (juce::AudioBuffer<double> (2, 0), mix, -100.0);
    EXPECT_EQ (empty.status, NullTest::Status::failed);
    EXPECT_EQ (empty.frames, 0);
    EXPECT_EQ (empty.residualRmsDb, -400.0);
}

TEST (NullTestCompare, DifferentChannelCountsFailUnmeasured)
{
    // The channel counts are 1 and 2. Nothing is measured: frames and the residual keep their
    // defaults, and the given tolerance is still recorded.
    const auto result = NullTest::compare (bufferOf (1, { 0.5 }), bufferOf (2, { 0.0 }), -100.0);

    EXPECT_EQ (result.status, NullTest::Status::failed);
    EXPECT_EQ (result.message, "Channel counts differ: the stems have 1, the mix has 2.");
    EXPECT_EQ (result.frames, 0);
    EXPECT_EQ (result.residualPeakDb, -400.0);
    EXPECT_EQ (result.toleranceDb, -100.0);
}

TEST (NullTestCompare, WithoutAMixTheCheckIsSkipped)
{
    // A mix with no channels, no frames or both is skipped instead of failed.
    for (const auto& mix : { juce::AudioBuffer<double>(), juce::AudioBuffer<double> (2, 0), juce::AudioBuffer<double> (0, 10) })
    {
        const auto result = NullTest::compare (bufferOf (2, { 0.5 }), mix, -90.0);
        EXPECT_EQ (result.status, NullTest::Status::skipped);
        EXPECT_EQ (result.message, "There is no full mix to compare against.");
        EXPECT_EQ (result.toleranceDb, -90.0);
    }
}

void writeWav (const juce::File& file, const juce::AudioBuffer<double>& samples, int bits)
{
    // The samples are converted to float and written as a WAV file at 48 kHz with the given bit
    // depth.
    juce::AudioBuffer<float> asFloat;
    asFloat.makeCopyOf (samples);
    ASSERT_TRUE (test::writeAudioFile (file, test::AudioFileKind::wav, asFloat, 48000.0, bits));
}

// Stems of values that float files hold exactly, so that their sum is exact.
juce::AudioBuffer<double> steps (int channels, int frames, double scale)
{
    // Each value is a whole multiple of 1/256 between -32/256 and 31/256, times scale. For
    // example, channel 1 at frame 0 gives (3 - 32) / 256 = -29/256. With scales of 1 and 0.5 these
    // sums stay exact in float.
    juce::AudioBuffer<double> buffer (channels, frames);
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (channel, i, scale * (double) ((i * 7 + channel * 3) % 64 - 32) / 256.0);
    return buffer;
}

// The first `frames` frames of the listed source channels, in that order.
juce::AudioBuffer<double> channelsOf (const juce::AudioBuffer<double>& source, std::initializer_list<int> channels, int frames)
{
    // Channels are copied in list order, so listing a channel twice duplicates it, as { 0, 0 }
    // does below.
    juce::AudioBuffer<double> result ((int) channels.size(), frames);
    int destination = 0;
    for (int channel : channels)
        result.copyFrom (destination++, 0, source, channel, 0, frames);
    return result;
}

juce::AudioBuffer<double> sumOf (std::initializer_list<const juce::AudioBuffer<double>*> parts)
{
    // The first part sets the channel count and length, and every part is added over that much.
    // Each part therefore needs at least as many channels and frames as the first.
    juce::AudioBuffer<double> sum (parts.begin()[0]->getNumChannels(), parts.begin()[0]->getNumSamples());
    sum.clear();
    for (const auto* part : parts)
        for (int channel = 0; channel < sum.getNumChannels(); ++channel)
            sum.addFrom (channel, 0, *part, channel, 0, sum.getNumSamples());
    return sum;
}

// Each test gets its own temporary folder, and write stores a buffer there as a 32-bit WAV unless
// another depth is given.
class NullTestFiles : public ::testing::Test
{
protected:
    test::TempFolder folder;

    juce::File write (const juce::String& name, const juce::AudioBuffer<double>& samples, int bits = 32)
    {
        const auto file = folder.child (name);
        writeWav (file, samples, bits);
        return file;
    }
};

TEST_F (NullTestFiles, StemsThatAddUpToTheMixPass)
{
    const auto drums = steps (2, 3000, 1.0);
    const auto bass = steps (2, 3000, 0.5);
    const auto mix = write ("mix.wav", sumOf ({ &drums, &bass }));
    const std::vector<juce::File> stems { write ("drums.wav", drums), write ("bass.wav", bass) };

    // Both stems use values that are exact in float, so their sum matches the mix exactly and the
    // residual is the -400 dB floor.
    const auto result = NullTest::compareFiles (stems, mix, -116.63);

    EXPECT_EQ (result.status, NullTest::Status::passed) << result.message;
    EXPECT_EQ (result.filesCompared, 2);
    EXPECT_EQ (result.frames, 3000);
    EXPECT_EQ (result.residualPeakDb, -400.0);
    EXPECT_EQ (result.message, "Residual peak -400.00 dB (tolerance -116.63 dB), RMS -400.00 dB.");
}

TEST_F (NullTestFiles, TwentyFourBitFilesPassWithinTheAutomaticTolerance)
{
    // Every file rounds on its own, so the sum of the stems misses the mix by
    // a few LSB; the automatic tolerance allows for exactly that.
    juce::Random random (11);
    std::vector<juce::AudioBuffer<double>> parts;
    // Four stems of noise within ±0.2 sum to at most ±0.8, so the mix stays below full scale
    // before it is written.
    for (int s = 0; s < 4; ++s)
    {
        juce::AudioBuffer<double> part (2, 4800);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 4800; ++i)
                part.setSample (channel, i, random.nextDouble() * 0.4 - 0.2);
        parts.push_back (part);
    }

    std::vector<juce::File> stems;
    juce::AudioBuffer<double> mix (2, 4800);
    mix.clear();
    for (size_t s = 0; s < parts.size(); ++s)
    {
        stems.push_back (write ("stem" + juce::String ((int) s) + ".wav", parts[s], 24));
        for (int channel = 0; channel < 2; ++channel)
            mix.addFrom (channel, 0, parts[s], channel, 0, 4800);
    }

    // Four stems of 24 bits without dither: the same tolerance the encoder tests use for this
    // format.
    const double tolerance = NullTest::automaticToleranceDb (24, 4, DitherMode::none);
    const auto result = NullTest::compareFiles (stems, write ("mix.wav", mix, 24), tolerance);

    EXPECT_EQ (result.status, NullTest::Status::passed) << result.message;
    // A residual above -400 dB shows that the 24-bit rounding really left a difference.
    EXPECT_GT (result.residualPeakDb, -400.0);
    EXPECT_LE (result.residualPeakDb, tolerance);
    EXPECT_EQ (result.filesCompared, 4);

    // Leaving a stem out is caught.
    stems.pop_back();
    // The mix file written above is read again. Without the fourth stem, that stem's noise of up
    // to ±0.2 remains as residual, far above -30 dB.
    const auto missing = NullTest::compareFiles (stems, folder.child ("mix.wav"), tolerance);
    EXPECT_EQ (missing.status, NullTest::Status::failed);
    EXPECT_GT (missing.residualPeakDb, -30.0);
}

// What the render does: stems and mix written by the program's own encoder,
// dithered, then checked against the automatic tolerance for that format.
struct EncodedCase
{
    // The word length sent to the encoder; its bit count sets the automatic tolerance.
    SampleFormat format;
    DitherMode dither;
};

class NullTestEncodedFiles : public ::testing::TestWithParam<EncodedCase>
{
protected:
    test::TempFolder folder;
};

TEST_P (NullTestEncodedFiles, DitheredStemsPassTheAutomaticTolerance)
{
    constexpr int stemCount = 8;
    constexpr int frames = 48000;
    const auto c = GetParam();
    juce::Random random (5);
    JuceFileEncoder encoder (Codec::wav);

    EncoderSpec spec;
    spec.sampleFormat = c.format;
    spec.dither = c.dither;

    juce::AudioBuffer<double> mix (2, frames);
    mix.clear();
    std::vector<juce::File> stems;

    for (int s = 0; s < stemCount; ++s)
    {
        // The stems differ in frequency (0.003 times s + 1 cycles per sample) and in phase. The
        // right channel also gets noise between 0 and 0.01, so eight stems peak below 0.9 in the
        // mix.
        const auto stem = sineBuffer (2, frames, 0.003 * (s + 1), s, 0.1);
        juce::AudioBuffer<double> noisy (stem);
        for (int i = 0; i < frames; ++i)
            noisy.addSample (1, i, random.nextDouble() * 0.01);

        mix.addFrom (0, 0, noisy, 0, 0, frames);
        mix.addFrom (1, 0, noisy, 1, 0, frames);

        const auto file = folder.child ("stem" + juce::String (s) + ".wav");
        // Each stem gets its own dither seed and the mix gets 99, so every file's dither noise is
        // independent, as the automatic tolerance assumes.
        spec.ditherSeed = s + 1;
        juce::String error;
        ASSERT_TRUE (encoder.encode (noisy, file, spec, error)) << error;
        stems.push_back (file);
    }

    const auto mixFile = folder.child ("mix.wav");
    spec.ditherSeed = 99;
    juce::String error;
    ASSERT_TRUE (encoder.encode (mix, mixFile, spec, error)) << error;

    // The tolerance is computed for the format's bit count, eight stems and this dither mode,
    // matching how the files were written.
    const double tolerance = NullTest::automaticToleranceDb (bitsFor (c.format), stemCount, c.dither);
    const auto result = NullTest::compareFiles (stems, mixFile, tolerance);

    EXPECT_EQ (result.status, NullTest::Status::passed) << result.message;
    EXPECT_EQ (result.filesCompared, stemCount);
    EXPECT_EQ (result.frames, frames);
    EXPECT_GT (result.residualPeakDb, -400.0); // the files really were quantised
}

// Covers 16 and 24 bits with and without dither, in plain, noise-shaped and continuous variants.
INSTANTIATE_TEST_SUITE_P (WordLengthsAndDither, NullTestEncodedFiles,
                          ::testing::Values (EncodedCase { SampleFormat::pcm16, DitherMode::none },
                                             EncodedCase { SampleFormat::pcm16, DitherMode::tpdf },
                                             EncodedCase { SampleFormat::pcm16, DitherMode::tpdfShaped },
                                             EncodedCase { SampleFormat::pcm24, DitherMode::tpdfContinuous },
                                             EncodedCase { SampleFormat::pcm24, DitherMode::tpdfShapedContinuous },
                                             EncodedCase { SampleFormat::pcm24, DitherMode::tpdfShaped }));

TEST_F (NullTestFiles, MonoStemsFeedBothChannelsAndStereoStemsFeedAMonoMixTheirFirstChannel)
{
    const auto monoStem = steps (1, 1000, 1.0);
    const auto stereoMix = channelsOf (monoStem, { 0, 0 }, 1000);

    // A mono stem is compared against a stereo mix whose two channels are that stem.
    const auto stereo = NullTest::compareFiles ({ write ("mono.wav", monoStem) }, write ("stereo-mix.wav", stereoMix), -140.0);
    EXPECT_EQ (stereo.status, NullTest::Status::passed) << stereo.message;

    const auto stereoStem = steps (2, 1000, 1.0);
    const auto monoMix = channelsOf (stereoStem, { 0 }, 1000);

    // A stereo stem is compared against a mono mix made of its left channel only.
    const auto mono = NullTest::compareFiles ({ write ("stereo.wav", stereoStem) }, write ("mono-mix.wav", monoMix), -140.0);
    EXPECT_EQ (mono.status, NullTest::Status::passed) << mono.message;
}

TEST_F (NullTestFiles, AShorterStemIsAddedOverItsLength)
{
    const auto full = steps (2, 2000, 1.0);
    const auto start = channelsOf (full, { 0, 1 }, 1500);

    // The stem covers the first 1500 of the mix's 2000 frames. The result fails on the residual
    // alone, with frames equal to the mix's length and no length message first.
    const auto result = NullTest::compareFiles ({ write ("start.wav", start) }, write ("mix.wav", full), -140.0);

    EXPECT_EQ (result.status, NullTest::Status::failed); // the mix's last 500 frames are missing from the stems
    EXPECT_EQ (result.frames, 2000);
    EXPECT_TRUE (result.message.startsWith ("Residual peak ")) << result.message;
}

TEST_F (NullTestFiles, WithoutStemsThereIsNothingToVerify)
{
    // With no stems the mix path is never opened, so this file does not need to exist.
    const auto result = NullTest::compareFiles ({}, folder.child ("never-read.wav"), -116.0);

    EXPECT_EQ (result.status, NullTest::Status::skipped);
    EXPECT_EQ (result.message, "No lossless stems were written, so there is nothing to verify.");
    EXPECT_EQ (result.toleranceDb, -116.0);
}

// A failure before the comparison names the file and leaves the figures untouched.
void expectFailedUnmeasured (const NullTest::Result& result, double toleranceDb)
{
    // Every figure keeps its default, and only the tolerance passed in is recorded.
    EXPECT_EQ (result.status, NullTest::Status::failed);
    EXPECT_EQ (result.residualPeakDb, -400.0);
    EXPECT_EQ (result.residualRmsDb, -400.0);
    EXPECT_EQ (result.frames, 0);
    EXPECT_EQ (result.filesCompared, 0);
    EXPECT_EQ (result.toleranceDb, toleranceDb);
    EXPECT_TRUE (result.message.endsWith (".")) << result.message;
}

TEST_F (NullTestFiles, AMixThatCannotBeReadFails)
{
    const auto stem = write ("stem.wav", steps (2, 100, 1.0));
    const auto result = NullTest::compareFiles ({ stem }, folder.child ("missing mix.wav"), -100.0);

    expectFailedUnmeasured (result, -100.0);
    EXPECT_TRUE (result.message.startsWith ("Could not read the exported full mix back: ")) << result.message;
    // After the fixed prefix, the message carries more than five characters of reason for the
    // failed read.
    EXPECT_GT (result.message.length(), juce::String ("Could not read the exported full mix back: ").length() + 5);
}

TEST_F (NullTestFiles, AStemThatCannotBeReadStopsTheCheck)
{
    const auto mix = write ("mix.wav", steps (2, 100, 1.0));
    const auto good = write ("good.wav", steps (2, 100, 1.0));
    const auto broken = folder.child ("broken.wav");
    ASSERT_TRUE (broken.replaceWithText ("this is not audio"));

    // The unreadable stem comes second, yet filesCompared stays 0 even though the first stem was
    // read.
    const auto result = NullTest::compareFiles ({ good, broken }, mix, -100.0);

    expectFailedUnmeasured (result, -100.0);
    EXPECT_TRUE (result.message.startsWith ("Could not read 'broken.wav' back: ")) << result.message;
}

TEST_F (NullTestFiles, AStemLongerThanTheMixFails)
{
    const auto mix = write ("mix.wav", steps (2, 100, 1.0));
    const auto longer = write ("Long Stem.wav", steps (2, 101, 1.0));

    // The stem has 101 frames against the mix's 100. The message quotes the file name with its
    // spaces and capitals as they are.
    const auto result = NullTest::compareFiles ({ longer }, mix, -100.0);

    expectFailedUnmeasured (result, -100.0);
    EXPECT_EQ (result.message, "'Long Stem.wav' is longer than the exported full mix.");
}

} // namespace
} // namespace brenlow
