#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace brenlow::test
{

enum class AudioFileKind { wav, aiff, flac };

// Writes float samples with the framework's own writer, as `bits`-bit integer
// data (or 32-bit float data for a WAV with 32 bits).
bool writeAudioFile (const juce::File& file, AudioFileKind kind, const juce::AudioBuffer<float>& samples,
                     double sampleRate, int bits);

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
