#include "core/audio/AiffHeader.h"

#include "core/audio/HeaderStream.h"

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

// The smallest marker is its id, its position and an empty text with its
// pad byte; the smallest comment its time stamp, marker and text length.
constexpr juce::int64 smallestMarkerBytes = 2 + 4 + 2;
constexpr juce::int64 smallestCommentBytes = 4 + 2 + 2;

// The sample rate bytes of a common chunk that the framework's reader takes.
bool isReadableRate (const juce::uint8* rate) noexcept
{
    return ! ((rate[0] & 0x80) != 0 || rate[0] <= 0x3f || rate[0] > 0x40 || (rate[0] == 0x40 && rate[1] > 0x1c));
}

// Whether the chunk's own records fit inside it. `in` is at the chunk's body.
bool recordsFit (juce::InputStream& in, int type, juce::uint32 length)
{
    if (type == fourCC ("MARK") || type == fourCC ("COMT"))
    {
        const auto count = (juce::int64) (juce::uint16) in.readShortBigEndian();
        const auto smallest = type == fourCC ("MARK") ? smallestMarkerBytes : smallestCommentBytes;
        return 2 + count * smallest <= (juce::int64) length;
    }

    if (type == fourCC ("SSND"))
    {
        const auto offset = (juce::uint32) in.readIntBigEndian();
        return length >= 8 && offset <= length - 8;
    }

    return true;
}

AiffDeclaration walkChunks (juce::InputStream& in)
{
    AiffDeclaration declared;
    const auto fileBytes = in.getTotalLength();

    if (in.readInt() != fourCC ("FORM"))
        return declared;

    const auto formLength = in.readIntBigEndian();
    const auto end = in.getPosition() + formLength;
    const auto formType = in.readInt();

    if (formType != fourCC ("AIFF") && formType != fourCC ("AIFC"))
        return declared;

    bool hasVersion = false, hasData = false, hasCommon = false;

    // At the end of the file the framework's reader meets no chunk and stops;
    // a cut sound data chunk leaves the walk there.
    while (in.getPosition() < end && in.getPosition() < fileBytes)
    {
        const auto type = in.readInt();
        const auto length = (juce::uint32) in.readIntBigEndian();
        const auto start = in.getPosition();
        const auto chunkEnd = start + (juce::int64) length;

        if ((type != fourCC ("SSND") && chunkEnd > fileBytes) || ! recordsFit (in, type, length))
        {
            declared.chunkRunsPastEnd = true;
            return declared;
        }

        in.setPosition (start);

        // Where the framework's reader stops walking, this walk stops too.
        if (type == fourCC ("FVER"))
        {
            hasVersion = true;
            const auto version = in.readIntBigEndian();

            if (version != 0 && version != (int) 0xa2805140)
                break;
        }
        else if (type == fourCC ("COMM"))
        {
            hasCommon = true;
            in.skipNextBytes (8); // channels, frames, bits
            juce::uint8 rate[10] = {};
            in.read (rate, sizeof (rate));

            if (! isReadableRate (rate))
                break;

            if (length > 18)
            {
                const auto compression = in.readInt();
                bool known = false;

                for (const auto* id : { "NONE", "twos", "sowt", "fl32", "FL32" })
                    known = known || compression == fourCC (id);

                if (! known)
                    break;
            }
        }
        else if (type == fourCC ("SSND"))
        {
            hasData = true;
        }
        else if (type != fourCC ("MARK") && type != fourCC ("COMT") && type != fourCC ("INST")
                 && type != fourCC ("basc") && type != fourCC ("cate"))
        {
            if ((hasVersion && hasData && hasCommon) || chunkEnd < in.getPosition() || in.isExhausted())
                break;
        }

        in.setPosition (chunkEnd + (chunkEnd & 1));
    }

    return declared;
}
} // namespace

AiffDeclaration readAiffDeclaration (const juce::File& file)
{
    const auto stream = openHeaderStream (file);
    return stream != nullptr ? walkChunks (*stream) : AiffDeclaration {};
}

} // namespace brenlow
