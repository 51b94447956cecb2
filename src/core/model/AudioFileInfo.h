#pragma once

#include <juce_core/juce_core.h>

namespace brenlow
{

// What is known of an audio file without reading its samples.
struct AudioFileInfo
{
    juce::String formatName;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool usesFloatingPointData = false;
    int numChannels = 0;
    juce::int64 lengthInSamples = 0;

    juce::String describeSampleRate() const;
    juce::String describeDepth() const;
    juce::String describeChannels() const;

    // The exact length, h:mm:ss.mmm from one hour on and m:ss.mmm below.
    juce::String describeDuration() const;
};

} // namespace brenlow
