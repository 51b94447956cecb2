#pragma once

#include "core/audio/WaveformData.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>

namespace brenlow::ui
{

// One waveform envelope (2000 buckets over the whole file) per audio file,
// for the lists and views that draw many small waveforms. A page asks while
// it paints; a file not computed yet is queued for the worker pool and the
// answer is null; listeners hear on the message thread when new envelopes
// were stored, and ask again.
//
// get, prefetch, forget, clear and the listeners run on the message thread;
// the envelopes are computed on the pool's threads, never under the lock.
class WaveformCache : private juce::AsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // New envelopes were stored since the last call.
        virtual void waveformsReady() = 0;
    };

    // How an envelope is made of a file; tests put a controllable one here.
    using Compute = std::function<WaveformEnvelope (const juce::File&)>;

    static constexpr int bucketsPerFile = 2000;
    static constexpr int maximumEntries = 4096;

    WaveformCache();
    explicit WaveformCache (Compute compute);
    ~WaveformCache() override;

    WaveformCache (const WaveformCache&) = delete;
    WaveformCache& operator= (const WaveformCache&) = delete;

    // The file's envelope, or null after queueing it ahead of everything
    // else (the most recent request first). The envelope handed out stays as
    // it is while the caller holds it, whatever the cache does later.
    std::shared_ptr<const WaveformEnvelope> get (const juce::File& file);

    // The file's envelope when it is cached, else null; never queues
    // anything (for questions about many files at once, such as a sort).
    std::shared_ptr<const WaveformEnvelope> peek (const juce::File& file) const;

    // Queues the file behind every urgent request unless it is cached or
    // already queued; prefetches are served in the order they were made.
    void prefetch (const juce::File& file);

    // Drops the file's envelope and any request for it; a result still being
    // computed for it is thrown away.
    void forget (const juce::File& file);

    // Stops the pool's jobs (waiting up to 2 s) and drops everything.
    void clear();

    bool isPending (const juce::File& file) const;

    // Removes and returns the next file to compute and the ticket of its
    // request (the first step of a job); an empty file when none waits.
    std::pair<juce::File, std::uint64_t> takeNext();

    juce::ListenerList<Listener> listeners;

private:
    class Job;

    struct Entry
    {
        std::shared_ptr<const WaveformEnvelope> envelope;
        std::list<juce::String>::iterator recency;
    };

    void handleAsyncUpdate() override;
    void addJob();
    // Stores a job's result when its request still stands; true when stored.
    bool store (const juce::File& file, std::uint64_t ticket, WaveformEnvelope envelope);

    const Compute compute;

    juce::CriticalSection lock;
    std::map<juce::String, Entry> envelopes;
    std::list<juce::String> recentFirst;          // paths of the cached envelopes, most recently used first
    std::map<juce::String, std::uint64_t> pending; // path -> ticket of the request in flight
    std::uint64_t nextTicket = 1;
    juce::Array<juce::File> urgent;     // served newest first
    juce::Array<juce::File> background; // served oldest first

    juce::ThreadPool pool;

    JUCE_LEAK_DETECTOR (WaveformCache)
};

} // namespace brenlow::ui
