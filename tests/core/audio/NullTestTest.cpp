#include "core/audio/NullTest.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace brenlow
{
namespace
{

using test::bufferOf;
using test::sineBuffer;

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
        EXPECT_NEAR (NullTest::quantisationFloorDb (c.bits, c.stems, c.dither), c.floorDb, 0.005);
        EXPECT_NEAR (NullTest::automaticToleranceDb (c.bits, c.stems, c.dither), c.toleranceDb, 0.005);
    }
}

TEST (NullTestTolerance, WithoutAWordLengthTheFloorIsSilenceAndTheToleranceFixed)
{
    for (int bits : { 0, -8 })
    {
        EXPECT_EQ (NullTest::quantisationFloorDb (bits, 4, DitherMode::tpdf), -400.0);
        EXPECT_EQ (NullTest::automaticToleranceDb (bits, 4, DitherMode::tpdf), -140.0);
    }
}

TEST (NullTestResult, DefaultsToNotRun)
{
    const NullTest::Result result;
    EXPECT_EQ (result.status, NullTest::Status::notRun);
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

TEST (NullTestCompare, TinyResidualsAreNeverReportedBelowMinus400)
{
    const auto mix = bufferOf (1, { 0.0, 0.0 });
    const auto stems = bufferOf (1, { 1.0e-300, 0.0 });
    const auto result = NullTest::compare (stems, mix, -140.0);

    EXPECT_EQ (result.residualPeakDb, -400.0);
    EXPECT_EQ (result.residualRmsDb, -400.0);
    EXPECT_EQ (result.status, NullTest::Status::passed);
}

TEST (NullTestCompare, DifferentLengthsAlwaysFail)
{
    const auto mix = bufferOf (2, { 0.1, 0.2, 0.3 });
    const auto stems = bufferOf (2, { 0.1, 0.2 });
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
    const auto result = NullTest::compare (bufferOf (1, { 0.5 }), bufferOf (2, { 0.0 }), -100.0);

    EXPECT_EQ (result.status, NullTest::Status::failed);
    EXPECT_EQ (result.message, "Channel counts differ: the stems have 1, the mix has 2.");
    EXPECT_EQ (result.frames, 0);
    EXPECT_EQ (result.residualPeakDb, -400.0);
    EXPECT_EQ (result.toleranceDb, -100.0);
}

TEST (NullTestCompare, WithoutAMixTheCheckIsSkipped)
{
    for (const auto& mix : { juce::AudioBuffer<double>(), juce::AudioBuffer<double> (2, 0), juce::AudioBuffer<double> (0, 10) })
    {
        const auto result = NullTest::compare (bufferOf (2, { 0.5 }), mix, -90.0);
        EXPECT_EQ (result.status, NullTest::Status::skipped);
        EXPECT_EQ (result.message, "There is no full mix to compare against.");
        EXPECT_EQ (result.toleranceDb, -90.0);
    }
}

} // namespace
} // namespace brenlow
