/*
 * Tests StemMeters. The static levelAt reads a waveform envelope at a given time and maps its
 * magnitude in dBFS onto a 0 to 1 meter. advance moves each stem's level and peak with attack,
 * release and peak hold. raiseTarget keeps the loudest track of each stem.
 */
#include "ui/pages/StemMeters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace brenlow::ui
{
namespace
{
// An envelope of constant magnitude, symmetric around zero, in the given number of buckets spread
// evenly over the duration.
WaveformEnvelope flatEnvelope (float magnitude, int buckets = 100, double seconds = 10.0)
{
    WaveformEnvelope envelope;
    envelope.mins.assign ((size_t) buckets, -magnitude);
    envelope.maxs.assign ((size_t) buckets, magnitude);
    envelope.durationSeconds = seconds;
    envelope.peak = magnitude;
    return envelope;
}

TEST (ReviewStemMeters, LevelsMapMinus42To0DbfsOntoTheMeter)
{
    // 0.5 is about -6 dBFS, and (-6 + 42) / 42 gives 36/42, about 0.857.
    EXPECT_NEAR (StemMeters::levelAt (flatEnvelope (0.5f), 5.0), 36.0f / 42.0f, 0.002f);
    EXPECT_NEAR (StemMeters::levelAt (flatEnvelope (1.0f), 5.0), 1.0f, 1e-6f);
    // Anything below -42 dBFS clamps to 0, as do an empty envelope and a time past the duration.
    EXPECT_EQ (StemMeters::levelAt (flatEnvelope (0.005f), 5.0), 0.0f) << "-46 dBFS reads nothing";
    EXPECT_EQ (StemMeters::levelAt (WaveformEnvelope(), 1.0), 0.0f);
    EXPECT_EQ (StemMeters::levelAt (flatEnvelope (0.5f), 11.0), 0.0f) << "past the end";

    // Between two bucket centres the magnitude is interpolated.
    auto ramp = flatEnvelope (0.0f, 2, 2.0);
    ramp.maxs = { 0.25f, 0.5f };
    const double midway = 1.0;   // halfway between the centres at 0.5 s and 1.5 s
    // The magnitudes interpolate linearly to 0.375 before conversion: 20 log10(0.375) is about
    // -8.5 dB, which gives about 0.80.
    const float expected = (float) ((20.0 * std::log10 (0.375) + 42.0) / 42.0);
    EXPECT_NEAR (StemMeters::levelAt (ramp, midway), expected, 1e-4f);
}

TEST (ReviewStemMeters, AttackReleasePeakHoldAndRest)
{
    StemMeters meters;
    const StemMeters::Targets loud { { "strings", 0.8f } };

    // The first step after a rest is a quarter second at most.
    meters.advance (loud, 1000.0);
    // The level moves toward the target by 1 - e^(-dt/0.045), with dt capped at 0.25 s on this
    // first call.
    EXPECT_NEAR (meters.level ("strings"), 0.8f * (1.0f - std::exp (-0.25f / 0.045f)), 1e-4f);

    // Thirty frames at 60 Hz, half a second, bring the level within 0.001 of the target.
    for (int i = 1; i <= 30; ++i)
        meters.advance (loud, 1000.0 + i / 60.0);
    EXPECT_NEAR (meters.level ("strings"), 0.8f, 0.001f);
    EXPECT_NEAR (meters.peak ("strings"), meters.level ("strings"), 1e-6f);

    // Silence: the bar falls with 0.3 s; the peak holds for a second.
    const double stopped = 1000.5;
    // The first silent frame is taken on its own so the release can be checked over exactly 0.1 s
    // from it.
    meters.advance ({}, stopped);
    const float afterOneFrame = meters.level ("strings");
    meters.advance ({}, stopped + 0.1);
    EXPECT_NEAR (meters.level ("strings"), afterOneFrame * std::exp (-0.1f / 0.3f), 1e-4f);
    EXPECT_NEAR (meters.peak ("strings"), 0.8f, 0.002f) << "held";

    for (double t = stopped + 0.1; t < stopped + 0.95; t += 1.0 / 60.0)
        meters.advance ({}, t);
    EXPECT_NEAR (meters.peak ("strings"), 0.8f, 0.002f) << "still held";
    EXPECT_FALSE (meters.isSettled());

    // After about four seconds both level and peak reach exactly zero and the meters count as
    // settled.
    for (double t = stopped + 0.95; t < stopped + 4.0; t += 1.0 / 60.0)
        meters.advance ({}, t);
    EXPECT_EQ (meters.level ("strings"), 0.0f);
    EXPECT_EQ (meters.peak ("strings"), 0.0f);
    EXPECT_TRUE (meters.isSettled());
}

TEST (ReviewStemMeters, TheLoudestTrackSetsItsStemsTarget)
{
    StemMeters::Targets targets;
    StemMeters::raiseTarget (targets, "a", 0.3f);
    StemMeters::raiseTarget (targets, "a", 0.6f);
    StemMeters::raiseTarget (targets, "a", 0.4f);
    // An empty stem ID still gets an entry, even at zero.
    StemMeters::raiseTarget (targets, "", 0.0f);
    // Later, lower values never lower a target.
    EXPECT_EQ (targets.at ("a"), 0.6f);
    EXPECT_EQ (targets.at (""), 0.0f);
}

} // namespace
} // namespace brenlow::ui
