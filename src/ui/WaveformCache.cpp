/*
 * Caches one waveform envelope per file path and computes missing ones on a thread pool. get and
 * prefetch record a request in pending under a fresh ticket, queue the file as urgent or
 * background, and add a job. Each job takes the file takeNext picks, computes it without the lock,
 * and calls store, which keeps the result only if the same ticket is still pending. A stored
 * result triggers an async update whose handler calls the listeners. Cached paths are kept in
 * least-recently-used order in recentFirst; each entry holds its iterator into that list, and the
 * oldest entry is dropped once maximumEntries is reached.
 */
#include "ui/WaveformCache.h"

#include <algorithm>

namespace brenlow::ui
{
namespace
{

// Leaves a core for the interface, and never fewer than two workers.
int workerCount()
{
    // For example, 4 CPUs give 3 workers, 16 give 6, and a single CPU gives 2.
    return std::max (2, std::min (juce::SystemStats::getNumCpus() - 1, 6));
}

WaveformEnvelope envelopeOfFile (const juce::File& file)
{
    juce::String error; // an unreadable file is kept as an envelope without buckets
    return computeEnvelopeFromFile (file, WaveformCache::bucketsPerFile, error);
}

} // namespace

// One queued request. The job does not carry its file: it takes whichever
// file is next when a worker gets to it, so the most urgent one goes first.
class WaveformCache::Job final : public juce::ThreadPoolJob
{
public:
    explicit Job (WaveformCache& owner) : juce::ThreadPoolJob ("waveform"), cache (owner) {}

    JobStatus runJob() override
    {
        // There is one job per request, but the file is chosen only when it runs; an empty file
        // means other jobs already emptied the queues.
        const auto [file, ticket] = cache.takeNext();
        if (file == juce::File())
            return jobHasFinished;

        auto envelope = cache.compute (file);

        // When the pool is told to stop (clear or destruction), the fresh result is discarded.
        if (shouldExit())
            return jobHasFinished;

        // Only a result that store accepts triggers a notification.
        if (cache.store (file, ticket, std::move (envelope)))
            cache.triggerAsyncUpdate();

        return jobHasFinished;
    }

private:
    WaveformCache& cache;
};

WaveformCache::WaveformCache() : WaveformCache (Compute (envelopeOfFile))
{
}

// An empty Compute falls back to reading the file, so compute is never empty.
WaveformCache::WaveformCache (Compute computeEnvelope)
    : compute (computeEnvelope ? std::move (computeEnvelope) : Compute (envelopeOfFile)),
      pool (workerCount())
{
}

WaveformCache::~WaveformCache()
{
    // Runs in the destructor body, while the lock and maps still exist, because a running job uses
    // them; it waits up to 4 s before cancelling any queued notification.
    pool.removeAllJobs (true, 4000);
    cancelPendingUpdate();
}

std::shared_ptr<const WaveformEnvelope> WaveformCache::get (const juce::File& file)
{
    if (file == juce::File())
        return nullptr;

    const auto path = file.getFullPathName();
    {
        const juce::ScopedLock sl (lock);

        if (const auto found = envelopes.find (path); found != envelopes.end())
        {
            // A hit moves the path to the front of recentFirst in constant time through the stored
            // iterator.
            recentFirst.splice (recentFirst.begin(), recentFirst, found->second.recency);
            return found->second.envelope;
        }

        if (pending.count (path) != 0)
        {
            // Waiting behind the prefetches: move it ahead. Its job is queued already.
            if (background.contains (file))
            {
                background.removeAllInstancesOf (file);
                urgent.add (file);
            }

            return nullptr;
        }

        // Tickets start at 1 and only grow, so each request for a path gets a ticket that differs
        // from any earlier one.
        pending[path] = nextTicket++;
        urgent.add (file);
    }

    addJob();
    return nullptr;
}

std::shared_ptr<const WaveformEnvelope> WaveformCache::peek (const juce::File& file) const
{
    const juce::ScopedLock sl (lock);
    const auto found = envelopes.find (file.getFullPathName());
    return found != envelopes.end() ? found->second.envelope : nullptr;
}

void WaveformCache::prefetch (const juce::File& file)
{
    if (file == juce::File())
        return;

    const auto path = file.getFullPathName();
    {
        const juce::ScopedLock sl (lock);
        // A file that is cached, or already requested urgently or in the background, is not queued
        // twice.
        if (envelopes.count (path) != 0 || pending.count (path) != 0)
            return;

        pending[path] = nextTicket++;
        background.add (file);
    }

    addJob();
}

void WaveformCache::forget (const juce::File& file)
{
    const auto path = file.getFullPathName();
    const juce::ScopedLock sl (lock);

    if (const auto found = envelopes.find (path); found != envelopes.end())
    {
        // The list node is erased through the entry's iterator before the map entry that holds
        // that iterator is erased.
        recentFirst.erase (found->second.recency);
        envelopes.erase (found);
    }

    urgent.removeAllInstancesOf (file);
    background.removeAllInstancesOf (file);
    // Removing the pending ticket makes store refuse a result for this file that is still being
    // computed.
    pending.erase (path);
}

void WaveformCache::clear()
{
    // Jobs are stopped before the maps are emptied; a job still running after the 2 s wait finds
    // its ticket gone and stores nothing.
    pool.removeAllJobs (true, 2000);

    const juce::ScopedLock sl (lock);
    envelopes.clear();
    recentFirst.clear();
    pending.clear();
    urgent.clear();
    background.clear();
}

bool WaveformCache::isPending (const juce::File& file) const
{
    const juce::ScopedLock sl (lock);
    return pending.count (file.getFullPathName()) != 0;
}

std::pair<juce::File, std::uint64_t> WaveformCache::takeNext()
{
    const juce::ScopedLock sl (lock);

    juce::File next;
    if (! urgent.isEmpty())
        next = urgent.removeAndReturn (urgent.size() - 1);
    else if (! background.isEmpty())
        next = background.removeAndReturn (0);
    else
        return {};

    const auto found = pending.find (next.getFullPathName());
    // A file with no pending request gets ticket 0, which store never accepts because real tickets
    // start at 1.
    return { next, found != pending.end() ? found->second : 0 };
}

bool WaveformCache::store (const juce::File& file, std::uint64_t ticket, WaveformEnvelope envelope)
{
    auto shared = std::make_shared<const WaveformEnvelope> (std::move (envelope));
    std::shared_ptr<const WaveformEnvelope> replaced; // released after the lock
    const auto path = file.getFullPathName();

    const juce::ScopedLock sl (lock);

    // Forgotten or cleared since it was taken (or asked for again since): not ours to store.
    const auto request = pending.find (path);
    if (request == pending.end() || request->second != ticket)
        return false;

    pending.erase (request);

    if (const auto found = envelopes.find (path); found != envelopes.end())
    {
        replaced = std::move (found->second.envelope);
        found->second.envelope = std::move (shared);
        recentFirst.splice (recentFirst.begin(), recentFirst, found->second.recency);
        return true;
    }

    // When full, the back of recentFirst is evicted; for example, the 4097th distinct file pushes
    // out the one left unused longest.
    if ((int) envelopes.size() >= maximumEntries)
    {
        const auto oldest = envelopes.find (recentFirst.back());
        // Callers that still hold this envelope keep it; the cache gives up its share only after
        // the lock is released.
        replaced = std::move (oldest->second.envelope);
        envelopes.erase (oldest);
        recentFirst.pop_back();
    }

    recentFirst.push_front (path);
    envelopes[path] = Entry { std::move (shared), recentFirst.begin() };
    return true;
}

void WaveformCache::addJob()
{
    // Passing true makes the pool delete each job when it finishes.
    pool.addJob (new Job (*this), true);
}

void WaveformCache::handleAsyncUpdate()
{
    // GCC 12 mistakes the list's own iterator bookkeeping for a dangling pointer.
#if defined(__GNUC__) && ! defined(__clang__) && __GNUC__ >= 12
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
    // Runs on the message thread, and several stores before it runs give a single waveformsReady
    // call.
    listeners.call ([] (Listener& listener) { listener.waveformsReady(); });
#if defined(__GNUC__) && ! defined(__clang__) && __GNUC__ >= 12
    #pragma GCC diagnostic pop
#endif
}

} // namespace brenlow::ui
