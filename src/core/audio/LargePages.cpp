#include "core/audio/LargePages.h"

#if JUCE_LINUX
 #include <sys/mman.h>
#endif

#include <cstdint>

namespace brenlow::memory
{

void preferLargePages (juce::AudioBuffer<double>& buffer) noexcept
{
#if JUCE_LINUX && defined (MADV_HUGEPAGE)
    // Only whole large pages inside each channel's samples are advised, so
    // nothing outside the buffer is affected.
    constexpr std::uintptr_t largePage = 2u << 20;
    const auto bytes = (std::uintptr_t) buffer.getNumSamples() * sizeof (double);

    if (bytes < largePage)
        return;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto start = (std::uintptr_t) buffer.getWritePointer (channel);
        const auto first = (start + largePage - 1) & ~(largePage - 1);
        const auto end = (start + bytes) & ~(largePage - 1);

        if (end > first)
            madvise (reinterpret_cast<void*> (first), end - first, MADV_HUGEPAGE);
    }
#else
    juce::ignoreUnused (buffer);
#endif
}

} // namespace brenlow::memory
