/*
 * Measures how fast the shared five-minute WAV is read into a double buffer, once with a target
 * rate of 0.0 and once with 44100.0, and how fast the sinc resampler alone converts the same
 * samples already in memory from 48 kHz to 44.1 kHz. All three benchmarks time real time and
 * report a frames_per_second rate that counts frames of the source file, not of the output.
 */
#include "core/audio/AudioIO.h"
#include "core/audio/Resampler.h"

#include "FiveMinuteWav.h"

#include <benchmark/benchmark.h>

namespace
{
using brenlow::bench::fiveMinuteFrames;
using brenlow::bench::fiveMinuteWav;

void readFiveMinuteWav (benchmark::State& state, double targetRate)
{
    // A five-minute stereo 24-bit 48 kHz WAV.
    const auto& file = fiveMinuteWav();
    // The buffer and error string are declared outside the loop, so every pass hands the same
    // objects to readFile.
    juce::AudioBuffer<double> buffer;
    juce::String error;

    for (auto _ : state)
    {
        if (! brenlow::AudioIO::readFile (file, targetRate, buffer, error))
            state.SkipWithError (error.toRawUTF8());
        // Touching channel 0's read pointer keeps the read from being optimised away.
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
    // The input is read once before timing, so the loop measures only the resample call.
    brenlow::AudioIO::readFile (fiveMinuteWav(), 0.0, input, error);

    for (auto _ : state)
    {
        auto output = brenlow::SincResampler::resample (input, 48000.0, 44100.0);
        benchmark::DoNotOptimize (output.getReadPointer (0));
    }

    // The rate counts input frames: 14,400,000 per iteration for the five-minute 48 kHz file.
    state.counters["frames_per_second"] = benchmark::Counter ((double) input.getNumSamples() * (double) state.iterations(),
                                                              benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (BM_ReadFiveMinuteStereo24BitWavAtOwnRate)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_ReadFiveMinuteStereo24BitWavTo44k1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_ResampleFiveMinuteStereo48kTo44k1)->Unit (benchmark::kMillisecond)->UseRealTime();
