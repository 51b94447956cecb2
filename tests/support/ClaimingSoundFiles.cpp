/*
 * Writes 16-bit PCM WAV and AIFF files byte by byte, with headers that claim a frame count the
 * sample bytes after them need not match. Both writers size the claim through chunkBytes, fill
 * every held sample with one code, and save through a helper that first makes the parent folder.
 */
#include "support/ClaimingSoundFiles.h"

namespace brenlow::test
{
namespace
{
constexpr int bytesPerSample = 2;
// 0.25 × 32768 = 8192, the code every held sample is written with.
constexpr short heldCode = (short) (claimingFileLevel * 32768.0);

void appendFourCC (juce::MemoryOutputStream& out, const char* id) { out.write (id, 4); }

// What `frames` frames of the file's channels take, as a 32-bit chunk size
// (a claim beyond that range is cut to the largest size).
juce::uint32 chunkBytes (juce::uint32 frames, int channels)
{
    // The product is computed in 64 bits, so a large claim cannot wrap before it is clamped;
    // 0xffffffff frames of 2 channels come to about 17 GB.
    const auto bytes = (juce::uint64) frames * (juce::uint64) channels * bytesPerSample;
    return (juce::uint32) juce::jmin (bytes, (juce::uint64) 0xfffffff0u);
}

// A whole sample rate as an 80-bit extended float, big-endian.
void appendExtendedRate (juce::MemoryOutputStream& out, juce::uint32 rate)
{
    // The exponent is the index of the rate's highest set bit. 48000 gives 15, stored as 16383 +
    // 15 = 16398, and the shift moves that bit to bit 63, the format's explicit integer bit.
    int exponent = 0;
    while ((rate >> (exponent + 1)) != 0)
        ++exponent;

    out.writeShortBigEndian ((short) (16383 + exponent));
    out.writeInt64BigEndian ((juce::int64) ((juce::uint64) rate << (63 - exponent)));
}

bool write (const juce::File& file, const juce::MemoryBlock& bytes)
{
    return file.getParentDirectory().createDirectory() && file.replaceWithData (bytes.getData(), bytes.getSize());
}
} // namespace

bool writeWavClaiming (const juce::File& file, int channels, juce::uint32 rate, int heldFrames,
                       juce::uint32 claimedFrames)
{
    const auto claimedBytes = chunkBytes (claimedFrames, channels);

    juce::MemoryOutputStream out;
    appendFourCC (out, "RIFF");
    // 36 covers what follows the RIFF size before the samples: "WAVE" (4), the fmt chunk (24) and
    // the data chunk header (8).
    out.writeInt ((int) (36 + claimedBytes));
    appendFourCC (out, "WAVE");
    appendFourCC (out, "fmt ");
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt ((int) rate);
    out.writeInt ((int) (rate * (juce::uint32) (channels * bytesPerSample)));
    out.writeShort ((short) (channels * bytesPerSample));
    out.writeShort (16);
    appendFourCC (out, "data");
    out.writeInt ((int) claimedBytes);

    for (int i = 0; i < heldFrames * channels; ++i)
        out.writeShort (heldCode);

    return write (file, out.getMemoryBlock());
}

bool writeAiffClaiming (const juce::File& file, int channels, juce::uint32 rate, int heldFrames,
                        juce::uint32 claimedFrames)
{
    const auto claimedBytes = chunkBytes (claimedFrames, channels);

    juce::MemoryOutputStream out;
    appendFourCC (out, "FORM");
    // 4 for "AIFF", 26 for the COMM chunk with its header, and 16 for the SSND header with its
    // offset and block size.
    out.writeIntBigEndian ((int) (4 + 26 + 16 + claimedBytes));
    appendFourCC (out, "AIFF");
    appendFourCC (out, "COMM");
    out.writeIntBigEndian (18);
    out.writeShortBigEndian ((short) channels);
    out.writeIntBigEndian ((int) claimedFrames);
    out.writeShortBigEndian (16);
    appendExtendedRate (out, rate);
    appendFourCC (out, "SSND");
    out.writeIntBigEndian ((int) (8 + claimedBytes));
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (0);

    for (int i = 0; i < heldFrames * channels; ++i)
        out.writeShortBigEndian (heldCode);

    return write (file, out.getMemoryBlock());
}

} // namespace brenlow::test
