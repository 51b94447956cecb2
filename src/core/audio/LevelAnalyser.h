#pragma once

#include "core/model/Types.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace brenlow
{

// The peaks of a buffer, linear (1.0 is full scale).
struct LevelMeasurement
{
    double samplePeak = 0.0; // largest absolute sample over all channels
    double truePeak = 0.0;   // largest absolute value of the oversampled signal; never below samplePeak
};

// Peak measurement. Stateless apart from the interpolation tables, which are
// built once, on the first true peak of a non-silent channel, and only read
// afterwards, so every function may be called from any thread.
class LevelAnalyser
{
public:
    LevelAnalyser() = delete;

    // Largest absolute sample over all channels and frames; 0 for an empty buffer.
    static double measureSamplePeak (const juce::AudioBuffer<double>& buffer) noexcept;

    // Sample peak, and in truePeak mode the inter-sample peak as well. The
    // oversampling setting picks the factor: below 3 gives 2, 3 or 4 gives 4,
    // 5 and above give 8.
    static LevelMeasurement measure (const juce::AudioBuffer<double>& buffer, PeakMode mode, int oversampling) noexcept;

    // True peak of one channel; 0 for a null pointer, no samples or silence.
    static double measureTruePeakChannel (const double* samples, juce::int64 count, int oversampling) noexcept;

    // Samples over all channels whose absolute value is at least `level`.
    static juce::int64 countClippedSamples (const juce::AudioBuffer<double>& buffer, double level) noexcept;
};

} // namespace brenlow
