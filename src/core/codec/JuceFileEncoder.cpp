#include "core/codec/JuceFileEncoder.h"

#include "core/audio/Dither.h"
#include "core/codec/FormatCapabilities.h"
#include "core/fs/AtomicWrite.h"

#include <array>
#include <cmath>
#include <cstring>

namespace brenlow
{
namespace
{
// What the writer's stream went through, kept outside the stream because the
// writer deletes its stream when it finishes.
struct StreamHealth
{
    bool failed = false;
    juce::int64 extent = 0; // the length the file must have once all writes land
};

// Sits between the writer and the file stream, which the encoder keeps, so
// that after the writer has finished the header the encoder can still flush
// the file and see every failure, including a short final write that the
// stream's own flush does not report.
class CheckedOutputStream final : public juce::OutputStream
{
public:
    CheckedOutputStream (juce::FileOutputStream& fileStream, StreamHealth& streamHealth)
        : file (fileStream), health (streamHealth)
    {
    }

    void flush() override { file.flush(); }
    juce::int64 getPosition() override { return file.getPosition(); }

    bool setPosition (juce::int64 position) override
    {
        return note (file.setPosition (position));
    }

    bool write (const void* data, size_t numBytes) override
    {
        if (! note (file.write (data, numBytes)))
            return false;

        health.extent = juce::jmax (health.extent, file.getPosition());
        return true;
    }

private:
    bool note (bool ok) noexcept
    {
        health.failed = health.failed || ! ok;
        return ok;
    }

    juce::FileOutputStream& file;
    StreamHealth& health;
};

// Rounds to the nearest code of the word length (halves away from zero) and
// left-justifies it in 32 bits, as the writers expect. Doing this here rather
// than in the writer's float path keeps grid values exact: that path scales
// by 2^31 - 1 and truncates.
void toIntegerCodes (const double* in, int* out, int count, int bits) noexcept
{
    const double scale = std::ldexp (1.0, bits - 1);
    const double largestCode = scale - 1.0;
    const juce::int64 justify = juce::int64 (1) << (32 - bits);

    for (int i = 0; i < count; ++i)
    {
        double x = in[i];

        if (std::isnan (x))
            x = 0.0;

        x = juce::jlimit (-1.0, 1.0, x);
        const double code = juce::jmin (largestCode, roundHalfAwayFromZero (x * scale));
        out[i] = (int) ((juce::int64) code * justify);
    }
}

// Float writers take their samples as 32-bit floats passed through int arrays.
void toFloatBits (const double* in, int* out, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        double x = in[i];

        if (std::isnan (x))
            x = 0.0;

        const float value = (float) juce::jlimit (-1.0, 1.0, x);
        std::memcpy (out + i, &value, sizeof (float));
    }
}
} // namespace

JuceFileEncoder::JuceFileEncoder (Codec encoderCodec) : codec (encoderCodec)
{
    jassert (formats::isLossless (codec) && formats::isCodecAvailable (codec));
}

juce::String JuceFileEncoder::getName() const
{
    return "JUCE " + toString (codec).toUpperCase() + " encoder";
}

std::unique_ptr<juce::AudioFormat> JuceFileEncoder::createFormat() const
{
    switch (codec)
    {
        case Codec::wav: return std::make_unique<juce::WavAudioFormat>();
        case Codec::aiff: return std::make_unique<juce::AiffAudioFormat>();
        case Codec::flac: return std::make_unique<juce::FlacAudioFormat>();
        case Codec::mp3: break;
    }
    return {};
}

juce::String JuceFileEncoder::checkSpec (const juce::AudioBuffer<double>& buffer, const EncoderSpec& spec) const
{
    if (spec.codec != codec)
        return "This encoder was created for " + toString (codec) + ", not " + toString (spec.codec) + ".";

    const auto codecName = toString (codec).toUpperCase();

    if (! formats::supportsSampleFormat (codec, spec.sampleFormat))
        return codecName + " cannot store " + toString (spec.sampleFormat) + ".";

    if (! formats::supportsSampleRate (codec, spec.sampleRate))
        return codecName + " cannot store " + juce::String (spec.sampleRate / 1000.0, 1) + " kHz.";

    const int channels = buffer.getNumChannels();

    if (channels < 1 || channels > maxChannels)
        return "Unsupported channel count: " + juce::String (channels) + ".";

    return {};
}

bool JuceFileEncoder::encode (const juce::AudioBuffer<double>& buffer, const juce::File& target,
                              const EncoderSpec& spec, juce::String& error)
{
    error = checkSpec (buffer, spec);

    if (error.isNotEmpty())
        return false;

    fs::AtomicOutput output (target);

    if (! encodeUncommitted (buffer, output, spec, error, {}))
        return false;

    if (! output.commit())
    {
        error = output.getError();
        return false;
    }

    return true;
}

bool JuceFileEncoder::encodeUncommitted (const juce::AudioBuffer<double>& buffer, fs::AtomicOutput& output,
                                         const EncoderSpec& spec, juce::String& error, const StopQuery& shouldStop)
{
    error = checkSpec (buffer, spec);

    if (error.isNotEmpty())
        return false;

    const int bits = formats::writtenBitsPerSample (spec.sampleFormat);
    const int numChannels = buffer.getNumChannels();
    const int numFrames = buffer.getNumSamples();
    const bool isFloat = spec.sampleFormat == SampleFormat::float32;

    if (output.file() == juce::File())
    {
        error = output.getError();
        return false;
    }

    auto fileStream = std::make_unique<juce::FileOutputStream> (output.file());

    if (fileStream->failedToOpen())
    {
        error = "Could not open '" + output.file().getFullPathName() + "' for writing.";
        return false;
    }

    StreamHealth health;
    auto checkedStream = std::make_unique<CheckedOutputStream> (*fileStream, health);
    // The rate is within half a hertz of a supported (whole) rate; the header
    // gets that rate, as the writers would otherwise truncate 47999.6 to 47999.
    const double headerRate = std::round (spec.sampleRate);
    const auto format = createFormat();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format == nullptr ? nullptr
                          : format->createWriterFor (checkedStream.get(), headerRate, (unsigned int) numChannels,
                                                     bits, {}, 0));

    if (writer == nullptr)
    {
        error = "The " + toString (codec).toUpperCase() + " writer rejected these settings (" + spec.describe() + ").";
        return false;
    }

    // The writer owns the checked stream from here on.
    juce::ignoreUnused (checkedStream.release());

    Dither dither (Dither::isMeaningful (spec.dither, spec.sampleFormat) ? spec.dither : DitherMode::none,
                   bits, spec.ditherSeed);

    const int blockLength = juce::jmax (1, juce::jmin (blockFrames, numFrames));
    // Two scratch channels, so that channels are dithered in pairs.
    juce::HeapBlock<double> scratch ((size_t) blockLength * 2);
    juce::HeapBlock<int> block ((size_t) blockLength * (size_t) numChannels);

    // The writers expect a null-terminated list of channel pointers.
    std::array<const int*, maxChannels + 1> channelData {};

    for (int ch = 0; ch < numChannels; ++ch)
        channelData[(size_t) ch] = block.get() + (size_t) ch * (size_t) blockLength;

    bool writeFailed = false;
    bool stopped = false;

    for (int start = 0; start < numFrames && ! writeFailed; start += blockFrames)
    {
        if (shouldStop && shouldStop())
        {
            stopped = true;
            break;
        }

        const int count = juce::jmin (blockFrames, numFrames - start);

        for (int ch = 0; ch < numChannels; ch += 2)
        {
            const int lanes = juce::jmin (2, numChannels - ch);
            double* samples[2] { scratch.get(), scratch.get() + blockLength };

            for (int lane = 0; lane < lanes; ++lane)
                std::memcpy (samples[lane], buffer.getReadPointer (ch + lane, start), (size_t) count * sizeof (double));

            if (lanes == 2)
                dither.processChannelPair (samples[0], samples[1], count, ch, ch + 1);
            else
                dither.processChannel (samples[0], count, ch);

            for (int lane = 0; lane < lanes; ++lane)
            {
                auto* out = block.get() + (size_t) (ch + lane) * (size_t) blockLength;

                if (isFloat)
                    toFloatBits (samples[lane], out, count);
                else
                    toIntegerCodes (samples[lane], out, count, bits);
            }
        }

        writeFailed = ! writer->write (channelData.data(), count);
    }

    // Finishing the writer completes the header; then the file must reach
    // the disk whole before it may replace the target.
    writer.reset();
    fileStream->flush();
    writeFailed = writeFailed || health.failed || fileStream->getStatus().failed();
    fileStream.reset();

    if (stopped)
    {
        output.abandon();
        error = stoppedMessage();
        return false;
    }

    if (writeFailed || output.file().getSize() < health.extent)
    {
        error = "Writing failed part-way through; the disk may be full.";
        return false;
    }

    return true;
}

} // namespace brenlow
