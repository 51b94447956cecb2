#include "core/audio/AudioIO.h"

#include "core/audio/AudioFileReader.h"
#include "core/audio/LargePages.h"
#include "core/audio/MemoryBudget.h"
#include "core/audio/Resampler.h"
#include "core/fs/NameText.h"

#include <climits>
#include <memory>
#include <cmath>
#include <new>
#include <vector>

namespace brenlow
{
namespace
{
constexpr juce::int64 maxFileBytes = 8LL * 1024 * 1024 * 1024;
constexpr int maxFileGigabytes = 8;
constexpr double minSampleRate = 8000.0;
constexpr double maxSampleRate = 768000.0;
constexpr double maxDurationSeconds = 14400.0;
constexpr int maxDurationMinutes = 240;
constexpr juce::int64 largestBufferFrames = INT_MAX;

const char* const tooLongConvertedMessage = "The file is too long once converted to the project sample rate.";
const char* const notEnoughMemoryMessage = "There is not enough memory to read the file.";

// The limits that need no reader: the file is there, not empty, not huge.
bool checkFileOnDisk (const juce::File& file, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "The file does not exist.";
        return false;
    }

    const auto size = file.getSize();

    if (size <= 0)
    {
        error = "The file is empty.";
        return false;
    }

    if (size > maxFileBytes)
    {
        error = "The file is larger than the " + juce::String (maxFileGigabytes) + " GB limit.";
        return false;
    }

    return true;
}

// The limits every opened reader must pass, in order; the first failure
// decides the message.
bool checkReader (const juce::AudioFormatReader& reader, juce::String& error)
{
    const auto channels = (juce::int64) reader.numChannels;
    const double rate = reader.sampleRate;
    const auto frames = reader.lengthInSamples;

    if (channels == 0)
    {
        error = "The file reports zero channels.";
        return false;
    }

    if (channels > AudioIO::maxChannels)
    {
        error = AudioIO::tooManyChannelsMessage (channels);
        return false;
    }

    if (! (rate >= minSampleRate && rate <= maxSampleRate))
    {
        error = "Unsupported sample rate: " + juce::String (rate) + " Hz.";
        return false;
    }

    if (frames < 0)
    {
        error = "The file reports a negative length.";
        return false;
    }

    if (frames == 0)
    {
        error = "The file contains no audio.";
        return false;
    }

    const double seconds = (double) frames / rate;

    if (seconds > maxDurationSeconds)
    {
        error = "The file is " + juce::String (seconds / 60.0, 1) + " minutes long, the limit is "
              + juce::String (maxDurationMinutes) + " minutes.";
        return false;
    }

    return true;
}

// "WAV file" -> "WAV": the reader's name cut before its last " file".
juce::String shortFormatName (const juce::String& readerName)
{
    const auto trimmed = readerName.trim();
    const int cut = trimmed.toLowerCase().lastIndexOf (" file");
    const auto shortName = (cut >= 0 ? trimmed.substring (0, cut) : trimmed).trim();
    return shortName.isEmpty() ? readerName : shortName;
}

bool needsConversion (double fileRate, double targetRate) noexcept
{
    return targetRate > 0.0 && std::abs (targetRate - fileRate) > 0.5;
}

// The two passes before a read: readInfo's checks, then a second reader,
// checked again because the file may have changed in between. Null with the
// error set when either fails.
std::unique_ptr<AudioFileReader> openChecked (const juce::File& file, juce::String& error)
{
    AudioFileInfo fileInfo;
    if (! AudioIO::readInfo (file, fileInfo, error))
        return {};

    auto reader = std::make_unique<AudioFileReader> (file);

    if (! reader->isOpen())
    {
        error = reader->refusal().isNotEmpty() ? reader->refusal()
                                               : juce::String ("The file became unreadable between the two passes.");
        return {};
    }

    if (! checkReader (reader->info(), error))
        return {};

    return reader;
}

// Reads `frames` frames from `startFrame` into a new double buffer, one
// block at a time so that only the result is held in full, with every sample
// exactly as stored. The result is not cleared first: every frame is
// written, and a header that claims far more data than the file holds fails
// at its first missing block without the whole claimed size ever being
// touched.
bool readFrames (AudioFileReader& reader, juce::int64 startFrame, int frames,
                 juce::AudioBuffer<double>& result, juce::String& error, const AudioIO::StopQuery& shouldStop)
{
    const int channels = (int) reader.info().numChannels;
    const int blockFrames = reader.blockFrames();

    // The buffer is sized from what the file can hold, not from its claim.
    if (! reader.canHold (startFrame, frames))
    {
        error = AudioIO::truncatedMessage();
        return false;
    }

    try
    {
        result.setSize (channels, frames, false, false, true);
        memory::preferLargePages (result);
        std::vector<double*> destinations ((size_t) channels);

        for (int done = 0; done < frames;)
        {
            const int count = std::min (blockFrames, frames - done);

            if (shouldStop && shouldStop())
            {
                error = AudioIO::stoppedMessage();
                return false;
            }

            for (int c = 0; c < channels; ++c)
                destinations[(size_t) c] = result.getWritePointer (c, done);

            if (! reader.read (destinations.data(), channels, startFrame + done, count))
            {
                error = AudioIO::truncatedMessage();
                return false;
            }

            done += count;
        }
    }
    catch (const std::bad_alloc&)
    {
        error = notEnoughMemoryMessage;
        return false;
    }

    return true;
}

// Checks that the frames to read and, when converting, the converted frames
// fit one buffer and the machine, before anything is allocated.
bool checkReadSize (int channels, juce::int64 frames, juce::int64 convertedFrames, juce::int64 frameLimit,
                    bool converting, juce::String& error)
{
    if (converting && convertedFrames > frameLimit)
    {
        error = tooLongConvertedMessage;
        return false;
    }

    const auto bytes = (juce::int64) channels * (juce::int64) sizeof (double) * (frames + (converting ? convertedFrames : 0));

    if (! memory::fitsInMemory (bytes))
    {
        error = notEnoughMemoryMessage;
        return false;
    }

    return true;
}

// Reads a checked stretch of the file and converts it to `targetRate` when
// that differs from the file's rate.
bool readAndConvert (AudioFileReader& reader, juce::int64 startFrame, juce::int64 frames, double targetRate,
                     juce::int64 frameLimit, juce::AudioBuffer<double>& buffer, juce::String& error,
                     const AudioIO::StopQuery& shouldStop = {}, bool reuseBuffer = false)
{
    const double fileRate = reader.info().sampleRate;
    const int channels = (int) reader.info().numChannels;
    const bool converting = needsConversion (fileRate, targetRate);
    const auto convertedFrames = converting ? SincResampler::outputLengthFor (frames, fileRate, targetRate) : frames;

    if (! checkReadSize (channels, frames, convertedFrames, frameLimit, converting, error))
        return false;

    juce::AudioBuffer<double> samples;

    if (reuseBuffer)
        samples = std::move (buffer);

    if (! readFrames (reader, startFrame, (int) frames, samples, error, shouldStop))
        return false;

    if (converting)
    {
        auto converted = SincResampler::resample (samples, fileRate, targetRate, shouldStop);

        if (shouldStop && shouldStop())
        {
            error = AudioIO::stoppedMessage();
            return false;
        }

        // The length was checked above, so an empty result means the
        // conversion could not get its memory.
        if (converted.getNumSamples() == 0)
        {
            error = notEnoughMemoryMessage;
            return false;
        }

        buffer = std::move (converted);
        return true;
    }

    buffer = std::move (samples);
    return true;
}
} // namespace

juce::AudioFormatManager& AudioIO::formatManager()
{
    // A function-local object: built once, thread-safely, on first use.
    static const std::unique_ptr<juce::AudioFormatManager> registry = []
    {
        auto formats = std::make_unique<juce::AudioFormatManager>();
        formats->registerBasicFormats();
        return formats;
    }();

    return *registry;
}

juce::String AudioIO::tooManyChannelsMessage (juce::int64 channels)
{
    return "The file has " + juce::String (channels) + " channels, the limit is " + juce::String (maxChannels) + ".";
}

juce::String AudioIO::importWildcard()
{
    return "*.wav;*.wave;*.aif;*.aiff;*.aifc;*.flac";
}

bool AudioIO::matchesImportWildcard (const juce::File& file)
{
    const auto name = paths::displayNameOf (file);

    for (const auto& pattern : juce::StringArray::fromTokens (importWildcard(), ";", {}))
        if (name.matchesWildcard (pattern, true))
            return true;

    return false;
}

bool AudioIO::readInfo (const juce::File& file, AudioFileInfo& info, juce::String& error)
{
    error.clear();

    if (! checkFileOnDisk (file, error))
        return false;

    const AudioFileReader reader (file);

    if (! reader.isOpen())
    {
        error = reader.refusal().isNotEmpty() ? reader.refusal()
                                              : juce::String ("Not a readable audio file, or the format is not supported.");
        return false;
    }

    const auto& opened = reader.info();

    if (! checkReader (opened, error))
        return false;

    info.formatName = shortFormatName (opened.getFormatName());
    info.sampleRate = opened.sampleRate;
    info.bitsPerSample = (int) opened.bitsPerSample;
    info.usesFloatingPointData = opened.usesFloatingPointData;
    info.numChannels = (int) opened.numChannels;
    info.lengthInSamples = opened.lengthInSamples;
    return true;
}

bool AudioIO::readFile (const juce::File& file, double targetRate, juce::AudioBuffer<double>& buffer,
                        juce::String& error, juce::int64 maxFrames, const StopQuery& shouldStop)
{
    juce::AudioBuffer<double> result;

    if (! readFileInto (file, targetRate, result, error, maxFrames, shouldStop))
        return false;

    buffer = std::move (result);
    return true;
}

bool AudioIO::readFileInto (const juce::File& file, double targetRate, juce::AudioBuffer<double>& buffer,
                            juce::String& error, juce::int64 maxFrames, const StopQuery& shouldStop)
{
    error.clear();
    jassert (maxFrames <= largestBufferFrames);
    const auto frameLimit = juce::jlimit ((juce::int64) 0, largestBufferFrames, maxFrames);

    const auto reader = openChecked (file, error);
    if (reader == nullptr)
        return false;

    const auto frames = reader->info().lengthInSamples;

    if (frames > frameLimit)
    {
        error = "The file is too long to render (" + juce::String (frames) + " frames).";
        return false;
    }

    return readAndConvert (*reader, 0, frames, targetRate, frameLimit, buffer, error, shouldStop, true);
}

bool AudioIO::readFileSegment (const juce::File& file, double targetRate, double startSeconds,
                               double lengthSeconds, juce::AudioBuffer<double>& buffer, juce::String& error)
{
    error.clear();

    const auto reader = openChecked (file, error);
    if (reader == nullptr)
        return false;

    const double rate = reader->info().sampleRate;
    const auto fileFrames = reader->info().lengthInSamples;

    // Worked out in double and clamped before any conversion to an integer,
    // so that absurd or non-finite times cannot overflow.
    const double wantedStart = startSeconds > 0.0 ? startSeconds * rate : 0.0;
    const auto startFrame = (juce::int64) juce::jlimit (0.0, (double) fileFrames, wantedStart);
    const double wantedFrames = lengthSeconds > 0.0 ? lengthSeconds * rate : (double) fileFrames;
    const auto frames = (juce::int64) juce::jlimit (0.0, (double) (fileFrames - startFrame), wantedFrames);

    if (frames < 1)
    {
        error = "The requested range starts past the end of the file.";
        return false;
    }

    if (frames > largestBufferFrames)
    {
        error = "The requested range is too long to read at once.";
        return false;
    }

    return readAndConvert (*reader, startFrame, frames, targetRate, largestBufferFrames, buffer, error);
}

bool AudioIO::readForVerification (const juce::File& file, juce::AudioBuffer<double>& buffer, juce::String& error,
                                   const StopQuery& shouldStop)
{
    return readFile (file, 0.0, buffer, error, maxFramesPerRead, shouldStop);
}

} // namespace brenlow
