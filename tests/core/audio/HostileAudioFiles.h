#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace brenlow::test
{

// Small sound files whose headers claim far more than they hold, built byte
// by byte: what a damaged or deliberately crafted file looks like to a reader.

// A 16-bit mono 48 kHz WAV of 100 frames followed by a chunk of type `id`
// that declares `declaredBytes` and holds `body`. The RIFF size is honest.
juce::MemoryBlock wavWithChunkAfterData (const char* id, juce::uint32 declaredBytes, const juce::MemoryBlock& body);

// The start of a sampler chunk announcing `loops` loops, with two of them.
juce::MemoryBlock samplerChunkBody (juce::uint32 loops);

// The start of a cue chunk announcing `points` cue points, with two of them.
juce::MemoryBlock cueChunkBody (juce::uint32 points);

// The fixed fields of a broadcast extension chunk, with no coding history.
juce::MemoryBlock broadcastChunkBody();

// An associated-data list holding one label.
juce::MemoryBlock labelListBody();

// A whole associated-data list of odd length: one label and a stray byte.
juce::MemoryBlock oddLabelListBody();

// A 16-bit mono 48 kHz AIFF of 100 frames: its COMM chunk, then a chunk of
// type `id` that declares `declaredBytes` and holds `body`, then the sound
// data chunk (SSND), unless `id` is SSND itself, which then replaces it.
juce::MemoryBlock aiffWithChunk (const char* id, juce::uint32 declaredBytes, const juce::MemoryBlock& body);

// The body of a marker chunk announcing `markers` markers, with one of them.
juce::MemoryBlock markerChunkBody (juce::uint16 markers);

// The body of a comment chunk announcing `comments` comments, with one of them.
juce::MemoryBlock commentChunkBody (juce::uint16 comments);

// The body of a sound data chunk: offset, block size and 100 frames.
juce::MemoryBlock soundDataBody (juce::uint32 offset);

// A FLAC stream of `frames` frames of `channels` 16-bit channels at 48 kHz
// whose stream information claims `claimedFrames` frames instead.
juce::MemoryBlock flacClaiming (int channels, int frames, juce::uint64 claimedFrames);

} // namespace brenlow::test
