#pragma once

#include <juce_core/juce_core.h>

namespace brenlow
{

// Where to cut a track file and what to call its two parts.
struct SplitRequest
{
    juce::File source;
    double splitSeconds = 0.0;
    juce::File firstOutput;  // the part before the cut
    juce::File secondOutput; // the part after it
    double crossfadeMs = 5.0;
};

struct SplitResult
{
    bool ok = false;
    juce::String error; // empty on success
};

// Cuts a file in two at a time, with a short linear crossfade, and writes
// both parts beside it as WAV files of the source's full length: the first
// is silent after the cut, the second before it, and sample by sample they
// add up to the source. Nothing is overwritten and the source is never
// touched; after a failure neither output exists.
SplitResult splitTrack (const SplitRequest& request);

} // namespace brenlow
