#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace brenlow::memory
{

// Asks the system to back a freshly allocated buffer with large pages where
// it can. A render buffer of five stereo minutes spans some 60000 ordinary
// pages, and taking the first touch of each one by one costs far more than
// the work done in them; with large pages it costs almost nothing. Call it
// before the first write; on a buffer already in use, or where the system
// offers nothing of the kind, it changes nothing.
void preferLargePages (juce::AudioBuffer<double>& buffer) noexcept;

} // namespace brenlow::memory
