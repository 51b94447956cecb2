// The whole render of one cue against two references on the same files: a
// plain `sox -m` and a plain single-threaded loop that reads every track
// once, sums it into its stem and the stems into the mix, measures the mix
// and writes the stems and the mix as 24-bit WAV. The cue: up to 40 stereo
// 24-bit 48 kHz tracks of five minutes (noise at -26 dBFS RMS) filed under 8
// stems with one alternative mix of four of them, rendered to WAV 24-bit
// (and, with the second argument, FLAC 16-bit at 44.1 kHz as well) with the
// reconstruction check. The tracks are generated once into $CORVANE_BENCH_DIR
// (default: the system's temporary folder) and kept for later runs.
//
// Each run prints its time, the path the memory plan chose (every track read
// once, holding the stems, or read twice) and the peak memory the process
// held during the run, sampled from the system every few milliseconds.
// $CORVANE_BENCH_MEMORY_MB, when set, is the render's memory budget instead
// of the machine's; a small one shows the path that reads every track twice.

#include "core/audio/AudioIO.h"
#include "core/audio/LargePages.h"
#include "core/render/CueRenderer.h"
#include "core/render/RenderJob.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

namespace
{
using namespace brenlow;

constexpr int trackCount = 40;  // the most any run uses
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

RenderRequest benchRequest (const juce::File& output, int tracksUsed, bool secondFormat)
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

    if (secondFormat)
    {
        OutputFormat flac;
        flac.codec = Codec::flac;
        flac.sampleFormat = SampleFormat::pcm16;
        flac.sampleRate = 44100.0;
        settings.formats.push_back (flac);
    }

    settings.requireDecisionOnUnassigned = false;
    settings.naming.collisionPolicy = CollisionPolicy::overwrite;

    std::vector<TrackItem> tracks;

    for (int i = 0; i < tracksUsed; ++i)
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
double soxSeconds (int tracksUsed)
{
    juce::StringArray command { "sox", "-m" };
    for (int i = 0; i < tracksUsed; ++i)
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

juce::int64 residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (juce::int64) resident * (juce::int64) sysconf (_SC_PAGESIZE);
}

// The most memory the process holds while it lives, sampled every 5 ms.
class PeakMemory
{
public:
    PeakMemory() : sampler ([this] {
        while (! done)
        {
            peak = juce::jmax (peak.load(), residentBytes());
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    })
    {
    }

    ~PeakMemory() { stop(); }

    double stopAndGetMegabytes()
    {
        stop();
        return (double) juce::jmax (peak.load(), residentBytes()) / (1024.0 * 1024.0);
    }

private:
    void stop()
    {
        done = true;
        if (sampler.joinable())
            sampler.join();
    }

    std::atomic<bool> done { false };
    std::atomic<juce::int64> peak { 0 };
    std::thread sampler;
};

// Figures of the runs so far, for the ratios between them.
std::map<juce::String, double>& figures()
{
    static std::map<juce::String, double> results;
    return results;
}

double loadAverage()
{
    double load[1] {};
    return getloadavg (load, 1) == 1 ? load[0] : -1.0;
}

// The offset and size of a WAV file's sample data; 0 when not found.
std::pair<juce::int64, juce::int64> wavData (juce::FileInputStream& in)
{
    char id[4];
    in.setPosition (12);

    while (in.read (id, 4) == 4)
    {
        const auto size = (juce::int64) (juce::uint32) in.readInt();

        if (std::memcmp (id, "data", 4) == 0)
            return { in.getPosition(), size };

        in.setPosition (in.getPosition() + size + (size & 1));
    }

    return { 0, 0 };
}

bool writeWav24 (const juce::File& file, const juce::AudioBuffer<double>& audio, double gain)
{
    const int frames = audio.getNumSamples();
    const auto dataBytes = (juce::uint32) frames * 6;
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    out.setPosition (0);
    out.truncate();
    out.write ("RIFF", 4);
    out.writeInt ((int) (36 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (2);
    out.writeInt ((int) sampleRate);
    out.writeInt ((int) sampleRate * 6);
    out.writeShort (6);
    out.writeShort (24);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);

    constexpr int block = 1 << 16;
    std::vector<unsigned char> bytes ((size_t) block * 6);
    const double* left = audio.getReadPointer (0);
    const double* right = audio.getReadPointer (1);
    const double scale = gain * 8388608.0;

    for (int start = 0; start < frames; start += block)
    {
        const int count = juce::jmin (block, frames - start);
        unsigned char* to = bytes.data();

        for (int n = start; n < start + count; ++n)
            for (const double* channel : { left, right })
            {
                const auto code = (int) juce::jlimit (-8388608.0, 8388607.0, std::round (channel[n] * scale));
                *to++ = (unsigned char) code;
                *to++ = (unsigned char) (code >> 8);
                *to++ = (unsigned char) (code >> 16);
            }

        if (! out.write (bytes.data(), (size_t) count * 6))
            return false;
    }

    return true;
}

// The plain loop, one thread, no gate, no dither, no alternative mix, no
// check: each 24-bit track read once in blocks and added into its stem, the
// stems into the mix, the mix's peak, and the stems and the mix written as
// 24-bit WAV at a -3 dB peak. Its buffers ask for large pages, as the
// render's do: on this kind of machine the first touch of ordinary pages
// costs more than everything else the loop does.
bool plainReadSumWrite (int tracksUsed, const juce::File& output)
{
    const int frames = trackFrames;
    std::vector<juce::AudioBuffer<double>> stems;

    for (int s = 0; s < stemCount; ++s)
    {
        stems.emplace_back (2, frames);
        memory::preferLargePages (stems.back());
        stems.back().clear();
    }

    constexpr int block = 1 << 16;
    std::vector<unsigned char> bytes ((size_t) block * 6);

    for (int i = 0; i < tracksUsed; ++i)
    {
        juce::FileInputStream in (trackFile (i));
        const auto [offset, size] = wavData (in);

        if (offset == 0 || size < (juce::int64) frames * 6)
            return false;

        in.setPosition (offset);
        auto& stem = stems[(size_t) (i % stemCount)];
        double* left = stem.getWritePointer (0);
        double* right = stem.getWritePointer (1);

        for (int start = 0; start < frames; start += block)
        {
            const int count = juce::jmin (block, frames - start);

            if (in.read (bytes.data(), count * 6) != count * 6)
                return false;

            const unsigned char* from = bytes.data();

            for (int n = start; n < start + count; ++n, from += 6)
            {
                const auto l = (int) ((juce::uint32) from[0] << 8 | (juce::uint32) from[1] << 16 | (juce::uint32) from[2] << 24) >> 8;
                const auto r = (int) ((juce::uint32) from[3] << 8 | (juce::uint32) from[4] << 16 | (juce::uint32) from[5] << 24) >> 8;
                left[n] += l * (1.0 / 8388608.0);
                right[n] += r * (1.0 / 8388608.0);
            }
        }
    }

    juce::AudioBuffer<double> mix (2, frames);
    memory::preferLargePages (mix);
    mix.clear();
    double peak = 0.0;

    for (int ch = 0; ch < 2; ++ch)
    {
        double* out = mix.getWritePointer (ch);

        for (auto& stem : stems)
        {
            const double* in = stem.getReadPointer (ch);
            for (int n = 0; n < frames; ++n)
                out[n] += in[n];
        }

        for (int n = 0; n < frames; ++n)
            peak = juce::jmax (peak, std::abs (out[n]));
    }

    const double gain = peak > 0.0 ? std::pow (10.0, -3.0 / 20.0) / peak : 1.0;
    output.createDirectory();

    for (int s = 0; s < stemCount; ++s)
        if (! writeWav24 (output.getChildFile ("Stem" + juce::String (s + 1) + ".wav"), stems[(size_t) s], gain))
            return false;

    return writeWav24 (output.getChildFile ("Mix.wav"), mix, gain);
}

// Arguments: the number of tracks.
void BM_PlainReadSumWrite (benchmark::State& state)
{
    const int tracksUsed = (int) state.range (0);

    if (! ensureTracks())
    {
        state.SkipWithError ("Could not write the benchmark tracks.");
        return;
    }

    const auto output = benchFolder().getChildFile ("plain");
    double seconds = 0.0, peakMegabytes = 0.0;

    for (auto _ : state)
    {
        PeakMemory memory;
        const double start = juce::Time::getMillisecondCounterHiRes();
        const bool ok = plainReadSumWrite (tracksUsed, output);
        const double taken = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        seconds = seconds > 0.0 ? juce::jmin (seconds, taken) : taken;
        peakMegabytes = juce::jmax (peakMegabytes, memory.stopAndGetMegabytes());
        state.SetIterationTime (taken);

        if (! ok)
        {
            state.SkipWithError ("The plain loop could not read or write its files.");
            break;
        }
    }

    output.deleteRecursively();
    figures()["plain" + juce::String (tracksUsed)] = seconds;
    state.counters["plain_s"] = seconds;
    state.counters["peak_MB"] = peakMegabytes;
    std::printf ("plain loop, %d tracks: %.2f s, peak memory %.0f MB, load %.1f\n", tracksUsed, seconds, peakMegabytes,
                 loadAverage());
}

// Arguments: the number of tracks.
void BM_SoxMix (benchmark::State& state)
{
    const int tracksUsed = (int) state.range (0);

    if (! ensureTracks())
    {
        state.SkipWithError ("Could not write the benchmark tracks.");
        return;
    }

    double seconds = 0.0;

    for (auto _ : state)
    {
        seconds = soxSeconds (tracksUsed);
        if (seconds < 0.0)
        {
            state.SkipWithError ("sox -m did not run (apt-get install sox).");
            break;
        }
        state.SetIterationTime (seconds);
    }

    figures()["sox" + juce::String (tracksUsed)] = seconds;
    state.counters["sox_s"] = seconds;
    std::printf ("sox -m, %d tracks: %.2f s, load %.1f\n", tracksUsed, seconds, loadAverage());
}

// Arguments: the number of tracks, and 1 for the second format.
void BM_RenderCue (benchmark::State& state)
{
    const int tracksUsed = (int) state.range (0);
    const bool secondFormat = state.range (1) != 0;

    if (! ensureTracks())
    {
        state.SkipWithError ("Could not write the benchmark tracks.");
        return;
    }

    const auto output = benchFolder().getChildFile ("render");
    const auto request = benchRequest (output, tracksUsed, secondFormat);
    double renderSeconds = 0.0, peakMegabytes = 0.0;
    renderMemory::Plan plan;

    for (auto _ : state)
    {
        output.deleteRecursively();
        const bool verbose = juce::SystemStats::getEnvironmentVariable ("CORVANE_BENCH_VERBOSE", {}).isNotEmpty();
        juce::String lastMessage;
        PeakMemory memory;
        const double start = juce::Time::getMillisecondCounterHiRes();

        CueRenderer renderer (request, {}, [&] (double, const juce::String& message, RenderJob::Phase) {
            if (verbose && message != lastMessage)
                std::printf ("%8.2f s  %s\n", (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0,
                             message.toRawUTF8());
            lastMessage = message;
        });
        const auto budget = juce::SystemStats::getEnvironmentVariable ("CORVANE_BENCH_MEMORY_MB", {}).getLargeIntValue();

        if (budget > 0)
            renderer.setMemoryBudget (budget * 1024 * 1024);

        const auto report = renderer.run();
        const double seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        renderSeconds = renderSeconds > 0.0 ? juce::jmin (renderSeconds, seconds) : seconds;
        peakMegabytes = juce::jmax (peakMegabytes, memory.stopAndGetMegabytes());
        plan = renderer.memoryPlanUsed();
        state.SetIterationTime (seconds);

        if (! report.succeeded || report.check.status != NullTest::Status::passed)
        {
            state.SkipWithError ((report.errors.joinIntoString (" ") + " " + report.check.message).toRawUTF8());
            break;
        }
    }

    output.deleteRecursively();

    const auto key = juce::String (tracksUsed);
    figures()["render" + key + (secondFormat ? "+" : "")] = renderSeconds;
    const auto ratio = [&] (const juce::String& name) {
        const auto found = figures().find (name);
        return found != figures().end() && found->second > 0.0 ? renderSeconds / found->second : 0.0;
    };

    const double perSox = ratio ("sox" + key);
    const double perPlain = ratio ("plain" + key);
    const double perSingle = secondFormat ? ratio ("render" + key) : 1.0;
    const auto budgetOverride = juce::SystemStats::getEnvironmentVariable ("CORVANE_BENCH_MEMORY_MB", {}).getLargeIntValue();
    const double budgetMegabytes = budgetOverride > 0 ? (double) budgetOverride
                                                      : (double) renderMemory::budgetBytes() / (1024.0 * 1024.0);

    state.counters["render_s"] = renderSeconds;
    state.counters["render_per_sox"] = perSox;
    state.counters["render_per_plain"] = perPlain;
    state.counters["peak_MB"] = peakMegabytes;

    std::printf ("render, %d tracks, %s: %.2f s (x %.2f sox -m, x %.2f plain loop%s), %s, %d decode / %d encoder threads, "
                 "peak memory %.0f MB (planned %.0f MB, budget %.0f MB), load %.1f\n",
                 tracksUsed, secondFormat ? "WAV 24/48k + FLAC 16/44.1k" : "WAV 24/48k", renderSeconds, perSox, perPlain,
                 secondFormat ? (", x " + juce::String (perSingle, 2) + " single format").toRawUTF8() : "",
                 plan.holdStems ? "each track read once (stems held)" : "each track read twice (stems built again)",
                 plan.decodeWorkers, plan.encoderThreads, peakMegabytes,
                 (double) plan.plannedBytes / (1024.0 * 1024.0), budgetMegabytes, loadAverage());
}

// The references first: the render's lines give its ratios to them. The
// loop and the render keep the fastest of three runs (and the most memory of
// any): on a virtual machine the first run of a process can pay for memory
// the host must hand over again, which says nothing about either.
BENCHMARK (BM_SoxMix)->Arg (40)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK (BM_PlainReadSumWrite)->Arg (10)->Arg (20)->Arg (40)->Iterations (3)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK (BM_RenderCue)
    ->Args ({ 10, 0 })->Args ({ 20, 0 })->Args ({ 40, 0 })
    ->Args ({ 10, 1 })->Args ({ 20, 1 })->Args ({ 40, 1 })
    ->Iterations (3)->UseManualTime()->Unit (benchmark::kSecond);

} // namespace
