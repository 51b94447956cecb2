/*
 * Tests the stop queries and lent buffers passed through reading, resampling, null testing and
 * dithering. A stop must end the work with a clear failure and leave caller buffers as they were.
 * A run that is never stopped, or that reuses larger stale buffers, must give results
 * bit-identical to a fresh call. StopAfter serves as the stop query; it counts each call and
 * answers true from a chosen call on. The dither tests check that block-wise and paired processing
 * draw the same random sequence as single draws.
 */
#include "core/audio/AudioIO.h"
#include "core/audio/Dither.h"
#include "core/audio/NullTest.h"
#include "core/audio/Resampler.h"
#include "support/TestSupport.h"
#include "support/ToneFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using namespace brenlow;
using test::TempFolder;

namespace
{
// A stereo 16-bit WAV of a slow ramp, long enough for several read blocks.
juce::File writeRamp (const TempFolder& folder, const juce::String& name, int frames, double rate = 48000.0)
{
    // Each channel gets sin(0.001·frame + channel), so the two channels differ and neighbouring
    // samples change slowly.
    const auto file = folder.child (name);
    test::writeAudioFile (file, test::AudioFileKind::wav, rate, 2, frames,
                          [] (int channel, juce::int64 frame) { return (float) std::sin ((double) frame * 0.001 + channel); }, 16);
    return file;
}

// Says stop on its n-th question and every one after.
struct StopAfter
{
    int questions;
    // The count sits behind a shared_ptr, so copies made when the query is passed by value all
    // increment the one counter the test reads, and a const call can still change it.
    std::shared_ptr<int> asked = std::make_shared<int> (0);
    // With questions = 3 the answers are false, false, true, true, and so on.
    bool operator()() const { return ++*asked >= questions; }
};

bool sameSamples (const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (double) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace

TEST (ReadStopQuery, StopsBetweenBlocksAndLeavesTheBufferAlone)
{
    TempFolder folder;
    const auto file = writeRamp (folder, "Long.wav", 300000);
    // The 1 × 7 buffer is a marker: after a stopped read it must still hold 7 samples.
    juce::AudioBuffer<double> buffer (1, 7);
    buffer.clear();
    juce::String error;

    const StopAfter stop { 3 };
    EXPECT_FALSE (AudioIO::readFile (file, 0.0, buffer, error, AudioIO::maxFramesPerRead, stop));
    EXPECT_EQ (error, AudioIO::stoppedMessage());
    // Exactly three questions show that the read stops at the first true answer and asks no
    // further.
    EXPECT_EQ (*stop.asked, 3);
    EXPECT_EQ (buffer.getNumSamples(), 7);

    // Converting: the resampler is stopped as well.
    const StopAfter late { 8 };
    // Seven false answers let this read get further before it is stopped, and the buffer must
    // still be untouched.
    EXPECT_FALSE (AudioIO::readFile (file, 44100.0, buffer, error, AudioIO::maxFramesPerRead, late));
    EXPECT_EQ (error, AudioIO::stoppedMessage());
    EXPECT_EQ (buffer.getNumSamples(), 7);
}

TEST (ReadStopQuery, ReadingIntoAReusedBufferGivesTheSameSamples)
{
    TempFolder folder;
    const auto longFile = writeRamp (folder, "Long.wav", 150000);
    const auto shortFile = writeRamp (folder, "Short.wav", 1000, 44100.0);
    juce::String error;

    // Covers a long file read with rate 0.0, a short 44.1 kHz file converted to 48 kHz, and a long
    // file converted to 44.1 kHz.
    for (const auto& [file, rate] : { std::pair<juce::File, double> { longFile, 0.0 }, { shortFile, 48000.0 }, { longFile, 44100.0 } })
    {
        // The reused buffer starts larger than any result, so readFileInto must size it to match a
        // fresh read.
        juce::AudioBuffer<double> fresh, reused (2, 200000);
        ASSERT_TRUE (AudioIO::readFile (file, rate, fresh, error)) << error;
        ASSERT_TRUE (AudioIO::readFileInto (file, rate, reused, error, AudioIO::maxFramesPerRead, {})) << error;
        EXPECT_TRUE (sameSamples (fresh, reused)) << file.getFileName() << " at " << rate;
    }
}

TEST (ResamplerStopQuery, StretchesGiveTheSameSamplesAndAStopGivesNothing)
{
    juce::AudioBuffer<double> input (2, 200000);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (ch, i, std::sin (i * 0.01 * (ch + 1)));

    const auto whole = SincResampler::resample (input, 48000.0, 44100.0);
    // A stop query that never fires must not change a single sample.
    const auto stretched = SincResampler::resample (input, 48000.0, 44100.0, [] { return false; });
    EXPECT_TRUE (sameSamples (whole, stretched));

    // The stretches match the whole channel computed in one call.
    const SincResampler resampler (48000.0, 44100.0, 32, 1024);
    std::vector<double> direct ((size_t) whole.getNumSamples());
    // Channel 1 is computed in one processChannel call over all 200000 samples and must match the
    // stretched result byte for byte.
    resampler.processChannel (input.getReadPointer (1), input.getNumSamples(), direct.data(), (juce::int64) direct.size());
    EXPECT_EQ (std::memcmp (direct.data(), whole.getReadPointer (1), direct.size() * sizeof (double)), 0);

    const auto stopped = SincResampler::resample (input, 48000.0, 44100.0, StopAfter { 2 });
    // A stopped resample returns no channels at all rather than part of a result.
    EXPECT_EQ (stopped.getNumChannels(), 0);

    // Shared out over threads, three channels (a pair and one alone): the
    // same samples; a stop on any thread stops them all.
    juce::AudioBuffer<double> three (3, 200000);
    for (int ch = 0; ch < 3; ++ch)
        three.copyFrom (ch, 0, input, ch % 2, 0, input.getNumSamples());
    const auto alone = SincResampler::resample (three, 48000.0, 44100.0);

    // 64 threads is more threads than there are channels.
    for (const int threads : { 2, 4, 64 })
    {
        juce::AudioBuffer<double> shared;
        ASSERT_TRUE (SincResampler::resampleInto (three, 48000.0, 44100.0, shared, [] { return false; }, threads));
        EXPECT_TRUE (sameSamples (alone, shared)) << threads << " threads";

        // Atomic because the query may be called from several threads at once; it says stop from
        // its second call on.
        std::atomic<int> asked { 0 };
        EXPECT_FALSE (SincResampler::resampleInto (three, 48000.0, 44100.0, shared,
                                                   [&asked] { return ++asked > 1; }, threads));
    }
}

TEST (NullTestStopQuery, AStoppedComparisonIsSkipped)
{
    TempFolder folder;
    const auto mix = writeRamp (folder, "Mix.wav", 300000);
    const auto stem = writeRamp (folder, "Stem.wav", 300000);

    // Four questions let the comparison start before it is stopped, and a stopped check is
    // reported as skipped rather than failed.
    const auto result = NullTest::compareFiles ({ stem }, mix, -90.0, StopAfter { 4 });
    EXPECT_EQ (result.status, NullTest::Status::skipped);
    EXPECT_EQ (result.message, "The check was stopped before it finished.");

    const auto full = NullTest::compareFiles ({ stem }, mix, -90.0, [] { return false; });
    EXPECT_EQ (full.status, NullTest::Status::passed); // one stem holding exactly the mix
}

TEST (NullTestLentBuffers, StaleLargerBuffersGiveTheSameResult)
{
    TempFolder folder;
    const auto mix = writeRamp (folder, "Mix.wav", 5000);
    const auto stem = writeRamp (folder, "Stem.wav", 5000);

    NullTest::FileBuffers lent;
    // All three lent buffers are made larger than needed, 3 × 9000 against 2 × 5000, and filled
    // with 0.25, so any stale sample reaching the result would change it.
    for (auto* buffer : { &lent.mix, &lent.sum, &lent.stem })
    {
        buffer->setSize (3, 9000);
        for (int ch = 0; ch < 3; ++ch)
            juce::FloatVectorOperations::fill (buffer->getWritePointer (ch), 0.25, 9000);
    }

    // Two stems that each equal the mix sum to twice the mix, so the check fails, and both calls
    // must fail in the same way.
    const auto fresh = NullTest::compareFiles ({ stem, stem }, mix, -90.0);
    const auto reused = NullTest::compareFiles ({ stem, stem }, mix, -90.0, {}, lent);
    EXPECT_EQ (reused.status, NullTest::Status::failed);
    EXPECT_EQ (reused.status, fresh.status);
    EXPECT_EQ (reused.residualPeakDb, fresh.residualPeakDb);
    EXPECT_EQ (reused.residualRmsDb, fresh.residualRmsDb);
    // Only the files' 5000 frames count, not the 9000 frames of the lent buffers.
    EXPECT_EQ (reused.frames, 5000);
    EXPECT_EQ (reused.filesCompared, 2);
}

TEST (DitherNoise, TheSampleLoopDrawsTheGeneratorsOwnSequence)
{
    // Both generators share mode, bit depth 24 and seed 7, so they start in the same state.
    Dither looped (DitherMode::tpdfContinuous, 24, 7);
    Dither drawn (DitherMode::tpdfContinuous, 24, 7);
    std::vector<double> samples (5000, 0.1);

    looped.processChannel (samples.data(), (int) samples.size(), 1);

    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ (samples[i], 0.1 + drawn.nextTpdf (1)) << i;

    // The loop leaves the generator where the draws left it.
    EXPECT_EQ (looped.nextTpdf (1), drawn.nextTpdf (1));
}

TEST (DitherNoise, PairsMatchTwoSingleChannelsInEveryMode)
{
    for (auto mode : { DitherMode::tpdf, DitherMode::tpdfShaped, DitherMode::tpdfContinuous, DitherMode::tpdfShapedContinuous })
    {
        // Music, then a long silence that switches the noise off, then music.
        std::vector<double> left (9000), right (9000);
        for (size_t i = 0; i < left.size(); ++i)
        {
            const bool silent = i >= 3000 && i < 6000;
            left[i] = silent ? 0.0 : 0.3 * std::sin ((double) i * 0.01);
            right[i] = silent ? 0.0 : 0.2 * std::sin ((double) i * 0.013 + 1.0);
        }

        auto pairLeft = left, pairRight = right;
        Dither single (mode, 16, 99), paired (mode, 16, 99);

        // Blocks of 4000, 4000 and 1000 frames, so the silence from 3000 to 6000 crosses a block
        // boundary.
        for (int start = 0; start < 9000; start += 4000)
        {
            const int count = juce::jmin (4000, 9000 - start);
            // Left is dithered as channel 0 and right as channel 1, one block at a time, and the
            // paired call must match that.
            single.processChannel (left.data() + start, count, 0);
            single.processChannel (right.data() + start, count, 1);
            paired.processChannelPair (pairLeft.data() + start, pairRight.data() + start, count, 0, 1);
        }

        EXPECT_EQ (left, pairLeft) << toString (mode);
        EXPECT_EQ (right, pairRight) << toString (mode);
        // Both generators must end in the same state, not only produce the same samples.
        EXPECT_EQ (single.nextTpdf (1), paired.nextTpdf (1)) << toString (mode);
    }
}
