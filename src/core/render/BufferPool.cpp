#include "core/render/BufferPool.h"

#include "core/audio/LargePages.h"
#include "core/audio/Summing.h"
#include "core/render/ParallelFrames.h"

#include <new>

namespace brenlow
{

juce::AudioBuffer<double> BufferPool::takeSpare()
{
    const std::lock_guard<std::mutex> guard (lock);

    if (spare.empty())
        return {};

    auto buffer = std::move (spare.back());
    spare.pop_back();
    return buffer;
}

bool BufferPool::takeCleared (juce::AudioBuffer<double>& out, int channels, juce::int64 frames, juce::String& error)
{
    // Sizes the buffers never take are refused with the messages of a fresh allocation.
    if (channels < 1 || channels > 64 || frames < 0 || frames > 1000000000)
        return summing::allocate (out, channels, frames, error);

    auto buffer = takeSpare();

    try
    {
        if (buffer.getNumChannels() == 0)
        {
            // Untouched fresh memory: the clearing below spreads the cost of
            // its first touch over several threads.
            buffer = juce::AudioBuffer<double> (channels, (int) frames);
            memory::preferLargePages (buffer);
        }
        else
        {
            buffer.setSize (channels, (int) frames, false, false, true);
        }
    }
    catch (const std::bad_alloc&)
    {
        buffer = {};
        return summing::allocate (out, channels, frames, error);
    }

    // Taken once: asking the buffer for a write pointer marks it as not
    // clear, which the threads must not all do at once.
    double* const* samples = buffer.getArrayOfWritePointers();

    parallelFrames::forEachStretch (frames, juce::jmin (8, juce::SystemStats::getNumCpus()), [&] (int start, int count) {
        for (int channel = 0; channel < channels; ++channel)
            juce::FloatVectorOperations::clear (samples[channel] + start, count);
    });

    out = std::move (buffer);
    return true;
}

void BufferPool::giveBack (juce::AudioBuffer<double>&& buffer)
{
    if (buffer.getNumChannels() == 0)
        return;

    const std::lock_guard<std::mutex> guard (lock);

    if (spare.size() < limit)
        spare.push_back (std::move (buffer));
}

void BufferPool::releaseSpares()
{
    std::vector<juce::AudioBuffer<double>> released;
    {
        const std::lock_guard<std::mutex> guard (lock);
        released.swap (spare);
    }
}

std::shared_ptr<const juce::AudioBuffer<double>> BufferPool::share (juce::AudioBuffer<double>&& buffer)
{
    return std::shared_ptr<const juce::AudioBuffer<double>> (new juce::AudioBuffer<double> (std::move (buffer)),
                                                             [this] (const juce::AudioBuffer<double>* shared) {
                                                                 std::unique_ptr<juce::AudioBuffer<double>> owned (
                                                                     const_cast<juce::AudioBuffer<double>*> (shared));
                                                                 giveBack (std::move (*owned));
                                                             });
}

} // namespace brenlow
