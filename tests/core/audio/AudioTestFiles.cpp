#include "AudioTestFiles.h"

#include <filesystem>
#include <vector>

namespace brenlow::test
{
namespace
{
void appendFourCC (juce::MemoryOutputStream& out, const char* id) { out.write (id, 4); }

void appendFormatChunk (juce::MemoryOutputStream& out, int channels, juce::uint32 sampleRate, int bits)
{
    const int bytesPerFrame = channels * bits / 8;
    appendFourCC (out, "fmt ");
    out.writeInt (16);
    out.writeShort (1); // integer PCM
    out.writeShort ((short) channels);
    out.writeInt ((int) sampleRate);
    out.writeInt ((int) (sampleRate * (juce::uint32) bytesPerFrame));
    out.writeShort ((short) bytesPerFrame);
    out.writeShort ((short) bits);
}
} // namespace

bool writeAudioFile (const juce::File& file, AudioFileKind kind, const juce::AudioBuffer<float>& samples,
                     double sampleRate, int bits)
{
    std::unique_ptr<juce::AudioFormat> format;
    switch (kind)
    {
        case AudioFileKind::wav: format = std::make_unique<juce::WavAudioFormat>(); break;
        case AudioFileKind::aiff: format = std::make_unique<juce::AiffAudioFormat>(); break;
        case AudioFileKind::flac: format = std::make_unique<juce::FlacAudioFormat>(); break;
    }

    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (stream->failedToOpen())
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), sampleRate, (unsigned int) samples.getNumChannels(), bits, {}, 0));
    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns it now

    if (bits == 32 && kind == AudioFileKind::wav)
        return writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());

    // The framework's float-to-integer path scales by 2^31 - 1 and can land
    // one code low, so integer files are written from exact codes.
    const int frames = samples.getNumSamples();
    const int channels = samples.getNumChannels();
    std::vector<std::vector<int>> codes ((size_t) channels, std::vector<int> ((size_t) frames));
    std::vector<const int*> pointers;
    const double scale = (double) (1 << (bits - 1));

    for (int c = 0; c < channels; ++c)
    {
        for (int i = 0; i < frames; ++i)
        {
            const auto code = juce::jlimit (-(1 << (bits - 1)), (1 << (bits - 1)) - 1,
                                            juce::roundToInt ((double) samples.getSample (c, i) * scale));
            codes[(size_t) c][(size_t) i] = (int) ((juce::uint32) code << (32 - bits));
        }
        pointers.push_back (codes[(size_t) c].data());
    }

    pointers.push_back (nullptr);
    return writer->write (pointers.data(), frames);
}

juce::AudioBuffer<float> randomCodes (int channels, int frames, int bits, juce::int64 seed)
{
    juce::Random random (seed);
    const int fullScale = 1 << (bits - 1);
    juce::AudioBuffer<float> buffer (channels, frames);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, (float) (random.nextInt (2 * fullScale) - fullScale) / (float) fullScale);

    return buffer;
}

juce::MemoryBlock wavBytes (int channels, juce::uint32 sampleRate, int bits, juce::uint32 announcedDataBytes,
                            size_t presentDataBytes)
{
    juce::MemoryOutputStream out;
    appendFourCC (out, "RIFF");
    out.writeInt ((int) (36 + announcedDataBytes));
    appendFourCC (out, "WAVE");
    appendFormatChunk (out, channels, sampleRate, bits);
    appendFourCC (out, "data");
    out.writeInt ((int) announcedDataBytes);
    out.writeRepeatedByte (0, presentDataBytes);
    return out.getMemoryBlock();
}

juce::MemoryBlock rf64Bytes (int channels, juce::uint32 sampleRate, int bits, juce::int64 announcedDataBytes)
{
    juce::MemoryOutputStream out;
    appendFourCC (out, "RF64");
    out.writeInt (-1);
    appendFourCC (out, "WAVE");
    appendFourCC (out, "ds64");
    out.writeInt (28);
    out.writeInt64 (announcedDataBytes + 72);
    out.writeInt64 (announcedDataBytes);
    out.writeInt64 (0);
    out.writeInt (0);
    appendFormatChunk (out, channels, sampleRate, bits);
    appendFourCC (out, "data");
    out.writeInt (-1);
    return out.getMemoryBlock();
}

void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.deleteFile();
    file.replaceWithData (bytes.getData(), bytes.getSize());
}

void cutShort (const juce::File& file, juce::int64 bytes)
{
    std::filesystem::resize_file (file.getFullPathName().toStdString(), (std::uintmax_t) (file.getSize() - bytes));
}

} // namespace brenlow::test
