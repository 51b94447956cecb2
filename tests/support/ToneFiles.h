#pragma once

// Audio files for tests: a signal written with the framework's own writers,
// and the plain tone most tests need as a track to import.

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

namespace brenlow::test
{

enum class AudioFileKind { wav, aiff, flac };

// The kind a file's extension names: .aif or .aiff, .flac, anything else WAV.
AudioFileKind audioFileKindOf (const juce::File& file);

// Sample `frame` of `channel` of a test signal, -1 ... 1 (beyond clips).
using Signal = std::function<float (int channel, juce::int64 frame)>;

// Writes `frames` frames of the signal with the framework's writer for the
// kind, making the folder and replacing a file already there. Integer files
// hold each sample rounded to the nearest `bits`-bit code (the framework's
// own conversion scales by 2^31 - 1 and can land one code low); a WAV of 32
// bits holds 32-bit floats. When the file cannot be written the test fails,
// saying why, and the answer is false.
bool writeAudioFile (const juce::File& file, AudioFileKind kind, double rate, int channels, juce::int64 frames,
                     const Signal& signal, int bits);

// The same for the samples of a buffer.
bool writeAudioFile (const juce::File& file, AudioFileKind kind, const juce::AudioBuffer<float>& samples,
                     double rate, int bits);

// A sine tone of the frequency, `level` at its peaks, the same on every
// channel.
Signal tone (double rate, double frequency, double level);

// A stereo 24-bit WAV of a tone, `seconds` long, at the rate.
bool writeTone (const juce::File& file, double seconds, double frequency = 440.0, double level = 0.25,
                double rate = 48000.0);

} // namespace brenlow::test
