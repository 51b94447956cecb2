#include "ManualTestSupport.h"

#include "core/fs/AtomicWrite.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>

namespace brenlow::ui::test
{
namespace
{
constexpr size_t largestScreenshotBytes = 300 * 1024;

// Records the window's first paint; paints nothing.
class PaintProbe : public juce::Component
{
public:
    PaintProbe()
    {
        setInterceptsMouseClicks (false, false);
        setOpaque (false);
    }

    void paint (juce::Graphics&) override { painted = true; }

    bool painted = false;
};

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
    const auto buildFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                 .getParentDirectory()
                                 .getParentDirectory()
                                 .getParentDirectory();
    const auto file = juce::File::isAbsolutePath (source) ? juce::File (source) : buildFolder.getChildFile (source);
    return file.getParentDirectory().getParentDirectory().getParentDirectory().getParentDirectory();
}

juce::File repositoryManual()
{
    return repositoryFolder().getChildFile ("docs/manual/index.html");
}

juce::File manualScreenshotFolder()
{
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

        if (png.getSize() >= largestScreenshotBytes)
            continue;

        if (! target.getParentDirectory().createDirectory())
        {
            error = "The folder " + target.getParentDirectory().getFullPathName() + " could not be created.";
            return false;
        }

        if (! fs::writeAtomically (target, [&png] (juce::OutputStream& out) { return out.write (png.getData(), png.getSize()); },
                                   error))
            return false;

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
    const auto frames = (int) (seconds * rate);
    juce::AudioBuffer<float> buffer (2, frames);
    const auto twoPi = 2.0 * juce::MathConstants<double>::pi;

    for (int i = 0; i < frames; ++i)
    {
        const auto t = i / rate;
        const auto position = (double) i / frames;
        double envelope = 0.0;

        switch (shape % 4)
        {
            case 0: envelope = std::sin (juce::MathConstants<double>::pi * position); break;         // swell
            case 1: envelope = std::exp (-3.0 * std::fmod (t, 1.0)); break;                           // hits each second
            case 2: envelope = position < 0.35 ? 0.0 : std::min (1.0, (position - 0.35) * 4.0); break; // enters late
            default: envelope = 0.55 + 0.45 * std::sin (twoPi * 0.5 * t); break;                     // pulsing
        }

        const auto tone = std::sin (twoPi * frequency * t) + 0.3 * std::sin (twoPi * frequency * 2.01 * t);
        const auto value = (float) (0.22 * envelope * tone);
        buffer.setSample (0, i, value);
        buffer.setSample (1, i, value * 0.9f);
    }

    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 24, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (buffer, 0, frames);
}

ManualWindowFixture::ManualWindowFixture()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

ManualWindowFixture::~ManualWindowFixture()
{
    juce::PopupMenu::dismissAllActiveMenus();
    while (auto* modal = juce::Component::getCurrentlyModalComponent())
    {
        modal->exitModalState (0);
        pump (20);
    }

    window.reset();
    pump (20);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void ManualWindowFixture::openWindow()
{
    PaintProbe probe;
    window = std::make_unique<MainWindow>();
    main().addAndMakeVisible (probe);
    probe.setBounds (0, 0, 1, 1);
    const auto painted = pumpUntil ([&probe] { return probe.painted; }, 10000);
    main().removeChildComponent (&probe);
    ASSERT_TRUE (painted) << "The main window never painted.";
}

juce::File ManualWindowFixture::homeFolder (const juce::String& relativePath) const
{
    const auto folder = home.home().getChildFile (relativePath);
    folder.createDirectory();
    return folder;
}

} // namespace brenlow::ui::test
