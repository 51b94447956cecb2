/*
 * Checks the three leadingSilence functions on hand-built buffers. measure turns the first frame
 * whose magnitude exceeds a threshold in any channel into seconds. snapToZeroCrossing rounds a
 * time to a frame and moves it to the nearest sign change of the channel sum within 20 ms either
 * side. applyTo removes frames from the start in place and fades in what remains over up to 5 ms.
 * Each test works out its expected frames from the sample rate, so at 1000 Hz one frame is one
 * millisecond.
 */
#include "core/audio/LeadingSilence.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

namespace brenlow
{
namespace
{

using test::bufferOf;
using test::constantBuffer;

// A sample counts as sound only when its magnitude is strictly above this; the equality case is
// tested below.
constexpr float renderThreshold = 0.0002f;

TEST (LeadingSilenceMeasure, GivesTheTimeOfTheFirstFrameAboveTheThresholdInAnyChannel)
{
    juce::AudioBuffer<double> buffer (2, 44100);
    buffer.clear();
    // Frame 4410 at 44100 Hz is 0.1 s. Its magnitude, not its sign, is compared, so the later and
    // louder left sample at frame 6000 never matters.
    buffer.setSample (1, 4410, -0.01); // only the right channel, and negative
    buffer.setSample (0, 6000, 0.5);

    EXPECT_DOUBLE_EQ (leadingSilence::measure (buffer, 44100.0, renderThreshold), 0.1);
}

TEST (LeadingSilenceMeasure, ASampleEqualToTheThresholdIsStillSilence)
{
    juce::AudioBuffer<double> buffer (1, 48000);
    buffer.clear();
    // Both signs of a sample exactly at the threshold are skipped, so the first sound is frame
    // 4800: 4800 / 48000 = 0.1 s.
    buffer.setSample (0, 100, 0.0002);
    buffer.setSample (0, 200, -0.0002);
    buffer.setSample (0, 4800, 0.00021);

    EXPECT_DOUBLE_EQ (leadingSilence::measure (buffer, 48000.0, renderThreshold), 0.1);
}

TEST (LeadingSilenceMeasure, ASilentBufferIsSilentForItsWholeLength)
{
    const auto buffer = constantBuffer (2, 24000, 0.0001);
    // With no frame above the threshold the whole length is returned: 24000 frames / 48000 Hz =
    // 0.5 s.
    EXPECT_DOUBLE_EQ (leadingSilence::measure (buffer, 48000.0, renderThreshold), 0.5);
}

TEST (LeadingSilenceMeasure, BadRatesAndEmptyBuffersGiveZero)
{
    const auto buffer = constantBuffer (1, 100, 0.0);
    // A zero or negative rate, a buffer without channels and one without frames all give 0 s
    // rather than a division or a scan.
    EXPECT_EQ (leadingSilence::measure (buffer, 0.0, renderThreshold), 0.0);
    EXPECT_EQ (leadingSilence::measure (buffer, -48000.0, renderThreshold), 0.0);
    EXPECT_EQ (leadingSilence::measure (juce::AudioBuffer<double>(), 48000.0, renderThreshold), 0.0);
    EXPECT_EQ (leadingSilence::measure (juce::AudioBuffer<double> (2, 0), 48000.0, renderThreshold), 0.0);
}

// A mono buffer at 1000 Hz (20 ms = 20 frames of search radius) whose channel
// sum changes sign only where the test puts a crossing.
juce::AudioBuffer<double> positiveWithCrossingsAt (std::initializer_list<int> crossings, int length = 200)
{
    auto buffer = constantBuffer (1, length, 0.5);

    for (int frame : crossings)
        buffer.setSample (0, frame, 0.0);

    return buffer;
}

TEST (LeadingSilenceSnap, PicksTheNearestCrossingAndTheEarlierOfTwoEqualOnes)
{
    // Target 0.050 s is frame 50, three frames from both 47 and 53, and the tie goes to 47. Target
    // 0.052 is frame 52, one frame from 53 and five from 47.
    const auto buffer = positiveWithCrossingsAt ({ 47, 53 });
    EXPECT_EQ (leadingSilence::snapToZeroCrossing (buffer, 1000.0, 0.050), 47);
    EXPECT_EQ (leadingSilence::snapToZeroCrossing (buffer, 1000.0, 0.052), 53);
}

TEST (LeadingSilenceSnap, CountsSignChangesOfTheChannelSum)
{
    // Left and right cancel everywhere except where the sum changes sign.
    juce::AudioBuffer<double> buffer (2, 200);
    for (int i = 0; i < 200; ++i)
    {
        buffer.setSample (0, i, i < 90 ? 0.7 : -0.3);
        buffer.setSample (1, i, -0.2);
    }

    // Sum: +0.5 up to frame 89, -0.5 from frame 90: the crossing is frame 90.
    EXPECT_EQ (leadingSilence::snapToZeroCrossing (buffer, 1000.0, 0.080), 90);
}

TEST (LeadingSilenceSnap, WithoutACrossingNearbyKeepsTheRoundedFrame)
{
    const auto buffer = positiveWithCrossingsAt ({ 10, 150 });
    // Frame 80 searches 60 to 100, which leaves out the crossings at 10 and 150, so the rounded
    // frame is kept: 80.4 gives 80.
    EXPECT_EQ (leadingSilence::snapToZeroCrossing (buffer, 1000.0, 0.0804), 80);
    EXPECT_EQ (leadingSilence::snapToZeroCrossing (buffer, 1000.0, 0.0805), 81); // halves round up
}

TEST (LeadingSilenceSnap, TheSearchWindowIncludesBothEnds)
{
    // Around frame 80 the window is frames 60 to 100 inclusive. Crossings at 60 and 100 are taken,
    // while 59 and 101 leave the result at 80.
    EXPECT_EQ (leadingSilence::snapToZeroCrossing (positiveWithCrossingsAt ({ 60 }), 1000.0, 0.080), 60);
    EXPECT_EQ (leadingSilence::snapToZeroCrossing (positiveWithCrossingsAt ({ 59 }), 1000.0, 0.080), 80);
    EXPECT_EQ (leadingSilence::snapToZeroCrossing (positiveWithCrossingsAt ({ 100 }), 1000.0, 0.080), 100);
    EXPECT_EQ (leadingSilence::snapToZeroCrossing (positiveWithCrossingsAt ({ 101 }), 1000.0, 0.080), 80);
}

TEST (LeadingSilenceSnap, StaysInsideTheBuffer)
{
    const auto buffer = positiveWithCrossingsAt ({}, 50);
    // 10 s at 1000 Hz is frame 10000 in a 50-frame buffer. An absurdly large time such as 1e300 is
    // clamped to the last frame in the same way.
    EXPECT_EQ (leadingSilence::snapToZeroCrossing (buffer, 1000.0, 10.0), 49); // clamped to the last frame
    EXPECT_EQ (leadingSilence::snapToZeroCrossing (buffer, 1000.0, 1.0e300), 49);
    // 0.0004 s is 0.4 frames, which rounds down to frame 0.
    EXPECT_EQ (leadingSilence::snapToZeroCrossing (buffer, 1000.0, 0.0004), 0);  // rounds to frame 0

    // Frame 0 has no frame before it, so it can never be a candidate.
    const auto zeroFirst = positiveWithCrossingsAt ({ 0 });
    // 0.002 s is frame 2. The zero at frame 0 lies inside the window but cannot count, so frame 2
    // is kept.
    EXPECT_EQ (leadingSilence::snapToZeroCrossing (zeroFirst, 1000.0, 0.002), 2);
}

TEST (LeadingSilenceSnap, RefusesBadInputWithFrameZero)
{
    const auto buffer = positiveWithCrossingsAt ({ 40 });
    // A zero rate, a zero or negative time and a one-frame buffer all give frame 0.
    EXPECT_EQ (leadingSilence::snapToZeroCrossing (buffer, 0.0, 0.05), 0);
    EXPECT_EQ (leadingSilence::snapToZeroCrossing (buffer, 1000.0, 0.0), 0);
    EXPECT_EQ (leadingSilence::snapToZeroCrossing (buffer, 1000.0, -1.0), 0);
    EXPECT_EQ (leadingSilence::snapToZeroCrossing (constantBuffer (1, 1, 0.5), 1000.0, 0.0005), 0);
}

TEST (LeadingSilenceCut, RemovesTheStartAndFadesTheNewStartInOver5Ms)
{
    juce::AudioBuffer<double> buffer (2, 48000);
    for (int i = 0; i < 48000; ++i)
    {
        buffer.setSample (0, i, 0.8);
        buffer.setSample (1, i, i < 1000 ? 0.0 : -0.5);
    }
    const double* before = buffer.getReadPointer (0);

    // Cuts 1000 frames at 48 kHz, leaving 47000. The fade is 5 ms of 48000 Hz, which is 240 frames
    // with gains k / 239, so frame 0 is silent and frame 239 is at full level.
    leadingSilence::applyTo (buffer, 1000, 48000.0);

    ASSERT_EQ (buffer.getNumSamples(), 47000);
    ASSERT_EQ (buffer.getNumChannels(), 2);
    // The samples are moved within the buffer's existing storage instead of into a new allocation.
    EXPECT_EQ (buffer.getReadPointer (0), before); // resized in place

    for (int k = 0; k < 240; ++k)
    {
        EXPECT_DOUBLE_EQ (buffer.getSample (0, k), 0.8 * k / 239.0) << k;
        EXPECT_DOUBLE_EQ (buffer.getSample (1, k), -0.5 * k / 239.0) << k;
    }

    // 0.8 * 239 / 239 gives exactly 0.8, so the fade's last frame and the frame after it compare
    // equal without tolerance.
    EXPECT_EQ (buffer.getSample (0, 239), 0.8);
    EXPECT_EQ (buffer.getSample (0, 240), 0.8);
    EXPECT_EQ (buffer.getSample (1, 46999), -0.5);
}

TEST (LeadingSilenceCut, ShiftsTheSamplesInOrder)
{
    auto buffer = bufferOf (1, { 1, 2, 3, 4, 5, 6 });
    leadingSilence::applyTo (buffer, 2, 100.0); // 5 ms at 100 Hz rounds to one frame: no fade

    ASSERT_EQ (buffer.getNumSamples(), 4);
    // Frames 3 to 6 of the original now sit at frames 0 to 3.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (buffer.getSample (0, i), 3.0 + i);
}

TEST (LeadingSilenceCut, TheFadeIsLimitedToWhatRemains)
{
    auto buffer = constantBuffer (1, 100, 1.0);
    leadingSilence::applyTo (buffer, 96, 48000.0); // four frames left for a 240-frame fade

    ASSERT_EQ (buffer.getNumSamples(), 4);
    // A fade over the four remaining frames uses gains k / 3: 0, 1/3, 2/3 and 1.
    EXPECT_EQ (buffer.getSample (0, 0), 0.0);
    EXPECT_DOUBLE_EQ (buffer.getSample (0, 1), 1.0 / 3.0);
    EXPECT_EQ (buffer.getSample (0, 3), 1.0);
}

TEST (LeadingSilenceCut, NeverEmptiesOrCutsNothing)
{
    // A cut of 0 or -5 frames removes nothing. A cut of 10 or 11 would remove all ten frames, so
    // the buffer is left as it was.
    for (juce::int64 frames : { (juce::int64) 0, (juce::int64) -5, (juce::int64) 10, (juce::int64) 11 })
    {
        auto buffer = bufferOf (2, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 });
        leadingSilence::applyTo (buffer, frames, 48000.0);

        ASSERT_EQ (buffer.getNumSamples(), 10) << frames;
        EXPECT_EQ (buffer.getSample (1, 0), 1.0) << frames;
        EXPECT_EQ (buffer.getSample (1, 9), 10.0) << frames;
    }
}

} // namespace
} // namespace brenlow
