/*
 * Gives an encoder spec its short label and creates a JUCE-backed encoder only for codecs this
 * build offers.
 */
#include "core/codec/EncoderFactory.h"

#include "core/codec/FormatCapabilities.h"
#include "core/codec/JuceFileEncoder.h"

namespace brenlow
{

juce::String EncoderSpec::describe() const
{
    // Codecs that use a bit rate show their kbit/s instead of a bit depth. The replace calls
    // remove the space before each unit.
    const auto depth = formats::usesBitrate (codec)
                           ? juce::String (mp3Bitrate) + "kbps"
                           : describeBitDepth (formats::writtenBitsPerSample (sampleFormat),
                                               sampleFormat == SampleFormat::float32)
                                 .replace (" bit", "bit");

    return toString (codec).toUpperCase() + " " + depth + " "
           + describeSampleRate (sampleRate).replace (" kHz", "kHz") + " " + juce::String (channels) + "ch";
}

std::unique_ptr<AudioEncoder> createEncoder (Codec codec, juce::String& error)
{
    error.clear();

    // For an unavailable codec the result is null, and `error` holds the reason from
    // unavailableReason.
    if (! formats::isCodecAvailable (codec))
    {
        error = formats::unavailableReason (codec);
        return {};
    }

    return std::make_unique<JuceFileEncoder> (codec);
}

} // namespace brenlow
