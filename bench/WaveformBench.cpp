/*
 * Times two analyses of the five-minute stereo WAV that fiveMinuteWav() supplies: the 2000-bucket
 * envelope and the spectrogram. Each benchmark reruns its computation per iteration, skips with an
 * error if the call reports one, and reports frames per second as a rate counter.
 */
#include "core/audio/Spectrogram.h"
#include "core/audio/WaveformData.h"

#include "FiveMinuteWav.h"

#include <benchmark/benchmark.h>

namespace
{
using brenlow::bench::fiveMinuteFrames;
using brenlow::bench::fiveMinuteWav;

// What the waveform cache computes for every imported track.
void BM_EnvelopeOfFiveMinuteStereoFile (benchmark::State& state)
{
    juce::String error;

    for (auto _ : state)
    {
        auto envelope = brenlow::computeEnvelopeFromFile (fiveMinuteWav(), 2000, error);
        // The error string lives outside the loop, so the check reads whatever the latest call
        // left in it.
        if (error.isNotEmpty())
            state.SkipWithError (error.toRawUTF8());
        benchmark::DoNotOptimize (envelope.peak);
    }

    // kIsRate divides by elapsed time: 3 iterations in 1.5 s report 2 × fiveMinuteFrames per
    // second.
    state.counters["frames_per_second"] = benchmark::Counter ((double) fiveMinuteFrames * (double) state.iterations(),
                                                              benchmark::Counter::kIsRate);
}

void BM_SpectrogramOfFiveMinuteStereoFile (benchmark::State& state)
{
    juce::String error;

    for (auto _ : state)
    {
        auto data = brenlow::computeSpectrogramFromFile (fiveMinuteWav(), error, 12, 1000);
        if (error.isNotEmpty() || data.isEmpty())
            state.SkipWithError ("no spectrogram");
        benchmark::DoNotOptimize (data.values.data());
    }

    state.counters["frames_per_second"] = benchmark::Counter ((double) fiveMinuteFrames * (double) state.iterations(),
                                                              benchmark::Counter::kIsRate);
}
} // namespace

// UseRealTime makes the rates divide by wall-clock time rather than the main thread's CPU time.
BENCHMARK (BM_EnvelopeOfFiveMinuteStereoFile)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_SpectrogramOfFiveMinuteStereoFile)->Unit (benchmark::kMillisecond)->UseRealTime();
