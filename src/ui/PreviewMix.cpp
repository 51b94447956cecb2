/*
 * The constructor reads each file's header once, marks any file it cannot use as failed and keeps
 * the longest duration. setWindow then opens each file still waiting for a window that reaches
 * into it, and works out its stretch at the file's rate and at the mix's rate. render clears the
 * output and adds each file being read, either directly or through its resampler, reading only the
 * frames that stretch needs. A failed read moves a file to failed, drops its reader and extends
 * the error text, so later calls skip it. The scratch buffers `block` and `input` are shared by
 * all files and resized on each call.
 */
#include "ui/PreviewMix.h"

#include "core/audio/AudioFileReader.h"
#include "core/audio/AudioIO.h"
#include "core/audio/Resampler.h"
#include "core/fs/NameText.h"

#include <algorithm>
#include <cmath>

namespace brenlow::ui
{
namespace
{

// The converter the whole-file readers use.
constexpr int resamplerHalfTaps = 32;
constexpr int resamplerPhases = 1024;

// Rates within half a hertz count as equal, so 44100.0 and 44100.3 play without conversion.
bool ratesDiffer (double a, double b) noexcept { return std::abs (a - b) > 0.5; }

} // namespace

// A file moves from notInWindow to reading in setWindow, or to failed from any step; neither
// reading nor failed is revisited by setWindow, so a file already reading keeps its first window.
struct PreviewMix::Source
{
    enum class State { notInWindow, reading, failed };

    juce::File file;
    AudioFileInfo info;
    State state = State::notInWindow;

    std::unique_ptr<AudioFileReader> reader;
    std::unique_ptr<SincResampler> resampler;
    int keptChannels = 0;
    juce::int64 startFrame = 0; // first frame of the window, at the file's rate
    juce::int64 frameCount = 0; // frames of the file inside the window
    juce::int64 mixFrames = 0;  // the same stretch at the mix's rate
};

PreviewMix::PreviewMix (const juce::Array<juce::File>& files, double mixRate,
                        const std::function<void (int, int)>& afterEachFile)
    : rate (mixRate)
{
    for (int i = 0; i < files.size(); ++i)
    {
        auto source = std::make_unique<Source>();
        source->file = files.getReference (i);

        juce::String error;
        // A reported rate of zero or below is treated as unreadable, because the length in seconds
        // below divides by it.
        if (AudioIO::readInfo (source->file, source->info, error) && source->info.sampleRate > 0.0)
        {
            source->state = Source::State::notInWindow;
            // For example, 441000 samples at 44100 Hz give 10 seconds.
            longestSeconds = std::max (longestSeconds, (double) source->info.lengthInSamples / source->info.sampleRate);
        }
        else
        {
            fail (*source, error);
        }

        sources.push_back (std::move (source));

        // Called after every file, failed or not, with the count so far and the total.
        if (afterEachFile)
            afterEachFile (i + 1, files.size());
    }
}

PreviewMix::~PreviewMix() = default;

void PreviewMix::setWindow (double startSeconds, double lengthSeconds)
{
    for (auto& source : sources)
    {
        if (source->state != Source::State::notInWindow)
            continue;

        const double fileRate = source->info.sampleRate;
        const auto length = source->info.lengthInSamples;
        // The start is clamped into the file: a start at 2.5 s in a 48000 Hz file is frame 120000,
        // and a start past the end gives startFrame equal to the length, so frameCount becomes 0.
        source->startFrame = juce::jlimit ((juce::int64) 0, length, (juce::int64) (startSeconds * fileRate));
        // Capped by what remains: a 10 s file at 48000 Hz (480000 frames) with a window of 8 s
        // from 5 s starts at 240000, and its 384000 frames are cut to 240000.
        source->frameCount = std::min ((juce::int64) (lengthSeconds * fileRate), length - source->startFrame);

        // Such a file stays notInWindow with no error and adds nothing.
        if (source->frameCount < 1)
            continue;

        source->reader = std::make_unique<AudioFileReader> (source->file);
        if (! source->reader->isOpen())
        {
            fail (*source, "The file became unreadable between the two passes.");
            continue;
        }

        // At most the mix's two channels are read from the file.
        source->keptChannels = std::min ((int) source->reader->info().numChannels, channels);
        if (source->keptChannels < 1)
        {
            fail (*source, "The file reports zero channels.");
            continue;
        }

        // A window that reaches past what the file's bytes could hold would
        // fail its read anyway: it fails now, before the window is sized
        // from the header's claim.
        if (! source->reader->canHold (source->startFrame, source->frameCount))
        {
            fail (*source, AudioIO::truncatedMessage());
            continue;
        }

        source->mixFrames = source->frameCount;
        if (ratesDiffer (fileRate, rate))
        {
            source->resampler = std::make_unique<SincResampler> (fileRate, rate, resamplerHalfTaps, resamplerPhases);
            // mixFrames is the window's length at the mix's rate; render measures `first` against
            // it.
            source->mixFrames = source->resampler->outputLengthFor (source->frameCount);
        }

        source->state = Source::State::reading;
    }
}

juce::int64 PreviewMix::getFrames() const noexcept
{
    // Zero when no file is being read.
    juce::int64 frames = 0;
    for (const auto& source : sources)
        if (source->state == Source::State::reading)
            frames = std::max (frames, source->mixFrames);

    return frames;
}

bool PreviewMix::mayExceedFullScale() const noexcept
{
    // This also returns true when no file is playing.
    if (getFilesPlaying() != 1)
        return true;

    for (const auto& source : sources)
        if (source->state == Source::State::reading)
            return source->info.usesFloatingPointData || source->resampler != nullptr;

    return true;
}

int PreviewMix::getFilesPlaying() const noexcept
{
    return (int) std::count_if (sources.begin(), sources.end(),
                                [] (const auto& source) { return source->state == Source::State::reading; });
}

// `first` counts frames of the window at the mix's rate; `out` needs at least two channels of
// `count` samples.
void PreviewMix::render (juce::int64 first, int count, juce::AudioBuffer<double>& out)
{
    for (int channel = 0; channel < channels; ++channel)
        juce::FloatVectorOperations::clear (out.getWritePointer (channel), count);

    for (auto& source : sources)
    {
        if (source->state != Source::State::reading)
            continue;

        if (source->resampler != nullptr)
            addConverted (*source, first, count, out);
        else
            addSameRate (*source, first, count, out);
    }
}

void PreviewMix::fail (Source& source, const juce::String& error)
{
    source.state = Source::State::failed;
    source.reader.reset();

    if (errors.isNotEmpty())
        errors << "; ";

    errors << paths::displayNameOf (source.file) << ": " << error;
}

void PreviewMix::addSameRate (Source& source, juce::int64 first, int count, juce::AudioBuffer<double>& out)
{
    // A file shorter than the window falls silent at its end while longer files play on: with
    // frameCount 1000, first 960 and count 64, only 40 frames are added.
    const int frames = (int) std::min ((juce::int64) count, source.frameCount - first);
    if (frames <= 0)
        return;

    // The last argument keeps the buffer's memory when a later call asks for fewer frames.
    block.setSize (source.keptChannels, frames, false, false, true);
    if (! source.reader->read (block.getArrayOfWritePointers(), source.keptChannels, source.startFrame + first, frames))
    {
        fail (source, AudioIO::truncatedMessage());
        return;
    }

    for (int channel = 0; channel < channels; ++channel)
    {
        // For a mono file, channel 1 reads channel 0 because of the min.
        const float* from = block.getReadPointer (std::min (channel, source.keptChannels - 1));
        double* to = out.getWritePointer (channel);

        for (int i = 0; i < frames; ++i)
            to[i] += (double) from[i];
    }
}

// Output frame o of the window lies at input position o / ratio, as when the
// whole window is converted at once; the input read around the stretch
// reaches one kernel width past both ends, and beyond the window's own ends
// the input counts as silence, as it does for a whole conversion.
void PreviewMix::addConverted (Source& source, juce::int64 first, int count, juce::AudioBuffer<double>& out)
{
    const int frames = (int) std::min ((juce::int64) count, source.mixFrames - first);
    if (frames <= 0)
        return;

    const auto& resampler = *source.resampler;
    // Input frames per output frame.
    const double step = 1.0 / resampler.getRatio();
    const juce::int64 margin = resampler.getHalfTaps() + 1;
    // With step 0.5 and half taps 32 (margin 33), first 100 and 64 frames: inputFirst = 50 - 33 =
    // 17 and inputEnd = ceil(81.5) + 34 = 116, so 99 input frames are read.
    const auto inputFirst = std::max ((juce::int64) 0, (juce::int64) std::floor ((double) first * step) - margin);
    const auto inputEnd = std::min (source.frameCount,
                                    (juce::int64) std::ceil ((double) (first + frames - 1) * step) + margin + 1);
    const int inputFrames = (int) (inputEnd - inputFirst);

    if (inputFrames <= 0)
        return;

    block.setSize (source.keptChannels, inputFrames, false, false, true);
    input.setSize (source.keptChannels, inputFrames, false, false, true);

    if (! source.reader->read (block.getArrayOfWritePointers(), source.keptChannels,
                               source.startFrame + inputFirst, inputFrames))
    {
        fail (source, AudioIO::truncatedMessage());
        return;
    }

    // The samples are converted to double once, so every output frame below interpolates from the
    // same stretch.
    for (int channel = 0; channel < source.keptChannels; ++channel)
    {
        const float* from = block.getReadPointer (channel);
        double* converted = input.getWritePointer (channel);
        for (int i = 0; i < inputFrames; ++i)
            converted[i] = (double) from[i];
    }

    // A mono file is converted once and feeds both channels.
    const bool mono = source.keptChannels == 1;
    for (int channel = 0; channel < source.keptChannels; ++channel)
    {
        const double* from = input.getReadPointer (channel);
        double* to = out.getWritePointer (channel);
        // With a stereo file this is null and each channel goes to its own output.
        double* alsoTo = mono ? out.getWritePointer (1) : nullptr;

        for (int i = 0; i < frames; ++i)
        {
            // The position is made relative to the stretch read: in the example above, output
            // frame 100 lies at 50 - 17 = 33.
            const double value = resampler.interpolateAt (from, inputFrames,
                                                          (double) (first + i) * step - (double) inputFirst);
            to[i] += value;
            if (alsoTo != nullptr)
                alsoTo[i] += value;
        }
    }
}

} // namespace brenlow::ui
