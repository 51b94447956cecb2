/*
 * Tests GainPolicy::compute, which turns a measured sample or true peak and the headroom settings
 * into a global gain, and checks the text that describe() gives for it. The cases cover raising
 * and lowering a mix to its target, and attenuate-only mode holding positive gains at 0 dB. They
 * also cover silent or invalid peaks, the choice of which peak decides, and the -400 dB floors on
 * measured level and gain.
 */
#include "core/audio/GainPolicy.h"

#include "support/JucePrinters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brenlow;

namespace
{
HeadroomSettings headroom (double targetDb, PeakMode peakMode, GainMode gainMode)
{
    HeadroomSettings settings;
    settings.targetDb = targetDb;
    settings.peakMode = peakMode;
    settings.gainMode = gainMode;
    return settings;
}

LevelMeasurement peaks (double samplePeak, double truePeak)
{
    // The first value is the sample peak and the second the true peak, as
    // ThePeakModeChoosesWhichPeakDecides shows.
    return { samplePeak, truePeak };
}
} // namespace

TEST (GainPolicy, RaisesAQuietMixToTheTarget)
{
    const auto gain = GainPolicy::compute (peaks (0.5, 0.5), headroom (-3.0, PeakMode::samplePeak, GainMode::alwaysReachTarget));

    // 20 log10(0.5) is -6.0206 dB. Reaching -3 dB needs +3.0206 dB, a factor of 10^(3.0206 / 20) =
    // 1.41589.
    EXPECT_NEAR (gain.measuredDb, -6.0206, 1e-4);
    EXPECT_DOUBLE_EQ (gain.targetDb, -3.0);
    EXPECT_NEAR (gain.gainDb, 3.0206, 1e-4);
    EXPECT_NEAR (gain.gainLinear, 1.41589, 1e-5);
    EXPECT_NEAR (gain.predictedDb, -3.0, 1e-12);
    // Applying the factor to the 0.5 peak lands exactly on the target amplitude 10^(-3 / 20).
    EXPECT_NEAR (0.5 * gain.gainLinear, std::pow (10.0, -3.0 / 20.0), 1e-12);
    EXPECT_FALSE (gain.heldAtZero);
    EXPECT_FALSE (gain.silent);
    EXPECT_EQ (gain.describe(), "Measured -6.02 dB, target -3.00 dB, global gain +3.02 dB.");
}

TEST (GainPolicy, AttenuateOnlyHoldsAPositiveGainAtZero)
{
    const auto gain = GainPolicy::compute (peaks (0.5, 0.5), headroom (-3.0, PeakMode::samplePeak, GainMode::attenuateOnly));

    EXPECT_DOUBLE_EQ (gain.gainDb, 0.0);
    EXPECT_DOUBLE_EQ (gain.gainLinear, 1.0);
    EXPECT_TRUE (gain.heldAtZero);
    // With the gain held at 0 dB, the predicted level equals the measured one.
    EXPECT_NEAR (gain.predictedDb, -6.0206, 1e-4);
    EXPECT_EQ (gain.describe(), "Measured -6.02 dB, target -3.00 dB, global gain +0.00 dB (held at 0 dB: attenuate only).");
}

TEST (GainPolicy, ALoudMixIsLoweredInBothModes)
{
    for (auto mode : { GainMode::alwaysReachTarget, GainMode::attenuateOnly })
    {
        const auto gain = GainPolicy::compute (peaks (1.0, 1.0), headroom (-1.0, PeakMode::samplePeak, mode));

        EXPECT_DOUBLE_EQ (gain.gainDb, -1.0) << toString (mode);
        // 10^(-1 / 20) is 0.891251, the factor for -1 dB from a 0 dB peak.
        EXPECT_NEAR (gain.gainLinear, 0.891251, 1e-6);
        EXPECT_FALSE (gain.heldAtZero);
        EXPECT_DOUBLE_EQ (gain.predictedDb, -1.0);
        EXPECT_EQ (gain.describe(), "Measured 0.00 dB, target -1.00 dB, global gain -1.00 dB.");
    }
}

TEST (GainPolicy, ASilentMixPassesUnchanged)
{
    for (auto mode : { GainMode::alwaysReachTarget, GainMode::attenuateOnly })
    {
        // Zero, negative and NaN peaks all count as silent, in both gain modes.
        for (const auto& level : { peaks (0.0, 0.0), peaks (0.0, -1.0), peaks (std::nan (""), std::nan ("")) })
        {
            const auto gain = GainPolicy::compute (level, headroom (-3.0, PeakMode::truePeak, mode));

            EXPECT_TRUE (gain.silent);
            EXPECT_FALSE (gain.heldAtZero);
            // A silent mix reports the -400 dB floor as both its measured and its predicted level.
            EXPECT_DOUBLE_EQ (gain.measuredDb, -400.0);
            EXPECT_DOUBLE_EQ (gain.gainDb, 0.0);
            EXPECT_DOUBLE_EQ (gain.gainLinear, 1.0);
            EXPECT_DOUBLE_EQ (gain.predictedDb, -400.0);
            EXPECT_DOUBLE_EQ (gain.targetDb, -3.0);
            EXPECT_EQ (gain.describe(), "Nothing to measure: the mix is silent, gain left at 0.0 dB.");
        }
    }
}

TEST (GainPolicy, ThePeakModeChoosesWhichPeakDecides)
{
    const auto level = peaks (0.5, 1.0);

    const auto byTruePeak = GainPolicy::compute (level, headroom (-1.0, PeakMode::truePeak, GainMode::alwaysReachTarget));
    EXPECT_DOUBLE_EQ (byTruePeak.measuredDb, 0.0);
    EXPECT_DOUBLE_EQ (byTruePeak.gainDb, -1.0);

    const auto bySamplePeak = GainPolicy::compute (level, headroom (-1.0, PeakMode::samplePeak, GainMode::alwaysReachTarget));
    // The sample peak of 0.5 is -6.0206 dB, so reaching -1 dB needs +5.0206 dB. The true peak of
    // 1.0 would have asked for -1 dB.
    EXPECT_NEAR (bySamplePeak.measuredDb, -6.0206, 1e-4);
    EXPECT_NEAR (bySamplePeak.gainDb, 5.0206, 1e-4);
}

TEST (GainPolicy, ExtremeLevels)
{
    // A peak far below -400 dB is measured as -400 and raised all the way.
    const auto tiny = GainPolicy::compute (peaks (1e-30, 1e-30), headroom (-3.0, PeakMode::samplePeak, GainMode::alwaysReachTarget));
    EXPECT_FALSE (tiny.silent);
    EXPECT_DOUBLE_EQ (tiny.measuredDb, -400.0);
    EXPECT_DOUBLE_EQ (tiny.gainDb, 397.0);
    EXPECT_DOUBLE_EQ (tiny.predictedDb, -3.0);

    // A gain of -400 dB or less is a factor of exactly 0.
    const auto huge = GainPolicy::compute (peaks (1e25, 1e25), headroom (-1.0, PeakMode::samplePeak, GainMode::alwaysReachTarget));
    EXPECT_LE (huge.gainDb, -400.0);
    EXPECT_EQ (huge.gainLinear, 0.0);
}
