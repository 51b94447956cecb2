/*
 * Gates quiet passages of a buffer in place. applyTo scans for runs of frames where every channel
 * is at or below a threshold. Each run no shorter than the larger of the minimum length and the
 * two fades together goes to Cleaner, which fades out, holds the floor gain and fades back in.
 * Cleaner adds to the caller's Result a run count, the gated frame count and each run's span as
 * fractions of the buffer length.
 */
#include "core/audio/SilenceGate.h"

#include <algorithm>
#include <cmath>

namespace brenlow::silenceGate
{
namespace
{

constexpr double silenceDb = -400.0;

// Negative (and NaN) lengths count as none.
double nonNegative (double seconds) noexcept
{
    return seconds > 0.0 ? seconds : 0.0;
}

// seconds x rate rounded half away from zero, capped so that absurd settings
// cannot overflow; `cap` is one past anything that could matter.
juce::int64 framesFor (double seconds, double sampleRate, juce::int64 cap) noexcept
{
    const double frames = std::min (nonNegative (seconds) * sampleRate, (double) cap);
    return (juce::int64) std::llround (frames);
}

double linearGain (double decibels) noexcept
{
    // -20 dB gives 0.1, while -400 dB or below gives 0; as a threshold, 0 lets only exact zeros
    // count as quiet, and as a floor it silences the run.
    return decibels > silenceDb ? std::pow (10.0, decibels / 20.0) : 0.0;
}

struct Cleaner
{
    juce::AudioBuffer<double>& buffer;
    juce::int64 length;
    juce::int64 fadeOut;
    juce::int64 fadeIn;
    double floorGain;
    Result& result;

    void clean (juce::int64 start, juce::int64 end)
    {
        const juce::int64 stretch = end - start;

        // The two fades round separately while the shortest stretch rounds
        // their sum, so together they can be a frame longer than the stretch;
        // the fade-in gives way so the floor never gets a negative length.
        const juce::int64 outLength = start == 0 ? 0 : std::min (fadeOut, stretch);
        // A run that starts at frame 0 gets no fade-out, and one that reaches the buffer's end
        // gets no fade-in.
        const juce::int64 inLength = end == length ? 0 : std::min (fadeIn, stretch - outLength);
        const juce::int64 innerStart = start + outLength;
        const juce::int64 innerEnd = end - inLength;

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            double* samples = buffer.getWritePointer (channel);
            // The fades step linearly between 1 and the floor without reaching either: with
            // outLength 3 and floor 0, outStep is 0.25 and the gains are 0.75, 0.5 and 0.25; the
            // fade-in mirrors them.
            const double outStep = (1.0 - floorGain) / (double) (outLength + 1);
            const double inStep = (1.0 - floorGain) / (double) (inLength + 1);

            for (juce::int64 j = 1; j <= outLength; ++j)
                samples[start + j - 1] *= 1.0 - outStep * (double) j;

            if (floorGain == 0.0)
                std::fill (samples + innerStart, samples + innerEnd, 0.0);
            else
                juce::FloatVectorOperations::multiply (samples + innerStart, floorGain, (int) (innerEnd - innerStart));

            for (juce::int64 j = 1; j <= inLength; ++j)
                samples[innerEnd + j - 1] *= floorGain + inStep * (double) j;
        }

        // For a buffer of 1000 frames with a run from 200 to 400 and 10-frame fades, the span is
        // 0.2, 0.4, 0.21, 0.39: run start, run end, floor start, floor end.
        const double total = (double) length;
        result.runs += 1;
        result.gatedFrames += stretch;
        result.spans.push_back ({ (double) start / total, (double) end / total,
                                  (double) innerStart / total, (double) innerEnd / total });
    }
};

// True when every channel's sample at `frame` is at or below the threshold.
// Written so that a NaN sample counts as loud and is left alone.
inline bool isQuiet (const double* const* channels, int channelCount, juce::int64 frame, double threshold) noexcept
{
    for (int channel = 0; channel < channelCount; ++channel)
        if (! (std::abs (channels[channel][frame]) <= threshold))
            return false;

    return true;
}

} // namespace

bool Settings::operator== (const Settings& other) const noexcept
{
    // Plain double comparison, so a NaN in any compared field makes settings unequal, even to
    // themselves.
    return enabled == other.enabled
           && thresholdDb == other.thresholdDb
           && minimumSeconds == other.minimumSeconds
           && fadeOutSeconds == other.fadeOutSeconds
           && fadeInSeconds == other.fadeInSeconds
           && floorDb == other.floorDb;
}

double minimumRunSeconds (double fadeOutSeconds, double fadeInSeconds) noexcept
{
    return nonNegative (fadeOutSeconds) + nonNegative (fadeInSeconds);
}

Result applyTo (juce::AudioBuffer<double>& buffer, double sampleRate, const Settings& settings)
{
    Result result;
    const juce::int64 length = buffer.getNumSamples();
    const int channelCount = buffer.getNumChannels();

    if (! settings.enabled || ! (sampleRate > 0.0) || length <= 0 || channelCount <= 0)
        return result;

    // One past the longest possible run, so a minimum length capped here exceeds every run and
    // settings longer than the buffer gate nothing.
    const juce::int64 beyond = length + 1;
    const double fadesSeconds = minimumRunSeconds (settings.fadeOutSeconds, settings.fadeInSeconds);
    const double shortestSeconds = settings.minimumSeconds > fadesSeconds ? settings.minimumSeconds : fadesSeconds;
    const juce::int64 minRun = std::max<juce::int64> (1, framesFor (shortestSeconds, sampleRate, beyond));
    const double threshold = linearGain (settings.thresholdDb);

    Cleaner cleaner { buffer,
                      length,
                      framesFor (settings.fadeOutSeconds, sampleRate, beyond),
                      framesFor (settings.fadeInSeconds, sampleRate, beyond),
                      linearGain (settings.floorDb),
                      result };

    const double* const* channels = buffer.getArrayOfReadPointers();
    juce::int64 frame = 0;

    while (frame < length)
    {
        // Each pass skips loud frames, then gathers one quiet run, so every pass advances at least
        // one frame.
        while (frame < length && ! isQuiet (channels, channelCount, frame, threshold))
            ++frame;

        const juce::int64 start = frame;

        while (frame < length && isQuiet (channels, channelCount, frame, threshold))
            ++frame;

        if (frame > start && frame - start >= minRun)
            cleaner.clean (start, frame);
    }

    // A single run covering every frame starts at 0 and ends at the buffer's end, so neither fade
    // applies and a zero floor has cleared every sample.
    result.wholeTrackSilenced = result.gatedFrames == length
                                && result.runs == 1
                                && settings.floorDb <= silenceDb;
    return result;
}

} // namespace brenlow::silenceGate
