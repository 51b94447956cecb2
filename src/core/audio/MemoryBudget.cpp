#include "core/audio/MemoryBudget.h"

namespace brenlow::memory
{

bool fitsInMemory (juce::int64 bytes) noexcept
{
    if (bytes <= 0)
        return true;

    const auto physical = (juce::int64) juce::SystemStats::getMemorySizeInMegabytes() * 1024 * 1024;

    // An unknown size proves nothing either way.
    if (physical <= 0)
        return true;

    return bytes <= physical / 5 * 4;
}

} // namespace brenlow::memory
