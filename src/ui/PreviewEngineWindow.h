#pragma once

// The window the audition engine plays, shared by the engine's own source
// files only.

#include "ui/PreviewEngine.h"

#include <atomic>

namespace brenlow::ui
{

// A loaded window. The loader fills it in order from `fillStart` to the end,
// then from the start to `fillStart`, and counts the frames filled; the
// audio thread plays only frames already counted, so playing starts with the
// first stretch rather than after the whole window.
struct PreviewEngine::LoadedWindow
{
    juce::AudioBuffer<float> audio;
    juce::int64 fillStart = 0;
    std::atomic<juce::int64> filled { 0 };

    juce::int64 frames() const noexcept { return audio.getNumSamples(); }

    bool isReady (juce::int64 first, juce::int64 count) const noexcept
    {
        const auto total = frames();
        const auto done = filled.load (std::memory_order_acquire);

        if (count <= 0 || done >= total)
            return true;

        const auto last = first + count - 1;
        // A stretch across `fillStart` needs the very last frames filled too.
        if (first < fillStart && last >= fillStart)
            return false;

        const auto order = last >= fillStart ? last - fillStart : total - fillStart + last;
        return order < done;
    }
};

} // namespace brenlow::ui
