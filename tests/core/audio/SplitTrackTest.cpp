/*
 * Tests splitTrack, which reads one audio file and writes two full-length WAV parts. The first
 * part keeps the source up to the cut and fades out over the crossfade; the second fades in and
 * holds the rest, so the two sum back to the source sample for sample. The SplitTrackFiles fixture
 * writes the source into a temporary folder, builds requests with fixed output names and reads the
 * results back through AudioIO, and expectHalvesOf then checks every frame. Other tests cover the
 * bit depth and float choice of the outputs, refusals that must leave the folder unchanged, a
 * failed second write, and a sample rate that is refused.
 */
#include "core/audio/SplitTrack.h"

#include "core/audio/AudioIO.h"

#include "AudioTestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;
using namespace brenlow::test;

namespace
{
// Each test gets its own TempFolder, so names such as "take.wav" never clash between tests.
class SplitTrackFiles : public ::testing::Test
{
protected:
    TempFolder folder;

    // Always writes to "take.wav", so a second call in the same test overwrites the earlier
    // source.
    juce::File source (const juce::AudioBuffer<float>& samples, int bits, double rate = 48000.0)
    {
        const auto file = folder.child ("take.wav");
        EXPECT_TRUE (writeAudioFile (file, AudioFileKind::wav, samples, rate, bits));
        return file;
    }

    // Both parts go next to the source under fixed names; the 5 ms default crossfade is 240 frames
    // at 48 kHz.
    SplitRequest request (const juce::File& from, double seconds, double crossfadeMs = 5.0)
    {
        SplitRequest r;
        r.source = from;
        r.splitSeconds = seconds;
        r.firstOutput = folder.child ("take A.wav");
        r.secondOutput = folder.child ("take B.wav");
        r.crossfadeMs = crossfadeMs;
        return r;
    }

    // Failures are reported through EXPECT rather than ASSERT, so an unreadable file yields an
    // empty buffer and the later size checks fail with their own message.
    static juce::AudioBuffer<double> read (const juce::File& file)
    {
        juce::AudioBuffer<double> buffer;
        juce::String error;
        EXPECT_TRUE (AudioIO::readFile (file, 0.0, buffer, error)) << file.getFileName() << ": " << error;
        return buffer;
    }

    static AudioFileInfo infoOf (const juce::File& file)
    {
        AudioFileInfo info;
        juce::String error;
        EXPECT_TRUE (AudioIO::readInfo (file, info, error)) << error;
        return info;
    }
};

// Both halves hold the source's length and channels, the first equals the
// source before the cut and is silent after the fade, the second the
// reverse, and sample by sample they add up to the source exactly.
void expectHalvesOf (const juce::AudioBuffer<double>& source, const juce::AudioBuffer<double>& first,
                     const juce::AudioBuffer<double>& second, int cut, int fade)
{
    // Both parts keep the source's full length, so they can be laid over each other without
    // offsets.
    ASSERT_EQ (first.getNumSamples(), source.getNumSamples());
    ASSERT_EQ (second.getNumSamples(), source.getNumSamples());
    ASSERT_EQ (first.getNumChannels(), source.getNumChannels());

    for (int c = 0; c < source.getNumChannels(); ++c)
    {
        for (int i = 0; i < source.getNumSamples(); ++i)
        {
            const double x = source.getSample (c, i);
            const double a = first.getSample (c, i);
            const double b = second.getSample (c, i);
            // Exact equality, with no tolerance: any rounding in the fade must be taken up by the
            // second part.
            ASSERT_EQ (a + b, x) << "channel " << c << " frame " << i;

            if (i < cut)
            {
                ASSERT_EQ (a, x) << "frame " << i;
            }
            else if (i >= cut + fade)
            {
                ASSERT_EQ (a, 0.0) << "frame " << i;
            }
            else
            {
                // Within the fade the first part follows 1 - k / L to within
                // the rounding to the file's grid.
                const double gain = 1.0 - (double) (i - cut) / (double) fade;
                // Example: with a fade of 240 and i = cut + 60, the first part carries 0.75 of the
                // source.
                ASSERT_NEAR (a, gain * x, 1.0e-4) << "frame " << i;
            }
        }
    }
}
} // namespace

TEST_F (SplitTrackFiles, HalvesAddUpToTheSourceExactly)
{
    struct Case { int bits; double seconds, crossfadeMs; int cut, fade; };
    // Cut is seconds × 48000 and fade is crossfadeMs × 48, limited to the frames left after the
    // cut: 0.25 s gives 12000, 10 ms gives 480, and 0.999 s leaves 48 frames. Negative times and
    // times past the end are clamped to 0 and 48000.
    const Case cases[] = {
        { 24, 0.5, 5.0, 24000, 240 },
        { 16, 0.25, 10.0, 12000, 480 },
        { 32, 0.75, 5.0, 36000, 240 },
        { 24, 0.0, 5.0, 0, 240 },             // the first part is only the fade-out
        { 24, 1.0, 5.0, 48000, 0 },           // at the end: no fade, the second part silent
        { 24, 7.0, 5.0, 48000, 0 },           // beyond the end
        { 24, 1.0 - 0.001, 5.0, 47952, 48 },  // the fade shortened to what is left
        { 16, 0.3, 0.0, 14400, 0 },           // a hard cut
        { 24, -2.0, 5.0, 0, 240 },
    };

    for (const auto& c : cases)
    {
        // For 32-bit sources the codes are generated with 24 as the third argument while the file
        // stays 32-bit; the other cases pass the file's bit depth for both.
        const auto samples = randomCodes (2, 48000, c.bits == 32 ? 24 : c.bits, c.bits);
        const auto file = source (samples, c.bits);
        // The source's bytes are captured before the split so the test can show it is left
        // untouched.
        const auto sourceBytes = readBytes (file);

        const auto result = splitTrack (request (file, c.seconds, c.crossfadeMs));
        ASSERT_TRUE (result.ok) << result.error;
        EXPECT_TRUE (result.error.isEmpty());
        EXPECT_EQ (readBytes (file), sourceBytes) << "the source is never touched";

        const auto first = folder.child ("take A.wav");
        const auto second = folder.child ("take B.wav");
        // The first part keeps the source's bit depth, and float data is expected exactly when the
        // source was 32-bit.
        EXPECT_EQ (infoOf (first).bitsPerSample, c.bits);
        EXPECT_EQ (infoOf (second).usesFloatingPointData, c.bits == 32);
        EXPECT_EQ (infoOf (second).sampleRate, 48000.0);

        expectHalvesOf (read (file), read (first), read (second), c.cut, c.fade);

        // The outputs are removed so the next case's split does not hit the refusal for a name
        // already taken.
        first.deleteFile();
        second.deleteFile();
    }
}

TEST_F (SplitTrackFiles, HalvesKeepTheSourcesPrecision)
{
    struct Case { int bits; AudioFileKind kind; int expectedBits; bool isFloat; };
    // Whatever the input format, the outputs are WAV; 8-bit input is widened to 16 bits and 32-bit
    // input stays float.
    const Case cases[] = {
        { 8, AudioFileKind::wav, 16, false },
        { 16, AudioFileKind::aiff, 16, false },
        { 24, AudioFileKind::flac, 24, false },
        { 32, AudioFileKind::wav, 32, true },
    };

    for (const auto& c : cases)
    {
        // Each source gets its own name, with no extension, and stays in the folder for the rest
        // of the test.
        const auto file = folder.child ("source-" + juce::String (c.bits));
        ASSERT_TRUE (writeAudioFile (file, c.kind, randomCodes (1, 4800, std::min (c.bits, 24), c.bits), 44100.0, c.bits));

        auto r = request (file, 0.05);
        const auto result = splitTrack (r);
        ASSERT_TRUE (result.ok) << c.bits << ": " << result.error;
        const auto info = infoOf (r.firstOutput);
        EXPECT_EQ (info.formatName, "WAV");
        EXPECT_EQ (info.bitsPerSample, c.expectedBits) << c.bits;
        EXPECT_EQ (info.usesFloatingPointData, c.isFloat);
        // At 44100 Hz, 0.05 s is 2205 frames and 5 ms is 220.5, which is expected here as 221.
        expectHalvesOf (read (file), read (r.firstOutput), read (r.secondOutput), 2205, 221);

        r.firstOutput.deleteFile();
        r.secondOutput.deleteFile();
    }
}

TEST_F (SplitTrackFiles, RefusalsWriteNothing)
{
    // Every refusal below must leave this source and the folder as they were.
    const auto file = source (randomCodes (2, 4800, 24, 3), 24);
    const auto sourceBytes = readBytes (file);

    // Either name taken: the existing file stays as it was.
    {
        auto r = request (file, 0.05);
        // An unrelated file already sits at the second name, and its text must survive.
        ASSERT_TRUE (r.secondOutput.replaceWithText ("keep me"));
        const auto result = splitTrack (r);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.error, "There is already a file with one of those names.");
        EXPECT_FALSE (r.firstOutput.exists());
        EXPECT_EQ (r.secondOutput.loadFileAsString(), "keep me");
        r.secondOutput.deleteFile();
    }

    {
        auto r = request (folder.child ("gone.wav"), 0.05);
        EXPECT_EQ (splitTrack (r).error, "The track's file is no longer where it was imported from.");
    }

    {
        auto r = request (file, 0.05);
        // Using the same file for both parts is refused, and nothing may be written.
        r.secondOutput = r.firstOutput;
        EXPECT_EQ (splitTrack (r).error, "The two parts need different file names.");
        EXPECT_FALSE (r.firstOutput.exists());
    }

    {
        const auto notAudio = folder.child ("notes.wav");
        ASSERT_TRUE (notAudio.replaceWithText ("not audio"));
        auto r = request (notAudio, 0.05);
        EXPECT_EQ (splitTrack (r).error, "Not a readable audio file, or the format is not supported.");
    }

    {
        const auto cut = folder.child ("cut.wav");
        ASSERT_TRUE (file.copyFileTo (cut));
        // The truncated copy gets its own error, distinct from the unreadable text file, and still
        // neither part may exist.
        cutShort (cut, 1000);
        auto r = request (cut, 0.05);
        EXPECT_EQ (splitTrack (r).error, "The audio data could not be read; the file may be truncated.");
        EXPECT_FALSE (r.firstOutput.exists());
        EXPECT_FALSE (r.secondOutput.exists());
    }

    EXPECT_EQ (readBytes (file), sourceBytes);
    // The listing shows that no output or leftover file remains after any of the refusals.
    EXPECT_EQ (folder.listAll(), juce::StringArray ({ "cut.wav", "notes.wav", "take.wav" }));
}

TEST_F (SplitTrackFiles, FailedSecondWriteLeavesNoFirstPart)
{
    const auto file = source (randomCodes (2, 4800, 24, 4), 24);
    const auto blocker = folder.child ("blocker");
    // A plain file where the second part's folder is needed makes the second write fail.
    ASSERT_TRUE (blocker.replaceWithText ("a file where a folder is needed"));

    auto r = request (file, 0.05);
    r.secondOutput = blocker.getChildFile ("take B.wav");
    const auto result = splitTrack (r);
    EXPECT_FALSE (result.ok);
    // Only the sentence form is checked here, through its final full stop.
    EXPECT_TRUE (result.error.endsWith (".")) << result.error;
    EXPECT_FALSE (r.firstOutput.exists());
    // Whether or not the first part was written, it must be gone, and nothing else may be created.
    EXPECT_EQ (folder.listAll(), juce::StringArray ({ "blocker", "take.wav" }));
}

TEST_F (SplitTrackFiles, RatesWavCannotStoreAreRefusedClearly)
{
    // 2205 frames at 22050 Hz is 0.1 s, so the 0.05 s cut lies inside the file.
    const auto file = source (randomCodes (1, 2205, 16, 5), 16, 22050.0);
    auto r = request (file, 0.05);
    const auto result = splitTrack (r);
    EXPECT_FALSE (result.ok);
    // The rate is expected in kHz, rounded to one decimal.
    EXPECT_EQ (result.error, "WAV cannot store 22.1 kHz.");
    EXPECT_FALSE (r.firstOutput.exists());
}
