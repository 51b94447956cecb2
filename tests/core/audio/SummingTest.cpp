/*
 * Tests the helpers that mix one double buffer into another, scale it, and allocate a cleared
 * render buffer or refuse with a sentence. For additions, a mono source feeds every channel;
 * otherwise channels are paired and extra channels on either side are left alone, and only the
 * shorter length is touched. Neutral gains must leave every bit as it was. A refused request must
 * leave the buffer as it was, and a memory failure must leave it empty but usable.
 */
#include "core/audio/Summing.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cstring>

#include <sys/resource.h>

namespace brenlow
{
namespace
{

using test::bufferOf;
using test::constantBuffer;

// Compares raw bytes so that −0.0 and +0.0, which compare equal as doubles, count as different.
bool bitIdentical (const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (double) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

TEST (Summing, AddsChannelByChannelOverTheShorterLength)
{
    auto destination = constantBuffer (2, 4, 1.0);
    juce::AudioBuffer<double> source (2, 3);
    source.setSample (0, 0, 0.5); source.setSample (0, 1, 0.25); source.setSample (0, 2, -1.0);
    source.setSample (1, 0, 2.0); source.setSample (1, 1, 0.0);  source.setSample (1, 2, 0.125);

    summing::addInto (destination, source);

    // Each expected value is 1.0 plus the source sample; the fourth frame has no source sample and
    // stays 1.0.
    const double left[] { 1.5, 1.25, 0.0, 1.0 };
    const double right[] { 3.0, 1.0, 1.125, 1.0 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (destination.getSample (0, i), left[i]) << i;
        EXPECT_EQ (destination.getSample (1, i), right[i]) << i;
    }

    // A longer source stops at the destination's end.
    auto shortDestination = constantBuffer (2, 2, 0.0);
    summing::addInto (shortDestination, source);
    // Only the first two source frames are added, and source channel 1, frame 1 is 0.0, so that
    // sample stays 0.0.
    EXPECT_EQ (shortDestination.getSample (1, 1), 0.0);
    EXPECT_EQ (shortDestination.getSample (0, 1), 0.25);
}

TEST (Summing, AMonoSourceFeedsEveryChannel)
{
    auto destination = constantBuffer (3, 2, 0.0);
    // One source channel goes into all three destination channels.
    summing::addInto (destination, bufferOf (1, { 0.5, -0.5 }));

    for (int channel = 0; channel < 3; ++channel)
    {
        EXPECT_EQ (destination.getSample (channel, 0), 0.5);
        EXPECT_EQ (destination.getSample (channel, 1), -0.5);
    }
}

TEST (Summing, ChannelsOnlyOneSideHasAreLeftAlone)
{
    // Stereo into mono: only the first channel is added.
    auto mono = constantBuffer (1, 2, 0.0);
    juce::AudioBuffer<double> stereo (2, 2);
    stereo.setSample (0, 0, 1.0); stereo.setSample (0, 1, 2.0);
    stereo.setSample (1, 0, 10.0); stereo.setSample (1, 1, 20.0);
    summing::addInto (mono, stereo);
    // The second stereo channel, holding 10 and 20, has no destination channel and is dropped.
    EXPECT_EQ (mono.getSample (0, 0), 1.0);
    EXPECT_EQ (mono.getSample (0, 1), 2.0);

    // Stereo into four channels: the last two stay as they were.
    auto quad = constantBuffer (4, 2, 0.25);
    summing::addInto (quad, stereo);
    // Channel 1, frame 1 is 0.25 + 20.
    EXPECT_EQ (quad.getSample (1, 1), 20.25);
    EXPECT_EQ (quad.getSample (2, 0), 0.25);
    EXPECT_EQ (quad.getSample (3, 1), 0.25);
}

TEST (Summing, NothingToAddChangesNothing)
{
    const auto original = bufferOf (2, { 0.1, 0.2, 0.3 });

    // A default buffer, one with channels but no frames, and one with frames but no channels must
    // each leave the destination as it was.
    for (const auto& source : { juce::AudioBuffer<double>(), juce::AudioBuffer<double> (0, 3), juce::AudioBuffer<double> (2, 0) })
    {
        auto destination = original;
        summing::addInto (destination, source);
        EXPECT_TRUE (bitIdentical (destination, original));
    }
}

TEST (Summing, GainScalesTheSourceAndSubtractionUndoesAnAddition)
{
    auto destination = constantBuffer (2, 3, 1.0);
    const auto source = bufferOf (2, { 0.5, -0.25, 0.125 });

    summing::addIntoWithGain (destination, source, 2.0);
    // 1.0 plus 2 × 0.5 gives 2.0.
    EXPECT_EQ (destination.getSample (1, 0), 2.0);
    EXPECT_EQ (destination.getSample (1, 1), 0.5);

    summing::subtractFrom (destination, source);
    // After adding the source twice over, subtracting it once leaves 1.0 + 0.5 = 1.5 in channel 0,
    // frame 0.
    EXPECT_EQ (destination.getSample (0, 0), 1.5);
    EXPECT_EQ (destination.getSample (0, 2), 1.125);
}

TEST (Summing, NeutralGainsLeaveBuffersBitIdentical)
{
    // -0.0 would turn into +0.0 under an addition of zero or a multiplication.
    const auto original = bufferOf (2, { -0.0, 0.1, -1.0e-310, 3.0 });

    // Adding with gain 0.0 and scaling by 1.0 must each leave the buffer untouched, including the
    // subnormal −1.0e−310.
    auto added = original;
    summing::addIntoWithGain (added, bufferOf (2, { 1.0, 1.0, 1.0, 1.0 }), 0.0);
    EXPECT_TRUE (bitIdentical (added, original));

    auto scaled = original;
    summing::applyGain (scaled, 1.0);
    EXPECT_TRUE (bitIdentical (scaled, original));

    summing::applyGain (scaled, 0.5);
    // 3.0 × 0.5 shows that a gain other than 1.0 does scale.
    EXPECT_EQ (scaled.getSample (1, 3), 1.5);
}

TEST (SummingAllocate, SizesAndClears)
{
    auto buffer = constantBuffer (1, 10, 0.7);
    juce::String error;

    // The old 1 × 10 buffer of 0.7 is resized to 2 × 48000, and every sample is cleared to zero.
    ASSERT_TRUE (summing::allocate (buffer, 2, 48000, error)) << error;
    EXPECT_EQ (buffer.getNumChannels(), 2);
    EXPECT_EQ (buffer.getNumSamples(), 48000);
    EXPECT_EQ (buffer.getMagnitude (0, 48000), 0.0);

    // Summing into a freshly allocated buffer gives the source itself.
    summing::addInto (buffer, constantBuffer (2, 48000, 0.25));
    EXPECT_EQ (buffer.getSample (1, 47999), 0.25);

    // Zero frames is a valid request, and 64 channels is accepted.
    ASSERT_TRUE (summing::allocate (buffer, 64, 0, error)) << error;
    EXPECT_EQ (buffer.getNumChannels(), 64);
    EXPECT_EQ (buffer.getNumSamples(), 0);
}

TEST (SummingAllocate, RefusesOutOfRangeRequestsWithASentence)
{
    struct Case { int channels; juce::int64 frames; const char* message; };
    // 0 and 65 fall outside the accepted channel range, and 1000000001 frames is one past a
    // billion.
    const Case cases[] {
        { 0, 100, "Unsupported channel count: 0." },
        { 65, 100, "Unsupported channel count: 65." },
        { -2, -1, "Unsupported channel count: -2." }, // the channel count is checked first
        { 2, -1, "Negative render length." },
        { 2, 1000000001, "The render is too long: 1000000001 frames." },
    };

    for (const auto& c : cases)
    {
        auto buffer = constantBuffer (1, 4, 0.5);
        juce::String error;
        EXPECT_FALSE (summing::allocate (buffer, c.channels, c.frames, error));
        EXPECT_EQ (error, juce::String (c.message));
        EXPECT_EQ (buffer.getNumSamples(), 4); // a refused request keeps the buffer
        EXPECT_EQ (buffer.getSample (0, 3), 0.5);
    }
}

TEST (SummingAllocate, MemoryThatCannotBeHadIsAnErrorNotACrash)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizer allocators abort on huge requests instead of failing them";
#else
    // 64 channels of a billion frames is 512 GB; an address-space limit makes
    // sure it fails whatever the machine's overcommit policy.
    rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_AS, &previous), 0);
    rlimit limited = previous;
    // Caps the address space at 64 GiB (64 << 30 bytes), or lower if the existing limit was
    // already lower.
    limited.rlim_cur = std::min<rlim_t> (previous.rlim_cur, (rlim_t) 64 << 30);
    ASSERT_EQ (setrlimit (RLIMIT_AS, &limited), 0);

    auto buffer = constantBuffer (2, 16, 0.5);
    juce::String error;
    // 64 × 1000000000 doubles at 8 bytes each is 512 GB, far over the cap.
    const bool allocated = summing::allocate (buffer, 64, 1000000000, error);

    // The old limit is restored before any check, so the tests that follow run without the cap.
    setrlimit (RLIMIT_AS, &previous);

    EXPECT_FALSE (allocated);
    EXPECT_EQ (error, "There is not enough memory for a render of 64 channels and 1000000000 frames.");

    // The buffer is left empty and usable.
    EXPECT_EQ (buffer.getNumSamples(), 0);
    ASSERT_TRUE (summing::allocate (buffer, 2, 100, error)) << error;
    // A mono source of 0.5 feeds both channels, so channel 1 ends at 0.5.
    summing::addInto (buffer, constantBuffer (1, 100, 0.5));
    EXPECT_EQ (buffer.getSample (1, 99), 0.5);
#endif
}

} // namespace
} // namespace brenlow
