/*
 * Checks Dither through its public calls. It covers which mode and bit-depth pairs leave samples
 * untouched, and seed reproducibility with separate noise per channel. It measures the size and
 * spectrum of plain and shaped noise. It tests the silence detector, which switches noise off
 * after a long run of zeros and fades it back in, and state sharing for out-of-range channel
 * indices. It also checks non-finite input, the fast rounding helpers against std::round, and the
 * channel-pair path against the single-channel one. Several tests rebuild expected output from a
 * tpdfContinuous object with the same seed, relying on both modes drawing noise in the same order.
 */
#include "core/audio/Dither.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

using namespace brenlow;

namespace
{
// One LSB as a fraction of full scale: 2^-15 at 16 bits and 2^-23 at 24 bits.
constexpr double lsb16 = 1.0 / 32768.0;
constexpr double lsb24 = 1.0 / 8388608.0;

// A deterministic test signal: a slow sine of the given amplitude plus 1e-7 times (i mod 7).
std::vector<double> ramp (int count, double amplitude = 0.5)
{
    std::vector<double> samples ((size_t) count);
    for (int i = 0; i < count; ++i)
        samples[(size_t) i] = amplitude * std::sin (0.013 * i) + 1.0e-7 * (i % 7);
    return samples;
}

// Takes the samples by value, so the caller's vector stays unchanged and can be compared with the
// result.
std::vector<double> processed (Dither& dither, std::vector<double> samples, int channel = 0)
{
    dither.processChannel (samples.data(), (int) samples.size(), channel);
    return samples;
}

// Advances channel 0's generator past `samples` dithered samples.
void skipDraws (Dither& dither, int samples)
{
    // The tests below rely on nextTpdf drawing from the same generator that processChannel uses
    // for channel 0.
    for (int i = 0; i < samples; ++i)
        dither.nextTpdf (0);
}

bool isOnGrid (double value, double lsb)
{
    // An exact test: value / lsb must be a whole number. For example, 3 * 2^-15 gives remainder 0;
    // any rounding residue fails, and infinities fail as well.
    return std::fmod (value / lsb, 1.0) == 0.0;
}
} // namespace

TEST (Dither, LeavesSamplesAloneWhenThereIsNothingToDo)
{
    struct Case { DitherMode mode; int bits; };
    // These cases must pass through untouched: mode none, and bit depths 1, 33, 0 and -4, which
    // the expectation shows lie outside what is dithered.
    const Case cases[] = { { DitherMode::none, 16 },  { DitherMode::tpdf, 1 },       { DitherMode::tpdf, 33 },
                           { DitherMode::tpdfShaped, 0 }, { DitherMode::tpdfShapedContinuous, -4 } };

    for (const auto& c : cases)
    {
        Dither dither (c.mode, c.bits, 7);
        const auto input = ramp (500);
        EXPECT_EQ (processed (dither, input), input) << toString (c.mode) << " at " << c.bits << " bits";
    }

    Dither dither (DitherMode::tpdf, 16, 7);
    // A null pointer and a zero count must both leave the call with nothing to do.
    dither.processChannel (nullptr, 10, 0); // must not crash
    auto one = ramp (1);
    dither.processChannel (one.data(), 0, 0);
    EXPECT_EQ (one, ramp (1));
}

TEST (Dither, IsMeaningfulOnlyForIntegerFormatsWithAMode)
{
    // Only integer formats combined with a mode other than none need dither.
    EXPECT_TRUE (Dither::isMeaningful (DitherMode::tpdf, SampleFormat::pcm16));
    EXPECT_TRUE (Dither::isMeaningful (DitherMode::tpdfShapedContinuous, SampleFormat::pcm24));
    EXPECT_FALSE (Dither::isMeaningful (DitherMode::tpdfShaped, SampleFormat::float32));
    EXPECT_FALSE (Dither::isMeaningful (DitherMode::none, SampleFormat::pcm16));
}

TEST (Dither, SameSeedGivesSameNoiseAndChannelsDiffer)
{
    const auto input = ramp (2000);
    Dither a (DitherMode::tpdfShaped, 16, 12345);
    Dither b (DitherMode::tpdfShaped, 16, 12345);
    Dither otherSeed (DitherMode::tpdfShaped, 16, 12346);

    const auto a0 = processed (a, input, 0);
    EXPECT_EQ (a0, processed (b, input, 0));
    // The same object on channel 1 uses a different generator, so its noise differs from channel
    // 0's.
    EXPECT_NE (a0, processed (a, input, 1));
    EXPECT_NE (a0, processed (otherSeed, input, 0));

    // Seeds whose mix wraps around 64 bits still work and stay reproducible.
    Dither big1 (DitherMode::tpdf, 24, std::numeric_limits<juce::int64>::min());
    Dither big2 (DitherMode::tpdf, 24, std::numeric_limits<juce::int64>::min());
    // Channel 63 is the last index with its own state, as ChannelsPastTheLastShareItsState shows.
    EXPECT_EQ (processed (big1, input, 63), processed (big2, input, 63));

    // Seed 0 draws fresh seeds: two objects do not repeat each other.
    Dither fresh1 (DitherMode::tpdf, 16, 0);
    Dither fresh2 (DitherMode::tpdf, 16, 0);
    // Seed 0 means a fresh seed is drawn each time.
    EXPECT_NE (processed (fresh1, input), processed (fresh2, input));
}

TEST (Dither, TpdfStaysWithinOneLsbAndIsTriangular)
{
    Dither dither (DitherMode::tpdf, 16, 99);
    const auto input = ramp (20000);
    const auto output = processed (dither, input);

    double sumOfSquares = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
    {
        const double noise = output[i] - input[i];
        // Plain TPDF adds noise without rounding to the grid, so output - input is the noise
        // itself. It must lie strictly inside one LSB, the range of the sum of two uniform values
        // of half an LSB each.
        ASSERT_LT (std::abs (noise), lsb16) << "sample " << i;
        sumOfSquares += noise * noise;
    }

    // Triangular noise of +-1 LSB has a variance of LSB^2 / 6.
    const double variance = sumOfSquares / (double) input.size() / (lsb16 * lsb16);
    EXPECT_NEAR (variance, 1.0 / 6.0, 0.01);

    Dither other (DitherMode::tpdf, 16, 99);
    for (int i = 0; i < 1000; ++i)
    {
        // Drawing straight from channel 3's generator must obey the same bound as processed noise.
        const double value = other.nextTpdf (3);
        EXPECT_GT (value, -lsb16);
        EXPECT_LT (value, lsb16);
    }
}

TEST (Dither, ShapedOutputLiesOnTheGridAndPushesNoiseUp)
{
    for (auto mode : { DitherMode::tpdfShaped, DitherMode::tpdfShapedContinuous })
    {
        Dither dither (mode, 24, 5);
        const auto input = ramp (30000, 0.9);
        const auto output = processed (dither, input);

        for (size_t i = 0; i < output.size(); ++i)
            ASSERT_TRUE (isOnGrid (output[i], lsb24)) << "sample " << i << " = " << output[i];

        // The error filter 1 - 1.5 z^-1 + 0.5 z^-2 makes neighbouring errors
        // strongly anti-correlated (about -0.64); white noise would give 0.
        double r0 = 0.0, r1 = 0.0;
        // r1 / r0 is the lag-one autocorrelation of the error. The loop starts at 1 so that every
        // sample has a predecessor.
        for (size_t i = 1; i < output.size(); ++i)
        {
            const double e = output[i] - input[i];
            const double previous = output[i - 1] - input[i - 1];
            r0 += e * e;
            r1 += e * previous;
        }
        EXPECT_NEAR (r1 / r0, -0.643, 0.05) << toString (mode);
    }
}

TEST (Dither, SwitchesNoiseOffAfterALongSilence)
{
    const std::vector<double> silence (3000, 0.0);

    // tpdfContinuous never switches off, so every silent sample carries noise. It serves as the
    // reference for the same seed.
    Dither continuous (DitherMode::tpdfContinuous, 16, 42);
    const auto reference = processed (continuous, silence);
    for (size_t i = 0; i < reference.size(); ++i)
        ASSERT_NE (reference[i], 0.0) << "continuous noise missing at " << i;

    // Same seed: the first 1023 zeros draw the same noise, then it fades over
    // the run's first 255 samples and everything after is exactly zero.
    Dither dither (DitherMode::tpdf, 16, 42);
    const auto output = processed (dither, silence);

    // Sample i of the run keeps (255 - i) / 256 of its noise: sample 0 keeps 255/256 and sample
    // 254 keeps 1/256.
    for (int i = 0; i < 255; ++i)
        EXPECT_DOUBLE_EQ (output[(size_t) i], reference[(size_t) i] * (255 - i) / 256.0) << "sample " << i;
    for (size_t i = 255; i < output.size(); ++i)
        ASSERT_EQ (output[i], 0.0) << "sample " << i;

    // Shaped: the faded samples stay on the grid.
    Dither shaped (DitherMode::tpdfShaped, 16, 42);
    const auto shapedOutput = processed (shaped, silence);
    for (size_t i = 0; i < shapedOutput.size(); ++i)
    {
        // Even while fading, the shaped output must still land exactly on the 16-bit grid.
        ASSERT_TRUE (isOnGrid (shapedOutput[i], lsb16)) << "sample " << i;
        if (i >= 255)
        {
            ASSERT_EQ (shapedOutput[i], 0.0) << "sample " << i;
        }
    }
}

TEST (Dither, SilenceRunCarriesAcrossCallsButFadesOnlyTheCurrentOne)
{
    Dither dither (DitherMode::tpdf, 16, 3);
    // The first call holds 1000 zeros, too few to switch off, so all of its samples keep their
    // noise.
    const auto first = processed (dither, std::vector<double> (1000, 0.0));
    const auto second = processed (dither, std::vector<double> (100, 0.0));

    // The 1024th zero is sample 23 of the second call.
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_NE (first[i], 0.0) << "earlier call touched at " << i;
    // Every sample of the second call is zero. The fade is counted from the start of the run, and
    // the run's first 255 samples lay in the first call, whose output stays as it was.
    for (size_t i = 0; i < second.size(); ++i)
        ASSERT_EQ (second[i], 0.0) << "sample " << i;
}

TEST (Dither, NoiseFadesBackInWhenTheSignalReturns)
{
    constexpr double value = 0.25;
    std::vector<double> signal (3000, 0.0);
    // 3000 zeros, then 300 samples of 0.25.
    signal.resize (3000 + 300, value);

    Dither dither (DitherMode::tpdf, 24, 8);
    const auto output = processed (dither, signal);

    // The switched-off channel drew noise for the first 1023 zeros only.
    Dither reference (DitherMode::tpdfContinuous, 24, 8);
    // The silenced channel stopped drawing after 1023 zeros. Skipping exactly that many draws
    // lines the reference up with the first returning sample.
    skipDraws (reference, 1023);

    ASSERT_EQ (output[2999], 0.0);
    for (int k = 1; k <= 300; ++k)
    {
        // Fade-in gain is k / 256, capped at 1. The first returning sample gets 1/256 of its
        // noise, and full noise arrives at k = 256.
        const double gain = juce::jmin (1.0, k / 256.0);
        const double expected = value + reference.nextTpdf (0) * gain;
        ASSERT_DOUBLE_EQ (output[(size_t) (2999 + k)], expected) << "returning sample " << k;
    }
}

TEST (Dither, ResetRestoresFullNoiseAtOnce)
{
    Dither dither (DitherMode::tpdf, 16, 11);
    processed (dither, std::vector<double> (2000, 0.0));
    // Clears the silence state of every channel after 2000 zeros switched the noise off.
    dither.resetState();

    Dither reference (DitherMode::tpdfContinuous, 16, 11);
    skipDraws (reference, 1023);

    const auto output = processed (dither, { 0.5 });
    // The very next sample gets full noise with no fade-in. The generator continues from its
    // 1024th draw, so the reset does not reseed it.
    EXPECT_DOUBLE_EQ (output[0], 0.5 + reference.nextTpdf (0));
}

TEST (Dither, ChannelsPastTheLastShareItsState)
{
    const auto input = ramp (400);
    Dither a (DitherMode::tpdfShaped, 16, 77);
    Dither b (DitherMode::tpdfShaped, 16, 77);
    // Indices above 63 share channel 63's state, and negative indices share channel 0's. So 70
    // matches 63, 63 matches 1000, and -3 matches 0, each pair with equal draw histories.
    EXPECT_EQ (processed (a, input, 70), processed (b, input, 63));
    EXPECT_EQ (processed (a, input, 63), processed (b, input, 1000));
    EXPECT_EQ (processed (a, input, -3), processed (b, input, 0));

    Dither c (DitherMode::tpdfShaped, 16, 77);
    Dither d (DitherMode::tpdfShaped, 16, 77);
    // 62 has its own state, separate from 63's, so its noise differs from that of channel 70.
    EXPECT_NE (processed (c, input, 62), processed (d, input, 70));
}

TEST (Dither, NonFiniteSamplesDoNotPoisonTheShapedChannel)
{
    Dither dither (DitherMode::tpdfShaped, 16, 2);
    std::vector<double> input (200, 0.1);
    input[10] = std::numeric_limits<double>::infinity();
    input[20] = std::numeric_limits<double>::quiet_NaN();

    const auto output = processed (dither, input);
    // Non-finite samples pass through as they are.
    EXPECT_TRUE (std::isinf (output[10]));
    EXPECT_TRUE (std::isnan (output[20]));

    for (size_t i = 21; i < output.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (output[i])) << "sample " << i;
        // From sample 21 on, the shaped feedback must carry no leftover inf or NaN. Each output
        // stays within 4 LSB of 0.1.
        ASSERT_NEAR (output[i], 0.1, 4 * lsb16) << "sample " << i;
    }
}

TEST (Dither, FastRoundingMatchesTheLibraryRound)
{
    // Edge values: exact halves, the largest double below 0.5, the 2^52 boundary where every
    // double is whole, huge magnitudes, the smallest subnormal and both infinities.
    const double tricky[] = { 0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                              8388607.5, -8388608.5, 4503599627370495.5, 4503599627370496.0, 1.0e300, -1.0e300,
                              std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity() };
    for (double value : tricky)
    {
        // Both helpers must match std::round in value and in the sign of zero: -0.5 gives -1, and
        // -0.0 stays -0.0.
        for (const double fast : { roundHalfAwayFromZero (value), roundHalfAwayFromZeroByTruncation (value) })
        {
            EXPECT_EQ (fast, std::round (value)) << value;
            EXPECT_EQ (std::signbit (fast), std::signbit (std::round (value))) << value;
        }
    }

    // Every double from just below each of the first few halves to just above.
    for (double half = 0.5; half < 70.0; half += 1.0)
        for (double value = std::nextafter (half, 0.0), steps = 0; steps < 3; value = std::nextafter (value, 100.0), ++steps)
        {
            // Three neighbouring doubles around each half, in both signs. The one below must round
            // toward zero, while the half and the one above round away from zero.
            ASSERT_EQ (roundHalfAwayFromZeroByTruncation (value), std::round (value)) << value;
            ASSERT_EQ (roundHalfAwayFromZeroByTruncation (-value), std::round (-value)) << -value;
        }

    EXPECT_TRUE (std::isnan (roundHalfAwayFromZero (std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE (std::isnan (roundHalfAwayFromZeroByTruncation (std::numeric_limits<double>::quiet_NaN())));

    juce::Random random (5);
    for (int i = 0; i < 100000; ++i)
    {
        // Random values of either sign with magnitudes below 2^58. Many of them exceed 2^52, where
        // every double is already whole.
        const double value = (random.nextDouble() - 0.5) * std::ldexp (1.0, random.nextInt (60));
        ASSERT_EQ (roundHalfAwayFromZero (value), std::round (value)) << value;
        ASSERT_EQ (roundHalfAwayFromZeroByTruncation (value), std::round (value)) << value;
    }
}

TEST (Dither, ChannelPairsGiveExactlyWhatSingleChannelsGive)
{
    // The pair loop rounds the shaped feedback by truncation where the
    // processor can; every bit must match the one-channel loop, signed zeros
    // included. The signals hold values on and just off the half-LSB points
    // the rounding decides between, both zeros, subnormals, values beyond
    // full scale and, for the shaped modes, non-finite samples.
    std::vector<double> left = ramp (6000, 0.9), right = ramp (6000, 0.4);
    const double specials[] = { 0.0, -0.0, 0.5 * lsb16, -0.5 * lsb16, 1.5 * lsb16, -2.5 * lsb16,
                                std::nextafter (0.5 * lsb16, 0.0), std::nextafter (-0.5 * lsb16, 0.0),
                                0.5 * lsb24, -1.5 * lsb24, 4.9e-324, -4.9e-324, 3.0, -1.0e300,
                                std::numeric_limits<double>::infinity(), std::nan ("") };
    for (size_t i = 0; i < std::size (specials); ++i)
        for (size_t k = 0; k < 40; ++k)
        {
            left[100 + 40 * i + k] = specials[i];
            right[2000 + 40 * i + k] = specials[(i + 3) % std::size (specials)];
        }
    // A long silence switches the noise off and back on in the silencing modes.
    std::fill (left.begin() + 3000, left.begin() + 4500, 0.0);

    for (const auto mode : { DitherMode::tpdf, DitherMode::tpdfShaped, DitherMode::tpdfContinuous,
                             DitherMode::tpdfShapedContinuous })
        for (const int bits : { 16, 24 })
        {
            // Identical seeds and identical copies of the input, so any difference can come only
            // from the pair path.
            Dither paired (mode, bits, 99), single (mode, bits, 99);
            auto pairLeft = left, pairRight = right, singleLeft = left, singleRight = right;

            // In two calls, so that the state carried between blocks is compared too.
            for (const auto& [start, count] : { std::pair { 0, 2500 }, std::pair { 2500, 3500 } })
            {
                // Channel indices 0 and 1 match the ones given to the single-channel calls, so
                // each pair member uses the same state.
                paired.processChannelPair (pairLeft.data() + start, pairRight.data() + start, count, 0, 1);
                single.processChannel (singleLeft.data() + start, count, 0);
                single.processChannel (singleRight.data() + start, count, 1);
            }

            // memcmp compares bit patterns, so signed zeros and NaN payloads must match too, which
            // == on doubles would not check.
            EXPECT_EQ (std::memcmp (pairLeft.data(), singleLeft.data(), left.size() * sizeof (double)), 0)
                << toString (mode) << ", " << bits << " bits";
            EXPECT_EQ (std::memcmp (pairRight.data(), singleRight.data(), right.size() * sizeof (double)), 0)
                << toString (mode) << ", " << bits << " bits";
        }
}
