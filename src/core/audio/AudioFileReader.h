#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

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

    // Why the file was not opened, when that is known before any format
    // parses it or from what the header claims (a WAV header with more
    // channels than the program takes, or with 64-bit floating-point
    // samples; a chunk that claims more than the file holds; a compressed
    // stream that claims more frames than its bytes can carry): one
    // sentence. Empty otherwise.
    const juce::String& refusal() const noexcept { return refusalSentence; }

    // The framework reader; only valid while isOpen().
    const juce::AudioFormatReader& info() const noexcept { return *reader; }

    // Frames per block for reading the file piece by piece: 65536, or fewer
    // when the file has so many channels that a block would be huge.
    int blockFrames() const noexcept;

    // The most frames the file's bytes could hold, whatever its header
    // claims: for uncompressed data the file's size over the bytes of a
    // frame, for a compressed stream one block of 65536 frames for every
    // smallest frame that fits in the file. A read sizes its buffer from
    // this before trusting the claim. 0 when nothing is open.
    juce::int64 mostFramesTheFileCanHold() const noexcept;

    // Whether the file's bytes could hold frames `startFrame` to
    // `startFrame + numFrames - 1`. A header may claim frames they cannot (a
    // recording cut short, or a header made up); reading those is bound to
    // fail with AudioIO::truncatedMessage(), so nothing is sized for them.
    bool canHold (juce::int64 startFrame, juce::int64 numFrames) const noexcept;

    // Reads `numFrames` frames from `startFrame` into `numChannels` float
    // channels, which are cleared first. False when nothing is open, the
    // reader fails or the file's data ended before the frames read.
    bool read (float* const* channels, int numChannels, juce::int64 startFrame, int numFrames);

    // The same, into double channels and exactly as stored: an integer sample
    // k of b bits becomes k / 2^(b - 1) (every one of them, 32-bit words
    // included, is a double), a floating-point sample keeps its value.
    // `numFrames` may exceed blockFrames(); the file is read a block at a time.
    bool read (double* const* channels, int numChannels, juce::int64 startFrame, int numFrames);

private:
    class WatchedStream;

    bool readBlock (double* const* channels, int numChannels, juce::int64 startFrame, int numFrames, int offset);

    std::unique_ptr<juce::AudioFormatReader> reader;
    WatchedStream* stream = nullptr; // owned by the reader
    bool compressed = false;
    juce::int64 fileBytes = 0;
    juce::String refusalSentence;

    // One block of samples as the framework delivers them, reused between reads.
    std::vector<int> integerBlock;
    std::vector<float> floatBlock;
    std::vector<int*> integerChannels;
    std::vector<float*> floatChannels;
};

// Checks a file against every limit (AudioIO::readInfo), then opens it for
// reading in blocks. Null, with one sentence in `error`, when either fails.
std::unique_ptr<AudioFileReader> openCheckedReader (const juce::File& file, juce::String& error);

} // namespace brenlow
