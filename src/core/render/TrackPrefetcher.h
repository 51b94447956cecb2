#pragma once

#include "core/audio/SilenceGate.h"
#include "core/audio/WaveformData.h"
#include "core/render/BufferPool.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace brenlow
{

// One track as the render sums it: read at the project rate and, when the
// gate is on, cleaned.
struct DecodedTrack
{
    juce::File file;
    juce::AudioBuffer<double> audio;
    juce::String error;           // the reader's sentence; empty on success
    bool tooManyChannels = false; // read, but wider than the render; not cleaned
    bool gated = false;           // the gate ran over it
    silenceGate::Result gate;
    WaveformEnvelope envelope;    // of the cleaned track, when asked for
};

// Reads and cleans the tracks of a render pass on worker threads, a bounded
// number ahead of the consumer, and hands them out strictly in list order.
// Decoding and cleaning are pure functions of the file, so the order in which
// the tracks are then added, and with it every sum, is exactly that of a
// single-threaded pass.
class TrackPrefetcher
{
public:
    struct Settings
    {
        double sampleRate = 48000.0;  // every track is read at this rate
        int maxChannels = 2;          // wider tracks are refused, not cleaned
        silenceGate::Settings gate;
        int gateEnvelopeBuckets = 0;  // above 0: the envelope of each cleaned track
        int workers = 1;              // decoding threads
        int window = 1;               // tracks decoded or being decoded ahead of the consumer
    };

    // Tracks are read into the pool's spare buffers when it has any.
    TrackPrefetcher (std::vector<juce::File> files, const Settings& settings, BufferPool& pool);

    // Stops the workers and waits for them; a read in progress gives up
    // between blocks.
    ~TrackPrefetcher();

    TrackPrefetcher (const TrackPrefetcher&) = delete;
    TrackPrefetcher& operator= (const TrackPrefetcher&) = delete;

    // Waits for the next track in list order and moves it into `track`.
    // While waiting, `shouldStop` is asked every few milliseconds on the
    // calling thread; when it says stop, the workers are stopped too and the
    // result is false. False as well when every track has been handed out.
    bool next (DecodedTrack& track, const std::function<bool()>& shouldStop);

    // Asks the workers to give up; thread-safe.
    void stop() noexcept;

    int size() const noexcept { return (int) files.size(); }

private:
    void work();
    DecodedTrack decode (const juce::File& file) const;

    const std::vector<juce::File> files;
    const Settings settings;
    BufferPool& buffers;

    std::mutex lock;
    std::condition_variable changed;
    std::vector<DecodedTrack> slots;
    std::vector<char> ready;
    int claimed = 0;   // next index a worker may take
    int consumed = 0;  // next index the consumer takes
    std::atomic<bool> stopping { false };
    std::vector<std::thread> threads;
};

} // namespace brenlow
