#include "core/audio/WavHeader.h"

#include "core/audio/HeaderStream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace brenlow
{
namespace
{
constexpr int fourCC (const char* id) noexcept
{
    return (int) ((juce::uint32) (juce::uint8) id[0] | ((juce::uint32) (juce::uint8) id[1] << 8)
                  | ((juce::uint32) (juce::uint8) id[2] << 16) | ((juce::uint32) (juce::uint8) id[3] << 24));
}

constexpr juce::uint16 ieeeFloatTag = 3;

// Sound files hold a handful of chunks; a few thousand markers or cue labels
// at most.
constexpr int maximumChunks = 100000;
constexpr juce::uint16 extensibleTag = 0xfffe;

// The chunks the framework's reader parses itself. Any other chunk of
// length 0 ends its walk.
bool isParsedChunk (int type) noexcept
{
    for (const auto* id : { "fmt ", "data", "bext", "smpl", "inst", "INST", "cue ", "axml", "iXML", "LIST", "acid", "Trkn" })
        if (type == fourCC (id))
            return true;

    return false;
}

// The sub-format of an extensible format chunk that means IEEE floating point.
bool isFloatSubFormat (juce::InputStream& in)
{
    static constexpr juce::uint8 tail[8] = { 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
    const auto data1 = (juce::uint32) in.readInt();
    const auto data2 = (juce::uint16) in.readShort();
    const auto data3 = (juce::uint16) in.readShort();
    juce::uint8 data4[8] = {};
    in.read (data4, sizeof (data4));
    return data1 == 3 && data2 == 0 && data3 == 0x10 && std::memcmp (data4, tail, sizeof (tail)) == 0;
}

struct FormatChunk
{
    int channels = 0;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool floatingPoint = false;
};

FormatChunk readFormatChunk (juce::InputStream& in, juce::uint32 length)
{
    FormatChunk format;
    const auto tag = (juce::uint16) in.readShort();
    format.channels = (juce::uint16) in.readShort();
    format.sampleRate = (double) in.readInt();
    in.skipNextBytes (6); // bytes per second, block size
    format.bitsPerSample = (juce::uint16) in.readShort();

    if (tag == ieeeFloatTag)
    {
        format.floatingPoint = true;
    }
    else if (tag == extensibleTag && length >= 40)
    {
        in.skipNextBytes (8); // extension size, valid bits, channel mask
        format.floatingPoint = isFloatSubFormat (in);
    }

    return format;
}

// Whether a chunk whose body starts at `start` and declares `length` bytes
// runs past the end of a file of `fileBytes`. The pad byte after a body of
// odd length is often left off the last chunk, and counts only inside a list
// of associated data, where the framework's reader walks up to the padded
// end and would never get there.
bool runsPastEnd (juce::InputStream& in, int type, juce::int64 start, juce::uint32 length, juce::int64 fileBytes)
{
    auto end = start + (juce::int64) length;

    if (type == fourCC ("LIST") && end <= fileBytes)
    {
        const auto listType = in.readInt();
        in.setPosition (start);

        if (listType == fourCC ("adtl"))
            end += (juce::int64) (length & 1);
    }

    return end > fileBytes;
}

WavDeclaration walkChunks (juce::InputStream& in)
{
    WavDeclaration declared;
    const auto fileBytes = in.getTotalLength();
    juce::uint64 end = 0;
    juce::int64 rf64DataLength = 0;
    bool isRF64 = false;

    const auto firstChunk = in.readInt();

    if (firstChunk == fourCC ("RF64"))
    {
        in.skipNextBytes (4);
        isRF64 = true;
    }
    else if (firstChunk == fourCC ("RIFF"))
    {
        const auto length = (juce::uint64) (juce::uint32) in.readInt();
        end = length + (juce::uint64) in.getPosition();
    }
    else
    {
        return declared;
    }

    const auto riffStart = in.getPosition();

    if (in.readInt() != fourCC ("WAVE"))
        return declared;

    // RF64 sizes come from a "ds64" chunk right after the form type; without
    // one the framework's reader looks at no further chunk.
    if (isRF64 && in.readInt() == fourCC ("ds64"))
    {
        const auto length = (juce::uint32) in.readInt();

        if (length < 28)
            return declared;

        if (runsPastEnd (in, fourCC ("ds64"), in.getPosition(), length, fileBytes))
        {
            declared.chunkRunsPastEnd = true;
            return declared;
        }

        const auto chunkEnd = in.getPosition() + length + (length & 1);
        end = (juce::uint64) in.readInt64() + (juce::uint64) riffStart;
        rf64DataLength = in.readInt64();
        in.setPosition (chunkEnd);
    }

    FormatChunk last;
    int chunks = 0;

    // At the end of the file the framework's reader meets a chunk of length
    // 0 and stops; a cut sound data chunk leaves the walk there.
    while ((juce::uint64) in.getPosition() < end && ! in.isExhausted() && in.getPosition() < fileBytes)
    {
        if (++chunks > maximumChunks)
        {
            declared.endlessChunks = true;
            return declared;
        }

        const auto type = in.readInt();
        const auto length = (juce::uint32) in.readInt();
        auto chunkEnd = in.getPosition() + length + (length & 1);

        if (type != fourCC ("data") && runsPastEnd (in, type, in.getPosition(), length, fileBytes))
        {
            declared.chunkRunsPastEnd = true;
            return declared;
        }

        if (type == fourCC ("fmt "))
        {
            last = readFormatChunk (in, length);
            declared.mostChannels = std::max (declared.mostChannels, last.channels);
        }
        else if (type == fourCC ("data") && isRF64 && rf64DataLength > 0)
        {
            const auto position = in.getPosition();

            if (rf64DataLength > std::numeric_limits<juce::int64>::max() - 1 - position)
                break;

            chunkEnd = position + rf64DataLength + (rf64DataLength & 1);
        }
        else if (! isParsedChunk (type) && chunkEnd <= in.getPosition())
        {
            break;
        }

        in.setPosition (chunkEnd);
    }

    declared.sixtyFourBitFloat = last.floatingPoint && last.bitsPerSample == 64 && last.channels > 0
                              && last.sampleRate > 0.0;
    return declared;
}
} // namespace

WavDeclaration readWavDeclaration (const juce::File& file)
{
    const auto stream = openHeaderStream (file);
    return stream != nullptr ? walkChunks (*stream) : WavDeclaration {};
}

} // namespace brenlow
