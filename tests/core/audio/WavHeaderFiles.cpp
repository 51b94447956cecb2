/*
 * Builds WAV and AIFF files byte by byte in memory, for layouts the framework's writer does not
 * produce. Private helpers assemble the pieces: formatFields writes the 16-byte body of a plain
 * format chunk, extensibleFields extends that body, and riffWave wraps a format body and a data
 * block in a RIFF container whose sizes come from the blocks' lengths. The public builders then
 * write their samples interleaved, frame by frame with channels inner. MemoryOutputStream's
 * writeInt and writeShort are little-endian, as WAV needs; the AIFF builder uses the big-endian
 * calls throughout.
 */
#include "WavHeaderFiles.h"

#include <cstring>
#include <limits>

namespace brenlow::test
{
namespace
{
// Writes exactly four bytes of id and no terminator, so "fmt " keeps its trailing space to make
// four.
void appendFourCC (juce::MemoryOutputStream& out, const char* id) { out.write (id, 4); }

// The sub-format GUID of an extensible format chunk: PCM is 1, IEEE float 3.
void appendSubFormat (juce::MemoryOutputStream& out, int code)
{
    static constexpr juce::uint8 tail[8] = { 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
    // A 32-bit code, two 16-bit words and an 8-byte tail make the 16 bytes a GUID takes.
    out.writeInt (code);
    out.writeShort (0);
    out.writeShort (0x10);
    out.write (tail, sizeof (tail));
}

// RIFF WAVE around a format chunk of `formatBytes` and a data chunk.
juce::MemoryBlock riffWave (const juce::MemoryBlock& formatBytes, const juce::MemoryBlock& data)
{
    juce::MemoryOutputStream out;
    appendFourCC (out, "RIFF");
    // The RIFF size counts everything after its own field: "WAVE" (4), the format header (8) and
    // body, and the data header (8) and body. A 16-byte format and 2 data bytes give 4 + 8 + 16 +
    // 8 + 2 = 38.
    out.writeInt ((int) (4 + 8 + formatBytes.getSize() + 8 + data.getSize()));
    appendFourCC (out, "WAVE");
    appendFourCC (out, "fmt ");
    out.writeInt ((int) formatBytes.getSize());
    out << formatBytes;
    appendFourCC (out, "data");
    out.writeInt ((int) data.getSize());
    out << data;
    return out.getMemoryBlock();
}

// Example: 2 channels at 24 bits give 6 bytes per frame, and at 48000 Hz a byte rate of 288000.
juce::MemoryBlock formatFields (int tag, int channels, juce::uint32 sampleRate, int bits)
{
    juce::MemoryOutputStream out;
    const int bytesPerFrame = channels * bits / 8;
    out.writeShort ((short) tag);
    out.writeShort ((short) channels);
    out.writeInt ((int) sampleRate);
    // The product is taken in uint32 before the cast back to int.
    out.writeInt ((int) (sampleRate * (juce::uint32) bytesPerFrame));
    out.writeShort ((short) bytesPerFrame);
    out.writeShort ((short) bits);
    return out.getMemoryBlock();
}

// The body is the 16 plain bytes plus 24 more: a 22 that counts the bytes after it (2 + 4 + 16),
// the valid bits, the channel mask and the 16-byte sub-format.
juce::MemoryBlock extensibleFields (int channels, juce::uint32 sampleRate, int bits, juce::uint32 channelMask,
                                    int subFormat)
{
    juce::MemoryOutputStream out;
    out << formatFields (0xfffe, channels, sampleRate, bits);
    out.writeShort (22);
    out.writeShort ((short) bits);
    out.writeInt ((int) channelMask);
    appendSubFormat (out, subFormat);
    return out.getMemoryBlock();
}
} // namespace

// The seeded Random makes the same seed give the same words, and nextInt covers the whole int
// range. The overwrites below need at least one channel and four frames.
Words randomWords (int channels, int frames, juce::int64 seed)
{
    juce::Random random (seed);
    Words words ((size_t) channels, std::vector<int> ((size_t) frames));

    for (auto& channel : words)
        for (auto& word : channel)
            word = random.nextInt();

    // The extremes as well.
    words[0][0] = std::numeric_limits<int>::min();
    words[0][1] = std::numeric_limits<int>::max();
    words[0][2] = 1;
    words[0][3] = -1;
    return words;
}

// The frame count is taken from channel 0, so every channel must be at least that long.
juce::MemoryBlock integer32WavBytes (const Words& words, juce::uint32 sampleRate)
{
    const int channels = (int) words.size();
    juce::MemoryOutputStream data;

    for (size_t i = 0; i < words[0].size(); ++i)
        for (int c = 0; c < channels; ++c)
            data.writeInt (words[(size_t) c][i]);

    return riffWave (formatFields (1, channels, sampleRate, 32), data.getMemoryBlock());
}

juce::MemoryBlock integer32AiffBytes (const Words& words)
{
    const int channels = (int) words.size();
    const auto frames = words[0].size();
    // Example: 2 channels of 10 frames give 80 data bytes and a FORM size of 4 + 8 + 18 + 8 + 8 +
    // 80 = 126.
    const auto dataBytes = (int) (frames * (size_t) channels * 4);

    juce::MemoryOutputStream out;
    appendFourCC (out, "FORM");
    out.writeIntBigEndian (4 + 8 + 18 + 8 + 8 + dataBytes);
    appendFourCC (out, "AIFF");
    appendFourCC (out, "COMM");
    // The 18 COMM bytes are channels (2), frames (4), bits (2) and the 10-byte rate.
    out.writeIntBigEndian (18);
    out.writeShortBigEndian ((short) channels);
    out.writeIntBigEndian ((int) frames);
    out.writeShortBigEndian (32);
    // 48000 as an 80-bit extended float: exponent 2^15, mantissa 48000 << 48.
    static constexpr juce::uint8 rate48k[10] = { 0x40, 0x0e, 0xbb, 0x80, 0, 0, 0, 0, 0, 0 };
    out.write (rate48k, sizeof (rate48k));
    appendFourCC (out, "SSND");
    // The SSND size includes the 8 bytes of offset and block size ahead of the samples.
    out.writeIntBigEndian (8 + dataBytes);
    out.writeIntBigEndian (0); // offset
    out.writeIntBigEndian (0); // block size

    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out.writeIntBigEndian (words[(size_t) c][i]);

    return out.getMemoryBlock();
}

juce::MemoryBlock float64WavBytes (int channels, juce::uint32 sampleRate, int frames, bool extensible)
{
    juce::MemoryOutputStream data;

    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
        {
            // The quiet ramp: frame 2 of channel 1 holds 0.003. memcpy carries the double's bits
            // into an int64 so that writeInt64 stores them unchanged.
            const double sample = 0.001 * (double) (i + c);
            juce::int64 bits;
            std::memcpy (&bits, &sample, sizeof (bits));
            data.writeInt64 (bits);
        }

    // The extensible form has a channel mask of 0 and sub-format 3; the plain form uses tag 3
    // directly.
    const auto format = extensible ? extensibleFields (channels, sampleRate, 64, 0, 3)
                                   : formatFields (3, channels, sampleRate, 64);
    return riffWave (format, data.getMemoryBlock());
}

juce::MemoryBlock extensibleWavBytes (int channels, juce::uint32 channelMask)
{
    // One zeroed 16-bit frame: 6 channels give 12 data bytes.
    juce::MemoryBlock frame ((size_t) channels * 2, true);
    return riffWave (extensibleFields (channels, 48000, 16, channelMask, 1), frame);
}

juce::MemoryBlock wavWithChunks (int extraChunks)
{
    juce::MemoryOutputStream chunks;

    // Each extra chunk is "junk", a size of 2 and two zero bytes, 10 bytes in all, and they follow
    // the data chunk.
    for (int i = 0; i < extraChunks; ++i)
    {
        appendFourCC (chunks, "junk");
        chunks.writeInt (2);
        chunks.writeShort (0);
    }

    juce::MemoryOutputStream out;
    appendFourCC (out, "RIFF");
    // 38 for the fixed part, as in riffWave, plus 10 per extra chunk: 3 chunks give 68.
    out.writeInt ((int) (4 + 8 + 16 + 8 + 2 + chunks.getDataSize()));
    appendFourCC (out, "WAVE");
    appendFourCC (out, "fmt ");
    // 16 matches the body formatFields writes.
    out.writeInt (16);
    out << formatFields (1, 1, 48000, 16);
    appendFourCC (out, "data");
    out.writeInt (2);
    out.writeShort (0);
    out << chunks.getMemoryBlock();
    return out.getMemoryBlock();
}

} // namespace brenlow::test
