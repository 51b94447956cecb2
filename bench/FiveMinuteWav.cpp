/*
 * Writes the five-minute stereo 24-bit test WAV into the temporary folder the first time
 * fiveMinuteWav is called, and deletes it when the static holding it is destroyed at program end.
 * The signal is a 440 Hz and a 9 kHz tone plus independent noise per channel, generated and
 * written in one-second blocks.
 */
#include "FiveMinuteWav.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>
#include <vector>

namespace brenlow::bench
{
namespace
{
struct TemporaryWav
{
    juce::File file;

    TemporaryWav()
        : file (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("corvane-bench-five-minutes", ".wav"))
    {
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        juce::WavAudioFormat wav;
        // Once created, the writer owns the stream, which is why the unique_ptr gives it up on the
        // next lines.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), fiveMinuteRate, 2, 24, {}, 0));
        jassert (writer != nullptr);
        stream.release();

        constexpr int block = 48000;
        std::vector<int> left (block), right (block);
        // The channel list ends with a null pointer, as AudioFormatWriter::write expects.
        const int* channels[] = { left.data(), right.data(), nullptr };
        juce::Random random (3);
        const double pi = juce::MathConstants<double>::pi;

        // 14,400,000 frames is exactly 300 blocks of 48000, so there is no partial last block.
        for (int start = 0; start < fiveMinuteFrames; start += block)
        {
            for (int i = 0; i < block; ++i)
            {
                const double t = (double) (start + i) / fiveMinuteRate;
                const double tone = 0.3 * std::sin (2.0 * pi * 440.0 * t) + 0.1 * std::sin (2.0 * pi * 9000.0 * t);
                // Each sample is scaled to 24-bit full scale (8388607) and then multiplied by 256,
                // placing the 24-bit value in the top bits of the 32-bit integers that the writer
                // takes. The tones reach 0.4 and the noise ±0.1, so a code never exceeds half of
                // full scale.
                const auto code = [&] (double noise) { return (int) std::lround ((tone + noise) * 8388607.0) * 256; };
                left[(size_t) i] = code (0.2 * (random.nextDouble() - 0.5));
                right[(size_t) i] = code (0.2 * (random.nextDouble() - 0.5));
            }
            writer->write (channels, block);
        }
    }

    ~TemporaryWav() { file.deleteFile(); }
};
} // namespace

const juce::File& fiveMinuteWav()
{
    // Built on first call only.
    static const TemporaryWav wav;
    return wav.file;
}

} // namespace brenlow::bench
