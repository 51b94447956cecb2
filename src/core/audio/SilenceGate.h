#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Cleans the noise floor out of the pauses of one track before it is summed:
// stretches in which every channel stays at or below a threshold for long
// enough are faded down, held at a floor gain and faded back up, all inside
// the stretch, so the music on either side is never touched.
namespace brenlow::silenceGate
{

struct Settings
{
    bool enabled = false;
    double thresholdDb = -90.0;   // dBFS; -400 or below: only exact zeros are quiet
    double minimumSeconds = 1.0;  // raised to the sum of the two fades
    double fadeOutSeconds = 0.15; // negative counts as 0
    double fadeInSeconds = 0.15;  // negative counts as 0
    double floorDb = -400.0;      // gain inside a stretch; -400 or below: exact silence

    bool operator== (const Settings& other) const noexcept;
    bool operator!= (const Settings& other) const noexcept { return ! (*this == other); }
};

// One cleaned stretch, each bound a proportion 0 ... 1 of the track's length.
struct Span
{
    double outerStart = 0.0; // first quiet frame
    double outerEnd = 0.0;   // frame after the last quiet frame
    double innerStart = 0.0; // end of the fade-out, start of the floor
    double innerEnd = 0.0;   // end of the floor, start of the fade-in
};

struct Result
{
    juce::int32 runs = 0;
    juce::int64 gatedFrames = 0; // frames of all cleaned stretches, fades included
    bool wholeTrackSilenced = false;
    std::vector<Span> spans;
};

// Cleans the buffer in place. An empty result and an untouched buffer when
// the gate is off, the rate is 0 or below, or the buffer is empty.
Result applyTo (juce::AudioBuffer<double>& buffer, double sampleRate, const Settings& settings);

// Shortest stretch that holds both fades: max(fadeOut, 0) + max(fadeIn, 0).
double minimumRunSeconds (double fadeOutSeconds, double fadeInSeconds) noexcept;

} // namespace brenlow::silenceGate
