#include "AuditionTestSupport.h"
#include "support/ClaimingSoundFiles.h"
#include "support/TestSupport.h"
#include "ui/PreviewMix.h"

#include <gtest/gtest.h>

namespace brenlow::test
{
namespace
{

using ui::PreviewMix;

// A file whose header claims frames of the window that its bytes could not
// hold fails as soon as the window is chosen, with the sentence of a cut
// read, and the window is as long as the other files make it; a window
// within what such a file holds plays it like any other.
TEST (PreviewMixTest, AFileClaimingMoreThanItHoldsFailsBeforeTheWindowIsSizedFromItsClaim)
{
    TempFolder folder;
    const auto good = folder.child ("good.wav");
    writeAudioFile (good, AudioFileKind::wav, 48000.0, 1, 48000, [] (int, juce::int64) { return 0.5f; }, 32);

    const auto claims = folder.child ("claims.wav");
    const auto cut = folder.child ("cut.aif");
    ASSERT_TRUE (writeWavClaiming (claims, 4, 48000, 25, 76320000));  // 26.5 minutes in 244 bytes
    ASSERT_TRUE (writeAiffClaiming (cut, 2, 44100, 88200, 26460000)); // ten minutes claimed, two seconds held

    const auto truncated = ": The audio data could not be read; the file may be truncated.";

    struct Case
    {
        juce::File file;
        double lengthSeconds;
        juce::String error;
        int playing;
        double sum;
    };

    const Case cases[] = {
        { claims, 300.0, "claims.wav" + juce::String (truncated), 1, 0.5 },
        { cut, 300.0, "cut.aif" + juce::String (truncated), 1, 0.5 },
        { cut, 1.0, {}, 2, 0.5 + claimingFileLevel },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName() + " over " + juce::String (c.lengthSeconds) + " s");
        PreviewMix mix ({ good, c.file }, 48000.0, {});
        mix.setWindow (0.0, c.lengthSeconds);

        EXPECT_EQ (mix.getErrors(), c.error);
        EXPECT_EQ (mix.getFilesPlaying(), c.playing);
        EXPECT_NEAR ((double) mix.getFrames(), 48000.0, 1.0);

        juce::AudioBuffer<double> out (PreviewMix::channels, 1);
        mix.render (24000, 1, out);
        EXPECT_NEAR (out.getSample (0, 0), c.sum, 1.0e-3);
        EXPECT_NEAR (out.getSample (1, 0), c.sum, 1.0e-3);
        EXPECT_EQ (mix.getErrors(), c.error);
    }
}

} // namespace
} // namespace brenlow::test
