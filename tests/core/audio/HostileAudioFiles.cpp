/*
 * Builds small WAV, AIFF and FLAC images in memory whose chunk counts or sizes claim more than the
 * bytes hold. The WAV and AIFF builders write a fixed 16-bit mono 48 kHz format chunk and 100
 * frames of a quiet ramp, then append a caller-chosen chunk with a declared size that may differ
 * from its body. The body helpers write a leading count taken from the caller, followed by a fixed
 * number of entries, so large counts point past the chunk's end. flacClaiming encodes real samples
 * with the JUCE FLAC writer, then overwrites the stream information's total frame count.
 */
#include "HostileAudioFiles.h"

#include <memory>

namespace brenlow::test
{
namespace
{
// Shared frame count. At 16-bit mono the sample data takes 2 * framesHeld = 200 bytes.
constexpr int framesHeld = 100;

void appendFourCC (juce::MemoryOutputStream& out, const char* id) { out.write (id, 4); }

// 100 frames of a quiet 16-bit ramp.
void appendSamples (juce::MemoryOutputStream& out, bool bigEndian)
{
    for (int i = 0; i < framesHeld; ++i)
        bigEndian ? out.writeShortBigEndian ((short) (i * 8)) : out.writeShort ((short) (i * 8));
}

// 48000 as an 80-bit extended float: exponent 2^15, mantissa 48000 << 48.
void appendRate48k (juce::MemoryOutputStream& out)
{
    static constexpr juce::uint8 rate[10] = { 0x40, 0x0e, 0xbb, 0x80, 0, 0, 0, 0, 0, 0 };
    out.write (rate, sizeof (rate));
}
} // namespace

juce::MemoryBlock wavWithChunkAfterData (const char* id, juce::uint32 declaredBytes, const juce::MemoryBlock& body)
{
    juce::MemoryOutputStream chunks;
    appendFourCC (chunks, "fmt ");
    // The 16-byte PCM format body: tag 1, one channel, 48000 Hz, byte rate 96000, block align 2,
    // 16 bits.
    chunks.writeInt (16);
    chunks.writeShort (1);
    chunks.writeShort (1);
    chunks.writeInt (48000);
    chunks.writeInt (96000);
    chunks.writeShort (2);
    chunks.writeShort (16);
    appendFourCC (chunks, "data");
    chunks.writeInt (2 * framesHeld);
    appendSamples (chunks, false);
    appendFourCC (chunks, id);
    // The declared size is written as given, whatever the body's real length.
    chunks.writeInt ((int) declaredBytes);
    chunks << body;

    juce::MemoryOutputStream out;
    appendFourCC (out, "RIFF");
    // The RIFF size comes from the bytes actually written, 4 for WAVE plus all chunks, so only the
    // trailing chunk's own size can disagree.
    out.writeInt ((int) (4 + chunks.getDataSize()));
    appendFourCC (out, "WAVE");
    out << chunks.getMemoryBlock();
    return out.getMemoryBlock();
}

juce::MemoryBlock samplerChunkBody (juce::uint32 loops)
{
    juce::MemoryOutputStream out;

    for (int field = 0; field < 7; ++field)  // maker, product, period, note, fraction, SMPTE format and offset
        out.writeInt (field == 2 ? 20833 : 0);

    // The loop count comes from the caller, but exactly two loop records follow.
    out.writeInt ((int) loops);
    out.writeInt (0);  // sampler data

    for (int loop = 0; loop < 2; ++loop)
        for (const int field : { loop, 0, 10, 90, 0, 0 })  // id, type, start, end, fraction, play count
            out.writeInt (field);

    return out.getMemoryBlock();
}

juce::MemoryBlock cueChunkBody (juce::uint32 points)
{
    juce::MemoryOutputStream out;
    // As with loops, the point count is free while exactly two 24-byte records follow.
    out.writeInt ((int) points);

    for (int point = 0; point < 2; ++point)
    {
        out.writeInt (point + 1);  // id
        out.writeInt (point * 10); // position
        appendFourCC (out, "data");
        out.writeInt (0);
        out.writeInt (0);
        out.writeInt (point * 10); // sample offset
    }

    return out.getMemoryBlock();
}

juce::MemoryBlock broadcastChunkBody()
{
    juce::MemoryOutputStream out;
    // A zero-filled 256-byte description field with the text copied to its start.
    juce::MemoryBlock description (256, true);
    description.copyFrom ("Take 4", 0, 6);
    out << description;
    // The remaining fixed fields are written as zeros. Their sizes total 346 bytes, giving a
    // 602-byte body.
    out.writeRepeatedByte (0, 32 + 32 + 10 + 8 + 4 + 4 + 2 + 64 + 190);
    return out.getMemoryBlock();
}

juce::MemoryBlock labelListBody()
{
    juce::MemoryOutputStream out;
    appendFourCC (out, "adtl");
    appendFourCC (out, "labl");
    // The label size covers the 4-byte cue id plus the 6-byte text with its terminating zero.
    out.writeInt (4 + 6);
    out.writeInt (1);
    out.write ("Intro", 6);
    return out.getMemoryBlock();
}

juce::MemoryBlock oddLabelListBody()
{
    juce::MemoryOutputStream out;
    appendFourCC (out, "adtl");
    appendFourCC (out, "labl");
    // The label declares 8 bytes: a cue id plus a 4-byte text. The extra byte gives the list an
    // odd total length of 4 + 8 + 8 + 1 = 21.
    out.writeInt (4 + 4);
    out.writeInt (1);
    out.write ("Int", 4);
    out.writeByte ('x');
    return out.getMemoryBlock();
}

juce::MemoryBlock aiffWithChunk (const char* id, juce::uint32 declaredBytes, const juce::MemoryBlock& body)
{
    // When the caller's chunk is SSND, the built-in sound data chunk is left out, so the file
    // holds only one.
    const bool replacesSoundData = juce::String (id) == "SSND";

    juce::MemoryOutputStream chunks;
    appendFourCC (chunks, "COMM");
    // An 18-byte COMM body: one channel, the frame count, 16 bits and the 10-byte extended-float
    // rate.
    chunks.writeIntBigEndian (18);
    chunks.writeShortBigEndian (1);
    chunks.writeIntBigEndian (framesHeld);
    chunks.writeShortBigEndian (16);
    appendRate48k (chunks);

    if (! replacesSoundData)
    {
        appendFourCC (chunks, "SSND");
        // The SSND size covers its 8 bytes of offset and block size plus 200 sample bytes, the
        // same layout soundDataBody (0) writes.
        chunks.writeIntBigEndian (8 + 2 * framesHeld);
        chunks << soundDataBody (0);
    }

    appendFourCC (chunks, id);
    chunks.writeIntBigEndian ((int) declaredBytes);
    chunks << body;

    juce::MemoryOutputStream out;
    appendFourCC (out, "FORM");
    // The FORM size is the 4-byte AIFF tag plus all chunks, measured from the bytes actually
    // written.
    out.writeIntBigEndian ((int) (4 + chunks.getDataSize()));
    appendFourCC (out, "AIFF");
    out << chunks.getMemoryBlock();
    return out.getMemoryBlock();
}

juce::MemoryBlock markerChunkBody (juce::uint16 markers)
{
    juce::MemoryOutputStream out;
    // One marker record follows, whatever count is announced.
    out.writeShortBigEndian ((short) markers);
    out.writeShortBigEndian (1);     // id
    out.writeIntBigEndian (50);      // position
    out.writeByte (5);
    out.write ("Verse", 5);          // count and text: an even length
    return out.getMemoryBlock();
}

juce::MemoryBlock commentChunkBody (juce::uint16 comments)
{
    juce::MemoryOutputStream out;
    // One comment record follows, whatever count is announced: time stamp, marker id, text length
    // 4 and the text.
    out.writeShortBigEndian ((short) comments);
    out.writeIntBigEndian (0);       // time stamp
    out.writeShortBigEndian (0);     // marker
    out.writeShortBigEndian (4);
    out.write ("Take", 4);
    return out.getMemoryBlock();
}

juce::MemoryBlock soundDataBody (juce::uint32 offset)
{
    juce::MemoryOutputStream out;
    // The caller's offset is written as given, ahead of the 200 sample bytes that follow.
    out.writeIntBigEndian ((int) offset);
    out.writeIntBigEndian (0);
    appendSamples (out, true);
    return out.getMemoryBlock();
}

juce::MemoryBlock flacClaiming (int channels, int frames, juce::uint64 claimedFrames)
{
    juce::MemoryBlock bytes;

    {
        // Random 16-bit codes in [-1, 1 - 1/32768]. The fixed seed 5 keeps the input samples the
        // same on every run.
        juce::AudioBuffer<float> samples (channels, frames);
        juce::Random random (5);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                samples.setSample (c, i, (float) random.nextInt (65536) / 32768.0f - 1.0f);

        // The stream writes into `bytes`. On success the writer takes the stream over; on failure
        // it is deleted here.
        auto* stream = new juce::MemoryOutputStream (bytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::FlacAudioFormat().createWriterFor (stream, 48000.0, (unsigned int) channels, 16, {}, 0));

        if (writer == nullptr)
        {
            delete stream;
            return {};
        }

        // The writer is destroyed at the end of this block, which finishes the stream before the
        // bytes are patched below.
        writer->writeFromAudioSampleBuffer (samples, 0, frames);
    }

    // The stream information block follows the marker and its 4-byte header;
    // the total frame count is its last 36 bits before the checksum, from
    // the low half of byte 13 of the block on.
    auto* data = static_cast<juce::uint8*> (bytes.getData());
    // countStart is 21: 4 marker bytes, 4 block-header bytes, then byte 13 of the block.
    constexpr int countStart = 4 + 4 + 13;
    // Keeps that byte's high nibble and puts bits 32 to 35 of the claimed count in its low nibble.
    data[countStart] = (juce::uint8) ((data[countStart] & 0xf0) | ((claimedFrames >> 32) & 0x0f));

    // Bits 0 to 31 of the claim fill the next four bytes, most significant first.
    for (int i = 0; i < 4; ++i)
        data[countStart + 1 + i] = (juce::uint8) (claimedFrames >> (8 * (3 - i)));

    return bytes;
}

} // namespace brenlow::test
