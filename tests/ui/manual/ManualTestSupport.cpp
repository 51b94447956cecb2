/*
 * Helpers for the manual's tests. They find the repository and its manual from this source file's
 * compiled path, and choose the folder the manual's screenshots go to. They write screenshots
 * there as PNGs, encoded at shrinking scales until one falls under the size limit and then handed
 * to fs::writeAtomically. They also write synthetic stereo tracks whose pitch and envelope shape
 * make each waveform look distinct.
 */
#include "ManualTestSupport.h"

#include "core/fs/AtomicWrite.h"
#include "support/ToneFiles.h"

#include <cmath>
#include <iostream>

namespace brenlow::ui::test
{
namespace
{
// The limit in bytes that an encoded screenshot must stay strictly below; the error text in
// writeManualScreenshot quotes the same 300 KB.
constexpr size_t largestScreenshotBytes = 300 * 1024;

// Encodes the image as PNG in memory; an empty block is how writeManualScreenshot detects a failed
// encode.
juce::MemoryBlock pngOf (const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}
} // namespace

juce::File repositoryFolder()
{
    // This file is tests/ui/manual/ManualTestSupport.cpp. The compiler may
    // name it relative to the build folder it ran in (a shared compiler
    // cache makes paths relative), the folder that holds tests/ui with
    // this executable.
    const juce::String source (__FILE__);
    // Three levels up from the executable is taken as the build folder that a relative __FILE__ is
    // resolved against.
    const auto buildFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                 .getParentDirectory()
                                 .getParentDirectory()
                                 .getParentDirectory();
    const auto file = juce::File::isAbsolutePath (source) ? juce::File (source) : buildFolder.getChildFile (source);
    // Four parents up from the source file: tests/ui/manual/ManualTestSupport.cpp gives
    // tests/ui/manual, tests/ui, tests, then the repository root.
    return file.getParentDirectory().getParentDirectory().getParentDirectory().getParentDirectory();
}

juce::File repositoryManual()
{
    return repositoryFolder().getChildFile ("docs/manual/index.html");
}

juce::File manualScreenshotFolder()
{
    // A relative value is resolved against the current working directory; an unset or empty
    // variable falls back to the build's screenshot folder.
    const auto chosen = juce::SystemStats::getEnvironmentVariable ("CORVANE_MANUAL_SCREENSHOTS", {});
    if (chosen.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (chosen);

    return screenshotFolder().getChildFile ("manual");
}

bool writeManualScreenshot (const juce::Image& image, const juce::File& target, juce::String& error)
{
    // Screens of flat colour compress well; one with waveforms and a
    // spectrogram may need to be drawn smaller to fit.
    for (const auto scale : { 1.0, 0.85, 0.72, 0.6 })
    {
        // The first pass keeps the image at full size; later passes shrink both sides, e.g. a 1360
        // x 860 image becomes 1156 x 731 at 0.85.
        const auto scaled = scale == 1.0 ? image
                                         : image.rescaled (juce::roundToInt (image.getWidth() * scale),
                                                           juce::roundToInt (image.getHeight() * scale),
                                                           juce::Graphics::highResamplingQuality);
        const auto png = pngOf (scaled);

        if (png.getSize() == 0)
        {
            error = "The screenshot could not be encoded.";
            return false;
        }

        // Too large at this scale, so the next, smaller one is tried; only a failure at 0.6
        // reaches the error after the loop.
        if (png.getSize() >= largestScreenshotBytes)
            continue;

        // The folder is created only once an image fits, so a screenshot that never fits creates
        // no folder.
        if (! target.getParentDirectory().createDirectory())
        {
            error = "The folder " + target.getParentDirectory().getFullPathName() + " could not be created.";
            return false;
        }

        if (! fs::writeAtomically (target, [&png] (juce::OutputStream& out) { return out.write (png.getData(), png.getSize()); },
                                   error))
            return false;

        // The size is logged in whole kilobytes, truncated by integer division.
        std::cout << "[ SHOT     ] " << target.getFullPathName() << " (" << png.getSize() / 1024 << " KB, "
                  << scaled.getWidth() << " x " << scaled.getHeight() << ")" << std::endl;
        return true;
    }

    error = "The screenshot stays above 300 KB even drawn at 60 %.";
    return false;
}

void writeManualTrack (const juce::File& file, double frequency, double seconds, int shape)
{
    constexpr double rate = 48000.0;
    // The frame count truncates toward zero: 2.5 s gives 120000 frames.
    const auto frames = (juce::int64) (seconds * rate);
    const auto twoPi = 2.0 * juce::MathConstants<double>::pi;

    const auto track = [=] (int channel, juce::int64 frame)
    {
        const auto t = (double) frame / rate;
        const auto position = (double) frame / (double) frames;
        double envelope = 0.0;

        // The shape picks one of four envelopes by its remainder; a negative shape leaves a
        // negative remainder in C++ and so lands on the pulsing default.
        switch (shape % 4)
        {
            case 0: envelope = std::sin (juce::MathConstants<double>::pi * position); break;         // swell
            // Restarts every second and decays to about 5 % of full level by the end of each one.
            case 1: envelope = std::exp (-3.0 * std::fmod (t, 1.0)); break;                           // hits each second
            // Silent for the first 35 % of the track, then rising linearly to full level at 60 %.
            case 2: envelope = position < 0.35 ? 0.0 : std::min (1.0, (position - 0.35) * 4.0); break; // enters late
            // Swings between 0.1 and 1.0 with a two-second period.
            default: envelope = 0.55 + 0.45 * std::sin (twoPi * 0.5 * t); break;                     // pulsing
        }

        // A slightly sharp second harmonic at 2.01 times the pitch beats against the fundamental;
        // after the 0.22 scaling the sum peaks at about 0.29 at most.
        const auto tone = std::sin (twoPi * frequency * t) + 0.3 * std::sin (twoPi * frequency * 2.01 * t);
        const auto value = (float) (0.22 * envelope * tone);
        // The right channel is 10 % quieter than the left, so the two channels differ.
        return channel == 0 ? value : value * 0.9f;
    };

    brenlow::test::writeAudioFile (file, brenlow::test::AudioFileKind::wav, rate, 2, frames, track, 24);
}

} // namespace brenlow::ui::test
