#include "core/audio/Summing.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int sampleRate = 48000;
constexpr int fiveMinutes = 5 * 60 * sampleRate;
constexpr int trackCount = 40;

juce::AudioBuffer<double> noiseTrack (int seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<double> track (2, fiveMinutes);

    for (int channel = 0; channel < 2; ++channel)
    {
        double* samples = track.getWritePointer (channel);
        for (int i = 0; i < fiveMinutes; ++i)
            samples[i] = random.nextDouble() * 0.2 - 0.1;
    }

    return track;
}

// Sums 40 stereo five-minute tracks into one stem buffer, as the render does:
// size and clear the destination, then add each track. The tracks come from a
// pool of two distinct buffers (each 230 MB, far beyond any cache), so every
// addition streams its source from memory as a fresh track would.
void BM_SumFortyStereoFiveMinuteTracks (benchmark::State& state)
{
    const juce::AudioBuffer<double> pool[] { noiseTrack (1), noiseTrack (2) };
    juce::AudioBuffer<double> stem;
    juce::String error;

    for (auto _ : state)
    {
        if (! brenlow::summing::allocate (stem, 2, fiveMinutes, error))
        {
            state.SkipWithError (error.toRawUTF8());
            break;
        }

        for (int track = 0; track < trackCount; ++track)
            brenlow::summing::addInto (stem, pool[track % 2]);

        benchmark::DoNotOptimize (stem.getReadPointer (0));
    }

    state.SetBytesProcessed (state.iterations() * (int64_t) trackCount * 2 * fiveMinutes * (int64_t) sizeof (double));
    state.counters["tracks"] = trackCount;
}

BENCHMARK (BM_SumFortyStereoFiveMinuteTracks)->Unit (benchmark::kMillisecond)->Iterations (5);

} // namespace
