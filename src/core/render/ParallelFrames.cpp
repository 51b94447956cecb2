#include "core/render/ParallelFrames.h"

#include "core/audio/Summing.h"

#include <exception>
#include <thread>
#include <vector>

namespace brenlow::parallelFrames
{
namespace
{
// Below this a stretch is not worth a thread of its own.
constexpr juce::int64 smallestStretch = 1 << 16;

// A buffer that refers to frames start ... start + count - 1 of another.
// Callers that write through it first take the other's write pointers, which
// tells it that it is no longer clear.
juce::AudioBuffer<double> stretchOf (const juce::AudioBuffer<double>& buffer, int start, int count)
{
    return juce::AudioBuffer<double> (const_cast<double* const*> (buffer.getArrayOfReadPointers()),
                                      buffer.getNumChannels(), start, count);
}
} // namespace

void forEachStretch (juce::int64 frames, int threads, const std::function<void (int, int)>& work)
{
    if (frames <= 0)
        return;

    const auto parts = (int) juce::jlimit ((juce::int64) 1, (juce::int64) juce::jmax (1, threads),
                                           frames / smallestStretch);
    const auto length = (frames + parts - 1) / parts;

    std::vector<std::thread> helpers;
    helpers.reserve ((size_t) parts);
    std::vector<std::exception_ptr> failures ((size_t) parts);

    for (int part = 1; part < parts; ++part)
    {
        const auto start = part * length;
        const auto count = juce::jmin (length, frames - start);

        if (count > 0)
            helpers.emplace_back ([&work, &failures, part, start, count] {
                // An exception must not end the program from a helper
                // thread; it is raised again on the caller's.
                try
                {
                    work ((int) start, (int) count);
                }
                catch (...)
                {
                    failures[(size_t) part] = std::current_exception();
                }
            });
    }

    try
    {
        work (0, (int) juce::jmin (length, frames));
    }
    catch (...)
    {
        failures[0] = std::current_exception();
    }

    for (auto& helper : helpers)
        helper.join();

    for (const auto& failure : failures)
        if (failure != nullptr)
            std::rethrow_exception (failure);
}

void addInto (juce::AudioBuffer<double>& destination, const juce::AudioBuffer<double>& source, int threads)
{
    if (source.getNumChannels() == 0 || destination.getNumChannels() == 0)
        return;

    const auto frames = (juce::int64) juce::jmin (destination.getNumSamples(), source.getNumSamples());
    juce::ignoreUnused (destination.getArrayOfWritePointers());

    forEachStretch (frames, threads, [&] (int start, int count) {
        auto to = stretchOf (destination, start, count);
        summing::addInto (to, stretchOf (source, start, count));
    });
}

void applyGain (juce::AudioBuffer<double>& buffer, double gain, int threads)
{
    if (gain == 1.0 || buffer.getNumChannels() == 0)
        return;

    juce::ignoreUnused (buffer.getArrayOfWritePointers());

    forEachStretch (buffer.getNumSamples(), threads, [&] (int start, int count) {
        auto part = stretchOf (buffer, start, count);
        summing::applyGain (part, gain);
    });
}

} // namespace brenlow::parallelFrames
