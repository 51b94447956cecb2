// The whole render of one cue against a plain `sox -m` of the same files:
// 40 stereo 24-bit 48 kHz tracks of five minutes (noise at -26 dBFS RMS)
// filed under 8 stems with one alternative mix of four of them, rendered to
// WAV 24-bit with the reconstruction check. The tracks are generated once
// into $CORVANE_BENCH_DIR (default: the system's temporary folder) and kept
// for later runs. Prints both times, their ratio and the peak memory.

#include "core/audio/AudioIO.h"
#include "core/job/RenderJob.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{
using namespace brenlow;

constexpr int trackCount = 40;
constexpr int stemCount = 8;
constexpr double sampleRate = 48000.0;
constexpr int trackFrames = 5 * 60 * 48000;

juce::File benchFolder()
{
    const auto configured = juce::SystemStats::getEnvironmentVariable ("CORVANE_BENCH_DIR", {});
    const auto root = configured.isNotEmpty() ? juce::File (configured)
                                              : juce::File::getSpecialLocation (juce::File::tempDirectory);
    return root.getChildFile ("corvane-render-bench");
}

juce::File trackFile (int index)
{
    return benchFolder().getChildFile ("tracks").getChildFile ("Track" + juce::String (index + 1).paddedLeft ('0', 2) + ".wav");
}

// Uniform noise with an RMS of -26 dBFS, written as 24-bit codes.
bool writeNoiseTrack (const juce::File& file, int seed)
{
    const double amplitude = std::pow (10.0, -26.0 / 20.0) * std::sqrt (3.0);
    constexpr int block = 65536;
    juce::Random random (seed);
    std::vector<int> left (block), right (block);
    const int* channels[] { left.data(), right.data(), nullptr };

    const auto partial = file.getSiblingFile (file.getFileName() + ".part");
    partial.deleteFile();
    juce::WavAudioFormat wav;
    auto stream = std::make_unique<juce::FileOutputStream> (partial);
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));

    if (writer == nullptr)
        return false;

    juce::ignoreUnused (stream.release());

    for (int done = 0; done < trackFrames; done += block)
    {
        const int count = juce::jmin (block, trackFrames - done);

        for (auto* channel : { &left, &right })
            for (int i = 0; i < count; ++i)
                (*channel)[(size_t) i] = (int) std::lround ((random.nextDouble() * 2.0 - 1.0) * amplitude * 8388607.0) * 256;

        if (! writer->write (channels, count))
            return false;
    }

    writer.reset();
    return partial.moveFileTo (file);
}

bool ensureTracks()
{
    std::vector<int> missing;

    for (int i = 0; i < trackCount; ++i)
    {
        AudioFileInfo info;
        juce::String error;

        if (! AudioIO::readInfo (trackFile (i), info, error) || info.lengthInSamples != trackFrames)
            missing.push_back (i);
    }

    if (missing.empty())
        return true;

    std::printf ("Generating %d benchmark tracks in %s ...\n", (int) missing.size(),
                 benchFolder().getFullPathName().toRawUTF8());
    std::fflush (stdout);
    trackFile (0).getParentDirectory().createDirectory();

    std::atomic<size_t> next { 0 };
    std::atomic<bool> ok { true };
    std::vector<std::thread> threads;

    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&] {
            for (size_t i; (i = next++) < missing.size();)
                if (! writeNoiseTrack (trackFile (missing[i]), 1000 + missing[i]))
                    ok = false;
        });

    for (auto& thread : threads)
        thread.join();

    return ok;
}

RenderRequest benchRequest (const juce::File& output)
{
    Preset preset;
    preset.id = "bench";
    preset.name = "Benchmark";
    preset.metadata.project = "Bench";
    preset.metadata.cue = "Cue";

    for (int s = 0; s < stemCount; ++s)
    {
        StemDefinition stem;
        stem.id = "stem" + juce::String (s + 1);
        stem.displayName = "Stem " + juce::String (s + 1);
        stem.shortCode = "S" + juce::String (s + 1);
        preset.schema.add (stem);
    }

    // A new mix starts with every stem; this one has the first four.
    const auto mixId = preset.schema.addSubmix ("Underscore");
    preset.schema.findSubmix (mixId)->stems = { "stem1", "stem2", "stem3", "stem4" };

    auto& settings = preset.exportSettings;
    OutputFormat wav;
    wav.codec = Codec::wav;
    wav.sampleFormat = SampleFormat::pcm24;
    settings.formats = { wav };
    settings.requireDecisionOnUnassigned = false;
    settings.naming.collisionPolicy = CollisionPolicy::overwrite;

    std::vector<TrackItem> tracks;

    for (int i = 0; i < trackCount; ++i)
    {
        TrackItem track;
        track.id = TrackItem::makeId();
        track.file = trackFile (i);
        juce::String error;
        AudioIO::readInfo (track.file, track.info, error);
        track.stemId = "stem" + juce::String (i % stemCount + 1);
        tracks.push_back (track);
    }

    return RenderPlanner::build (preset, tracks, output, false).request;
}

// Seconds `sox -m` takes to sum the same tracks into one 24-bit file.
double soxSeconds()
{
    juce::StringArray command { "sox", "-m" };
    for (int i = 0; i < trackCount; ++i)
        command.add (trackFile (i).getFullPathName());
    const auto target = benchFolder().getChildFile ("sox-mix.wav");
    command.addArray ({ "-b", "24", target.getFullPathName() });

    juce::ChildProcess sox;
    const double start = juce::Time::getMillisecondCounterHiRes();

    if (! sox.start (command, juce::ChildProcess::wantStdErr))
        return -1.0;

    const auto messages = sox.readAllProcessOutput();
    sox.waitForProcessToFinish (600000);
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    target.deleteFile();
    return sox.getExitCode() == 0 ? seconds : -1.0;
}

double peakMemoryMegabytes()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_maxrss / 1024.0;
}

void BM_RenderFortyTrackCue (benchmark::State& state)
{
    if (! ensureTracks())
    {
        state.SkipWithError ("Could not write the benchmark tracks.");
        return;
    }

    const double sox = soxSeconds();
    const auto output = benchFolder().getChildFile ("render");
    const auto request = benchRequest (output);
    double renderSeconds = 0.0;

    for (auto _ : state)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        const bool verbose = juce::SystemStats::getEnvironmentVariable ("CORVANE_BENCH_VERBOSE", {}).isNotEmpty();
        juce::String lastMessage;
        const auto batch = RenderJob::runBatchSynchronously ({ request }, nullptr,
                                                            [&] (double, const juce::String& message, RenderJob::Phase) {
                                                                if (verbose && message != lastMessage)
                                                                    std::printf ("%8.2f s  %s\n",
                                                                                 (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0,
                                                                                 message.toRawUTF8());
                                                                lastMessage = message;
                                                            });
        const auto& report = batch.first();
        renderSeconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        state.SetIterationTime (renderSeconds);

        if (! report.succeeded || report.check.status != NullTest::Status::passed)
        {
            state.SkipWithError ((report.errors.joinIntoString (" ") + " " + report.check.message).toRawUTF8());
            break;
        }
    }

    state.counters["render_s"] = renderSeconds;
    state.counters["sox_s"] = sox;
    state.counters["render_per_sox"] = sox > 0.0 ? renderSeconds / sox : 0.0;
    state.counters["peak_MB"] = peakMemoryMegabytes();

    std::printf ("render %.2f s, sox -m %.2f s, ratio %.2f, peak memory %.0f MB\n", renderSeconds, sox,
                 sox > 0.0 ? renderSeconds / sox : 0.0, peakMemoryMegabytes());
    output.deleteRecursively();
}

BENCHMARK (BM_RenderFortyTrackCue)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);

} // namespace
