#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

// Buffer operations of the render spread over several threads by stretches
// of frames. Every frame is handled by exactly one thread with the same
// arithmetic in the same order as a single pass, so the results are
// identical to the single-threaded operations, bit for bit.
namespace brenlow::parallelFrames
{

// Runs `work` over consecutive stretches that together cover 0 ... frames - 1,
// on up to `threads` threads (the caller's among them); returns when all are done.
void forEachStretch (juce::int64 frames, int threads, const std::function<void (int start, int count)>& work);

// summing::addInto, spread over threads.
void addInto (juce::AudioBuffer<double>& destination, const juce::AudioBuffer<double>& source, int threads);

// summing::applyGain, spread over threads.
void applyGain (juce::AudioBuffer<double>& buffer, double gain, int threads);

} // namespace brenlow::parallelFrames
