#include "core/audio/AudioIO.h"
#include "core/audio/Resampler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int fileRate = 48000;
constexpr int fiveMinuteFrames = 5 * 60 * fileRate;

// A five-minute stereo 24-bit 48 kHz WAV of noise and tones, written once to
// the temporary folder and removed when the program ends.
struct FiveMinuteWav
{
    juce::File file;

    FiveMinuteWav()
        : file (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("corvane-bench-read", ".wav"))
    {
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), fileRate, 2, 24, {}, 0));
        jassert (writer != nullptr);
        stream.release();

        constexpr int block = 48000;
        std::vector<int> left (block), right (block);
        const int* channels[] = { left.data(), right.data(), nullptr };
        juce::Random random (3);
        const double pi = juce::MathConstants<double>::pi;

        for (int start = 0; start < fiveMinuteFrames; start += block)
        {
            for (int i = 0; i < block; ++i)
            {
                const double t = (double) (start + i) / fileRate;
                const double tone = 0.3 * std::sin (2.0 * pi * 440.0 * t) + 0.1 * std::sin (2.0 * pi * 9000.0 * t);
                const auto code = [&] (double noise) { return (int) std::lround ((tone + noise) * 8388607.0) * 256; };
                left[(size_t) i] = code (0.2 * (random.nextDouble() - 0.5));
                right[(size_t) i] = code (0.2 * (random.nextDouble() - 0.5));
            }
            writer->write (channels, block);
        }
    }

    ~FiveMinuteWav() { file.deleteFile(); }
};

const juce::File& fiveMinuteWav()
{
    static const FiveMinuteWav wav;
    return wav.file;
}

void readFiveMinuteWav (benchmark::State& state, double targetRate)
{
    const auto& file = fiveMinuteWav();
    juce::AudioBuffer<double> buffer;
    juce::String error;

    for (auto _ : state)
    {
        if (! brenlow::AudioIO::readFile (file, targetRate, buffer, error))
            state.SkipWithError (error.toRawUTF8());
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // Frames of the file read per second of wall time.
    state.counters["frames_per_second"] = benchmark::Counter ((double) fiveMinuteFrames * (double) state.iterations(),
                                                              benchmark::Counter::kIsRate);
}

void BM_ReadFiveMinuteStereo24BitWavAtOwnRate (benchmark::State& state) { readFiveMinuteWav (state, 0.0); }
void BM_ReadFiveMinuteStereo24BitWavTo44k1 (benchmark::State& state) { readFiveMinuteWav (state, 44100.0); }

// The conversion alone, from samples already in memory.
void BM_ResampleFiveMinuteStereo48kTo44k1 (benchmark::State& state)
{
    juce::AudioBuffer<double> input;
    juce::String error;
    brenlow::AudioIO::readFile (fiveMinuteWav(), 0.0, input, error);

    for (auto _ : state)
    {
        auto output = brenlow::SincResampler::resample (input, 48000.0, 44100.0);
        benchmark::DoNotOptimize (output.getReadPointer (0));
    }

    state.counters["frames_per_second"] = benchmark::Counter ((double) input.getNumSamples() * (double) state.iterations(),
                                                              benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (BM_ReadFiveMinuteStereo24BitWavAtOwnRate)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_ReadFiveMinuteStereo24BitWavTo44k1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_ResampleFiveMinuteStereo48kTo44k1)->Unit (benchmark::kMillisecond)->UseRealTime();
