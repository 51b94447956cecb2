/*
 * Checks that JuceFileEncoder::encodeUncommitted writes only into an fs::AtomicOutput's temporary
 * file, so the target changes only when the caller commits. The first test encodes over an
 * existing file and commits. The second stops the encode through its callback and expects no file
 * once the output goes out of scope.
 */
#include "core/codec/JuceFileEncoder.h"
#include "core/fs/AtomicWrite.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;
using test::TempFolder;

namespace
{
juce::AudioBuffer<double> ramp (int frames)
{
    // Both channels repeat a sawtooth from 0 to 0.495 every 100 frames; for example, frame 150
    // holds 50 / 200 = 0.25.
    juce::AudioBuffer<double> buffer (2, frames);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (ch, i, (i % 100) / 200.0);
    return buffer;
}

EncoderSpec wav24()
{
    EncoderSpec spec;
    spec.codec = Codec::wav;
    spec.sampleFormat = SampleFormat::pcm24;
    spec.sampleRate = 48000.0;
    spec.channels = 2;
    return spec;
}
} // namespace

TEST (UncommittedEncode, LeavesTheTargetAloneUntilTheCallerCommits)
{
    TempFolder folder;
    const auto target = folder.child ("Mix.wav");
    ASSERT_TRUE (target.replaceWithText ("previous"));

    JuceFileEncoder encoder (Codec::wav);
    const auto audio = ramp (1000);
    juce::String error;

    {
        fs::AtomicOutput output (target);
        ASSERT_TRUE (encoder.encodeUncommitted (audio, output, wav24(), error, {})) << error;
        EXPECT_EQ (target.loadFileAsString(), "previous");
        // 1000 stereo 24-bit frames take 1000 × 2 × 3 = 6000 bytes of samples, so a larger
        // temporary shows the audio went there and not into the target.
        EXPECT_GT (output.file().getSize(), 6000);
        ASSERT_TRUE (output.commit());
    }

    EXPECT_GT (target.getSize(), 6000);
    EXPECT_EQ (folder.listAll(), juce::StringArray ("Mix.wav"));
}

TEST (UncommittedEncode, StopsBetweenBlocksAndLeavesNothingBehind)
{
    TempFolder folder;
    const auto target = folder.child ("Long.wav");
    JuceFileEncoder encoder (Codec::wav);
    const auto audio = ramp (JuceFileEncoder::blockFrames * 4);
    juce::String error;
    int asked = 0;

    {
        fs::AtomicOutput output (target);
        // The callback returns false on calls 1 and 2 and true on call 3. That is why asked ends
        // at 3 and the encode fails with the stopped message.
        const bool written = encoder.encodeUncommitted (audio, output, wav24(), error, [&asked] { return ++asked > 2; });
        EXPECT_FALSE (written);
        EXPECT_EQ (error, AudioEncoder::stoppedMessage());
        EXPECT_EQ (asked, 3);
        EXPECT_FALSE (output.commit());
    }

    EXPECT_FALSE (target.exists());
    EXPECT_TRUE (folder.listAll().isEmpty());
}
