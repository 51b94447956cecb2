#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <mutex>
#include <vector>

namespace brenlow
{

// Render buffers handed back for the next track or stem instead of being
// freed. Fresh memory of this size costs the system more to hand out and
// clear than the sums done in it; reused memory costs nothing. Thread-safe.
class BufferPool
{
public:
    explicit BufferPool (int maxSpare) : limit ((size_t) juce::jmax (0, maxSpare)) {}

    // A spare buffer, or an empty one; its size and content are whatever
    // they were.
    juce::AudioBuffer<double> takeSpare();

    // Sizes a spare (or new) buffer to channels x frames, cleared, with the
    // checks and messages of summing::allocate.
    bool takeCleared (juce::AudioBuffer<double>& out, int channels, juce::int64 frames, juce::String& error);

    void giveBack (juce::AudioBuffer<double>&& buffer);

    // Frees the spare buffers.
    void releaseSpares();

    // Shares a buffer; it comes back to the pool when the last holder lets
    // go. The pool must outlive every holder.
    std::shared_ptr<const juce::AudioBuffer<double>> share (juce::AudioBuffer<double>&& buffer);

private:
    const size_t limit;
    std::mutex lock;
    std::vector<juce::AudioBuffer<double>> spare;
};

} // namespace brenlow
