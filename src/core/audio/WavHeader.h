#pragma once

#include <juce_core/juce_core.h>

namespace brenlow
{

// What the format chunks of a RIFF or RF64 WAVE file declare, read before
// the framework's WAV reader parses the header. That reader builds a channel
// layout from the header's channel count with no upper bound (undefined
// beyond 128 discrete channels) and refuses 64-bit samples without saying
// why, so such headers are recognised here first.
struct WavDeclaration
{
    // The largest channel count of any format chunk the framework's reader
    // would parse; 0 when the file is not a WAVE file or has none.
    int mostChannels = 0;

    // The format chunk that reader would use in the end declares IEEE
    // floating-point samples of 64 bits, at least one channel and a sample
    // rate.
    bool sixtyFourBitFloat = false;

    // The walk met more chunks than any sound file holds before reaching the
    // end; the framework's reader would take as long over them.
    bool endlessChunks = false;

    // A chunk other than the sound data declares more bytes than the file
    // holds after its header. The framework's reader sizes its buffers from
    // such a claim and builds an entry for every record the claim could hold
    // (minutes and gigabytes for a file of a few hundred bytes), and walks
    // a list of associated data that runs past the end for ever. A sound data
    // chunk may run past the end: that is what a cut recording looks like,
    // and its read reports the cut.
    bool chunkRunsPastEnd = false;
};

// Walks the chunks of the file the way the framework's WAV reader does, on a
// stream of its own.
WavDeclaration readWavDeclaration (const juce::File& file);

} // namespace brenlow
