#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

namespace brenlow::test
{

// 32-bit integer words per channel, every bit random, so that the low bits a
// float would round away are all in play.
using Words = std::vector<std::vector<int>>;
Words randomWords (int channels, int frames, juce::int64 seed);

// A PCM WAV of 32-bit integer words (format tag 1). The framework's writer
// only writes 32-bit WAV as floating point.
juce::MemoryBlock integer32WavBytes (const Words& words, juce::uint32 sampleRate);

// The same as a 48 kHz AIFF, which the framework's writer does not write
// with 32 bits either.
juce::MemoryBlock integer32AiffBytes (const Words& words);

// A WAV of 64-bit IEEE floating-point samples, with a plain format chunk (tag
// 3) or an extensible one, holding `frames` frames of a quiet ramp.
juce::MemoryBlock float64WavBytes (int channels, juce::uint32 sampleRate, int frames, bool extensible);

// An extensible 16-bit PCM WAV header announcing `channels` channels with a
// channel mask of `channelMask`, and one frame of data behind it.
juce::MemoryBlock extensibleWavBytes (int channels, juce::uint32 channelMask);

// A 16-bit mono PCM WAV of one frame followed by `extraChunks` small chunks
// of an unknown kind.
juce::MemoryBlock wavWithChunks (int extraChunks);

} // namespace brenlow::test
