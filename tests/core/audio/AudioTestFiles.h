#pragma once

#include "support/ToneFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace brenlow::test
{

// Random integer sample codes of the given word length, as floats k / 2^(bits-1),
// which every reader and writer carries exactly.
juce::AudioBuffer<float> randomCodes (int channels, int frames, int bits, juce::int64 seed);

// A canonical 44-byte PCM WAV header announcing `announcedDataBytes` of
// sample data, followed by `presentDataBytes` zero bytes. Lets a test build
// headers no writer would make: absurd layouts, or data cut short.
juce::MemoryBlock wavBytes (int channels, juce::uint32 sampleRate, int bits, juce::uint32 announcedDataBytes,
                            size_t presentDataBytes = 0);

// An RF64 header whose 64-bit data size may announce anything, with no data.
juce::MemoryBlock rf64Bytes (int channels, juce::uint32 sampleRate, int bits, juce::int64 announcedDataBytes);

void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes);

// Cuts the last `bytes` bytes off a file.
void cutShort (const juce::File& file, juce::int64 bytes);

} // namespace brenlow::test
