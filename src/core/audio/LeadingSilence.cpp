/*
 * Measures, snaps and trims the silence at the head of a buffer. measure finds the first frame
 * above a threshold in any channel. snapToZeroCrossing turns a time in seconds, as measure
 * returns, into a frame near a zero crossing of the channel sum, which is the form applyTo takes.
 * applyTo shifts every channel forward in place and fades in the new start.
 */
#include "core/audio/LeadingSilence.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace brenlow::leadingSilence
{
namespace
{

// Search half-width either side of the target; at 48 kHz this is 960 frames.
constexpr double snapRadiusSeconds = 0.02;
// Ramp length after a cut; at 48 kHz this is 240 frames.
constexpr double fadeInSeconds = 0.005;

double channelSum (const juce::AudioBuffer<double>& buffer, juce::int64 frame) noexcept
{
    double sum = 0.0;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        sum += buffer.getSample (channel, (int) frame);

    return sum;
}

// round(value) clamped to lo ... hi; the clamp comes first so that huge or
// infinite values cannot overflow the conversion.
juce::int64 roundClamped (double value, juce::int64 lo, juce::int64 hi) noexcept
{
    const double clamped = juce::jlimit ((double) lo, (double) hi, value);
    return juce::jlimit (lo, hi, (juce::int64) std::llround (clamped));
}

} // namespace

double measure (const juce::AudioBuffer<double>& buffer, double sampleRate, float threshold) noexcept
{
    const int frames = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();

    if (! (sampleRate > 0.0) || frames <= 0 || channels <= 0)
        return 0.0;

    // Compared at the precision of the threshold, so that a sample equal to
    // the threshold as written (0.0002) does not count as above it.
    int first = frames;

    // first starts at frames, and each channel scans only up to the earliest hit so far, so the
    // result is the minimum over channels; with no hit it stays at frames and the whole length is
    // returned.
    for (int channel = 0; channel < channels; ++channel)
    {
        const double* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < first; ++i)
        {
            if ((float) std::abs (samples[i]) > threshold)
            {
                first = i;
                break;
            }
        }
    }

    // A first hit at frame 4800 at 48000 Hz gives 0.1 s.
    return (double) first / sampleRate;
}

juce::int64 snapToZeroCrossing (const juce::AudioBuffer<double>& buffer, double sampleRate, double seconds) noexcept
{
    const juce::int64 length = buffer.getNumSamples();

    if (! (sampleRate > 0.0) || ! (seconds > 0.0) || length < 2)
        return 0;

    // Clamped so the target is always a valid frame index, even for a time past the end.
    const juce::int64 target = roundClamped (seconds * sampleRate, 0, length - 1);

    if (target == 0)
        return 0;

    // At least one frame, so very low rates still search around the target.
    const juce::int64 radius = std::max<juce::int64> (1, std::llround (sampleRate * snapRadiusSeconds));
    // Starting at 1 guarantees that frame first - 1 exists for the initial previous sum.
    const juce::int64 first = std::max<juce::int64> (target - radius, 1);
    const juce::int64 last = std::min<juce::int64> (target + radius, length - 1);

    juce::int64 best = -1;
    juce::int64 bestDistance = 0;
    double previous = channelSum (buffer, first - 1);

    for (juce::int64 i = first; i <= last; ++i)
    {
        const double current = channelSum (buffer, i);
        // A frame counts when its sum is exactly zero or its sign strictly opposes the previous
        // frame's; a previous sum of exactly zero does not make the next frame a crossing.
        const bool crosses = current == 0.0
                             || (previous < 0.0 && current > 0.0)
                             || (previous > 0.0 && current < 0.0);
        previous = current;

        if (! crosses)
            continue;

        const juce::int64 distance = std::abs (i - target);

        // Ascending order: on equal distance the earlier frame stays.
        if (best < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }

    // With no crossing in the window, the rounded target itself is the cut.
    return best < 0 ? target : best;
}

void applyTo (juce::AudioBuffer<double>& buffer, juce::int64 frames, double sampleRate) noexcept
{
    const juce::int64 length = buffer.getNumSamples();

    if (frames < 1 || frames >= length)
        return;

    const int remaining = (int) (length - frames);
    const int channels = buffer.getNumChannels();

    for (int channel = 0; channel < channels; ++channel)
    {
        double* samples = buffer.getWritePointer (channel);
        // memmove, because source and destination overlap within the same channel.
        std::memmove (samples, samples + frames, (size_t) remaining * sizeof (double));
    }

    // Keeping content and avoiding reallocation leaves the moved samples in the same storage while
    // the length shrinks.
    buffer.setSize (channels, remaining, true, false, true);

    // 48000 Hz gives 240 frames, clamped to what remains so a short tail is faded whole.
    const juce::int64 fadeLength = sampleRate > 0.0
                                       ? roundClamped (sampleRate * fadeInSeconds, 0, remaining)
                                       : 0;

    // With one frame the divisor below would be zero.
    if (fadeLength < 2)
        return;

    // A division rather than a multiplied step, so the last faded sample is
    // multiplied by exactly 1.
    const double last = (double) (fadeLength - 1);

    for (int channel = 0; channel < channels; ++channel)
    {
        double* samples = buffer.getWritePointer (channel);

        // The ramp runs from 0 at k = 0 to exactly 1 at the last faded frame; with 240 frames,
        // frame 120 is scaled by 120/239.
        for (int k = 0; k < (int) fadeLength; ++k)
            samples[k] *= (double) k / last;
    }
}

} // namespace brenlow::leadingSilence
