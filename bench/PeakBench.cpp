#include "core/audio/LevelAnalyser.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

constexpr int sampleRate = 48000;
constexpr int fiveMinutes = 5 * 60 * sampleRate;

// A mix-like signal: band-limited noise under a phrase envelope, a few tones
// and occasional transients, so that only a few per cent of the samples come
// within 6 dB of the peak, as in a mastered-for-stems mix.
const juce::AudioBuffer<double>& fiveMinuteMix()
{
    static const juce::AudioBuffer<double> mix = []
    {
        const double pi = juce::MathConstants<double>::pi;
        juce::Random random (7);
        juce::AudioBuffer<double> buffer (2, fiveMinutes);

        for (int channel = 0; channel < 2; ++channel)
        {
            double* samples = buffer.getWritePointer (channel);
            double lowpass = 0.0;

            for (int i = 0; i < fiveMinutes; ++i)
            {
                const double t = (double) i / sampleRate;
                const double phrase = 0.55 + 0.35 * std::sin (2.0 * pi * t / 7.3 + channel);
                lowpass += 0.2 * ((random.nextDouble() * 2.0 - 1.0) - lowpass);
                const double tones = 0.12 * std::sin (2.0 * pi * 220.0 * t) + 0.08 * std::sin (2.0 * pi * 1760.0 * t + channel);
                const double beat = std::fmod (t, 0.5) < 0.01 ? 0.3 * std::sin (2.0 * pi * 90.0 * t) : 0.0;
                samples[i] = phrase * (0.6 * lowpass + tones) + beat;
            }
        }

        return buffer;
    }();

    return mix;
}

// The worst case: a full-scale sine, where two thirds of all gaps sit next to
// a sample above half the peak and are interpolated.
const juce::AudioBuffer<double>& fiveMinuteSine()
{
    static const juce::AudioBuffer<double> sine = []
    {
        juce::AudioBuffer<double> buffer (2, fiveMinutes);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < fiveMinutes; ++i)
                buffer.setSample (channel, i, std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * i / sampleRate));
        return buffer;
    }();

    return sine;
}

void setThroughput (benchmark::State& state, const juce::AudioBuffer<double>& buffer)
{
    state.SetItemsProcessed (state.iterations() * (int64_t) buffer.getNumSamples() * buffer.getNumChannels());
}

void BM_SamplePeakOfFiveMinuteStereoMix (benchmark::State& state)
{
    const auto& mix = fiveMinuteMix();

    for (auto _ : state)
        benchmark::DoNotOptimize (brenlow::LevelAnalyser::measure (mix, brenlow::PeakMode::samplePeak, 4));

    setThroughput (state, mix);
}

void measureTruePeaks (benchmark::State& state, const juce::AudioBuffer<double>& buffer)
{
    const int oversampling = (int) state.range (0);

    for (auto _ : state)
        benchmark::DoNotOptimize (brenlow::LevelAnalyser::measure (buffer, brenlow::PeakMode::truePeak, oversampling));

    setThroughput (state, buffer);
}

void BM_TruePeakOfFiveMinuteStereoMix (benchmark::State& state)
{
    measureTruePeaks (state, fiveMinuteMix());
}

void BM_TruePeakOfFiveMinuteStereoSine (benchmark::State& state)
{
    measureTruePeaks (state, fiveMinuteSine());
}

BENCHMARK (BM_SamplePeakOfFiveMinuteStereoMix)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TruePeakOfFiveMinuteStereoMix)->Arg (2)->Arg (4)->Arg (8)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TruePeakOfFiveMinuteStereoSine)->Arg (2)->Arg (4)->Arg (8)->Unit (benchmark::kMillisecond);

} // namespace
