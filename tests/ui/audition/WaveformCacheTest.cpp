/*
 * Tests the waveform cache, which computes an envelope for each file in the background, answers
 * get with nullptr until the result is stored, and then tells its listeners. GatedCompute stands
 * in for the envelope maker and blocks each computation until the test releases it. That makes
 * visible the order in which queued files start: urgent get requests go newest first, then
 * prefetches in the order they were made. Other tests cover forgetting a file while it is being
 * computed, clear waiting for the running job, least-recently-used eviction once maximumEntries
 * are held, and the default file being ignored.
 */
#include "AuditionTestSupport.h"
#include "support/TestSupport.h"
#include "ui/WaveformCache.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace brenlow::test
{
namespace
{

using ui::WaveformCache;

// Counts waveformsReady calls. Tests wait for the count to rise to know that a stored result has
// been announced.
struct CountingListener : WaveformCache::Listener
{
    int calls = 0;
    void waveformsReady() override { ++calls; }
};

// An envelope maker that holds every computation until the test lets one
// through, and notes the order in which files were started.
class GatedCompute
{
public:
    // Each call records the file name and wakes waitForStarted, then blocks. It goes on when a
    // release is available or the gate is open. A release is used up only while the gate is
    // closed, so after openAll every remaining computation passes without touching the count.
    WaveformCache::Compute function()
    {
        return [this] (const juce::File& file)
        {
            std::unique_lock<std::mutex> guard (mutex);
            started.add (file.getFileName());
            changed.notify_all();
            changed.wait (guard, [this] { return releases > 0 || open; });
            if (! open)
                --releases;

            WaveformEnvelope envelope;
            envelope.mins.assign (3, -0.5f);
            envelope.maxs.assign (3, 0.5f);
            envelope.peak = 0.5f;
            return envelope;
        };
    }

    // Lets one computation finish.
    void releaseOne()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        ++releases;
        changed.notify_all();
    }

    // Lets every computation through from now on.
    void openAll()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        open = true;
        changed.notify_all();
    }

    // Waits until `count` computations have started; false after 10 s.
    bool waitForStarted (int count)
    {
        std::unique_lock<std::mutex> guard (mutex);
        // wait_for with a predicate returns the predicate's value when it gives up, so false means
        // fewer than count computations started within 10 s.
        return changed.wait_for (guard, std::chrono::seconds (10), [&] { return started.size() >= count; });
    }

    juce::StringArray startedFiles()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return started;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    juce::StringArray started;
    int releases = 0;
    bool open = false;
};

// The ordering test treats this as the number of computations that run at once: CPUs minus one,
// kept within 2 to 6. For example, 4 CPUs give 3, 16 give 6, and 1 gives 2.
int poolThreads()
{
    return std::max (2, std::min (juce::SystemStats::getNumCpus() - 1, 6));
}

class WaveformCacheTest : public ::testing::Test
{
protected:
    TempFolder folder;
    CountingListener listener;

    juce::File named (const juce::String& name) const { return folder.child (name); }
};

TEST_F (WaveformCacheTest, AFileIsQueuedOnFirstAskAndCachedWhenTheListenersHear)
{
    const auto file = named ("tone.wav");
    // Channel 0 swings to 0.5 and channel 1 only to 0.25, so the expected peak of 0.5 comes from
    // the louder channel.
    writeAudioFile (file, AudioFileKind::wav, 48000.0, 2, 48000, [] (int channel, juce::int64 frame) {
        return (channel == 0 ? 0.5f : -0.25f) * (float) std::sin ((double) frame * 0.01);
    }, 32);

    WaveformCache cache;
    cache.listeners.add (&listener);

    // The first get queues the file and returns nullptr. The result shows up only after the
    // listeners have been told.
    EXPECT_EQ (cache.get (file), nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return listener.calls > 0; }));

    const auto envelope = cache.get (file);
    ASSERT_NE (envelope, nullptr);
    EXPECT_EQ (envelope->mins.size(), 2000u);
    EXPECT_EQ (envelope->channels, 2);
    EXPECT_NEAR (envelope->peak, 0.5f, 1e-3f);
    EXPECT_FALSE (cache.isPending (file));
    EXPECT_EQ (cache.get (file), envelope) << "a hit hands out the same envelope";

    cache.listeners.remove (&listener);
}

TEST_F (WaveformCacheTest, AFileWithoutAudioIsCachedWithoutBuckets)
{
    const auto text = named ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio"));
    const auto empty = named ("empty.wav");
    ASSERT_TRUE (empty.create());

    WaveformCache cache;
    cache.listeners.add (&listener);
    cache.get (text);
    cache.get (empty);
    ASSERT_TRUE (pumpUntil ([&] { return ! cache.isPending (text) && ! cache.isPending (empty); }));
    // Both files are done once nothing is pending. Running the loop a little longer lets the
    // notices posted for their results arrive before the checks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    for (const auto& file : { text, empty })
    {
        const auto envelope = cache.get (file);
        ASSERT_NE (envelope, nullptr) << file.getFileName();
        EXPECT_TRUE (envelope->mins.empty()) << file.getFileName();
    }

    // An empty envelope still counts as a stored answer, so the get calls above did not queue
    // these files again.
    EXPECT_FALSE (cache.isPending (text)) << "not retried";
    cache.listeners.remove (&listener);
}

TEST_F (WaveformCacheTest, TheDefaultFileIsNeitherAnsweredNorQueued)
{
    GatedCompute gate;
    WaveformCache cache (gate.function());

    EXPECT_EQ (cache.get (juce::File()), nullptr);
    cache.prefetch (juce::File());
    EXPECT_FALSE (cache.isPending (juce::File()));
    // With nothing queued, takeNext hands back a default file as its first member.
    EXPECT_EQ (cache.takeNext().first, juce::File());
}

TEST_F (WaveformCacheTest, UrgentFilesGoFirstNewestFirstThenPrefetchesInOrder)
{
    GatedCompute gate;
    WaveformCache cache (gate.function());

    // Keep every worker busy so that the queues fill up behind them.
    const int workers = poolThreads();
    // Each worker is held on a gated busy file, so every later request waits in the queues, where
    // its order can be seen.
    for (int i = 0; i < workers; ++i)
        cache.get (named ("busy" + juce::String (i)));
    ASSERT_TRUE (gate.waitForStarted (workers));

    cache.prefetch (named ("p1"));
    cache.prefetch (named ("p2"));
    cache.prefetch (named ("p3"));
    cache.get (named ("u1"));
    cache.get (named ("u2"));
    cache.get (named ("p3")); // waiting in the background: moves ahead
    cache.prefetch (named ("u1")); // already queued: stays where it is

    // Urgent files come newest first: p3, moved up by the last get, then u2 and u1. The prefetches
    // follow in order, p1 then p2, and p3 does not come a second time.
    const juce::StringArray expected { "p3", "u2", "u1", "p1", "p2" };
    for (int i = 0; i < expected.size(); ++i)
    {
        // Each release ends one computation, which frees one worker. Waiting for one more start
        // before the next release means files start one at a time, so the recorded order is the
        // queue order.
        gate.releaseOne();
        ASSERT_TRUE (gate.waitForStarted (workers + i + 1));
    }

    const auto started = gate.startedFiles();
    // The first `workers` entries are the busy files. Only the names after them are compared.
    EXPECT_EQ (juce::StringArray (started.begin() + workers, expected.size()).joinIntoString (" "),
               expected.joinIntoString (" "));

    gate.openAll();
    EXPECT_TRUE (pumpUntil ([&] { return cache.get (named ("p2")) != nullptr; }));
    // workers + 5 starts show that p3 and u1 were computed once each, even though both were asked
    // for twice.
    EXPECT_EQ (gate.startedFiles().size(), workers + expected.size()) << "every file computed once";
}

TEST_F (WaveformCacheTest, AResultForAForgottenFileIsDroppedWithoutNotice)
{
    GatedCompute gate;
    WaveformCache cache (gate.function());
    cache.listeners.add (&listener);
    const auto file = named ("renamed.wav");

    cache.get (file);
    ASSERT_TRUE (gate.waitForStarted (1));
    // The file is forgotten while its computation is already running. Its result must then be
    // dropped on arrival rather than stored or announced.
    cache.forget (file);
    EXPECT_FALSE (cache.isPending (file));

    gate.releaseOne();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (listener.calls, 0);

    // Asked for again, it is computed afresh.
    EXPECT_EQ (cache.get (file), nullptr);
    ASSERT_TRUE (gate.waitForStarted (2));
    gate.releaseOne();
    ASSERT_TRUE (pumpUntil ([&] { return listener.calls == 1; }));
    const auto first = cache.get (file);
    ASSERT_NE (first, nullptr);

    // An envelope held by a caller outlives the cache's own entry.
    cache.forget (file);
    EXPECT_EQ (cache.get (file), nullptr);
    EXPECT_EQ (first->mins.size(), 3u);

    gate.openAll();
    cache.listeners.remove (&listener);
}

TEST_F (WaveformCacheTest, ClearStopsTheJobsAndKeepsNothingTheyMade)
{
    GatedCompute gate;
    WaveformCache cache (gate.function());
    cache.listeners.add (&listener);

    cache.get (named ("a"));
    cache.prefetch (named ("b"));
    ASSERT_TRUE (gate.waitForStarted (1));

    // The running computation ends while clear waits for it.
    std::thread opener ([&gate] { std::this_thread::sleep_for (std::chrono::milliseconds (100)); gate.openAll(); });
    // clear blocks until the running computation returns. The gate therefore has to be opened from
    // another thread, which does so after 100 ms.
    cache.clear();
    opener.join();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (listener.calls, 0);
    EXPECT_FALSE (cache.isPending (named ("a")));
    EXPECT_FALSE (cache.isPending (named ("b")));
    EXPECT_EQ (cache.get (named ("a")), nullptr) << "queued again, not cached";
    cache.listeners.remove (&listener);
}

TEST_F (WaveformCacheTest, AFullCacheMakesRoomByDroppingTheLeastRecentlyUsed)
{
    // This maker returns a one-bucket envelope at once, so filling the cache needs no gate.
    WaveformCache cache ([] (const juce::File&) {
        WaveformEnvelope envelope;
        envelope.mins.assign (1, 0.0f);
        envelope.maxs.assign (1, 0.0f);
        return envelope;
    });
    cache.listeners.add (&listener);

    const auto file = [this] (int i) { return named ("f" + juce::String (i)); };
    // Prefetching exactly maximumEntries files fills the cache without evicting anything.
    for (int i = 0; i < WaveformCache::maximumEntries; ++i)
        cache.prefetch (file (i));
    ASSERT_TRUE (pumpUntil ([&] {
        for (int i = 0; i < WaveformCache::maximumEntries; ++i)
            if (cache.isPending (file (i)))
                return false;
        return true;
    }));

    // Use them in a known order: f1 is then the least recently used, f0 the most.
    for (int i = 1; i < WaveformCache::maximumEntries; ++i)
        ASSERT_NE (cache.get (file (i)), nullptr) << i;
    ASSERT_NE (cache.get (file (0)), nullptr);

    // Flushes the notices for the files filled above so that the reset count only reacts to the
    // new file.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    listener.calls = 0;

    // One file past capacity: storing it has to drop one entry, and by the order of use above that
    // entry is f1.
    cache.get (file (WaveformCache::maximumEntries));
    ASSERT_TRUE (pumpUntil ([&] { return listener.calls > 0; }));

    EXPECT_NE (cache.get (file (WaveformCache::maximumEntries)), nullptr) << "stored, and notified";
    EXPECT_NE (cache.get (file (0)), nullptr);
    EXPECT_NE (cache.get (file (2)), nullptr);
    // The dropped file is gone, not waiting, so the get below misses and queues it afresh.
    EXPECT_FALSE (cache.isPending (file (1)));
    EXPECT_EQ (cache.get (file (1)), nullptr) << "the least recently used made room";
    cache.listeners.remove (&listener);
}

} // namespace
} // namespace brenlow::test
