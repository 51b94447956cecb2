#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The buffer operations that build stems and mixes. The destination is
// changed in place; every operation is one linear pass.
namespace brenlow::summing
{

// Adds the source into the destination over the shorter of the two lengths,
// from frame 0. A mono source feeds every destination channel; otherwise
// channel i goes to channel i, and destination channels the source lacks are
// left alone.
void addInto (juce::AudioBuffer<double>& destination, const juce::AudioBuffer<double>& source);

// The same with every source sample multiplied by `gain`; a gain of exactly 0
// changes nothing.
void addIntoWithGain (juce::AudioBuffer<double>& destination, const juce::AudioBuffer<double>& source, double gain);

// addIntoWithGain with a gain of -1.
void subtractFrom (juce::AudioBuffer<double>& destination, const juce::AudioBuffer<double>& source);

// Multiplies every sample; a gain of exactly 1 leaves the buffer untouched.
void applyGain (juce::AudioBuffer<double>& buffer, double gain);

// Sizes the buffer to channels x frames, discarding its content, and clears
// it. Refuses 0 or more than 64 channels, a negative length and more than
// 1,000,000,000 frames with an error sentence, leaving the buffer as it was;
// when the memory cannot be had, the buffer is left empty.
bool allocate (juce::AudioBuffer<double>& buffer, int channels, juce::int64 frames, juce::String& error);

} // namespace brenlow::summing
