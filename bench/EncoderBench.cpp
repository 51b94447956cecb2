// Encoding speed: five minutes of stereo 48 kHz written to a file, reported
// as seconds of audio encoded per second of wall time (audio_s_per_s).

#include "core/codec/JuceFileEncoder.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// 48000.0 × 300.0 gives 14,400,000 frames per channel, about 230 MB of doubles for the two
// channels.
constexpr double sampleRate = 48000.0;
constexpr double durationSeconds = 300.0;

// A music-like test signal: a few partials with slow level movement plus a
// little noise, so the lossless coder has realistic work to do.
const juce::AudioBuffer<double>& programme()
{
    // The buffer is built once in a static local on first call, so generating it falls outside
    // every timed loop and all five benchmarks encode identical samples.
    static const juce::AudioBuffer<double> buffer = [] {
        const int frames = (int) (sampleRate * durationSeconds);
        juce::AudioBuffer<double> b (2, frames);
        // A fixed seed makes the noise the same on every run.
        juce::Random noise (20261212);

        for (int ch = 0; ch < 2; ++ch)
        {
            auto* out = b.getWritePointer (ch);
            for (int i = 0; i < frames; ++i)
            {
                const double t = i / sampleRate;
                // The envelope swings between 0.1 and 0.9 at 0.2 Hz, one cycle every five seconds.
                const double envelope = 0.5 + 0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.2 * t);
                // The partials sum to at most 0.5 and the envelope to 0.9, so with ±0.005 of noise
                // every sample stays within about ±0.455. Channel 1's fundamental is 111 Hz
                // against 110 Hz on channel 0, so the two channels differ.
                const double tone = 0.30 * std::sin (2.0 * juce::MathConstants<double>::pi * (110.0 + ch) * t)
                                    + 0.15 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * t)
                                    + 0.05 * std::sin (2.0 * juce::MathConstants<double>::pi * 3520.0 * t);
                out[i] = envelope * tone + 0.01 * (noise.nextDouble() - 0.5);
            }
        }
        return b;
    }();
    return buffer;
}

void encodeProgramme (benchmark::State& state, brenlow::Codec codec, brenlow::SampleFormat format,
                      brenlow::DitherMode dither)
{
    const auto& buffer = programme();
    // Every iteration writes to this one target, which the TemporaryFile deletes when it goes out
    // of scope.
    const juce::TemporaryFile target (brenlow::extensionFor (codec));

    brenlow::EncoderSpec spec;
    spec.codec = codec;
    spec.sampleFormat = format;
    spec.sampleRate = sampleRate;
    spec.channels = buffer.getNumChannels();
    spec.dither = dither;
    spec.ditherSeed = 7;

    // One encoder object serves all iterations.
    brenlow::JuceFileEncoder encoder (codec);

    for (auto _ : state)
    {
        juce::String error;
        // On failure the message is reported and the loop is left, but the counters below are
        // still set.
        if (! encoder.encode (buffer, target.getFile(), spec, error))
        {
            state.SkipWithError (error.toRawUTF8());
            break;
        }
    }

    // kIsIterationInvariantRate multiplies the 300 seconds by the iteration count and divides by
    // elapsed time: two passes in one second report 600 audio_s_per_s.
    state.counters["audio_s_per_s"] = benchmark::Counter (durationSeconds, benchmark::Counter::kIsIterationInvariantRate);
    // The size of the last file written, in units of 10^6 bytes.
    state.counters["file_MB"] = (double) target.getFile().getSize() / 1.0e6;
}

void Encode_Wav24_Tpdf (benchmark::State& state)
{
    encodeProgramme (state, brenlow::Codec::wav, brenlow::SampleFormat::pcm24, brenlow::DitherMode::tpdf);
}

void Encode_Wav24_TpdfShaped (benchmark::State& state)
{
    encodeProgramme (state, brenlow::Codec::wav, brenlow::SampleFormat::pcm24, brenlow::DitherMode::tpdfShaped);
}

void Encode_Flac24_Tpdf (benchmark::State& state)
{
    encodeProgramme (state, brenlow::Codec::flac, brenlow::SampleFormat::pcm24, brenlow::DitherMode::tpdf);
}

// The default second format of a delivery: 16-bit FLAC, noise-shaped.
void Encode_Flac16_TpdfShaped (benchmark::State& state)
{
    encodeProgramme (state, brenlow::Codec::flac, brenlow::SampleFormat::pcm16, brenlow::DitherMode::tpdfShaped);
}

void Encode_WavFloat (benchmark::State& state)
{
    encodeProgramme (state, brenlow::Codec::wav, brenlow::SampleFormat::float32, brenlow::DitherMode::none);
}
} // namespace

// Each encoding benchmark runs for at least three seconds of real time.
BENCHMARK (Encode_Wav24_Tpdf)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (3.0);
BENCHMARK (Encode_Wav24_TpdfShaped)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (3.0);
BENCHMARK (Encode_Flac24_Tpdf)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (3.0);
BENCHMARK (Encode_Flac16_TpdfShaped)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (3.0);
BENCHMARK (Encode_WavFloat)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (3.0);
