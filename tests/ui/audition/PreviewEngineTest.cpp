/*
 * Tests the preview engine, with pull standing in for the output device. play hands a list of
 * files, a key and a window start to a loader that runs while the message loop is pumped. The
 * blocks pulled afterwards are checked sample by sample. The signals written to the temporary wav
 * files make the output tell what happened: constant levels show gain and fades, and ramps show
 * which frame was played. LongFileTest adds a 20-minute file to cover windows shorter than the
 * file.
 */
#include "AuditionTestSupport.h"
#include "support/ClaimingSoundFiles.h"
#include "support/TestSupport.h"
#include "ui/PreviewEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace brenlow::test
{
namespace
{

using ui::PreviewEngine;

Signal constant (float value)
{
    return [value] (int, juce::int64) { return value; };
}

// The sample's own position, scaled into 0 ... `top` over `frames`: any
// stretch of output tells where in the file it came from.
Signal rampOver (juce::int64 frames, float top = 1.0f)
{
    // For example, rampOver(48000) gives 0.5 at frame 24000.
    return [frames, top] (int, juce::int64 frame) { return (float) ((double) frame / (double) frames * top); };
}

class PreviewEngineTest : public ::testing::Test
{
protected:
    TempFolder folder;
    std::unique_ptr<PreviewEngine> engine = makeEngine (48000.0);

    // Built with PulledOutput and the given latency in frames, then prepared at deviceRate with
    // 512-sample blocks. Audio then comes only from pull.
    static std::unique_ptr<PreviewEngine> makeEngine (double deviceRate, int latency = 0)
    {
        auto made = std::make_unique<PreviewEngine> (PreviewEngine::PulledOutput { latency });
        made->prepareToPlay (512, deviceRate);
        return made;
    }

    juce::File wav (const juce::String& name, double rate, int channels, juce::int64 frames, const Signal& signal)
    {
        const auto file = folder.child (name);
        writeAudioFile (file, AudioFileKind::wav, rate, channels, frames, signal, 32);
        return file;
    }

    // Plays and waits for the window; fails the test when it never comes.
    void playAndWait (PreviewEngine& target, const juce::Array<juce::File>& files, const juce::String& key,
                      double windowStart = 0.0, double playFrom = -1.0)
    {
        // A caller that gives no playFrom passes -1.
        target.play (files, 48000.0, "label", key, windowStart, playFrom);
        ASSERT_TRUE (waitForLoad (target));
    }
};

TEST_F (PreviewEngineTest, WithoutAnOutputDeviceItSaysSoAndPlaysNothing)
{
    // A default-constructed engine looks for a real output, so the test skips on machines that
    // have one.
    PreviewEngine withDevice;
    if (withDevice.hasDevice())
        GTEST_SKIP() << "this machine has an audio output";

    EXPECT_TRUE (withDevice.getDeviceError().isNotEmpty());
    // Without a device, a play request starts no load and leaves no key and no status.
    withDevice.play ({ wav ("a.wav", 48000.0, 1, 4800, constant (0.5f)) }, 48000.0, "a", "track:a", 0.0, 0.0);
    EXPECT_FALSE (withDevice.isLoading());
    EXPECT_FALSE (withDevice.isActive ("track:a"));
    EXPECT_EQ (withDevice.getStatus(), "");
    EXPECT_EQ (withDevice.getCurrentKey(), "");
}

TEST_F (PreviewEngineTest, StartsWithATwoMillisecondFadeIn)
{
    const auto file = wav ("dc.wav", 48000.0, 2, 48000, constant (0.5f));
    // Before the load completes, the status is already "Loading..." and the key already counts as
    // active.
    engine->play ({ file }, 48000.0, "Dc", "track:dc", 0.0, 0.0);
    EXPECT_EQ (engine->getStatus(), "Loading...");
    EXPECT_TRUE (engine->isActive ("track:dc"));
    ASSERT_TRUE (waitForLoad (*engine));

    EXPECT_EQ (engine->getStatus(), "Playing");
    EXPECT_TRUE (engine->isPlaying());
    EXPECT_EQ (engine->getLoadProgress(), 1.0f);
    EXPECT_EQ (engine->getLoadedKey(), "track:dc");
    EXPECT_EQ (engine->getCurrentKey(), "track:dc");
    EXPECT_EQ (engine->getLabel(), "Dc");
    EXPECT_TRUE (engine->isActive ("track:dc"));
    EXPECT_FALSE (engine->isActive ("track:other"));
    // The envelope has 700 buckets, and the window spans the whole 1 s file.
    EXPECT_EQ (engine->getEnvelope().mins.size(), 700u);

    const auto window = engine->getWindow();
    EXPECT_DOUBLE_EQ (window.startSeconds, 0.0);
    EXPECT_DOUBLE_EQ (window.lengthSeconds, 1.0);
    EXPECT_DOUBLE_EQ (window.longestSeconds, 1.0);

    // Blocks shorter than the fade: the ramp carries across them.
    const auto out = pull (*engine, 512, 40);
    for (int channel = 0; channel < 2; ++channel)
    {
        for (int j = 0; j < 96; ++j)
            ASSERT_NEAR (out.getSample (channel, j), 0.5f * (float) j / 95.0f, 1e-6f) << j;
        for (int j = 96; j < 512; ++j)
            ASSERT_EQ (out.getSample (channel, j), 0.5f) << j;
    }

    EXPECT_DOUBLE_EQ (engine->getPositionSeconds(), 512.0 / 48000.0);
}

TEST_F (PreviewEngineTest, StopFadesOutThenTheIdleTimerReleasesTheWindow)
{
    playAndWait (*engine, { wav ("dc.wav", 48000.0, 1, 48000, constant (0.5f)) }, "track:dc");
    pull (*engine, 1024);

    // stop clears the keys and the status at once, but isPlaying stays true until the fade-out has
    // been pulled.
    engine->stop();
    EXPECT_FALSE (engine->isActive ("track:dc"));
    EXPECT_EQ (engine->getCurrentKey(), "");
    EXPECT_EQ (engine->getLoadedKey(), "");
    EXPECT_EQ (engine->getStatus(), "");
    EXPECT_TRUE (engine->isPlaying());

    const auto out = pull (*engine, 256, 40);
    // The fade-out mirrors the fade-in over 96 samples, after which the output is silent.
    for (int j = 0; j < 96; ++j)
        ASSERT_NEAR (out.getSample (0, j), 0.5f * (1.0f - (float) j / 95.0f), 1e-6f) << j;
    for (int j = 96; j < 256; ++j)
        ASSERT_EQ (out.getSample (1, j), 0.0f) << j;

    EXPECT_FALSE (engine->isPlaying());
    // The window is still loaded once the fade has ended. The pumped idle timer then releases it,
    // leaving no playhead and position 0, while the envelope is kept.
    EXPECT_GT (engine->getWindow().lengthSeconds, 0.0);

    EXPECT_TRUE (pumpUntil ([&] { return engine->getWindow().lengthSeconds == 0.0; }));
    EXPECT_EQ (engine->getPlayheadProportion(), -1.0);
    EXPECT_EQ (engine->getPositionSeconds(), 0.0);
    EXPECT_EQ (engine->getEnvelope().mins.size(), 700u) << "the envelope outlives the window";
}

TEST_F (PreviewEngineTest, TheIdleTimerKeepsAWindowThatEndedWhileItsKeyIsCurrent)
{
    playAndWait (*engine, { wav ("short.wav", 48000.0, 1, 4800, constant (0.5f)) }, "track:short");
    // 4800 frames is 0.1 s, so pulling 6000 runs past the end. Playback stops, but the key stays
    // current.
    pull (*engine, 6000);

    EXPECT_FALSE (engine->isPlaying());
    EXPECT_TRUE (engine->isActive ("track:short"));
    EXPECT_EQ (engine->getStatus(), "Playing");

    // More than a second of message loop does not release a window whose key is still current;
    // only stop clears it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1200);
    EXPECT_TRUE (engine->isActive ("track:short"));
    EXPECT_DOUBLE_EQ (engine->getWindow().lengthSeconds, 0.1);

    engine->stop();
    EXPECT_FALSE (engine->isActive ("track:short"));
}

TEST_F (PreviewEngineTest, ASeekCrossfadesOverSixMillisecondsAcrossShortBlocks)
{
    const juce::int64 frames = 48000;
    playAndWait (*engine, { wav ("ramp.wav", 48000.0, 1, frames, rampOver (frames)) }, "track:ramp");
    pull (*engine, 1024);

    // Half of the 1 s window is frame 24000, which is already loaded, so no new load starts.
    engine->seekToProportionWithinWindow (0.5);
    EXPECT_FALSE (engine->isLoading());

    const auto out = pull (*engine, 512, 64);
    const auto at = [&] (juce::int64 frame) { return (float) ((double) frame / (double) frames); };

    // 6 ms at 48 kHz is 288 samples. The new signal is weighted j/287 and the old one, which
    // carried on from frame 1024, 1 - j/287. The blocks of 64 split the crossfade across calls.
    for (int j = 0; j < 288; ++j)
    {
        const float d = (float) j / 287.0f;
        ASSERT_NEAR (out.getSample (0, j), at (24000 + j) * d + (1.0f - d) * at (1024 + j), 1e-5f) << j;
    }
    for (int j = 288; j < 512; ++j)
        ASSERT_NEAR (out.getSample (1, j), at (24000 + j), 1e-6f) << j;

    // The position is the seek target plus the frames pulled since: (24000 + 512) / 48000.
    EXPECT_NEAR (engine->getPositionSeconds(), (24000.0 + 512.0) / 48000.0, 1e-9);
    EXPECT_NEAR (engine->getProportionWithinWindow(), (24000.0 + 512.0) / 48000.0, 1e-9);
}

TEST_F (PreviewEngineTest, ASeekWhileStoppedMovesThePlayheadWithoutSound)
{
    playAndWait (*engine, { wav ("dc.wav", 48000.0, 1, 48000, constant (0.5f)) }, "track:dc");
    engine->seekToProportionWithinWindow (0.25);
    pull (*engine, 512);
    engine->stop();
    pull (*engine, 512);
    ASSERT_FALSE (engine->isPlaying());

    const double before = engine->getProportionWithinWindow();
    // After stop, nothing is loaded for any key, so this seek is ignored and the proportion keeps
    // its earlier value.
    engine->seekToProportionWithinWindow (0.9);
    EXPECT_EQ (engine->getProportionWithinWindow(), before) << "nothing is loaded for any key after stop";
}

TEST_F (PreviewEngineTest, PlaysFromJustBeforeTheFirstAudibleSound)
{
    // One second of silence, then a tone.
    const auto file = wav ("late.wav", 48000.0, 1, 96000, [] (int, juce::int64 frame) {
        return frame < 48000 ? 0.0f : 0.5f * (float) std::sin ((double) frame * 0.05);
    });

    playAndWait (*engine, { file }, "track:late", 0.0, PreviewEngine::fromFirstSound);
    // The first bucket of 700 over 2 s louder than 0.005 of the peak begins at
    // exactly 1 s; playback starts 0.05 s before it.
    EXPECT_NEAR (engine->getPositionSeconds(), 0.95, 2.0 / 48000.0);
}

TEST_F (PreviewEngineTest, AWindowStartBeyondTheLongestFileIsPulledBackToItsEnd)
{
    // A start of 10 s lies past the 2 s file, so it is pulled back to 0.05 s before the file's
    // end. This gives a window that starts at 1.95 s and is 0.05 s long.
    playAndWait (*engine, { wav ("two.wav", 48000.0, 1, 96000, constant (0.5f)) }, "track:two", 10.0);

    const auto window = engine->getWindow();
    EXPECT_DOUBLE_EQ (window.startSeconds, 1.95);
    EXPECT_NEAR (window.lengthSeconds, 0.05, 1.0 / 48000.0);
    EXPECT_DOUBLE_EQ (window.longestSeconds, 2.0);
    EXPECT_GE (engine->getPositionSeconds(), 1.95);
    EXPECT_LT (engine->getPositionSeconds(), 2.0);
}

TEST_F (PreviewEngineTest, ShorterFilesEndInsideTheWindowOrAreLeftOutSilently)
{
    // An 8 kHz engine keeps the 10 s and 30 s files small. The window spans the longer file (30
    // s). At 5 s both files sound, giving 0.25 + 0.5 = 0.75; at 12 s only the 30 s file is left,
    // giving 0.5.
    auto slow = makeEngine (8000.0);
    const auto shortFile = wav ("ten.wav", 8000.0, 1, 80000, constant (0.25f));
    const auto longFile = wav ("thirty.wav", 8000.0, 1, 240000, constant (0.5f));

    playAndWait (*slow, { shortFile, longFile }, "mix:both");
    EXPECT_EQ (slow->getStatus(), "Playing");
    EXPECT_DOUBLE_EQ (slow->getWindow().lengthSeconds, 30.0);

    const auto out = pull (*slow, 15 * 8000, 4096);
    EXPECT_FLOAT_EQ (out.getSample (0, 5 * 8000), 0.75f);
    EXPECT_FLOAT_EQ (out.getSample (0, 12 * 8000), 0.5f);

    // From 15 s onward the 10 s file has nothing inside the window. It is dropped without any note
    // in the status, and the window is 15 s long.
    playAndWait (*slow, { shortFile, longFile }, "mix:both", 15.0);
    EXPECT_EQ (slow->getStatus(), "Playing");
    EXPECT_DOUBLE_EQ (slow->getWindow().startSeconds, 15.0);
    EXPECT_DOUBLE_EQ (slow->getWindow().lengthSeconds, 15.0);
    EXPECT_FLOAT_EQ (pull (*slow, 100).getSample (0, 99), 0.5f);
}

TEST_F (PreviewEngineTest, AMixLouderThanFullScaleIsScaledDownNotClipped)
{
    // Two identical full-scale sines would sum to a peak of 2. The envelope reports a peak of 1,
    // and past the 96-sample fade-in the output equals a single sine, so the mix is scaled by one
    // half.
    const auto sine = [] (int, juce::int64 frame) { return (float) std::sin ((double) frame * 0.01); };
    const auto a = wav ("a.wav", 48000.0, 1, 48000, sine);
    const auto b = wav ("b.wav", 48000.0, 1, 48000, sine);

    playAndWait (*engine, { a, b }, "mix:ab");
    EXPECT_NEAR (engine->getEnvelope().peak, 1.0f, 1e-6f);

    const auto out = pull (*engine, 2048);
    for (int j = 96; j < 2048; ++j)
        ASSERT_NEAR (out.getSample (0, j), sine (0, j), 1e-6f) << j;
}

TEST_F (PreviewEngineTest, OnlyTheFirstTwoChannelsAreHeardAndMonoFeedsBoth)
{
    struct Case
    {
        int channels;
        float left, right;
    };

    // Mono 0.3 goes to both outputs. For 2 and 6 channels, channel k holds 0.1 × (k + 1), so only
    // 0.1 and 0.2 come out.
    for (const auto& c : { Case { 1, 0.3f, 0.3f }, Case { 2, 0.1f, 0.2f }, Case { 6, 0.1f, 0.2f } })
    {
        const auto file = wav ("ch" + juce::String (c.channels) + ".wav", 48000.0, c.channels, 4800,
                               [&c] (int channel, juce::int64) { return c.channels == 1 ? 0.3f : 0.1f * (float) (channel + 1); });
        playAndWait (*engine, { file }, "track:ch");

        const auto out = pull (*engine, 512);
        EXPECT_FLOAT_EQ (out.getSample (0, 200), c.left) << c.channels;
        EXPECT_FLOAT_EQ (out.getSample (1, 200), c.right) << c.channels;
    }
}

TEST_F (PreviewEngineTest, FilesAtAnotherRateAreConvertedToTheDeviceRate)
{
    const auto file = wav ("cd.wav", 44100.0, 1, 44100, [] (int, juce::int64 frame) {
        return 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) frame / 44100.0);
    });
    playAndWait (*engine, { file }, "track:cd");

    // 44100 frames at 44.1 kHz last 1 s, so the window is 1 s long at the device rate, to within
    // one sample.
    EXPECT_NEAR (engine->getWindow().lengthSeconds, 1.0, 1.0 / 48000.0);

    // A 1 kHz tone still crosses zero every 24 device samples.
    const auto out = pull (*engine, 24000);
    // A 1 kHz tone at 48 kHz has a 48-sample period, which gives two zero crossings per
    // millisecond. Over samples 1000 to 24000 (23000 samples) that is 2 × 1000 × 23000 / 48000 =
    // 958, with a tolerance of 2.
    int crossings = 0;
    for (int j = 1000; j < 24000; ++j)
        if ((out.getSample (0, j - 1) < 0.0f) != (out.getSample (0, j) < 0.0f))
            ++crossings;

    EXPECT_NEAR (crossings, 2 * 1000 * 23000 / 48000, 2);
}

TEST_F (PreviewEngineTest, UnreadableFilesAreNamedInTheStatus)
{
    const auto good = wav ("good.wav", 48000.0, 1, 4800, constant (0.5f));
    const auto text = folder.child ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio at all"));
    const auto missing = folder.child ("missing.wav");

    // With one file readable, playback goes on. The status counts the files that play and names
    // each failure.
    playAndWait (*engine, { good, text }, "mix:some");
    EXPECT_EQ (engine->getStatus(), "Playing (1 file(s); notes.wav: Not a readable audio file, or the format is not supported.)");
    EXPECT_TRUE (engine->isPlaying());

    // When no file loads, the status holds only the errors joined by "; ". Nothing plays, and the
    // loaded key stays empty.
    playAndWait (*engine, { missing, text }, "mix:none");
    EXPECT_EQ (engine->getStatus(), "missing.wav: The file does not exist.; notes.wav: Not a readable audio file, or the format is not supported.");
    EXPECT_FALSE (engine->isPlaying());
    EXPECT_EQ (engine->getLoadedKey(), "") << "the failed request loaded nothing";
}

TEST_F (PreviewEngineTest, AFileClaimingMoreThanItHoldsIsNamedAndLoadsNoWindowFromItsClaim)
{
    // 26.5 minutes of four channels announced in 244 bytes.
    const auto claims = folder.child ("claims.wav");
    ASSERT_TRUE (writeWavClaiming (claims, 4, 48000, 25, 76320000));

    playAndWait (*engine, { claims }, "track:claims", 0.0, PreviewEngine::fromFirstSound);
    EXPECT_EQ (engine->getStatus(), "claims.wav: The audio data could not be read; the file may be truncated.");
    EXPECT_FALSE (engine->isPlaying());
    EXPECT_EQ (engine->getLoadedKey(), "") << "no window of silence was loaded for the claim";
}

TEST_F (PreviewEngineTest, AnEmptyListStopsWhatPlaysAndLeavesTheEngineIdle)
{
    playAndWait (*engine, { wav ("dc.wav", 48000.0, 1, 48000, constant (0.5f)) }, "track:dc");
    engine->play ({}, 48000.0, "nothing", "track:none", 0.0, 0.0);

    EXPECT_FALSE (engine->isLoading());
    EXPECT_EQ (engine->getStatus(), "");
    EXPECT_EQ (engine->getCurrentKey(), "");
    EXPECT_FALSE (engine->isActive ("track:none"));
}

TEST_F (PreviewEngineTest, StopWhileLoadingLeavesNothingToStartLater)
{
    const auto big = wav ("big.wav", 48000.0, 2, 48000 * 60, constant (0.5f));
    engine->play ({ big }, 48000.0, "big", "track:big", 0.0, 0.0);
    // stop comes right after play, and 700 ms of message loop later no key is loaded and the
    // status is still empty.
    engine->stop();

    EXPECT_FALSE (engine->isLoading());
    EXPECT_EQ (engine->getStatus(), "");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (700);

    EXPECT_FALSE (engine->isActive ("track:big"));
    EXPECT_EQ (engine->getLoadedKey(), "");
    EXPECT_EQ (engine->getStatus(), "");
    // Had the load slipped in before the stop, it fades out within 2 ms.
    const auto out = pull (*engine, 1024);
    EXPECT_EQ (out.getMagnitude (96, 1024 - 96), 0.0f);
    EXPECT_FALSE (engine->isPlaying());
}

TEST_F (PreviewEngineTest, ANewRequestReplacesALoadInFlight)
{
    const auto big = wav ("big.wav", 48000.0, 2, 48000 * 60, constant (0.5f));
    const auto small = wav ("small.wav", 48000.0, 1, 48000, constant (0.125f));

    engine->play ({ big }, 48000.0, "big", "track:big", 0.0, 0.0);
    // The second play replaces the large load. After 300 ms more of message loop, the 1 s window
    // and the 0.125 level show that the small file is the one loaded.
    engine->play ({ small }, 48000.0, "small", "track:small", 0.0, 0.0);
    ASSERT_TRUE (waitForLoad (*engine));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

    EXPECT_EQ (engine->getLoadedKey(), "track:small");
    EXPECT_DOUBLE_EQ (engine->getWindow().longestSeconds, 1.0);
    EXPECT_EQ (pull (*engine, 512).getSample (0, 300), 0.125f);
}

TEST_F (PreviewEngineTest, ToggleStopsTheActiveKeyAndPlaysAnyOther)
{
    const auto file = wav ("dc.wav", 48000.0, 1, 4800, constant (0.5f));
    // Toggling a key that is not active plays it. Toggling the active key stops it without
    // starting a load.
    engine->toggle ({ file }, 48000.0, "a", "track:a", 0.0, 0.0);
    ASSERT_TRUE (waitForLoad (*engine));
    EXPECT_TRUE (engine->isActive ("track:a"));

    engine->toggle ({ file }, 48000.0, "b", "track:b", 0.0, 0.0);
    ASSERT_TRUE (waitForLoad (*engine));
    EXPECT_EQ (engine->getCurrentKey(), "track:b");

    engine->toggle ({ file }, 48000.0, "b", "track:b", 0.0, 0.0);
    EXPECT_EQ (engine->getCurrentKey(), "");
    EXPECT_FALSE (engine->isLoading());
}

TEST_F (PreviewEngineTest, ThePositionLagsByTheOutputLatencyButNeverPrecedesTheWindow)
{
    // With 512 frames of latency, the position stays at the 1.0 s window start until 512 frames
    // have been pulled. After 2048 frames it reads 1 + 1536 / 48000, and the playhead proportion
    // divides that by the 2 s file length.
    auto late = makeEngine (48000.0, 512);
    playAndWait (*late, { wav ("dc.wav", 48000.0, 1, 96000, constant (0.5f)) }, "track:dc", 1.0);

    EXPECT_DOUBLE_EQ (late->getPositionSeconds(), 1.0);
    pull (*late, 256);
    EXPECT_DOUBLE_EQ (late->getPositionSeconds(), 1.0);
    pull (*late, 1792);
    EXPECT_DOUBLE_EQ (late->getPositionSeconds(), 1.0 + (2048.0 - 512.0) / 48000.0);
    EXPECT_DOUBLE_EQ (late->getPlayheadProportion(), (1.0 + (2048.0 - 512.0) / 48000.0) / 2.0);
}

TEST_F (PreviewEngineTest, NothingLoadedGivesNoPlayheadAndIgnoresSeeks)
{
    // With nothing loaded, -1 means there is no playhead. Seeks start no load, and the output
    // stays silent.
    EXPECT_EQ (engine->getPlayheadProportion(), -1.0);
    EXPECT_EQ (engine->getProportionWithinWindow(), -1.0);
    EXPECT_EQ (engine->getPositionSeconds(), 0.0);
    EXPECT_EQ (engine->getLengthSeconds(), 0.0);

    engine->seekToProportion (0.5);
    engine->seekToProportionWithinWindow (0.5);
    EXPECT_FALSE (engine->isLoading());
    EXPECT_EQ (engine->getStatus(), "");
    EXPECT_EQ (pull (*engine, 512).getMagnitude (0, 512), 0.0f);
}

// The device's thread pulls audio the whole time while the message thread
// plays, seeks and stops at random; what comes out is always within full
// scale, and the last request wins.
TEST_F (PreviewEngineTest, TheAudioThreadRacesRequestsSafely)
{
    const juce::Array<juce::File> files {
        wav ("a.wav", 48000.0, 2, 48000 * 20, [] (int, juce::int64 frame) { return 0.9f * (float) std::sin ((double) frame * 0.001); }),
        wav ("b.wav", 44100.0, 1, 44100 * 3, constant (0.7f)),
        wav ("c.wav", 48000.0, 1, 48000 * 8, constant (-0.8f)),
    };

    std::atomic<bool> running { true };
    std::atomic<float> loudest { 0.0f };
    // The device thread pulls 256-frame blocks about every 200 µs and records the largest
    // magnitude it sees.
    std::thread device ([&]
    {
        juce::AudioBuffer<float> block (2, 256);
        while (running)
        {
            engine->getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, 256));
            loudest = std::max (loudest.load(), block.getMagnitude (0, 256));
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    // The fixed seed makes the request sequence the same on every run.
    juce::Random random (16);
    for (int step = 0; step < 200; ++step)
    {
        switch (random.nextInt (6))
        {
            case 0: engine->play ({ files[random.nextInt (3)] }, 48000.0, "one", "k" + juce::String (step), random.nextDouble() * 10.0, -1.0); break;
            case 1: engine->play (files, 48000.0, "all", "k" + juce::String (step), 0.0, PreviewEngine::fromFirstSound); break;
            case 2: engine->seekToProportion (random.nextDouble()); break;
            case 3: engine->seekToProportionWithinWindow (random.nextDouble()); break;
            case 4: engine->stop(); break;
            default: engine->toggle ({ files[0] }, 48000.0, "a", "track:a", 0.0, 1.0); break;
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (random.nextInt (4));
    }

    // One last play after the random steps must win. After its load and 50 ms more of pulling, its
    // key is the one loaded and playing.
    engine->play ({ files[2] }, 48000.0, "last", "track:last", 0.0, 0.0);
    EXPECT_TRUE (waitForLoad (*engine));
    juce::Thread::sleep (50);
    running = false;
    device.join();

    EXPECT_EQ (engine->getLoadedKey(), "track:last");
    EXPECT_EQ (engine->getStatus(), "Playing");
    EXPECT_LE (loudest.load(), 1.0f);
}

// A 20-minute file at 8 kHz (kept small on disk) played at 8 kHz.
class LongFileTest : public PreviewEngineTest
{
protected:
    // 20 × 60 × 8000 = 9,600,000 frames.
    static constexpr juce::int64 frames = 20 * 60 * 8000;
    std::unique_ptr<PreviewEngine> slow = makeEngine (8000.0);
    juce::File file = wav ("long.wav", 8000.0, 1, frames, rampOver (frames, 0.9f));

    // Gives the ramp value expected at a time in seconds. For example, 600 s gives 0.45.
    static float valueAt (double seconds) { return (float) (seconds * 8000.0 / (double) frames * 0.9); }
};

TEST_F (LongFileTest, PlaysAFiveMinuteWindowAndStopsAtItsEnd)
{
    // The window is the first 300 s of the 1200 s file.
    playAndWait (*slow, { file }, "track:long");

    const auto window = slow->getWindow();
    EXPECT_DOUBLE_EQ (window.lengthSeconds, 300.0);
    EXPECT_DOUBLE_EQ (window.longestSeconds, 1200.0);

    // 2,400,000 frames in blocks of 8192 end with a partial block of 7936, which lands exactly on
    // the window's end.
    pull (*slow, 300 * 8000, 8192);
    EXPECT_TRUE (slow->isPlaying()) << "the last block reached the end exactly";
    // The next pull meets the end: it is silent and playback stops, yet the key stays current. The
    // position of 300 s is 0.25 of 1200 s.
    EXPECT_EQ (pull (*slow, 512).getMagnitude (0, 512), 0.0f);
    EXPECT_FALSE (slow->isPlaying());
    EXPECT_TRUE (slow->isActive ("track:long"));
    EXPECT_DOUBLE_EQ (slow->getPositionSeconds(), 300.0);
    EXPECT_DOUBLE_EQ (slow->getPlayheadProportion(), 0.25);

    slow->stop();
    EXPECT_FALSE (slow->isActive ("track:long"));
}

TEST_F (LongFileTest, SeeksOutsideTheWindowLoadAnotherAndInsideItCrossfade)
{
    playAndWait (*slow, { file }, "track:long");
    pull (*slow, 1024);

    // 400 s lies outside the first window, so a load starts. The new window begins 75 s before the
    // target, at 325 s.
    slow->seekToProportion (400.0 / 1200.0);
    EXPECT_TRUE (slow->isLoading());
    EXPECT_EQ (slow->getStatus(), "Loading...");
    ASSERT_TRUE (waitForLoad (*slow));

    EXPECT_EQ (slow->getStatus(), "Playing");
    EXPECT_DOUBLE_EQ (slow->getWindow().startSeconds, 325.0);
    EXPECT_DOUBLE_EQ (slow->getPositionSeconds(), 400.0);
    auto out = pull (*slow, 512);
    EXPECT_NEAR (out.getSample (0, 100), valueAt (400.0 + 100.0 / 8000.0), 1e-6f);

    // 330 s lies inside the new window, so the seek crossfades without a load. Sample 100 comes
    // after the 48-sample crossfade (6 ms at 8 kHz).
    slow->seekToProportion (330.0 / 1200.0);
    EXPECT_FALSE (slow->isLoading()) << "330 s lies inside the window";
    out = pull (*slow, 512);
    EXPECT_DOUBLE_EQ (slow->getWindow().startSeconds, 325.0);
    EXPECT_NEAR (out.getSample (0, 100), valueAt (330.0 + 100.0 / 8000.0), 1e-6f);
    EXPECT_NEAR (slow->getPositionSeconds(), 330.0 + 512.0 / 8000.0, 1e-9);
}

TEST_F (LongFileTest, PlayingStartsBeforeTheWindowIsInAndNeverRunsAheadOfIt)
{
    // Plays from 100 s and pumps only until playback starts, which may be before the window is
    // fully loaded.
    slow->play ({ file }, 8000.0, "long", "track:long", 0.0, 100.0);
    ASSERT_TRUE (pumpUntil ([&] { return slow->isPlaying(); }));

    // Each block is either the file's own samples from where the playhead
    // stood, or, while the loader is behind, silence with the playhead held.
    for (int block = 0; block < 400; ++block)
    {
        const double before = slow->getPositionSeconds();
        const auto out = pull (*slow, 512);
        const double after = slow->getPositionSeconds();

        if (after == before)
        {
            ASSERT_EQ (out.getMagnitude (0, 512), 0.0f) << block;
            continue;
        }

        ASSERT_NEAR (after - before, 512.0 / 8000.0, 1e-9) << block;
        // On the first block, the 16-sample fade-in (2 ms at 8 kHz) is skipped.
        for (int j = block == 0 ? 16 : 0; j < 512; ++j)
            ASSERT_NEAR (out.getSample (0, j), valueAt (before + j / 8000.0), 1e-6f) << block << " " << j;
    }

    ASSERT_TRUE (waitForLoad (*slow));
    EXPECT_EQ (slow->getEnvelope().mins.size(), 700u);
    EXPECT_EQ (slow->getStatus(), "Playing");
}

TEST_F (LongFileTest, AStopWhileWaitingForTheFillEndsPlaying)
{
    slow->play ({ file }, 8000.0, "long", "track:long", 0.0, 290.0);
    ASSERT_TRUE (pumpUntil ([&] { return slow->isPlaying(); }));

    // The window's start is filled last: the playhead waits there.
    slow->seekToProportionWithinWindow (0.0);
    pull (*slow, 512);
    // The stop comes while the playhead is held waiting for the fill, and the pull after it plays
    // nothing.
    slow->stop();
    pull (*slow, 512);

    EXPECT_FALSE (slow->isPlaying());
    EXPECT_TRUE (pumpUntil ([&] { return slow->getWindow().lengthSeconds == 0.0; })) << "released when idle";
}

TEST_F (LongFileTest, ASeekOutsideTheWindowWhileStoppedWaitsAtTheTarget)
{
    playAndWait (*slow, { file }, "track:long");
    // Pulls past the end of the 300 s window, so playback has stopped.
    pull (*slow, 300 * 8000 + 512, 8192);
    ASSERT_FALSE (slow->isPlaying());

    // Half of 1200 s is 600 s, outside the first window. A new window from 525 s loads, the status
    // reads "Ready", nothing plays, and the playhead waits at 600 s.
    slow->seekToProportion (0.5);
    ASSERT_TRUE (waitForLoad (*slow));
    EXPECT_EQ (slow->getStatus(), "Ready");
    EXPECT_FALSE (slow->isPlaying());
    EXPECT_DOUBLE_EQ (slow->getWindow().startSeconds, 525.0);
    EXPECT_DOUBLE_EQ (slow->getPositionSeconds(), 600.0);
}

} // namespace
} // namespace brenlow::test
