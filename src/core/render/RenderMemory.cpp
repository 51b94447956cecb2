#include "core/render/RenderMemory.h"

namespace brenlow::renderMemory
{
namespace
{
constexpr double gigabyte = 1024.0 * 1024.0 * 1024.0;

// Beyond these, more threads only compete for the memory bus: reading and
// summing a track, and dithering, converting and encoding a file, each
// stream through a whole buffer.
constexpr int maxDecodeWorkers = 4;
constexpr int maxEncoderThreads = 16;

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

bool plan (const juce::String& cueName, const Cue& cue, juce::int64 budget, int cpus, Plan& result,
           juce::String& error)
{
    result = {};
    const auto buffer = (juce::int64) juce::jmax (1, cue.channels) * juce::jmax ((juce::int64) 0, cue.frames)
                        * (juce::int64) sizeof (double);
    result.bufferBytes = buffer;

    const int mixBuffers = juce::jmax (0, cue.mixBuffers);
    const juce::int64 copyBuffers = cue.resamples ? 1 : 0;

    // A track, which may need a second copy while it is converted to the
    // project rate.
    constexpr juce::int64 trackBuffers = 2;

    // Building twice: the mix, the stem being built and the one being
    // encoded, its copy at another rate, the alternative mixes' buffers and
    // a track.
    result.minimumBytes = buffer * (3 + copyBuffers + mixBuffers + trackBuffers);

    // Holding: the mix and every stem (the alternative mixes add the held
    // stems, or their sums), a track, and one copy at another rate. The check
    // reads the files back in three buffers once every file at the project
    // rate is written; then stems may still wait for their copy at another
    // rate, and the check's buffers take the track's place.
    const juce::int64 checkBuffers = cue.resamples ? 3 : 0;
    result.heldBytes = buffer * (1 + cue.stemsWithTracks + mixBuffers + juce::jmax (trackBuffers, checkBuffers)
                                 + copyBuffers);

    if (budget > 0 && result.minimumBytes > budget)
    {
        error = "Rendering '" + cueName + "' needs about " + gigabytes (result.minimumBytes)
                + " GB of memory, more than the " + gigabytes (budget)
                + " GB this computer can spare. Render fewer channels, a shorter cue or fewer alternative mixes.";
        return false;
    }

    // Holding costs one buffer per stem, and with one or two stems less
    // than building twice.
    result.holdStems = cue.stemsWithTracks > 0 && (budget <= 0 || result.heldBytes <= budget);

    const int spareCpus = juce::jmax (1, cpus - 1);
    // Reading ahead on half the spare cores keeps the summing fed; every
    // track read further ahead is one more fresh buffer the system must
    // clear, which costs more than the decoding it overlaps.
    const int wantedWorkers = juce::jlimit (1, maxDecodeWorkers, spareCpus / 2);
    // Files encode on every core: the render thread only waits for them.
    const int wantedEncoders = juce::jlimit (1, maxEncoderThreads, cpus);

    const auto base = result.holdStems ? result.heldBytes : result.minimumBytes;
    const auto perBuffer = juce::jmax ((juce::int64) 1, buffer);
    const auto spareBuffers = budget > 0 ? (budget - base) / perBuffer
                                         : (juce::int64) (trackBuffers * wantedWorkers + 2 * wantedEncoders);

    const auto takeUpTo = [] (juce::int64& spare, int wanted, juce::int64 cost) {
        int taken = 0;
        while (taken < wanted && (cost == 0 || spare >= cost))
        {
            spare -= cost;
            ++taken;
        }
        return taken;
    };

    // Each track read ahead holds its buffer.
    auto spare = spareBuffers;
    const int extraTracks = takeUpTo (spare, wantedWorkers, trackBuffers);
    result.trackWindow = 1 + extraTracks;
    result.decodeWorkers = juce::jmax (1, extraTracks);

    // Holding, the tracks are all read before the first file is queued, and
    // the files' copies reuse the tracks' buffers: both draw on the same spare.
    if (result.holdStems)
        spare = spareBuffers;

    // Building twice, a queued file holds its stem (and its copy at another
    // rate, made while it is encoded). Holding, the stems are in memory
    // anyway and a copy lives only while its file is encoded: the encoders,
    // not the queue, bound the memory, and a second file queued for every
    // encoder keeps each busy while a slower file ahead waits to be committed.
    const juce::int64 fileBuffers = copyBuffers + (result.holdStems ? 0 : 1);
    const int fileSlots = 1 + takeUpTo (spare, wantedEncoders, fileBuffers);
    result.encoderThreads = juce::jmin (wantedEncoders, fileSlots);
    result.queuedFiles = result.holdStems ? 1 + 2 * result.encoderThreads : fileSlots;

    const auto windowBytes = buffer * trackBuffers * extraTracks;
    const auto queueBytes = buffer * fileBuffers * (fileSlots - 1);
    result.plannedBytes = base + (result.holdStems ? juce::jmax (windowBytes, queueBytes) : windowBytes + queueBytes);
    return true;
}

} // namespace brenlow::renderMemory
