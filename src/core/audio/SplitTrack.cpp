#include "core/audio/SplitTrack.h"

#include "core/audio/AudioIO.h"
#include "core/audio/MemoryBudget.h"
#include "core/codec/JuceFileEncoder.h"
#include "core/fs/AtomicWrite.h"
#include "core/model/AudioFileInfo.h"

#include <cmath>
#include <new>

namespace brenlow
{
namespace
{
SplitResult failure (const juce::String& sentence)
{
    return { false, sentence };
}

// A time converted to frames, rounded half away from zero and clamped.
juce::int64 framesAt (double seconds, double rate, juce::int64 lowest, juce::int64 highest) noexcept
{
    const double frames = std::round (seconds * rate);

    if (! (frames > (double) lowest)) // NaN counts as the lowest
        return lowest;

    return frames < (double) highest ? (juce::int64) frames : highest;
}

// The halves keep the source's precision: integer sources up to 16 bits as
// 16-bit, up to 24 bits as 24-bit (a 20-bit source would lose its lowest
// bits as 16-bit), anything wider as float.
SampleFormat halvesFormatFor (int sourceBits) noexcept
{
    if (sourceBits >= 32)
        return SampleFormat::float32;

    return sourceBits > 16 ? SampleFormat::pcm24 : SampleFormat::pcm16;
}

// The faded-out part of sample x at gain g, on the grid the halves are
// written on, chosen so that x minus it lies on the grid as well. The two
// halves then still add up to the source exactly once written: for integer
// words both parts are whole codes; for floats, whichever part is at least
// half of x is rounded and the other is their exact difference.
double fadedOutPart (double x, double gain, SampleFormat format) noexcept
{
    if (format == SampleFormat::float32)
    {
        if (gain >= 0.5)
            return (double) (float) (gain * x);

        return x - (double) (float) ((1.0 - gain) * x);
    }

    const double scale = std::ldexp (1.0, bitsFor (format) - 1);
    return std::round (gain * x * scale) / scale;
}

// Turns `first` (the source) into the part before the cut and fills `second`
// with the part after it, crossfading linearly over `fade` frames from `cut`.
void cutInTwo (juce::AudioBuffer<double>& first, juce::AudioBuffer<double>& second, int cut, int fade, SampleFormat format)
{
    const int frames = first.getNumSamples();
    second.setSize (first.getNumChannels(), frames);
    second.clear();

    for (int c = 0; c < first.getNumChannels(); ++c)
    {
        double* before = first.getWritePointer (c);
        double* after = second.getWritePointer (c);

        for (int k = 0; k < fade; ++k)
        {
            const double x = before[cut + k];
            const double kept = fadedOutPart (x, 1.0 - (double) k / (double) fade, format);
            before[cut + k] = kept;
            after[cut + k] = x - kept;
        }

        for (int i = cut + fade; i < frames; ++i)
        {
            after[i] = before[i];
            before[i] = 0.0;
        }
    }
}
} // namespace

SplitResult splitTrack (const SplitRequest& request)
{
    if (! request.source.existsAsFile())
        return failure ("The track's file is no longer where it was imported from.");

    if (request.firstOutput.exists() || request.secondOutput.exists())
        return failure ("There is already a file with one of those names.");

    if (request.firstOutput == request.secondOutput)
        return failure ("The two parts need different file names.");

    AudioFileInfo info;
    juce::String error;

    if (! AudioIO::readInfo (request.source, info, error))
        return failure (error);

    // The source becomes the first part in place; the second needs as much
    // again.
    const auto bytesNeeded = 2 * (juce::int64) sizeof (double) * (juce::int64) info.numChannels * info.lengthInSamples;
    if (! memory::fitsInMemory (bytesNeeded))
        return failure ("The track is too large to split in memory.");

    juce::AudioBuffer<double> first;
    if (! AudioIO::readFile (request.source, 0.0, first, error, AudioIO::maxFramesPerRead))
        return failure (error);

    const int frames = first.getNumSamples();
    if (frames == 0)
        return failure ("That track has no audio in it.");

    const double rate = info.sampleRate > 0.0 ? info.sampleRate : 48000.0;
    const auto cut = (int) framesAt (request.splitSeconds, rate, 0, frames);
    const auto fade = (int) framesAt (request.crossfadeMs * 0.001, rate, 0, frames - cut);

    EncoderSpec spec;
    spec.codec = Codec::wav;
    spec.sampleFormat = halvesFormatFor (info.bitsPerSample);
    spec.sampleRate = rate;
    spec.channels = first.getNumChannels();
    spec.mp3Bitrate = 320;
    spec.dither = DitherMode::none;
    spec.ditherSeed = 1;

    juce::AudioBuffer<double> second;
    try
    {
        cutInTwo (first, second, cut, fade, spec.sampleFormat);
    }
    catch (const std::bad_alloc&)
    {
        return failure ("The track is too large to split in memory.");
    }

    // Both parts are written completely before either replaces anything, so
    // a failed second write leaves no first part behind.
    JuceFileEncoder encoder (Codec::wav);
    fs::AtomicOutput firstFile (request.firstOutput);
    fs::AtomicOutput secondFile (request.secondOutput);

    if (! encoder.encodeUncommitted (first, firstFile, spec, error, {}))
        return failure (error);

    if (! encoder.encodeUncommitted (second, secondFile, spec, error, {}))
        return failure (error);

    if (! firstFile.commit())
        return failure (firstFile.getError());

    if (! secondFile.commit())
    {
        request.firstOutput.deleteFile();
        return failure (secondFile.getError());
    }

    return { true, {} };
}

} // namespace brenlow
