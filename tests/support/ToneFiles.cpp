/*
 * Writes test audio files of a chosen format, rate, channel count and bit depth from a signal
 * function that gives one sample per channel and frame. The general writeAudioFile streams the
 * signal to the format's writer block by block, either as floats or as left-justified integer
 * codes. The buffer overload and writeTone feed it a signal read from a buffer or a sine. Every
 * failure is reported as a GoogleTest failure and as false.
 */
#include "support/ToneFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace brenlow::test
{
namespace
{
// Anything not AIFF or FLAC is written as WAV.
std::unique_ptr<juce::AudioFormat> formatFor (AudioFileKind kind)
{
    switch (kind)
    {
        case AudioFileKind::aiff: return std::make_unique<juce::AiffAudioFormat>();
        case AudioFileKind::flac: return std::make_unique<juce::FlacAudioFormat>();
        case AudioFileKind::wav: break;
    }
    return std::make_unique<juce::WavAudioFormat>();
}

bool failed (const juce::File& file, const char* why)
{
    ADD_FAILURE() << file.getFullPathName() << ": " << why;
    // Returns false so callers can report and return in one statement.
    return false;
}
} // namespace

AudioFileKind audioFileKindOf (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();

    if (extension == ".aif" || extension == ".aiff")
        return AudioFileKind::aiff;
    if (extension == ".flac")
        return AudioFileKind::flac;
    return AudioFileKind::wav;
}

bool writeAudioFile (const juce::File& file, AudioFileKind kind, double rate, int channels, juce::int64 frames,
                     const Signal& signal, int bits)
{
    if (! file.getParentDirectory().createDirectory())
        return failed (file, "its folder could not be made");

    // The old file goes first so the stream starts on an empty file rather than after its previous
    // contents.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (stream->failedToOpen())
        return failed (file, "it could not be opened for writing");

    std::unique_ptr<juce::AudioFormatWriter> writer (
        formatFor (kind)->createWriterFor (stream.get(), rate, (unsigned int) channels, bits, {}, 0));
    if (writer == nullptr)
        return failed (file, "the framework has no writer for that layout");

    // Released only once a writer exists: when no writer is made, the unique_ptr still deletes the
    // stream.
    stream.release(); // the writer owns it now

    // Blocks keep long files out of memory.
    const auto blockFrames = (int) juce::jlimit ((juce::int64) 1, (juce::int64) 16384, frames);
    juce::AudioBuffer<float> block (channels, blockFrames);
    std::vector<std::vector<int>> codes ((size_t) channels, std::vector<int> ((size_t) blockFrames));
    std::vector<const int*> pointers;
    for (auto& channel : codes)
        pointers.push_back (channel.data());
    // The channel pointer list is null-terminated.
    pointers.push_back (nullptr);

    const auto fullScale = std::ldexp (1.0, bits - 1);
    const auto lowest = -(juce::int64) fullScale;
    const auto highest = (juce::int64) fullScale - 1;

    for (juce::int64 done = 0; done < frames;)
    {
        const auto count = (int) std::min ((juce::int64) blockFrames, frames - done);
        bool written = false;

        if (writer->isFloatingPoint())
        {
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < count; ++i)
                    block.setSample (c, i, signal (c, done + i));

            written = writer->writeFromAudioSampleBuffer (block, 0, count);
        }
        else
        {
            // The writer takes integer samples left-justified in 32 bits.
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < count; ++i)
                {
                    // Rounded to a code and clamped to the signed range: at 24 bits, 0.5 becomes
                    // 4194304 and 1.0 is clamped to 8388607.
                    const auto code = juce::jlimit (lowest, highest,
                                                    (juce::int64) juce::roundToInt ((double) signal (c, done + i) * fullScale));
                    // The shift is done on an unsigned value so negative codes move their bits
                    // without signed overflow; at 24 bits the shift is 8.
                    codes[(size_t) c][(size_t) i] = (int) ((juce::uint32) code << (32 - bits));
                }

            written = writer->write (pointers.data(), count);
        }

        if (! written)
            return failed (file, "its samples could not be written");

        done += count;
    }

    return true;
}

bool writeAudioFile (const juce::File& file, AudioFileKind kind, const juce::AudioBuffer<float>& samples,
                     double rate, int bits)
{
    return writeAudioFile (file, kind, rate, samples.getNumChannels(), samples.getNumSamples(),
                           [&samples] (int channel, juce::int64 frame) { return samples.getSample (channel, (int) frame); },
                           bits);
}

Signal tone (double rate, double frequency, double level)
{
    // The phase comes from frame / rate, so the frequency stays the same at any sample rate.
    return [rate, frequency, level] (int, juce::int64 frame)
    {
        return (float) (level * std::sin (juce::MathConstants<double>::twoPi * frequency * (double) frame / rate));
    };
}

bool writeTone (const juce::File& file, double seconds, double frequency, double level, double rate)
{
    // Always stereo 24-bit WAV; 0.5 seconds at 48000 Hz is 24000 frames.
    return writeAudioFile (file, AudioFileKind::wav, rate, 2, std::llround (seconds * rate), tone (rate, frequency, level), 24);
}

} // namespace brenlow::test
