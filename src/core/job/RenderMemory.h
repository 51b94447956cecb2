#pragma once

#include <juce_core/juce_core.h>

// How much memory one cue's render may use, and how much of it goes to
// working ahead: reading tracks before they are summed, and encoding files
// while the next deliverable is built.
namespace brenlow::renderMemory
{

struct Plan
{
    juce::int64 bufferBytes = 0;   // one channels x frames buffer of doubles
    juce::int64 minimumBytes = 0;  // mix, two stems, one track and the alternative-mix buffers
    int decodeWorkers = 1;
    int trackWindow = 1;           // tracks read ahead of the summing
    int encoderThreads = 1;
    int queuedFiles = 1;           // files encoding at once, each holding its buffer
};

// The most one render may hold: 80 % of the machine's memory; 0 when the
// machine does not say.
juce::int64 budgetBytes();

// The render's layout within `budget` (0: no limit known). `mixBuffers` is
// the number of buffers the alternative mixes keep. False, with a sentence
// naming the cue and the sizes, when even the minimum does not fit.
bool plan (const juce::String& cueName, int channels, juce::int64 frames, int mixBuffers, juce::int64 budget,
           int cpus, Plan& result, juce::String& error);

} // namespace brenlow::renderMemory
