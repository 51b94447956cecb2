#pragma once

#include <juce_core/juce_core.h>

// How much memory one cue's render may use, and how it is spent: holding
// every stem so that each track is read once, or building each stem twice
// from its files in the least memory; and working ahead, reading tracks
// before they are summed and encoding files while the next deliverable is
// built.
namespace brenlow::renderMemory
{

// What one cue's render has to hold.
struct Cue
{
    int channels = 2;
    juce::int64 frames = 0;
    int mixBuffers = 0;       // buffers the alternative mixes keep
    int stemsWithTracks = 0;  // stems that can be held between summing and writing; 0 never holds
    bool resamples = false;   // an output format needs a copy at another rate
};

struct Plan
{
    juce::int64 bufferBytes = 0;   // one channels x frames buffer of doubles
    juce::int64 minimumBytes = 0;  // building every stem twice, nothing ahead
    juce::int64 heldBytes = 0;     // holding every stem, nothing ahead
    juce::int64 plannedBytes = 0;  // the most this layout holds at once
    bool holdStems = false;        // every track is read once; else read again for writing
    int decodeWorkers = 1;
    int trackWindow = 1;           // tracks read ahead of the summing
    int encoderThreads = 1;
    int queuedFiles = 1;           // files queued for encoding at once
};

// The most one render may hold: 80 % of the machine's memory; 0 when the
// machine does not say.
juce::int64 budgetBytes();

// The render's layout within `budget` (0: no limit known) on `cpus` cores.
// False, with a sentence naming the cue and the sizes, when even the minimum
// does not fit.
bool plan (const juce::String& cueName, const Cue& cue, juce::int64 budget, int cpus, Plan& result,
           juce::String& error);

} // namespace brenlow::renderMemory
