#include "core/audio/AudioFileReader.h"

#include "core/audio/AiffHeader.h"
#include "core/audio/AudioIO.h"
#include "core/audio/WavHeader.h"

#include <algorithm>
#include <cstring>

namespace brenlow
{

// Passes everything through to the file and notices when a reader runs
// into the end of the data. Uncompressed readers only ever ask for bytes
// inside the data the header announces, so any short read means the file was
// cut. A compressed decoder reads ahead in large chunks and legitimately gets
// the file's last bytes in a short read; but it asks whether the stream is
// exhausted before every further read, and only asks again when it still
// needs data, so an end found then means the file was cut.
class AudioFileReader::WatchedStream : public juce::InputStream
{
public:
    // The file is read through a large buffer: the framework's readers ask
    // for a few kilobytes at a time, and one system call per few kilobytes
    // costs more than decoding them.
    explicit WatchedStream (std::unique_ptr<juce::FileInputStream> fileStream)
        : source (std::make_unique<juce::BufferedInputStream> (fileStream.release(), bufferBytes, true))
    {
    }

    void resetCounts() noexcept { shortReads = endsFound = 0; }

    bool endedEarly (bool compressedData) const noexcept
    {
        return compressedData ? endsFound > 0 : shortReads > 0;
    }

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 position) override { return source->setPosition (position); }

    bool isExhausted() override
    {
        const bool exhausted = source->isExhausted();
        if (exhausted)
            ++endsFound;
        return exhausted;
    }

    int read (void* destination, int bytesWanted) override
    {
        const int got = source->read (destination, bytesWanted);

        if (bytesWanted > 0 && got < bytesWanted)
        {
            ++shortReads;
            if (got <= 0)
                ++endsFound;
        }

        return got;
    }

private:
    static constexpr int bufferBytes = 1 << 20;

    std::unique_ptr<juce::InputStream> source;
    int shortReads = 0;
    int endsFound = 0;
};

namespace
{
// The uncompressed readers decode only these word lengths. Given any other,
// they produce nothing, or loop forever when one frame is wider than their
// read buffer, so such a file counts as one no format can open.
bool isDecodableLayout (const juce::AudioFormatReader& reader, bool compressedData) noexcept
{
    if (compressedData)
        return reader.bitsPerSample >= 1 && reader.bitsPerSample <= 32;

    switch (reader.bitsPerSample)
    {
        case 8: case 16: case 24: return ! reader.usesFloatingPointData;
        case 32: return true;
        default: return false;
    }
}

// A FLAC stream starts with its marker, or with an ID3 tag before it. The
// decoder would otherwise search the whole of any other file for the marker,
// which takes minutes on a large file that is not audio at all.
bool mayBeFlac (juce::InputStream& stream)
{
    const auto start = stream.getPosition();
    char magic[4] = {};
    const bool complete = stream.read (magic, 4) == 4;
    stream.setPosition (start);
    return complete && (std::memcmp (magic, "fLaC", 4) == 0 || std::memcmp (magic, "ID3", 3) == 0);
}

// The most frames one compressed frame carries, and the fewest bytes it
// takes: a header of at least 6 bytes, a 2-byte checksum and, for each
// channel, at least its kind and one constant value (a byte or more).
constexpr juce::int64 largestCompressedBlock = 65536;

juce::int64 smallestCompressedFrameBytes (juce::int64 channels) noexcept
{
    return 8 + channels;
}
} // namespace

AudioFileReader::AudioFileReader (const juce::File& file)
{
    auto fileStream = std::make_unique<juce::FileInputStream> (file);
    if (fileStream->failedToOpen())
        return;

    // Checked before the framework's WAV reader sees the header, which it
    // cannot parse safely with this many channels.
    const auto wav = readWavDeclaration (file);

    if (wav.endlessChunks)
        return;

    if (wav.chunkRunsPastEnd || readAiffDeclaration (file).chunkRunsPastEnd)
    {
        refusalSentence = AudioIO::truncatedMessage();
        return;
    }

    if (wav.sixtyFourBitFloat && wav.mostChannels <= AudioIO::maxChannels)
    {
        refusalSentence = "64-bit floating-point WAV files are not supported.";
        return;
    }

    if (wav.mostChannels > AudioIO::maxChannels)
    {
        refusalSentence = AudioIO::tooManyChannelsMessage (wav.mostChannels);
        return;
    }

    auto watched = std::make_unique<WatchedStream> (std::move (fileStream));

    auto& registry = AudioIO::formatManager();

    for (int i = 0; i < registry.getNumKnownFormats(); ++i)
    {
        auto* format = registry.getKnownFormat (i);
        const auto start = watched->getPosition();

        if (dynamic_cast<juce::FlacAudioFormat*> (format) != nullptr && ! mayBeFlac (*watched))
            continue;

        if (auto* opened = format->createReaderFor (watched.get(), false))
        {
            std::unique_ptr<juce::AudioFormatReader> candidate (opened);
            auto* candidateStream = watched.release(); // the reader owns it now

            if (! isDecodableLayout (*candidate, format->isCompressed()))
                return;

            reader = std::move (candidate);
            stream = candidateStream;
            compressed = format->isCompressed();
            fileBytes = file.getSize();

            // An uncompressed header that claims more than the file holds is
            // what a cut recording looks like, and its read reports the cut;
            // no compressed stream can carry more than this, cut or not.
            if (compressed && reader->lengthInSamples > mostFramesTheFileCanHold())
            {
                reader.reset();
                stream = nullptr;
                refusalSentence = AudioIO::truncatedMessage();
                return;
            }

            // Parsing the header may run into the end legitimately.
            stream->resetCounts();
            return;
        }

        watched->setPosition (start);
    }
}

AudioFileReader::~AudioFileReader() = default;

int AudioFileReader::blockFrames() const noexcept
{
    constexpr int standardFrames = 65536;
    constexpr int samplesPerBlock = 64 * standardFrames;
    const int channels = reader != nullptr ? (int) juce::jmax (1u, reader->numChannels) : 1;
    return juce::jlimit (1, standardFrames, samplesPerBlock / channels);
}

juce::int64 AudioFileReader::mostFramesTheFileCanHold() const noexcept
{
    if (reader == nullptr)
        return 0;

    const auto channels = (juce::int64) juce::jmax (1u, reader->numChannels);

    if (compressed)
    {
        const auto frameBytes = smallestCompressedFrameBytes (channels);
        return (fileBytes + frameBytes - 1) / frameBytes * largestCompressedBlock;
    }

    return fileBytes / (channels * (juce::int64) juce::jmax (1u, reader->bitsPerSample / 8));
}

bool AudioFileReader::canHold (juce::int64 startFrame, juce::int64 numFrames) const noexcept
{
    return startFrame >= 0 && numFrames >= 0 && startFrame + numFrames <= mostFramesTheFileCanHold();
}

bool AudioFileReader::read (float* const* channels, int numChannels, juce::int64 startFrame, int numFrames)
{
    if (numFrames <= 0)
        return true;

    for (int c = 0; c < numChannels; ++c)
        if (channels[c] != nullptr)
            std::memset (channels[c], 0, sizeof (float) * (size_t) numFrames);

    if (reader == nullptr || numChannels <= 0)
        return false;

    if (! reader->read (channels, numChannels, startFrame, numFrames))
        return false;

    return ! stream->endedEarly (compressed);
}

bool AudioFileReader::read (double* const* channels, int numChannels, juce::int64 startFrame, int numFrames)
{
    const int block = blockFrames();

    for (int done = 0; done < numFrames; done += block)
        if (! readBlock (channels, numChannels, startFrame + done, std::min (block, numFrames - done), done))
            return false;

    return true;
}

bool AudioFileReader::readBlock (double* const* channels, int numChannels, juce::int64 startFrame, int numFrames,
                                 int offset)
{
    if (reader == nullptr || numChannels <= 0)
        return false;

    const auto frames = (size_t) numFrames;
    const auto channelCount = (size_t) numChannels;

    // Integer words go through the framework's integer path, which keeps
    // them whole (left-aligned in 32 bits); its float path would round
    // 32-bit words to 24 bits.
    if (! reader->usesFloatingPointData)
    {
        if (integerBlock.size() < channelCount * frames)
            integerBlock.resize (channelCount * frames);

        integerChannels.resize (channelCount);

        for (size_t c = 0; c < channelCount; ++c)
            integerChannels[c] = integerBlock.data() + c * frames;

        std::fill (integerBlock.begin(), integerBlock.begin() + (std::ptrdiff_t) (channelCount * frames), 0);

        if (! reader->read (integerChannels.data(), numChannels, startFrame, numFrames, false)
            || stream->endedEarly (compressed))
            return false;

        constexpr double scale = 1.0 / 2147483648.0;

        for (size_t c = 0; c < channelCount; ++c)
        {
            const int* source = integerChannels[c];
            double* destination = channels[c] + offset;

            for (size_t i = 0; i < frames; ++i)
                destination[i] = (double) source[i] * scale;
        }

        return true;
    }

    if (floatBlock.size() < channelCount * frames)
        floatBlock.resize (channelCount * frames);

    floatChannels.resize (channelCount);

    for (size_t c = 0; c < channelCount; ++c)
        floatChannels[c] = floatBlock.data() + c * frames;

    if (! read (floatChannels.data(), numChannels, startFrame, numFrames))
        return false;

    for (size_t c = 0; c < channelCount; ++c)
    {
        const float* source = floatChannels[c];
        double* destination = channels[c] + offset;

        for (size_t i = 0; i < frames; ++i)
            destination[i] = (double) source[i];
    }

    return true;
}

std::unique_ptr<AudioFileReader> openCheckedReader (const juce::File& file, juce::String& error)
{
    AudioFileInfo info;
    if (! AudioIO::readInfo (file, info, error))
        return {};

    auto reader = std::make_unique<AudioFileReader> (file);
    if (! reader->isOpen())
    {
        error = reader->refusal().isNotEmpty() ? reader->refusal() : juce::String ("The file could not be opened for reading.");
        return {};
    }

    return reader;
}

} // namespace brenlow
