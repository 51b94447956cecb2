/*
 * Checks that peek answers only from what the cache already holds and never queues work, unlike
 * get. The compute function counts its calls so the test can see whether anything ran. get queues
 * the file, peek then hands out the stored result, and forget removes it again.
 */
#include "AuditionTestSupport.h"
#include "ui/WaveformCache.h"

#include <gtest/gtest.h>

#include <atomic>

namespace brenlow::test
{

// Peeking answers from the cache alone: a file not computed yet is neither
// queued nor computed, one computed is handed out.
TEST (WaveformCachePeek, AnswersFromTheCacheWithoutQueueing)
{
    std::atomic<int> computed { 0 };
    ui::WaveformCache cache ([&computed] (const juce::File&)
                             {
                                 ++computed;
                                 WaveformEnvelope envelope;
                                 envelope.mins.assign (4, -0.25f);
                                 envelope.maxs.assign (4, 0.25f);
                                 envelope.peak = 0.25f;
                                 return envelope;
                             });

    const juce::File file ("/tmp/peek-test/one.wav");
    EXPECT_EQ (cache.peek (file), nullptr);
    EXPECT_FALSE (cache.isPending (file));
    // The condition never holds, so this just pumps for the whole 100 and gives a computation that
    // peek might have queued time to run and be counted.
    pumpUntil ([] { return false; }, 100);
    EXPECT_EQ (computed.load(), 0);

    // The first get misses but queues the file, so peek turns non-null once the background result
    // has been stored.
    EXPECT_EQ (cache.get (file), nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return cache.peek (file) != nullptr; }));
    EXPECT_EQ (cache.peek (file)->numBuckets(), 4);
    EXPECT_EQ (computed.load(), 1);

    cache.forget (file);
    EXPECT_EQ (cache.peek (file), nullptr);
}

} // namespace brenlow::test
