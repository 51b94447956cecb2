/*
 * Builds test inputs for audio readers in memory. randomCodes makes buffers of random integer
 * sample codes scaled to floats. wavBytes and rf64Bytes write WAV and RF64 headers field by field,
 * so the announced data size need not match the bytes present. Both header builders share one
 * 16-byte PCM format chunk. writeBytes puts a built block on disk, and cutShort then truncates
 * that file in place.
 */
#include "AudioTestFiles.h"

#include <filesystem>

namespace brenlow::test
{
namespace
{
void appendFourCC (juce::MemoryOutputStream& out, const char* id) { out.write (id, 4); }

void appendFormatChunk (juce::MemoryOutputStream& out, int channels, juce::uint32 sampleRate, int bits)
{
    // Bytes per frame: for example, 2 channels at 24 bits give 6. The byte rate and block align
    // written below both come from it.
    const int bytesPerFrame = channels * bits / 8;
    appendFourCC (out, "fmt ");
    // The format chunk body is 16 bytes: format tag, channels, rate, byte rate, block align and
    // bits.
    out.writeInt (16);
    out.writeShort (1); // integer PCM
    out.writeShort ((short) channels);
    out.writeInt ((int) sampleRate);
    out.writeInt ((int) (sampleRate * (juce::uint32) bytesPerFrame));
    out.writeShort ((short) bytesPerFrame);
    out.writeShort ((short) bits);
}
} // namespace

juce::AudioBuffer<float> randomCodes (int channels, int frames, int bits, juce::int64 seed)
{
    juce::Random random (seed);
    // fullScale is 2^(bits-1), e.g. 32768 at 16 bits. nextInt(2 * fullScale) - fullScale then
    // gives codes in [-32768, 32767], so the samples span [-1, 1 - 1/32768].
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
    // The RIFF size counts everything after this field. WAVE (4), the format chunk (24) and the
    // data header (8) make the 36. It adds the announced data size, not the bytes actually
    // written.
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
    // An all-ones 32-bit size defers to the 64-bit sizes in the ds64 chunk.
    out.writeInt (-1);
    appendFourCC (out, "WAVE");
    appendFourCC (out, "ds64");
    out.writeInt (28);
    // The 64-bit RIFF size. 72 is the header after this field: WAVE 4, ds64 chunk 36, format chunk
    // 24 and data header 8.
    out.writeInt64 (announcedDataBytes + 72);
    out.writeInt64 (announcedDataBytes);
    // A sample count of 0 and a table length of 0 complete the 28-byte ds64 body: 8 + 8 + 8 + 4.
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
    // The new size is the current size less `bytes`: for example, a 244-byte file cut by 10
    // becomes 234 bytes.
    std::filesystem::resize_file (file.getFullPathName().toStdString(), (std::uintmax_t) (file.getSize() - bytes));
}

} // namespace brenlow::test
