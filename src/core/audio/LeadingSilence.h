#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Finding and cutting the silence before the music starts.
namespace brenlow::leadingSilence
{

// Seconds before the first frame in which any channel's absolute sample
// exceeds `threshold`; the whole length when none does; 0 for a rate of 0 or
// below or an empty buffer.
double measure (const juce::AudioBuffer<double>& buffer, double sampleRate, float threshold) noexcept;

// The frame nearest to `seconds` (within 20 ms) at which the sum of the
// channels crosses or touches zero; the rounded frame itself when there is
// none. 0 for a rate or time of 0 or below, or fewer than 2 frames.
juce::int64 snapToZeroCrossing (const juce::AudioBuffer<double>& buffer, double sampleRate, double seconds) noexcept;

// Removes the first `frames` frames of every channel, without reallocating,
// and fades the new start in over 5 ms. Does nothing unless
// 1 <= frames < length, so a cut never empties a buffer.
void applyTo (juce::AudioBuffer<double>& buffer, juce::int64 frames, double sampleRate) noexcept;

} // namespace brenlow::leadingSilence
