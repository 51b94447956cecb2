#pragma once

#include <juce_core/juce_core.h>

namespace brenlow::bench
{

constexpr int fiveMinuteRate = 48000;
constexpr int fiveMinuteFrames = 5 * 60 * fiveMinuteRate;

// A five-minute stereo 24-bit 48 kHz WAV of noise and tones, written to the
// temporary folder on first use and removed when the program ends.
const juce::File& fiveMinuteWav();

} // namespace brenlow::bench
