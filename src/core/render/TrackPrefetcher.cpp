/*
 * Runs the prefetch with one mutex and one condition variable guarding the slots, the ready flags
 * and the claimed and consumed counters. Each worker claims the next unclaimed index while it lies
 * within the window ahead of the consumer, decodes that file outside the lock and stores the
 * result in its slot. next() then hands the slots out in index order. Every change to the shared
 * state is followed by notify_all, so both the workers and the consumer re-check. Setting stopping
 * ends every wait, and the destructor sets it before joining the threads.
 */
#include "core/render/TrackPrefetcher.h"

#include "core/audio/AudioIO.h"

#include <chrono>
#include <new>

namespace brenlow
{
namespace
{
// How often a waiting consumer asks whether to stop.
constexpr auto stopPollInterval = std::chrono::milliseconds (20);
} // namespace

TrackPrefetcher::TrackPrefetcher (std::vector<juce::File> trackFiles, const Settings& prefetchSettings,
                                  BufferPool& pool)
    : files (std::move (trackFiles)), settings (prefetchSettings), buffers (pool), slots (files.size()), ready (files.size(), 0)
{
    // At least one worker, but never more workers than files. Four workers for two files start two
    // threads, and an empty list starts none.
    const int workerCount = juce::jlimit (0, (int) files.size(), juce::jmax (1, settings.workers));

    for (int i = 0; i < workerCount; ++i)
        threads.emplace_back ([this] { work(); });
}

TrackPrefetcher::~TrackPrefetcher()
{
    stop();

    for (auto& thread : threads)
        thread.join();
}

void TrackPrefetcher::stop() noexcept
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Set under the lock so that a worker between its predicate check and its wait cannot miss
        // the notify that follows.
        stopping = true;
    }
    changed.notify_all();
}

bool TrackPrefetcher::next (DecodedTrack& track, const std::function<bool()>& shouldStop)
{
    std::unique_lock<std::mutex> guard (lock);

    // Also the result for an empty list, so next() never indexes an empty ready vector.
    if (consumed >= (int) files.size())
        return false;

    while (! ready[(size_t) consumed])
    {
        if (stopping)
            return false;

        // The timed wait lets shouldStop be asked every 20 ms even when no worker finishes a
        // track.
        changed.wait_for (guard, stopPollInterval);

        // shouldStop is called with the lock released, so a slow callback never holds up workers
        // storing their tracks.
        if (shouldStop && ! ready[(size_t) consumed])
        {
            guard.unlock();
            const bool stopNow = shouldStop();
            guard.lock();

            if (stopNow)
            {
                // Stopping here also stops the workers, since they wait on the same flag.
                stopping = true;
                changed.notify_all();
                return false;
            }
        }
    }

    track = std::move (slots[(size_t) consumed]);
    // Resets the moved-from slot to a known empty track.
    slots[(size_t) consumed] = DecodedTrack();
    ++consumed;
    // Wakes workers waiting for the window to move on, now that consumed has grown.
    changed.notify_all();
    return true;
}

void TrackPrefetcher::work()
{
    // A window of 0 or below still lets one track be decoded ahead.
    const int window = juce::jmax (1, settings.window);

    for (;;)
    {
        int index = 0;
        {
            std::unique_lock<std::mutex> guard (lock);
            changed.wait (guard, [&] {
                // A worker may claim only while claimed < consumed + window. With a window of 2
                // and consumed at 5, indices 5 and 6 may be in work, but 7 waits.
                return stopping || claimed >= (int) files.size() || claimed < consumed + window;
            });

            if (stopping || claimed >= (int) files.size())
                return;

            index = claimed++;
        }

        // Decoded outside the lock, so several files are read at once.
        auto track = decode (files[(size_t) index]);

        {
            const std::lock_guard<std::mutex> guard (lock);
            slots[(size_t) index] = std::move (track);
            ready[(size_t) index] = 1;
        }
        changed.notify_all();
    }
}

DecodedTrack TrackPrefetcher::decode (const juce::File& file) const
{
    DecodedTrack track;
    track.file = file;

    try
    {
        // Reads the atomic flag without the lock, so a read in progress can give up as soon as
        // stop() is called.
        const auto stopRequested = [this] { return stopping.load(); };

        track.audio = buffers.takeSpare();

        if (! AudioIO::readFileInto (file, settings.sampleRate, track.audio, track.error, AudioIO::maxFramesPerRead,
                                     stopRequested))
        {
            // A failed read leaves no partial audio behind, and there is always an error sentence.
            track.audio = {};

            if (track.error.isEmpty())
                track.error = "The file could not be read.";

            return track;
        }

        if (track.audio.getNumChannels() > settings.maxChannels)
        {
            track.tooManyChannels = true;
            // The audio is kept, but the gate and the envelope are not run over it.
            return track;
        }

        if (settings.gate.enabled)
        {
            track.gate = silenceGate::applyTo (track.audio, settings.sampleRate, settings.gate);
            track.gated = true;

            if (settings.gateEnvelopeBuckets > 0)
                track.envelope = computeEnvelope (track.audio, settings.sampleRate, settings.gateEnvelopeBuckets);
        }
    }
    catch (const std::bad_alloc&)
    {
        track.audio = {};
        track.error = "There is not enough memory to read the file.";
    }

    return track;
}

} // namespace brenlow
