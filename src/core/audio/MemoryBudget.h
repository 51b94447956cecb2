#pragma once

#include <juce_core/juce_core.h>

namespace brenlow::memory
{

// True when `bytes` more can be held at once without crowding out the rest
// of the system: at most 80 % of the machine's physical memory. Reading a
// file whose header claims an absurd size is refused on this test before
// anything is allocated, rather than the process being killed part-way.
bool fitsInMemory (juce::int64 bytes) noexcept;

} // namespace brenlow::memory
