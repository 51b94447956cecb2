#pragma once

#include "core/codec/EncoderFactory.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace brenlow
{

// Writes WAV, AIFF and FLAC files with the framework's writers: block by
// block, dithered and clamped, into a hidden temporary file that replaces the
// target only when complete. Integer word lengths are quantised here, by
// rounding to the nearest code, so grid values are stored exactly.
class JuceFileEncoder : public AudioEncoder
{
public:
    // Frames handed to the writer at a time.
    static constexpr int blockFrames = 32768;
    static constexpr int maxChannels = 64;

    explicit JuceFileEncoder (Codec codec);

    bool encode (const juce::AudioBuffer<double>& buffer, const juce::File& target,
                 const EncoderSpec& spec, juce::String& error) override;

    bool encodeUncommitted (const juce::AudioBuffer<double>& buffer, fs::AtomicOutput& output,
                            const EncoderSpec& spec, juce::String& error, const StopQuery& shouldStop) override;

    juce::String getName() const override;

    // The framework format for this codec; none for a codec it cannot write.
    std::unique_ptr<juce::AudioFormat> createFormat() const;

    Codec getCodec() const noexcept { return codec; }

private:
    juce::String checkSpec (const juce::AudioBuffer<double>& buffer, const EncoderSpec& spec) const;

    Codec codec;
};

} // namespace brenlow
