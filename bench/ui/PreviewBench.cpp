#include "ui/PreviewEngine.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace
{

constexpr double sampleRate = 48000.0;

// Five minutes of a 24-bit stereo tone at 48 kHz, written once per run.
const juce::File& fiveMinuteFile()
{
    static const juce::TemporaryFile file (".wav");
    static const bool written = []
    {
        auto stream = file.getFile().createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.release(), sampleRate, 2, 24, {}, 0));

        const int blockFrames = 48000;
        juce::AudioBuffer<float> block (2, blockFrames);
        for (int second = 0; second < 300; ++second)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockFrames; ++i)
                    block.setSample (channel, i, 0.5f * (float) std::sin (0.03 * (double) (second * blockFrames + i) + channel));

            writer->writeFromAudioSampleBuffer (block, 0, blockFrames);
        }

        return true;
    }();

    juce::ignoreUnused (written);
    return file.getFile();
}

// The time from play() to the first block with sound in it, pulling blocks
// of 512 frames the way a device at 48 kHz would (without waiting between
// them, so the figure is the engine's, not the block clock's).
void BM_PreviewPlayToFirstSound (benchmark::State& state)
{
    const auto& file = fiveMinuteFile();

    brenlow::ui::PreviewEngine engine (brenlow::ui::PreviewEngine::PulledOutput {});
    engine.prepareToPlay (512, sampleRate);
    juce::AudioBuffer<float> block (2, 512);
    const juce::AudioSourceChannelInfo info (&block, 0, 512);

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        engine.play ({ file }, sampleRate, "bench", "bench", 0.0, 0.0);

        for (;;)
        {
            engine.getNextAudioBlock (info);
            if (block.getMagnitude (0, 512) > 0.0f)
                break;

            std::this_thread::yield();
        }

        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());

        engine.stop();
        while (engine.isPlaying())
            engine.getNextAudioBlock (info);
    }
}

} // namespace

BENCHMARK (BM_PreviewPlayToFirstSound)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (10);
