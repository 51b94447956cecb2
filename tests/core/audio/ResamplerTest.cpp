/*
 * Exercises SincResampler's length arithmetic, parameter clamping and kernel table, the agreement
 * between its fast and checked interpolation paths, and how resample treats empty, degenerate and
 * oversized requests. The tests read the kernel through getTable, whose rows of getTaps weights
 * must each sum to one. They compare processChannel and processRangeOfPair output with
 * interpolateAt at position i divided by getRatio. Helpers build constant buffers and seeded
 * random signals, so every run sees the same input.
 */
#include "core/audio/Resampler.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace brenlow;

namespace
{
// Fills every channel with one value, so any departure from it in the output comes from the kernel
// or from the zero padding at the ends.
juce::AudioBuffer<double> constantBuffer (int channels, int frames, double value)
{
    juce::AudioBuffer<double> buffer (channels, frames);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, frames);
    return buffer;
}

// Uniform samples in [-1, 1) from a seeded generator; the same seed always yields the same signal,
// which keeps a failure reproducible.
std::vector<double> randomSignal (int frames, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<double> signal ((size_t) frames);
    for (auto& s : signal)
        s = random.nextDouble() * 2.0 - 1.0;
    return signal;
}
} // namespace

TEST (SincResampler, OutputLengthIsTheCeilingOfTheExactProduct)
{
    struct Case { double source, target; juce::int64 frames, expected; };
    // The last case needs 2,764,800,000 output frames, above INT_MAX, so the count must be carried
    // in 64 bits. The 2 -> 1 case gives 1.5 frames, which rounds up to 2. Zero and negative input
    // lengths give no output.
    const Case cases[] = {
        { 44100.0, 48000.0, 44100, 48000 },
        { 48000.0, 44100.0, 48000, 44100 },
        { 2.0, 1.0, 3, 2 },
        { 48000.0, 96000.0, 0, 0 },
        { 48000.0, 96000.0, -5, 0 },
        { 44100.0, 192000.0, 4LL * 3600 * 44100, 4LL * 3600 * 192000 },
    };

    for (const auto& c : cases)
    {
        const SincResampler resampler (c.source, c.target, 2, 16);
        EXPECT_EQ (resampler.outputLengthFor (c.frames), c.expected) << c.source << " -> " << c.target;
        EXPECT_EQ (SincResampler::outputLengthFor (c.frames, c.source, c.target), c.expected);
    }

    // A zero source rate yields zero frames rather than a division by zero.
    EXPECT_EQ (SincResampler::outputLengthFor (100, 0.0, 48000.0), 0);
}

TEST (SincResampler, ParametersAreClampedToTheirRanges)
{
    struct Case { int halfTaps, phases, expectedHalfTaps, expectedPhases; };
    // Half taps are held to 2..256 and phases to 16..8192; values already inside the ranges, such
    // as 3 and 17, pass unchanged.
    const Case cases[] = {
        { 1, 10, 2, 16 },
        { 2, 16, 2, 16 },
        { 3, 17, 3, 17 },
        { 1000, 100000, 256, 8192 },
    };

    for (const auto& c : cases)
    {
        const SincResampler resampler (44100.0, 48000.0, c.halfTaps, c.phases);
        EXPECT_EQ (resampler.getHalfTaps(), c.expectedHalfTaps);
        EXPECT_EQ (resampler.getPhases(), c.expectedPhases);
        EXPECT_EQ (resampler.getTaps(), 2 * c.expectedHalfTaps);
        // The table holds one row more than there are phases, so rows 0 through getPhases
        // inclusive can all be read.
        EXPECT_EQ (resampler.getTable().size(), (size_t) (c.expectedPhases + 1) * (size_t) (2 * c.expectedHalfTaps));
    }
}

TEST (SincResampler, EveryKernelRowHasUnityGain)
{
    for (const double target : { 22050.0, 48000.0, 96000.0 })
    {
        const SincResampler resampler (44100.0, target, 32, 1024);
        const auto& table = resampler.getTable();
        const int taps = resampler.getTaps();

        // With 32 half taps each row has 64 weights. Their sum must be one to within 1e-12, or a
        // constant input would come out scaled.
        for (int r = 0; r <= resampler.getPhases(); ++r)
        {
            double sum = 0.0;
            for (int k = 0; k < taps; ++k)
                sum += table[(size_t) (r * taps + k)];
            ASSERT_NEAR (sum, 1.0, 1.0e-12) << "row " << r << " at " << target;
        }

        // Row 0 puts its largest weight on the sample at the interpolation
        // point, and is symmetric about it.
        const int centre = resampler.getHalfTaps() - 1;
        // Every other weight in row 0 must be smaller in magnitude than the centre weight, at
        // index getHalfTaps() - 1.
        for (int k = 0; k < taps; ++k)
        {
            if (k != centre)
            {
                EXPECT_LT (std::abs (table[(size_t) k]), table[(size_t) centre]);
            }
        }
        // This pairs centre - d with centre + d for d up to getHalfTaps() - 1. The last weight, at
        // index getTaps() - 1, has no partner and is not checked.
        for (int d = 1; d < resampler.getHalfTaps(); ++d)
            EXPECT_NEAR (table[(size_t) (centre - d)], table[(size_t) (centre + d)], 1.0e-15);
    }
}

TEST (SincResampler, ConstantSignalStaysConstantAwayFromTheEnds)
{
    const auto input = constantBuffer (2, 4410, 1.0);

    for (const double target : { 48000.0, 32000.0, 96000.0 })
    {
        const auto output = SincResampler::resample (input, 44100.0, target);
        ASSERT_EQ (output.getNumChannels(), 2);
        const int frames = output.getNumSamples();
        // The kernel reaches 32 input frames either side, so 40 input frames of margin, scaled to
        // output frames, keeps every checked frame inside the input. That is ceil(43.5) = 44
        // frames at 48 kHz and 88 at 96 kHz.
        const int margin = (int) std::ceil (40.0 * target / 44100.0);

        for (int c = 0; c < 2; ++c)
        {
            const double* out = output.getReadPointer (c);
            for (int i = margin; i < frames - margin; ++i)
                ASSERT_NEAR (out[i], 1.0, 1.0e-9) << "frame " << i << " at " << target;

            // At the first output only the taps at and after the
            // interpolation point meet input; the rest read zeros.
            const SincResampler resampler (44100.0, target, 32, 1024);
            // This comparison ties resample to a kernel of 32 half taps and 1024 phases. out[0]
            // sits at position zero and so uses row 0, where only the weights from the centre
            // onward fall on input.
            const auto& row0 = resampler.getTable();
            double inside = 0.0;
            for (int k = resampler.getHalfTaps() - 1; k < resampler.getTaps(); ++k)
                inside += row0[(size_t) k];
            EXPECT_NEAR (out[0], inside, 1.0e-12);
            // The first frame must miss 1.0 by a visible amount, which shows the ends really read
            // zeros beyond the input.
            EXPECT_GT (std::abs (out[0] - 1.0), 0.01);
        }
    }
}

TEST (SincResampler, FastInteriorPathMatchesTheCheckedInterpolationExactly)
{
    // The interior loop skips bounds checks and uses the widest vector unit
    // the processor has; it must give exactly what the checked interpolation
    // gives at every output position, ends included, and so must the loop
    // that converts two channels at once. Kernels of 5 and 13 taps a side
    // leave a remainder after the blocks of eight taps.
    for (const int halfTaps : { 32, 5, 13 })
    {
        for (const auto& rates : { std::pair { 44100.0, 48000.0 }, std::pair { 48000.0, 44100.0 },
                                   std::pair { 96000.0, 44100.0 }, std::pair { 8000.0, 192000.0 } })
        {
            for (const int frames : { 1, 5, 63, 64, 65, 1000 })
            {
                // The seeds frames and frames + 1 make the two channels differ, so a pair loop
                // that swapped or shared its channels would fail.
                const auto input = randomSignal (frames, frames);
                const auto second = randomSignal (frames, frames + 1);
                const SincResampler resampler (rates.first, rates.second, halfTaps, 1024);
                const auto outputFrames = resampler.outputLengthFor (frames);
                // Filled with -7.0 so that any output the call leaves unwritten fails the exact
                // comparison below.
                std::vector<double> output ((size_t) outputFrames, -7.0);
                resampler.processChannel (input.data(), frames, output.data(), outputFrames);

                std::vector<double> pairFirst ((size_t) outputFrames, -7.0), pairSecond ((size_t) outputFrames, -7.0);
                std::vector<double> secondAlone ((size_t) outputFrames, -7.0);
                resampler.processRangeOfPair (input.data(), second.data(), frames, pairFirst.data(), pairSecond.data(),
                                              outputFrames, 0, outputFrames);
                resampler.processChannel (second.data(), frames, secondAlone.data(), outputFrames);

                // Output frame i sits at input position i / ratio. From 44100 to 48000 Hz the step
                // is 44100 / 48000 = 0.91875 input frames.
                const double step = 1.0 / resampler.getRatio();
                for (juce::int64 i = 0; i < outputFrames; ++i)
                {
                    const auto at = (size_t) i;
                    // ASSERT_EQ compares the doubles exactly, with no tolerance.
                    ASSERT_EQ (output[at], resampler.interpolateAt (input.data(), frames, (double) i * step))
                        << halfTaps << " taps, " << rates.first << " -> " << rates.second << ", " << frames
                        << " frames, output " << i;
                    ASSERT_EQ (pairFirst[at], output[at]) << halfTaps << " taps, output " << i;
                    ASSERT_EQ (pairSecond[at], secondAlone[at]) << halfTaps << " taps, output " << i;
                }
            }
        }
    }
}

TEST (SincResampler, InterpolationOutsideTheInputReadsZero)
{
    const SincResampler resampler (48000.0, 44100.0, 32, 1024);
    const auto input = randomSignal (200, 3);

    // Null input, zero length, positions far outside either end, 1e300 and NaN all give zero.
    // Position -1.5 is still within reach of the 32 taps, so it picks up the first input samples.
    EXPECT_EQ (resampler.interpolateAt (nullptr, 200, 10.0), 0.0);
    EXPECT_EQ (resampler.interpolateAt (input.data(), 0, 10.0), 0.0);
    EXPECT_EQ (resampler.interpolateAt (input.data(), 200, -100.0), 0.0);
    EXPECT_EQ (resampler.interpolateAt (input.data(), 200, 1.0e300), 0.0);
    EXPECT_EQ (resampler.interpolateAt (input.data(), 200, std::nan ("")), 0.0);
    EXPECT_NE (resampler.interpolateAt (input.data(), 200, -1.5), 0.0);

    // Prefilled with 3.0 so that the zero fill shows.
    std::vector<double> output (4, 3.0);
    resampler.processChannel (nullptr, 200, output.data(), 4);
    EXPECT_EQ (output, std::vector<double> (4, 0.0));
}

TEST (SincResampler, ResampleHandlesDegenerateRequests)
{
    const auto input = constantBuffer (2, 100, 0.25);

    // Rates 0.3 Hz apart keep the length at 100 frames and leave the last sample exactly 0.25,
    // where a real conversion shapes the ends with zero padding.
    const auto nearlySame = SincResampler::resample (input, 44100.0, 44100.3);
    ASSERT_EQ (nearlySame.getNumChannels(), 2);
    ASSERT_EQ (nearlySame.getNumSamples(), 100);
    EXPECT_EQ (nearlySame.getSample (1, 99), 0.25);

    // An empty buffer or a non-positive rate gives a buffer with no channels, while channels
    // without frames keep their channel count.
    EXPECT_EQ (SincResampler::resample (juce::AudioBuffer<double>(), 44100.0, 48000.0).getNumChannels(), 0);
    EXPECT_EQ (SincResampler::resample (input, 0.0, 48000.0).getNumChannels(), 0);
    EXPECT_EQ (SincResampler::resample (input, 44100.0, -1.0).getNumChannels(), 0);

    const auto noFrames = SincResampler::resample (juce::AudioBuffer<double> (3, 0), 44100.0, 48000.0);
    EXPECT_EQ (noFrames.getNumChannels(), 3);
    EXPECT_EQ (noFrames.getNumSamples(), 0);
}

TEST (SincResampler, RefusesAnOutputLongerThanOneBufferHolds)
{
    // 1,000,000 frames at a ratio of 3000 would need three billion frames.
    const auto input = constantBuffer (1, 1000000, 0.5);
    // The required count exceeds INT_MAX, which bounds a buffer's int sample count, so resample
    // returns an empty buffer rather than a partial one.
    const auto output = SincResampler::resample (input, 1.0, 3000.0);
    EXPECT_EQ (output.getNumChannels(), 0);
    EXPECT_EQ (output.getNumSamples(), 0);
}
