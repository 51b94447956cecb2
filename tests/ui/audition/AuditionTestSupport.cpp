/*
 * Provides message-loop and audio-pulling helpers, so tests can drive the preview engine without
 * an output device. pumpUntil polls a condition between short dispatch slices, waitForLoad uses it
 * to wait for the loader, and pull plays the part of the device callback.
 */
#include "AuditionTestSupport.h"

#include "GuiTestSupport.h"

#include <gtest/gtest.h>

namespace brenlow::test
{

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    // The timeout goes through mustHappenWithin before it becomes a millisecond deadline.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) ui::test::mustHappenWithin (timeoutMs);

    // The condition is tested before the deadline, so a condition that already holds returns true
    // at once.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        // Two-millisecond slices let timers and async callbacks run between checks of the
        // condition.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    return true;
}

bool waitForLoad (const ui::PreviewEngine& engine, int timeoutMs)
{
    return pumpUntil ([&] { return ! engine.isLoading() && engine.getLoadProgress() >= 1.0f; }, timeoutMs);
}

juce::AudioBuffer<float> pull (ui::PreviewEngine& engine, int frames, int blockSize, int channels)
{
    juce::AudioBuffer<float> result (channels, frames);
    result.clear();
    juce::AudioBuffer<float> block (channels, blockSize);

    for (int done = 0; done < frames;)
    {
        // The last block may be shorter than the others. For example, 512 frames in blocks of 40
        // end with a block of 32.
        const int count = std::min (blockSize, frames - done);
        // Pre-filled with a constant: the engine must overwrite the region it is given.
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.25f, blockSize);

        // Only the first count samples of block are offered to the engine. The rest keep the fill
        // value and are never copied into result.
        engine.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, count));

        for (int c = 0; c < channels; ++c)
            result.copyFrom (c, done, block, c, 0, count);

        done += count;
    }

    return result;
}

} // namespace brenlow::test
