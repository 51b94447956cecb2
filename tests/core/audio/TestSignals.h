#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace brenlow::test
{

// A buffer holding the given frames in every channel: frames[i] at frame i.
inline juce::AudioBuffer<double> bufferOf (int channels, std::initializer_list<double> frames)
{
    juce::AudioBuffer<double> buffer (channels, (int) frames.size());
    int i = 0;

    for (double value : frames)
    {
        for (int channel = 0; channel < channels; ++channel)
            buffer.setSample (channel, i, value);
        ++i;
    }

    return buffer;
}

// A buffer of `frames` frames in which every sample is `value`.
inline juce::AudioBuffer<double> constantBuffer (int channels, int frames, double value)
{
    juce::AudioBuffer<double> buffer (channels, frames);

    for (int channel = 0; channel < channels; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), value, frames);

    return buffer;
}

// amplitude * sin(2 pi cyclesPerSample n + phase) in every channel, with a
// raised-cosine fade of `fadeFrames` at both ends so that the cut at the
// buffer's edges adds no ringing of its own.
inline juce::AudioBuffer<double> sineBuffer (int channels, int frames, double cyclesPerSample, double phaseRadians,
                                             double amplitude, int fadeFrames = 0)
{
    const double pi = juce::MathConstants<double>::pi;
    juce::AudioBuffer<double> buffer (channels, frames);

    for (int i = 0; i < frames; ++i)
    {
        double gain = amplitude;
        const int edge = std::min (i, frames - 1 - i);

        if (edge < fadeFrames)
            gain *= 0.5 - 0.5 * std::cos (pi * (double) edge / (double) fadeFrames);

        const double value = gain * std::sin (2.0 * pi * cyclesPerSample * (double) i + phaseRadians);

        for (int channel = 0; channel < channels; ++channel)
            buffer.setSample (channel, i, value);
    }

    return buffer;
}

} // namespace brenlow::test
