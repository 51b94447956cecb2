#include "core/job/RenderMemory.h"

namespace brenlow::renderMemory
{
namespace
{
constexpr double gigabyte = 1024.0 * 1024.0 * 1024.0;

// Working ahead pays only up to a point: every track read ahead and every
// file encoding holds a whole buffer, and beyond two of each the memory
// (and the system's cost of handing it out) outweighs the overlap gained.
constexpr int maxDecodeWorkers = 2;
constexpr int maxEncoderThreads = 2;

juce::String gigabytes (juce::int64 bytes)
{
    return juce::String ((double) bytes / gigabyte, 1);
}
} // namespace

juce::int64 budgetBytes()
{
    const auto megabytes = (juce::int64) juce::SystemStats::getMemorySizeInMegabytes();
    return megabytes <= 0 ? 0 : megabytes * 1024 * 1024 / 5 * 4;
}

bool plan (const juce::String& cueName, int channels, juce::int64 frames, int mixBuffers, juce::int64 budget,
           int cpus, Plan& result, juce::String& error)
{
    result = {};
    result.bufferBytes = (juce::int64) juce::jmax (1, channels) * juce::jmax ((juce::int64) 0, frames)
                         * (juce::int64) sizeof (double);

    // The mix, the stem being built and the one being encoded, the
    // alternative mixes' buffers, and a track, which may need a second copy
    // while it is converted to the project rate.
    const auto trackBytes = result.bufferBytes * 2;
    result.minimumBytes = result.bufferBytes * (3 + juce::jmax (0, mixBuffers)) + trackBytes;

    if (budget > 0 && result.minimumBytes > budget)
    {
        error = "Rendering '" + cueName + "' needs about " + gigabytes (result.minimumBytes)
                + " GB of memory, more than the " + gigabytes (budget)
                + " GB this computer can spare. Render fewer channels, a shorter cue or fewer alternative mixes.";
        return false;
    }

    const int spareCpus = juce::jmax (1, cpus - 1);
    const int wantedWorkers = juce::jlimit (1, maxDecodeWorkers, spareCpus);
    const int wantedEncoders = juce::jlimit (1, maxEncoderThreads, spareCpus);

    // Extra buffers the budget allows beyond the minimum, shared between
    // reading ahead and encoding ahead.
    auto spare = budget > 0 ? (budget - result.minimumBytes) / juce::jmax ((juce::int64) 1, result.bufferBytes)
                            : (juce::int64) (2 * wantedWorkers + wantedEncoders);

    const auto takeUpTo = [&spare] (int wanted, juce::int64 cost) {
        int taken = 0;
        while (taken < wanted && spare >= cost)
        {
            spare -= cost;
            ++taken;
        }
        return taken;
    };

    result.trackWindow = 1 + takeUpTo (wantedWorkers, 2);
    result.decodeWorkers = juce::jmin (wantedWorkers, result.trackWindow);
    result.queuedFiles = 1 + takeUpTo (wantedEncoders - 1, 1);
    result.encoderThreads = result.queuedFiles;
    return true;
}

} // namespace brenlow::renderMemory
