#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace brenlow
{

// A reader on one audio file, opened through the program's format registry
// by whichever format accepts the content (the file's extension plays no
// part). Unlike the framework's readers, which fill data missing from a cut
// file with silence and report success, it notices when the file ends before
// the length its header announces and reports the read as failed.
class AudioFileReader
{
public:
    explicit AudioFileReader (const juce::File& file);
    ~AudioFileReader();

    AudioFileReader (const AudioFileReader&) = delete;
    AudioFileReader& operator= (const AudioFileReader&) = delete;

    bool isOpen() const noexcept { return reader != nullptr; }

    // The framework reader; only valid while isOpen().
    const juce::AudioFormatReader& info() const noexcept { return *reader; }

    // Frames per block for reading the file piece by piece: 65536, or fewer
    // when the file has so many channels that a block would be huge.
    int blockFrames() const noexcept;

    // Reads `numFrames` frames from `startFrame` into `numChannels` float
    // channels, which are cleared first. False when nothing is open, the
    // reader fails or the file's data ended before the frames read.
    bool read (float* const* channels, int numChannels, juce::int64 startFrame, int numFrames);

private:
    class WatchedStream;

    std::unique_ptr<juce::AudioFormatReader> reader;
    WatchedStream* stream = nullptr; // owned by the reader
    bool compressed = false;
};

// Checks a file against every limit (AudioIO::readInfo), then opens it for
// reading in blocks. Null, with one sentence in `error`, when either fails.
std::unique_ptr<AudioFileReader> openCheckedReader (const juce::File& file, juce::String& error);

} // namespace brenlow
