#pragma once

#include "core/model/Types.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace brenlow
{

// What one file is to be written as.
struct EncoderSpec
{
    Codec codec = Codec::wav;
    SampleFormat sampleFormat = SampleFormat::pcm24;
    double sampleRate = 48000.0;   // written into the header; the buffer is already at this rate
    int channels = 2;
    int mp3Bitrate = 320;          // kbit/s, only for codecs that use a bit rate
    DitherMode dither = DitherMode::none;
    juce::int64 ditherSeed = 1;

    // A compact label for reports and errors, e.g. "WAV 24bit 48kHz 2ch".
    juce::String describe() const;
};

namespace fs
{
class AtomicOutput;
}

// Writes a whole buffer to a file. A failed write leaves the target as it was.
class AudioEncoder
{
public:
    // Asked between blocks of a long write; true stops it.
    using StopQuery = std::function<bool()>;

    virtual ~AudioEncoder() = default;

    // False with one sentence in `error` when the file could not be written.
    virtual bool encode (const juce::AudioBuffer<double>& buffer, const juce::File& target,
                         const EncoderSpec& spec, juce::String& error) = 0;

    // Writes the whole file into the output's temporary file and leaves the
    // commit to the caller, so that several files encoded at once can still
    // replace their targets in a fixed order (or not at all). When
    // `shouldStop` says so between blocks, the write ends with false and
    // stoppedMessage() in `error`.
    virtual bool encodeUncommitted (const juce::AudioBuffer<double>& buffer, fs::AtomicOutput& output,
                                    const EncoderSpec& spec, juce::String& error,
                                    const StopQuery& shouldStop) = 0;

    static juce::String stoppedMessage() { return "The write was stopped before it finished."; }

    virtual juce::String getName() const = 0;
};

// An encoder for an available codec; otherwise none, and `error` says why.
std::unique_ptr<AudioEncoder> createEncoder (Codec codec, juce::String& error);

} // namespace brenlow
